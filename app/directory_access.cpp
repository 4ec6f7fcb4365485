#include "app/directory_access.h"

#include <system_error>

namespace marlith {

std::filesystem::path FileSystemPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QString WhyDirectoryCannotBeRead(const QString& directory) {
    // QDir only says that a listing is empty; opening the directory gives the reason.
    std::error_code error;
    std::filesystem::directory_iterator opened(FileSystemPath(directory), error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

} // namespace marlith
