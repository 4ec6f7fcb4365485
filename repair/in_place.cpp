/*
 * Makes header-only repairs directly in IN, guarded by an undo file. PatchesOf turns a plan's new
 * bytes into offset, old and new patches. PatchInPlace reads the old bytes again from IN, saves
 * them with the new ones as JSON through AtomicFile, refusing to replace an existing undo file,
 * and only then writes and flushes the patches. UndoInPlace parses that JSON, checks that each
 * range still holds the new or the old bytes, writes the old bytes back, and removes the undo
 * file. Both functions open IN only after checking that it is a regular file of the planned
 * length.
 */
#include "repair/in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/files/errno_text.h"
#include "repair/atomic_file.h"

namespace marlith::repair {

namespace {

// This version is written into every undo file, and ParseUndoJson rejects any other.
constexpr int UndoFormat = 1;

// Writes two lowercase digits per byte, high nibble first: bytes 0x1f and 0xa0 give "1fa0".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}

// Does the reverse of Hex and takes only lowercase digits of even length, so "1FA0" and "1fa" both
// yield nothing. An empty text yields no bytes.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = digit(text[i]);
        int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
    return object.HasMember(name) ? &object[name] : nullptr;
}

std::string Failed(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + ErrnoText(errno);
}

std::string UndoExists(const std::filesystem::path& undo) {
    return undo.string() + " exists: undo the earlier repair (--undo) or remove it first";
}

// A short read, including one stopped by the end of the file, counts as a failure and is not
// retried; WriteExactly treats short writes the same way.
bool ReadExactly(int fd, std::uint64_t offset, std::vector<std::uint8_t>& bytes) {
    return pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
}

bool WriteExactly(int fd, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    return pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
}

// IN opened for writing, checked to be the regular file of `length` bytes the patches
// were made for.
std::optional<std::string> OpenForPatching(const std::filesystem::path& in, std::uint64_t length, int& fd) {
    // O_NONBLOCK keeps open from waiting on a FIFO or device before fstat can refuse it as not a
    // regular file.
    fd = open(in.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failed("cannot open for writing", in);
    struct stat status {};
    if (fstat(fd, &status) != 0) return Failed("cannot read", in);
    if (!S_ISREG(status.st_mode)) return in.string() + " is not a regular file";
    // The patch offsets were chosen for this length, so a file that grew or shrank since planning
    // is refused.
    if (static_cast<std::uint64_t>(status.st_size) != length) {
        return in.string() + " has " + std::to_string(status.st_size) + " bytes, not the " + std::to_string(length) +
               " the repair was planned for";
    }
    return std::nullopt;
}

std::optional<std::string> WritePatches(int fd, const std::filesystem::path& in, const std::vector<Patch>& patches,
                                        bool undo) {
    // Patches are written in order, and a failure stops partway; the undo file, saved beforehand
    // or kept until success, still records every range.
    for (const Patch& patch : patches) {
        if (!WriteExactly(fd, patch.offset, undo ? patch.old : patch.now)) return Failed("cannot write", in);
    }
    // The flush comes before success is reported and, in UndoInPlace, before the undo file is
    // removed.
    if (fsync(fd) != 0) return Failed("cannot flush", in);
    return std::nullopt;
}

} // namespace

std::vector<Patch> PatchesOf(const Plan& plan, structure::ByteSource& source) {
    std::vector<Patch> patches;
    for (const Piece& piece : plan.pieces) {
        // Only pieces of new bytes become patches; copied runs and empty literals write nothing.
        if (piece.copy || piece.literal.empty()) continue;
        // The old bytes here are read at planning time, and PatchInPlace replaces them with what
        // IN holds when it writes.
        patches.push_back(Patch{piece.source, source.Bytes(piece.source, piece.literal.size()), piece.literal});
    }
    return patches;
}

// The suffix is appended to the full path, so the undo file lies beside IN.
std::filesystem::path UndoPath(const std::filesystem::path& in) { return in.string() + ".marlith-undo"; }

std::string UndoJson(std::uint64_t length, const std::vector<Patch>& patches) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("format");
    writer.Int(UndoFormat);
    writer.Key("length");
    writer.Uint64(length);
    writer.Key("patches");
    writer.StartArray();
    for (const Patch& patch : patches) {
        writer.StartObject();
        writer.Key("offset");
        writer.Uint64(patch.offset);
        writer.Key("old");
        writer.String(Hex(patch.old).c_str());
        writer.Key("new");
        writer.String(Hex(patch.now).c_str());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Every member is checked for presence and type. Any patch with bad hex, with old and new of
// different lengths, or with a range outside length makes the whole text rejected rather than
// giving a partial record.
std::optional<UndoRecord> ParseUndoJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    const rapidjson::Value* format = Member(document, "format");
    const rapidjson::Value* length = Member(document, "length");
    const rapidjson::Value* patches = Member(document, "patches");
    if (!format || !format->IsInt() || format->GetInt() != UndoFormat || !length || !length->IsUint64() || !patches ||
        !patches->IsArray()) {
        return std::nullopt;
    }
    UndoRecord record;
    record.length = length->GetUint64();
    for (const rapidjson::Value& entry : patches->GetArray()) {
        if (!entry.IsObject()) return std::nullopt;
        const rapidjson::Value* offset = Member(entry, "offset");
        const rapidjson::Value* old = Member(entry, "old");
        const rapidjson::Value* now = Member(entry, "new");
        if (!offset || !offset->IsUint64() || !old || !old->IsString() || !now || !now->IsString()) return std::nullopt;
        std::optional<std::vector<std::uint8_t>> oldBytes = FromHex(old->GetString());
        std::optional<std::vector<std::uint8_t>> newBytes = FromHex(now->GetString());
        std::uint64_t at = offset->GetUint64();
        // Testing at > length first and then size > length - at avoids overflow in at + size. For
        // example, with length 100, at 98 and 3 bytes, 3 > 2 rejects the patch.
        if (!oldBytes || !newBytes || oldBytes->size() != newBytes->size() || at > record.length ||
            newBytes->size() > record.length - at) {
            return std::nullopt;
        }
        record.patches.push_back(Patch{at, std::move(*oldBytes), std::move(*newBytes)});
    }
    return record;
}

std::optional<std::string> PatchInPlace(const std::filesystem::path& in, std::uint64_t length,
                                        const std::vector<Patch>& patches) {
    std::filesystem::path undo = UndoPath(in);
    struct stat existing {};
    // lstat also sees a dangling symlink at the undo path, so no existing entry of any kind is
    // replaced.
    if (lstat(undo.c_str(), &existing) == 0) return UndoExists(undo);
    int fd = -1;
    std::optional<std::string> failed = OpenForPatching(in, length, fd);
    if (!failed) {
        // The bytes to be overwritten, as IN holds them now.
        std::vector<Patch> checked = patches;
        for (Patch& patch : checked) {
            if (!ReadExactly(fd, patch.offset, patch.old)) failed = Failed("cannot read", in);
        }
        std::string whyNot;
        // The undo file is created only after every old byte was read.
        std::optional<AtomicFile> file = failed ? std::nullopt : AtomicFile::Create(undo, 0644, whyNot);
        std::string json = UndoJson(length, checked);
        if (!failed && !file) failed = whyNot;
        if (!failed && !file->WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()))) {
            failed = Failed("cannot write", undo);
        }
        if (!failed) {
            // Publishing keeps an undo file that appeared since the lstat check, and that case
            // gets the same message as the check.
            if (std::optional<CommitFailure> commit = file->Commit(json.size(), Publish::KeepingExisting)) {
                failed = commit->targetExists ? UndoExists(undo) : commit->reason;
            }
        }
        // IN is written only once the undo file is committed, so an interruption while patching
        // leaves the old bytes recoverable.
        if (!failed) failed = WritePatches(fd, in, checked, false);
    }
    if (fd >= 0) close(fd);
    return failed;
}

