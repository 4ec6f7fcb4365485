#include "cli/file_list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/file_patterns.h"

namespace marlith::cli {

namespace {

namespace fs = std::filesystem;

// Every file of the directory tree that is wanted, sorted.
std::vector<std::string> WalkDirectory(const std::string& directory, bool all) {
    std::vector<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (all || MatchesRiffFilePattern(it->path().filename().string())) files.push_back(it->path().string());
    }
    if (error) {
        std::fprintf(stderr, "marlith-report: cannot read all of '%s': %s\n", directory.c_str(),
                     error.message().c_str());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<ListedFile> ListFiles(const std::vector<std::string>& paths, const FileListOptions& options) {
    std::vector<ListedFile> files;
    for (const std::string& path : paths) {
        std::error_code error;
        if (options.recursive && fs::is_directory(path, error)) {
            for (std::string& file : WalkDirectory(path, options.all)) files.push_back({std::move(file), true});
        } else {
            files.push_back({path, false});
        }
    }
    return files;
}

} // namespace marlith::cli
