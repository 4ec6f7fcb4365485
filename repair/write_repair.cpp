/*
 * Writes a planned repair to disk: OUT from the plan's pieces and, when the plan leaves bytes out,
 * OUT.rest with a text description of those bytes. Each file is written to an AtomicFile and
 * committed under its name only after all writing succeeded. The rest files are committed before
 * OUT, and when any commit fails the ones already committed are unlinked again, so neither is left
 * without the OUT it describes. Before writing anything, WriteRepair checks that IN still has the
 * length the plan was made from, that no target is IN itself, and, without --force, that no target
 * exists.
 */
#include "repair/write_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/files/errno_text.h"
#include "repair/atomic_file.h"
#include "repair/change_lines.h"
#include "repair/sparse_copy.h"

namespace marlith::repair {

namespace {

// Owns one descriptor and closes it when it goes; a negative one, from a failed open, is never
// closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads errno, so it must be called straight after the call that failed, before anything else can
// change errno.
std::string Failed(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + ErrnoText(errno);
}

bool Exists(const std::filesystem::path& path) {
    struct stat status {};
    // lstat does not follow a symlink, so a dangling link under the target's name still counts as
    // existing.
    return lstat(path.c_str(), &status) == 0;
}

// OUT may not be IN itself, under this name or another.
bool SameFile(const struct stat& in, const std::filesystem::path& out) {
    struct stat status {};
    return stat(out.c_str(), &status) == 0 && status.st_dev == in.st_dev && status.st_ino == in.st_ino;
}

// Turns one piece's progress into progress through the whole OUT: before holds the lengths of the
// pieces already written, so 100 bytes into a piece after 4,000 earlier ones reports 4,100 of
// total.
struct Progress {
    const WriteOptions& options;
    std::uint64_t total;
    std::uint64_t before = 0; // bytes of earlier pieces

    void Tell(std::uint64_t done) const {
        if (options.progress) options.progress(before + done, total);
    }
};

std::optional<std::string> WriteOut(const Plan& plan, int in, AtomicFile& file, Progress& progress) {
    std::uint64_t at = 0;
    // Pieces are laid end to end in OUT: a copy takes sourceLength bytes from IN at piece.source,
    // a literal writes the plan's own bytes.
    for (const Piece& piece : plan.pieces) {
        bool ok = piece.copy ? CopyRange(in, file.Descriptor(), piece.source, at, piece.sourceLength,
                                         [&](std::uint64_t done) { progress.Tell(done); })
                             : file.WriteAt(at, piece.literal);
        if (!ok) return "cannot write the repaired file: " + ErrnoText(errno);
        at += piece.Length();
        progress.before += piece.Length();
    }
    return std::nullopt;
}

// Writes OUT.rest and its description; `textLength` gets the description's length.
std::optional<std::string> WriteRest(const Plan& plan, int in, AtomicFile& rest, AtomicFile& text,
                                     std::uint64_t& textLength) {
    std::uint64_t at = 0;
    std::string lines;
    for (const RestRange& range : plan.rest) {
        // Left-out ranges are copied end to end into OUT.rest with no progress reported.
        if (!CopyRange(in, rest.Descriptor(), range.source, at, range.length, {})) {
            return "cannot write the left-out bytes: " + ErrnoText(errno);
        }
        // Each line gets the range's offset in OUT.rest, so the description points into the file
        // it sits beside.
        lines += RestLine(range, at);
        at += range.length;
    }
    if (!text.WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()))) {
        return "cannot write the description of the left-out bytes: " + ErrnoText(errno);
    }
    textLength = lines.size();
    return std::nullopt;
}

std::string ExistsReason(const std::filesystem::path& target) { return target.string() + " exists (--force replaces it)"; }

// Commits `file` to `target`, noted in `published`; why not otherwise.
std::optional<std::string> Published(AtomicFile& file, std::uint64_t length, Publish publish,
                                     const std::filesystem::path& target, std::vector<std::filesystem::path>& published) {
    std::optional<CommitFailure> failed = file.Commit(length, publish);
    if (!failed) {
        published.push_back(target);
        return std::nullopt;
    }
    // A commit that keeps an existing file and finds one there, created since the earlier check,
    // gets the same reason as that check.
    return failed->targetExists ? ExistsReason(target) : failed->reason;
}

