/*
 * Makes a temporary file beside the target with mkstemp and registers it for removal on a signal.
 * WriteAt fills it with pwrite at any offset, and Commit then sets its length and mode, flushes
 * it, renames it onto the target and flushes the directory. Until Commit succeeds, the destructor
 * unlinks the temporary file. Once it succeeds, committed_ keeps the file under its new name.
 */
#include "repair/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "core/files/errno_text.h"

namespace marlith::repair {

namespace {

// errno is read when this runs, so each caller builds the reason straight after the call that
// failed.
std::string Reason(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + ErrnoText(errno);
}

// A bare name such as "a.wav" has an empty parent; "." puts the temporary file in the working
// directory and syncs that directory.
std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// rename that fails with EEXIST rather than replace `to`. File systems without
// RENAME_NOREPLACE get a hard link, which never replaces either, and an unlink.
int RenameKeepingExisting(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these three errors, which mean the flag or the call is not supported, fall back to
    // link; EEXIST and every other error go back to Commit.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    if (link(from.c_str(), to.c_str()) != 0) return -1;
    // After link both names hold the file and the target is in place, so the result does not
    // depend on the unlink.
    unlink(from.c_str());
    return 0;
}

} // namespace

std::optional<AtomicFile> AtomicFile::Create(const std::filesystem::path& target, mode_t mode, std::string& whyNot) {
    // Hidden, and named after the target, so that one left by a crash is recognised.
    std::string pattern = (DirectoryOf(target) / ("." + target.filename().string() + ".marlith-XXXXXX")).string();
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        whyNot = Reason("cannot create a temporary file beside", target);
        return std::nullopt;
    }
    std::optional<RemovedOnSignal> onSignal = RemovedOnSignal::Register(pattern);
    // No AtomicFile exists yet whose destructor would remove the file, so it is closed and
    // unlinked here.
    if (!onSignal) {
        close(descriptor);
        unlink(pattern.c_str());
        whyNot = "too many temporary files at once beside " + target.string();
        return std::nullopt;
    }
    return AtomicFile(descriptor, pattern, target, mode, std::move(*onSignal));
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)),
      mode_(other.mode_),
      committed_(std::exchange(other.committed_, true)),
      onSignal_(std::move(other.onSignal_)) {}

AtomicFile::~AtomicFile() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!committed_) unlink(temporary_.c_str());
}

bool AtomicFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes would otherwise loop forever, so it is reported as EIO.
            if (written == 0) errno = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

std::optional<CommitFailure> AtomicFile::Commit(std::uint64_t length, Publish publish) {
    auto failure = [](std::string reason) { return CommitFailure{std::move(reason)}; };
    // Length, mode and flush all come before the rename, so the target name never shows a partial
    // or unflushed file.
    if (ftruncate(descriptor_, static_cast<off_t>(length)) != 0) return failure(Reason("cannot set the length of", temporary_));
    if (fchmod(descriptor_, mode_) != 0) return failure(Reason("cannot set the mode of", temporary_));
    if (fsync(descriptor_) != 0) return failure(Reason("cannot flush", temporary_));
    // descriptor_ becomes -1 before close's result is checked, so the destructor never closes it a
    // second time, even when close fails.
    if (close(std::exchange(descriptor_, -1)) != 0) return failure(Reason("cannot close", temporary_));
    int renamed = publish == Publish::Replacing ? rename(temporary_.c_str(), target_.c_str())
                                                : RenameKeepingExisting(temporary_, target_);
    if (renamed != 0) {
        // targetExists lets the caller tell a name taken since it looked apart from other
        // failures.
        if (errno == EEXIST) return CommitFailure{target_.string() + " exists", true};
        return failure(Reason("cannot rename the temporary file to", target_));
    }
    // The temporary name no longer exists after the rename, so neither the destructor nor the
    // signal cleanup may remove it.
    committed_ = true;
    onSignal_.reset();
    // The rename has already happened, so the result of the directory sync is not reported.
    SyncDirectoryOf(target_);
    return std::nullopt;
}

void SyncDirectoryOf(const std::filesystem::path& path) {
    int directory = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened is skipped without an error.
    if (directory < 0) return;
    fsync(directory);
    close(directory);
}

} // namespace marlith::repair
