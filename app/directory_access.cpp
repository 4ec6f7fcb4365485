/*
 * Turns QString paths into file system paths through UTF-16, and error codes into message text.
 */
#include "app/directory_access.h"

namespace marlith {

std::filesystem::path FileSystemPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QString ReasonText(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

} // namespace marlith