// OUT.rest and its description without their OUT describe nothing: they go again.
std::string Withdrawn(const std::vector<std::filesystem::path>& published, std::string failed) {
    // Unlink failures are ignored here, so that the commit's failure is the one reported.
    for (const std::filesystem::path& path : published) unlink(path.c_str());
    return failed;
}

// Forced, a repair that leaves nothing out removes the OUT.rest (and description) of
// an earlier one: they would describe bytes that are not this OUT's.
std::optional<std::string> RemoveEarlierRest(const std::filesystem::path& out) {
    for (const std::filesystem::path& path : {RestPath(out), RestTextPath(out)}) {
        // A file that is already gone is what this wants, so ENOENT is no failure.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            return Failed(out.string() + " written, but cannot remove what an earlier repair left out,", path);
        }
    }
    SyncDirectoryOf(out);
    return std::nullopt;
}

} // namespace

std::filesystem::path RestPath(const std::filesystem::path& out) { return out.string() + ".rest"; }
std::filesystem::path RestTextPath(const std::filesystem::path& out) { return out.string() + ".rest.txt"; }

std::optional<std::string> WriteRepair(const Plan& plan, const std::filesystem::path& in,
                                       const std::filesystem::path& out, const WriteOptions& options) {
    // Checked in the plan's terms: a length other than plan.inLength means IN is no longer the
    // file the plan was made from.
    Descriptor input(open(in.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (input.get() < 0) return Failed("cannot open", in);
    struct stat status {};
    if (fstat(input.get(), &status) != 0) return Failed("cannot read", in);
    if (static_cast<std::uint64_t>(status.st_size) != plan.inLength) {
        return in.string() + " changed while it was read";
    }
    // OUT.rest and its description are checked even when none is written: left from
    // an earlier repair, they would describe bytes that are not this OUT's.
    for (const std::filesystem::path& target : {out, RestPath(out), RestTextPath(out)}) {
        if (SameFile(status, target)) return target.string() + " is the file being repaired (--in-place changes it)";
        if (!options.force && Exists(target)) return ExistsReason(target);
    }
    // OUT and its rest files take IN's permission bits.
    mode_t mode = status.st_mode & 0777;
    Publish publish = options.force ? Publish::Replacing : Publish::KeepingExisting;
    std::string whyNot;
    std::optional<AtomicFile> outFile = AtomicFile::Create(out, mode, whyNot);
    if (!outFile) return whyNot;
    Progress progress{options, plan.outLength};
    // OUT is written first but committed last, so a failure in the rest files publishes nothing.
    if (auto failed = WriteOut(plan, input.get(), *outFile, progress)) return failed;
    std::vector<std::filesystem::path> published;
    if (!plan.rest.empty()) {
        std::optional<AtomicFile> restFile = AtomicFile::Create(RestPath(out), mode, whyNot);
        // The description is created only when OUT.rest was; whyNot then holds whichever creation
        // failed first.
        std::optional<AtomicFile> textFile = restFile ? AtomicFile::Create(RestTextPath(out), mode, whyNot) : std::nullopt;
        if (!textFile) return whyNot;
        std::uint64_t textLength = 0;
        if (auto failed = WriteRest(plan, input.get(), *restFile, *textFile, textLength)) return failed;
        std::optional<std::string> failed = Published(*restFile, plan.RestLength(), publish, RestPath(out), published);
        if (!failed) failed = Published(*textFile, textLength, publish, RestTextPath(out), published);
        if (failed) return Withdrawn(published, *failed);
    }
    if (auto failed = Published(*outFile, plan.outLength, publish, out, published)) return Withdrawn(published, *failed);
    // Only when forced can an earlier OUT.rest exist here, since without --force its existence
    // already stopped the repair.
    if (plan.rest.empty() && options.force) return RemoveEarlierRest(out);
    return std::nullopt;
}

} // namespace marlith::repair
