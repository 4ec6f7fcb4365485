// A regular file open for reading at any offset. Both views read files through it,
// each with its own buffering and its own rule for what lies past the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace marlith {

// Which file an open descriptor reads: two names of one file have the same identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Why a file could not be opened: in words, and as the errno that says it, for callers
// that map it (Python's FileNotFoundError and kin). 0 for a file that is there but is
// not a regular file, which no errno names.
struct OpenFailure {
    std::string whyNot;
    int errorNumber = 0;
};

class RegularFile {
public:
    // Opens `path` without blocking; nullopt, with the reason in `failure`, for anything
    // that is not a regular file or cannot be opened.
    static std::optional<RegularFile> Open(const std::filesystem::path& path, OpenFailure& failure);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    FileIdentity Identity() const { return identity_; }

    // Reads up to out.size() bytes at `offset` and returns how many it got: fewer at the
    // end of the file, or when a read fails. Adds its system calls to `calls`.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::uint64_t& calls) const;

private:
    RegularFile(int descriptor, std::uint64_t size, FileIdentity identity)
        : descriptor_(descriptor), size_(size), identity_(identity) {}

    int descriptor_ = -1;
    std::uint64_t size_ = 0;
    FileIdentity identity_;
};

} // namespace marlith
