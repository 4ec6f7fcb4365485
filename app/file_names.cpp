/*
 * Converts names between the file system's form and shown text, and reads directories with
 * std::filesystem calls that report errors through error_code instead of throwing. ListNames pairs
 * each name it keeps with its DisplayName, so later lookups can go by either one.
 */
#include "app/file_names.h"

#include <QUrl>
#include <algorithm>

#include "report/display_text.h"

namespace marlith {

QString DisplayName(std::string_view bytes) { return QString::fromStdString(ShownName(bytes)); }

QString DisplayName(const std::filesystem::path& path) {
#if defined(_WIN32)
    return QString::fromStdU16String(path.u16string());
#else
    return DisplayName(std::string_view(path.native()));
#endif
}

std::filesystem::path CleanAbsolutePath(const std::filesystem::path& path) {
    std::error_code noCurrentDirectory;
    std::filesystem::path clean = std::filesystem::absolute(path, noCurrentDirectory).lexically_normal();
    // absolute() fails when the current directory cannot be read; the path is then only normalised
    // and may stay relative.
    if (noCurrentDirectory) clean = path.lexically_normal();
    // Normalising "/a/./b/../c/" gives "/a/c/" with an empty filename, and its parent "/a/c" drops
    // the trailing separator. "/" has no relative path, so it stays as it is.
    if (!clean.has_filename() && clean.has_relative_path()) clean = clean.parent_path();
    return clean;
}

std::vector<ListedName> ListNames(const std::filesystem::path& directory, EntryKind kind, std::error_code& error) {
    std::vector<ListedName> names;
    std::filesystem::directory_iterator entries(directory, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::filesystem::path name = entries->path().filename();
        if (name.native().starts_with('.')) continue;
        std::error_code gone; // removed since it was read, or a link that leads nowhere
        // status() follows links, so a link to a directory counts as a directory, and a dangling
        // link sets gone.
        const std::filesystem::file_status status = entries->status(gone);
        const bool wanted = kind == EntryKind::Files ? std::filesystem::is_regular_file(status)
                                                     : std::filesystem::is_directory(status);
        if (gone || !wanted) continue;
        QString shown = DisplayName(name);
        names.push_back({std::move(name), std::move(shown)});
    }
    // An error partway through drops the names read so far.
    if (error) {
        names.clear();
        return names;
    }
    std::sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) {
        if (int order = a.shown.compare(b.shown, Qt::CaseInsensitive)) return order < 0;
        // Names that tie without regard to case fall to case order, so "B" comes before "b".
        if (int order = a.shown.compare(b.shown, Qt::CaseSensitive)) return order < 0;
        return a.name.native() < b.name.native();
    });
    return names;
}

std::filesystem::path LocalFilePath(const QUrl& url) {
#if defined(_WIN32)
    return std::filesystem::path(url.toLocalFile().toStdU16String());
#else
    // The path with its escapes kept, then undone byte by byte: toLocalFile() would
    // decode it as UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

} // namespace marlith
