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
};

// Named paths in the order given; each walked directory's files sorted by path, where
// the directory stood. Without `all` only the names the window lists are taken
// (RiffFilePattern, any case). Directories that cannot be read are named on stderr.
std::vector<ListedFile> ListFiles(const std::vector<std::string>& paths, const FileListOptions& options);

} // namespace marlith::cli
