// A file that appears under its name whole or not at all: written to a temporary file
// beside it, flushed, then renamed to the name (over a file there only when asked).
// Until Commit, the name is untouched; a temporary file not committed is removed, also
// when a signal ends the process (see temporary_cleanup.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "repair/temporary_cleanup.h"

namespace marlith::repair {

// Whether Commit may replace a file that has the target's name by then.
enum class Publish { Replacing, KeepingExisting };

struct CommitFailure {
    std::string reason;
    bool targetExists = false; // kept: a file took the target's name first
};

class AtomicFile {
public:
    // Nothing, with the reason in `whyNot`, when no temporary file can be made beside
    // `target`. `mode` is the new file's permission bits.
    static std::optional<AtomicFile> Create(const std::filesystem::path& target, mode_t mode, std::string& whyNot);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    int Descriptor() const { return descriptor_; }

    // Writes all of `bytes` at `offset`; false, with errno set, when it cannot.
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Sets the length (a hole where nothing was written), flushes to the disk, and
    // renames to the target; why not when any step fails. Keeping an existing target,
    // the check and the rename are one step: a file that appeared since the caller
    // looked is kept too.
    std::optional<CommitFailure> Commit(std::uint64_t length, Publish publish);

private:
    AtomicFile(int descriptor, std::filesystem::path temporary, std::filesystem::path target, mode_t mode,
               RemovedOnSignal onSignal)
        : descriptor_(descriptor),
          temporary_(std::move(temporary)),
          target_(std::move(target)),
          mode_(mode),
          onSignal_(std::move(onSignal)) {}

    int descriptor_ = -1;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
    mode_t mode_ = 0;
    bool committed_ = false;
    std::optional<RemovedOnSignal> onSignal_; // goes after the temporary file does
};

// Flushes the directory that holds `path`, so that a rename in it survives a crash.
void SyncDirectoryOf(const std::filesystem::path& path);

} // namespace marlith::repair
