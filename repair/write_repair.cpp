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

std::string Failed(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + ErrnoText(errno);
}

bool Exists(const std::filesystem::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// OUT may not be IN itself, under this name or another.
bool SameFile(const struct stat& in, const std::filesystem::path& out) {
    struct stat status {};
    return stat(out.c_str(), &status) == 0 && status.st_dev == in.st_dev && status.st_ino == in.st_ino;
}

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
        if (!CopyRange(in, rest.Descriptor(), range.source, at, range.length, {})) {
            return "cannot write the left-out bytes: " + ErrnoText(errno);
        }
        lines += RestLine(range, at);
        at += range.length;
    }
    if (!text.WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()))) {
        return "cannot write the description of the left-out bytes: " + ErrnoText(errno);
    }
    textLength = lines.size();
    return std::nullopt;
}

} // namespace

std::filesystem::path RestPath(const std::filesystem::path& out) { return out.string() + ".rest"; }
std::filesystem::path RestTextPath(const std::filesystem::path& out) { return out.string() + ".rest.txt"; }

std::optional<std::string> WriteRepair(const Plan& plan, const std::filesystem::path& in,
                                       const std::filesystem::path& out, const WriteOptions& options) {
    Descriptor input(open(in.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (input.get() < 0) return Failed("cannot open", in);
    struct stat status {};
    if (fstat(input.get(), &status) != 0) return Failed("cannot read", in);
    if (static_cast<std::uint64_t>(status.st_size) != plan.inLength) {
        return in.string() + " changed while it was read";
    }
    bool hasRest = !plan.rest.empty();
    std::vector<std::filesystem::path> targets = {out};
    if (hasRest) targets.insert(targets.end(), {RestPath(out), RestTextPath(out)});
    for (const std::filesystem::path& target : targets) {
        if (SameFile(status, target)) return target.string() + " is the file being repaired (--in-place changes it)";
        if (!options.force && Exists(target)) return target.string() + " exists (--force replaces it)";
    }
    mode_t mode = status.st_mode & 0777;
    std::string whyNot;
    std::optional<AtomicFile> outFile = AtomicFile::Create(out, mode, whyNot);
    if (!outFile) return whyNot;
    Progress progress{options, plan.outLength};
    if (auto failed = WriteOut(plan, input.get(), *outFile, progress)) return failed;
    if (hasRest) {
        std::optional<AtomicFile> restFile = AtomicFile::Create(RestPath(out), mode, whyNot);
        std::optional<AtomicFile> textFile = restFile ? AtomicFile::Create(RestTextPath(out), mode, whyNot) : std::nullopt;
        if (!textFile) return whyNot;
        std::uint64_t textLength = 0;
        if (auto failed = WriteRest(plan, input.get(), *restFile, *textFile, textLength)) return failed;
        if (auto failed = restFile->Commit(plan.RestLength())) return failed;
        if (auto failed = textFile->Commit(textLength)) return failed;
    }
    return outFile->Commit(plan.outLength);
}

} // namespace marlith::repair
