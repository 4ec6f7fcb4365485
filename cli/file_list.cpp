#include "cli/file_list.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/file_patterns.h"
#include "core/files/errno_text.h"

namespace marlith::cli {

namespace {

namespace fs = std::filesystem;

std::string ReasonOf(const std::error_code& error) { return ErrnoText(error.value()); }

// The system takes a name as ending at its first NUL byte and would open another file.
// Only a list read without --null can give such a name.
constexpr std::string_view NulInName =
    "The name holds a NUL byte: names ended by NUL bytes, as find -print0 writes them, need --null";

// What a directory holds that is wanted, and its subdirectories walked in turn, on an
// explicit stack; each directory that cannot be read is listed instead of its files.
void WalkDirectory(const fs::path& top, bool all, std::vector<ListedFile>& files) {
    std::vector<fs::path> directories = {top};
    while (!directories.empty()) {
        fs::path directory = std::move(directories.back());
        directories.pop_back();
        std::error_code error;
        fs::directory_iterator it(directory, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const fs::path& path = it->path();
            std::error_code typeError;
            // Links to directories are not followed, so no loop can make the walk endless.
            if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
                directories.push_back(path);
                continue;
            }
            bool named = MatchesFilePattern(BatchFilePattern, path.filename().string());
            fs::file_status status = it->status(typeError);
            if (fs::is_regular_file(status)) {
                if (all || named) files.push_back({path.string(), true});
            } else if (named && !fs::exists(status)) {
                files.push_back({path.string(), true, typeError ? ReasonOf(typeError) : "No such file or directory"});
            } else if (named) {
                files.push_back({path.string(), true, "Not a regular file"});
            }
        }
        if (error) files.push_back({directory.string(), directory != top, ReasonOf(error), true});
    }
}

} // namespace

std::vector<ListedFile> ListFiles(const std::vector<std::string>& paths, const FileListOptions& options) {
    std::vector<ListedFile> files;
    for (const std::string& path : paths) {
        std::error_code error;
        if (path.find('\0') != std::string::npos) {
            files.push_back({path, false, std::string(NulInName)});
        } else if (options.recursive && fs::is_directory(path, error)) {
            std::vector<ListedFile> walked;
            WalkDirectory(path, options.all, walked);
            std::sort(walked.begin(), walked.end(),
                      [](const ListedFile& a, const ListedFile& b) { return a.path < b.path; });
            files.insert(files.end(), std::make_move_iterator(walked.begin()), std::make_move_iterator(walked.end()));
        } else {
            files.push_back({path, false});
        }
    }
    return files;
}

} // namespace marlith::cli
