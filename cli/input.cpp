#include "cli/input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

namespace marlith::cli {

namespace {

constexpr std::string_view StandardInput = "-";

// The descriptor that `path` names through /proc/self/fd (where /dev/fd and
// /dev/stdin lead), following symbolic links one at a time: the last link, to the
// open pipe itself, cannot be followed as a path.
std::optional<int> DescriptorNamed(std::filesystem::path path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path ownDescriptors = fs::canonical("/proc/self/fd", error);
    if (error) return std::nullopt;
    for (int links = 0; links < 40; ++links) {
        fs::path directory = fs::canonical(fs::absolute(path, error).parent_path(), error);
        if (error) return std::nullopt;
        if (directory == ownDescriptors) {
            std::string number = path.filename().string();
            int descriptor = -1;
            auto [end, fault] =
                std::from_chars(number.data(), number.data() + number.size(), descriptor);
            if (fault != std::errc() || end != number.data() + number.size()) return std::nullopt;
            return descriptor;
        }
        if (!fs::is_symlink(path, error)) return std::nullopt;
        fs::path target = fs::read_symlink(path, error);
        if (error) return std::nullopt;
        path = target.is_absolute() ? target : directory / target;
    }
    return std::nullopt;
}

bool IsRegular(const struct stat& status) { return S_ISREG(status.st_mode); }

} // namespace

std::string OperandName(const std::string& operand) {
    return operand == StandardInput ? "standard input" : operand;
}

Source SourceOf(const std::string& operand) {
    if (operand == StandardInput) {
        // A regular file on standard input is opened anew by the engine, which then
        // reads only the parts the walk needs.
        struct stat status;
        if (fstat(STDIN_FILENO, &status) == 0 && IsRegular(status) &&
            access("/proc/self/fd/0", R_OK) == 0) {
            return {"/proc/self/fd/0"};
        }
        return {"", STDIN_FILENO};
    }
    struct stat status;
    if (stat(operand.c_str(), &status) != 0 || IsRegular(status) || S_ISDIR(status.st_mode)) {
        return {operand}; // the engine gives the reason, or reads it
    }
    if (std::optional<int> descriptor = DescriptorNamed(operand)) return {"", *descriptor};
    return {operand};
}

} // namespace marlith::cli
