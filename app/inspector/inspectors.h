// The open inspectors, one per file: asking for a file's inspector again raises the
// one that is open.
#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <map>

namespace marlith::inspector {

class InspectorWindow;

class Inspectors : public QObject {
public:
    using QObject::QObject;
    ~Inspectors() override;

    // The inspector of the file at `path`, opened and shown, or raised when open.
    InspectorWindow* Open(const std::filesystem::path& path);
    InspectorWindow* Open(const QString& path);
    // The open inspector of a file, if any.
    InspectorWindow* Find(const std::filesystem::path& path) const;
    InspectorWindow* Find(const QString& path) const;
    // Closes every open inspector.
    void CloseAll();

private:
    static std::filesystem::path Key(const std::filesystem::path& path);

    std::map<std::filesystem::path, QPointer<InspectorWindow>> open_;
};

} // namespace marlith::inspector
