// The files a batch run works on: the paths given, with directories walked when asked.
#pragma once

#include <string>
#include <vector>

namespace marlith::cli {

struct FileListOptions {
    bool recursive = false; // walk directories given as paths
    bool all = false;       // in directories, every regular file, not only the patterns
};

struct ListedFile {
    std::string path;
    bool fromDirectory = false; // found by walking a directory, not named by the user
    // Why it cannot be read, found while listing: a directory that cannot be read, or
    // under a walked directory a dangling symbolic link or a file that is not regular
    // (a FIFO is never opened: opening it could wait forever). Empty when it can be
    // opened as far as the listing knows.
    std::string unreadable{};
    bool directory = false; // `unreadable` is that of a directory
};

// Named paths in the order given; each walked directory's entries sorted by path,
// where the directory stood. Without `all` only the names BatchFilePattern takes (any
// case); with it every regular file. Nothing is left out in silence: a directory that
// cannot be read, a name the patterns take that cannot be a file, and a path holding a
// NUL byte are listed with the reason.
std::vector<ListedFile> ListFiles(const std::vector<std::string>& paths, const FileListOptions& options);

} // namespace marlith::cli