std::optional<std::string> UndoInPlace(const std::filesystem::path& in) {
    std::filesystem::path undo = UndoPath(in);
    std::ifstream stream(undo, std::ios::binary);
    if (!stream) return Failed("cannot open", undo);
    std::ostringstream text;
    text << stream.rdbuf();
    std::optional<UndoRecord> record = ParseUndoJson(text.str());
    if (!record) return undo.string() + " is not an undo file of marlith-repair";
    int fd = -1;
    std::optional<std::string> failed = OpenForPatching(in, record->length, fd);
    // Every patch is checked before any is written, so a mismatch leaves IN untouched.
    for (const Patch& patch : record->patches) {
        if (failed) break;
        std::vector<std::uint8_t> now(patch.now.size());
        if (!ReadExactly(fd, patch.offset, now)) failed = Failed("cannot read", in);
        // Accepting the old bytes too lets undo finish after an undo that stopped partway, or
        // after a PatchInPlace that failed once the undo file was saved.
        if (!failed && now != patch.now && now != patch.old) {
            failed = in.string() + " changed since the repair (at offset " + std::to_string(patch.offset) +
                     "): nothing put back";
        }
    }
    if (!failed) failed = WritePatches(fd, in, record->patches, true);
    if (fd >= 0) close(fd);
    // The undo file is removed only after the restore is flushed. If removal fails, IN is already
    // restored, and a rerun finds the old bytes and writes them again.
    if (!failed && unlink(undo.c_str()) != 0) failed = Failed("cannot remove", undo);
    return failed;
}

} // namespace marlith::repair
