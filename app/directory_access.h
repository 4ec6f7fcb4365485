// The file system's paths and reasons, as the window passes them on.
#pragma once

#include <QString>
#include <filesystem>
#include <system_error>

namespace marlith {

// The path as the file system API takes it.
std::filesystem::path FileSystemPath(const QString& path);

// The system's reason for a failure, in words for a message box.
QString ReasonText(const std::error_code& error);

} // namespace marlith
