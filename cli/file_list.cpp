#include "cli/file_list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace marlith::cli {

namespace {

namespace fs = std::filesystem;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Every file of the directory tree that is wanted, sorted.
std::vector<std::string> WalkDirectory(const std::string& directory, bool all) {
    std::vector<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (all || MatchesWindowPatterns(it->path().filename().string())) files.push_back(it->path().string());
    }
    if (error) {
        std::fprintf(stderr, "marlith-report: cannot read all of '%s': %s\n", directory.c_str(),
                     error.message().c_str());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool MatchesWindowPatterns(const std::string& fileName) {
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension;
    for (char c : fileName.substr(dot)) extension += Lower(c);
    return extension == ".wav" || extension == ".dls" || extension == ".sf2" ||
           (extension.size() == 4 && extension.starts_with(".ak"));
}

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
