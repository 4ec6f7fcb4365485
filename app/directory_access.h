// Whether a directory can be listed, and if not, why, in words for a message box.
#pragma once

#include <QString>
#include <filesystem>

namespace marlith {

// The path as the file system API takes it.
std::filesystem::path FileSystemPath(const QString& path);

// Empty when the directory can be listed; otherwise the system's reason.
QString WhyDirectoryCannotBeRead(const QString& directory);

} // namespace marlith
