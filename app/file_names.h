// Names of files and directories as the file system gives them, and as the window
// shows them. On POSIX a name is a run of bytes that need not be UTF-8; Qt decodes
// names as UTF-8 and cannot give back bytes that are not, so the window keeps each
// name as a std::filesystem::path and opens by it.
#pragma once

#include <QString>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

class QUrl;

namespace marlith {

// A name or path as text to show, as marlith-report shows it (ShownName): a byte
// that is not UTF-8 as Windows-1252, controls as their control pictures, so that a
// name stays on its one line.
QString DisplayName(std::string_view bytes);
QString DisplayName(const std::filesystem::path& path);

// `path` absolute, with "." and ".." taken out and no separator at its end unless it
// is a root.
std::filesystem::path CleanAbsolutePath(const std::filesystem::path& path);

enum class EntryKind { Files, Directories };

struct ListedName {
    std::filesystem::path name; // as the file system gives it
    QString shown;              // DisplayName(name)
};

// The names in `directory` of regular files, or of directories (symbolic links
// followed), leaving out hidden ones (a leading "."). Sorted by the shown names
// without regard to case, then with regard to it, then by their bytes. On failure,
// empty with `error` set.
std::vector<ListedName> ListNames(const std::filesystem::path& directory, EntryKind kind, std::error_code& error);

// The local file a URL names, with the bytes of its name as the URL encodes them.
std::filesystem::path LocalFilePath(const QUrl& url);

} // namespace marlith
