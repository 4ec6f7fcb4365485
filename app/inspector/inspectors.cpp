#include "app/inspector/inspectors.h"

#include <QTimer>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/directory_access.h"
#include "app/file_names.h"
#include "app/inspector/inspector_window.h"

namespace marlith::inspector {

namespace {

// The index of a large file is many small blocks, much of it allocated on the walk's
// thread; glibc keeps such memory for the process once freed unless asked to give it
// back.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

Inspectors::~Inspectors() {
    for (auto& [key, window] : open_) delete window.data();
}

std::filesystem::path Inspectors::Key(const std::filesystem::path& path) {
    std::error_code noCanonical;
    std::filesystem::path canonical = std::filesystem::canonical(path, noCanonical);
    return noCanonical ? CleanAbsolutePath(path) : canonical;
}

InspectorWindow* Inspectors::Find(const QString& path) const { return Find(FileSystemPath(path)); }

InspectorWindow* Inspectors::Find(const std::filesystem::path& path) const {
    auto found = open_.find(Key(path));
    return found == open_.end() ? nullptr : found->second.data();
}

void Inspectors::CloseAll() {
    // Closing may drop entries as it goes: close from a copy.
    std::vector<QPointer<InspectorWindow>> windows;
    for (const auto& [key, window] : open_) windows.push_back(window);
    for (const QPointer<InspectorWindow>& window : windows) {
        if (window) window->close();
    }
}

InspectorWindow* Inspectors::Open(const QString& path) { return Open(FileSystemPath(path)); }

InspectorWindow* Inspectors::Open(const std::filesystem::path& path) {
    if (InspectorWindow* open = Find(path)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    // Closed windows leave null pointers behind; drop them as others open.
    std::erase_if(open_, [](const auto& entry) { return entry.second.isNull(); });
    auto* window = new InspectorWindow(path, *this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Once the window and everything it held are gone.
    connect(window, &QObject::destroyed, this, [] { QTimer::singleShot(0, [] { ReturnFreedMemory(); }); });
    open_[Key(path)] = window;
    window->show();
    return window;
}

} // namespace marlith::inspector
