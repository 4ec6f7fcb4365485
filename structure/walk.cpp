#include "structure/walk.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/layouts/riff.h"
#include "core/little_endian.h"
#include "structure/form_decoder.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::riff::Ds64EntrySize;
using layouts::riff::Ds64FixedSize;
using layouts::riff::HeaderSize;
using layouts::riff::TypeSize;
constexpr std::uint64_t NoSize32 = 0xFFFFFFFF;
constexpr std::uint64_t Wrap = std::uint64_t{1} << 32;
// A resynchronising scan looks this far for the next chunk header, then gives up on the
// rest of the container: damage in a huge file costs a bounded read.
constexpr std::uint64_t ResyncWindow = 1 << 20;
constexpr std::size_t ScanBlock = 64 * 1024;

// Sizes that streaming writers leave in a header they never come back to.
constexpr std::array<std::uint64_t, 5> Placeholders = {0, 0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFF000,
                                                       0x7FFFFFFF};

bool IsPlaceholder(std::uint64_t size) {
    return std::find(Placeholders.begin(), Placeholders.end(), size) != Placeholders.end();
}

bool IsPrintable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

bool IsPrintableId(FourCC id) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (!IsPrintable(id.Byte(i))) return false;
    }
    return true;
}

bool IsAlnum(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// Stricter than printable, for guessing where a chunk starts: a letter or digit, then
// letters, digits or spaces, as nearly every registered ID is.
bool LooksLikeId(const std::uint8_t* p) {
    if (!IsAlnum(p[0])) return false;
    for (int i = 1; i < 4; ++i) {
        if (!IsAlnum(p[i]) && p[i] != ' ') return false;
    }
    return true;
}

bool IsZeroId(FourCC id) { return id.Key() == 0; }

// "LIST 'INFO'" or "'fmt '": how messages name a chunk.
std::string ChunkName(const Chunk& chunk) {
    if (chunk.type) return IdText(chunk.id) + " '" + IdText(*chunk.type) + "'";
    return "'" + IdText(chunk.id) + "'";
}

std::string Bytes(std::uint64_t count) {
    return GroupedNumber(count) + (count == 1 ? " byte" : " bytes");
}

struct Ds64 {
    bool present = false;
    std::uint64_t riffSize = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t sampleCount = 0;
    std::uint32_t tableLength = 0;
    std::vector<std::pair<FourCC, std::uint64_t>> table;
};

// An open container: its chunk, where its children end and where the next one starts.
struct Frame {
    Chunk chunk;
    std::uint64_t end = 0;
    std::uint64_t next = 0;
};

class Walker {
public:
    Walker(ByteSource& source, Visitor& visitor) : source_(source), visitor_(visitor) {}

    void Run() {
        std::uint64_t length = source_.Length();
        std::array<std::uint8_t, 12> head{};
        std::size_t got = source_.ReadAt(0, head);
        FourCC id = IdAt(head.data());
        bool riff = id == FourCC("RIFF");
        rf64_ = id == FourCC("RF64") || id == FourCC("BW64");
        if (!riff && !rf64_) {
            Report(0, Severity::Error, "not-riff",
                   got < 4 ? "the file is too short for a RIFF header (" + Bytes(length) + ")"
                           : "the file starts with '" + IdText(id) + "', not RIFF, RF64 or BW64");
            return;
        }
        if (got < head.size()) {
            Report(0, Severity::Error, "not-riff",
                   "the file ends inside the " + IdText(id) + " header (" + Bytes(length) + ")");
            return;
        }

        Chunk form;
        form.id = id;
        form.type = IdAt(head.data() + 8);
        std::uint64_t size32 = LittleU32(head.data() + 4);
        if (rf64_) ReadDs64(form);
        bool fromDs64 = rf64_ && ds64_.present && size32 == NoSize32;
        form.storedSize = fromDs64 ? ds64_.riffSize : size32;
        bool sizeFromHeader = ResolveFormSize(form, length - HeaderSize, fromDs64, rf64_ && !ds64_.present);
        std::uint64_t bodyEnd = HeaderSize + form.size;
        std::uint64_t formEnd = SetPadding(form, bodyEnd, length, false);

        decoder_ = std::make_unique<FormDecoder>(source_, *form.type,
                                                 [this](Finding finding) { visitor_.Report(finding); });
        visitor_.Enter(form);
        stack_.push_back({std::move(form), bodyEnd, HeaderSize + TypeSize});
        WalkChildren();
        if (formEnd < length) ReportTrailing(formEnd, length, sizeFromHeader);
    }

private:
    void Report(std::uint64_t offset, Severity severity, std::string code, std::string message) {
        visitor_.Report(Finding{offset, severity, std::move(code), std::move(message)});
    }

    // ds64 follows the form type: the 64-bit sizes of the form, of "data" and of any
    // chunk listed in its table.
    void ReadDs64(const Chunk& form) {
        std::array<std::uint8_t, HeaderSize + Ds64FixedSize> bytes{};
        std::size_t got = source_.ReadAt(HeaderSize + TypeSize, bytes);
        std::uint64_t size = LittleU32(bytes.data() + 4);
        if (got < bytes.size() || IdAt(bytes.data()) != FourCC("ds64") || size < Ds64FixedSize) {
            Report(0, Severity::Error, "ds64-missing",
                   IdText(form.id) + " without a ds64 chunk of at least 28 bytes after its form type: its sizes are "
                   "taken from the file");
            return;
        }
        const std::uint8_t* body = bytes.data() + HeaderSize;
        ds64_.present = true;
        ds64_.riffSize = LittleU64(body);
        ds64_.dataSize = LittleU64(body + 8);
        ds64_.sampleCount = LittleU64(body + 16);
        ds64_.tableLength = LittleU32(body + 24);
        std::uint64_t room = (size - Ds64FixedSize) / Ds64EntrySize;
        std::uint64_t entries = std::min<std::uint64_t>(ds64_.tableLength, room);
        std::vector<std::uint8_t> table =
            source_.Bytes(HeaderSize + TypeSize + HeaderSize + Ds64FixedSize,
                          static_cast<std::size_t>(entries * Ds64EntrySize));
        for (std::size_t at = 0; at + Ds64EntrySize <= table.size(); at += Ds64EntrySize) {
            ds64_.table.emplace_back(IdAt(&table[at]), LittleU64(&table[at + 4]));
        }
    }

    Fields Ds64Fields() const {
        Value::List table;
        for (const auto& [id, size] : ds64_.table) {
            table.push_back(Value{Value::Record{{"chunkId", Value{IdText(id)}}, {"chunkSize", Value{size}}}});
        }
        return {{"riffSize", Value{ds64_.riffSize}},
                {"dataSize", Value{ds64_.dataSize}},
                {"sampleCount", Value{ds64_.sampleCount}},
                {"tableLength", Value{std::uint64_t{ds64_.tableLength}}},
                {"table", Value{std::move(table)}}};
    }

    // The form's true size; true when it is the size its header gives.
    bool ResolveFormSize(Chunk& form, std::uint64_t available, bool fromDs64, bool ds64Missing) {
        std::uint64_t stored = form.storedSize;
        std::string name = IdText(form.id);
        form.size = stored;
        if (stored == available || (stored % 2 == 1 && stored + 1 == available)) return true;
        if (ds64Missing) {
            form.size = available;
            return false;
        }
        if (!fromDs64 && available >= Wrap && (available % Wrap == stored || (available - 1) % Wrap == stored)) {
            form.size = available % Wrap == stored ? available : available - 1;
            Report(0, Severity::Warning, "riff-size-wrapped",
                   name + " size " + GroupedNumber(stored) + " is the file's " + GroupedNumber(form.size) +
                       " bytes wrapped past 4 GiB");
            return false;
        }
        if (IsPlaceholder(stored)) {
            form.size = available;
            Report(0, Severity::Warning, "riff-size-placeholder",
                   name + " size " + GroupedNumber(stored) + " is a placeholder a streaming writer left; the file holds " +
                       Bytes(available) + " after the header");
            return false;
        }
        if (stored > available) {
            form.size = available;
            Report(0, Severity::Error, fromDs64 ? "ds64-size-mismatch" : "riff-size-too-large",
                   (fromDs64 ? "ds64 gives the " + name + " size as " : name + " claims ") + Bytes(stored) +
                       "; the file ends " + Bytes(available) + " after the header");
        }
        return true;
    }

    // Bytes after the form: an ID3 tag, chunks the form's size leaves out, or other bytes.
    void ReportTrailing(std::uint64_t at, std::uint64_t length, bool sizeFromHeader) {
        std::uint64_t count = length - at;
        std::array<std::uint8_t, HeaderSize> head{};
        std::size_t got = source_.ReadAt(at, head);
        std::string_view start(reinterpret_cast<const char*>(head.data()), got);
        if (start.starts_with("ID3") || start.starts_with("TAG")) {
            Report(at, Severity::Note, "trailing-id3-tag",
                   Bytes(count) + " after the RIFF chunk: an ID3 tag, which RIFF readers skip");
        } else if (sizeFromHeader && PlausibleHeader(at, length)) {
            Report(at, Severity::Error, "riff-size-too-small",
                   "the form ends " + Bytes(count) + " before the file, and chunks follow it ('" +
                       IdText(IdAt(head.data())) + "' first): readers miss them");
        } else {
            Report(at, Severity::Warning, "trailing-bytes", Bytes(count) + " after the end of the RIFF chunk");
        }
    }

    // A header at `at` that fits before `end`, with an ID that looks like one.
    bool PlausibleHeader(std::uint64_t at, std::uint64_t end) {
        if (at >= end || end - at < HeaderSize) return false;
        std::array<std::uint8_t, HeaderSize> head{};
        if (source_.ReadAt(at, head) < head.size()) return false;
        return LooksLikeId(head.data()) && LittleU32(head.data() + 4) <= end - at - HeaderSize;
    }

    // Where the parent goes on after the chunk; sets its padding from the byte after an
    // odd body (`cut`: the body was already cut short, nothing more to say).
    std::uint64_t SetPadding(Chunk& chunk, std::uint64_t bodyEnd, std::uint64_t parentEnd, bool cut) {
        if (chunk.size % 2 == 0) return bodyEnd;
        if (bodyEnd >= parentEnd) {
            chunk.padding = Padding::Missing;
            if (!cut) {
                Report(chunk.offset, Severity::Warning, "pad-byte-missing",
                       ChunkName(chunk) + " has an odd size (" + GroupedNumber(chunk.size) + ") and " +
                           (chunk.depth == 0 || parentEnd == source_.Length() ? "the file" : "its parent") +
                           " ends right after it, without the pad byte");
            }
            return bodyEnd;
        }
        std::array<std::uint8_t, 1> pad{};
        source_.ReadAt(bodyEnd, pad);
        if (pad[0] == 0) {
            chunk.padding = Padding::Present;
            return bodyEnd + 1;
        }
        if (PlausibleHeader(bodyEnd, parentEnd) && !PlausibleHeader(bodyEnd + 1, parentEnd)) {
            chunk.padding = Padding::Missing;
            Report(chunk.offset, Severity::Warning, "pad-byte-missing",
                   ChunkName(chunk) + " has an odd size (" + GroupedNumber(chunk.size) +
                       ") and the next chunk starts right after it, without the pad byte");
            return bodyEnd;
        }
        chunk.padding = Padding::NonZero;
        Report(chunk.offset, Severity::Warning, "pad-byte-non-zero",
               ChunkName(chunk) + " is followed by the pad byte " + std::to_string(pad[0]) + ", not 0");
        return bodyEnd + 1;
    }

    // The next plausible header after `from` and before `end`, within the scan window.
    std::optional<std::uint64_t> ScanForHeader(std::uint64_t from, std::uint64_t end) {
        if (end < HeaderSize || from > end - HeaderSize) return std::nullopt;
        std::uint64_t last = std::min(end - HeaderSize, from + ResyncWindow);
        std::vector<std::uint8_t> block;
        for (std::uint64_t start = from; start <= last; start += ScanBlock) {
            block = source_.Bytes(start, static_cast<std::size_t>(
                                             std::min<std::uint64_t>(ScanBlock + HeaderSize - 1, end - start)));
            for (std::size_t i = 0; i + HeaderSize <= block.size() && start + i <= last; ++i) {
                if (LooksLikeId(&block[i]) && LittleU32(&block[i + 4]) <= end - (start + i) - HeaderSize) {
                    return start + i;
                }
            }
        }
        return std::nullopt;
    }

    // The bytes at `at` make no chunk: go on at the next header that does, or give up
    // on the rest of the container.
    void Resync(Frame& frame, std::uint64_t at) {
        std::optional<std::uint64_t> found = ScanForHeader(at + 1, frame.end);
        if (found) {
            Report(*found, Severity::Warning, "resynchronised",
                   "the walk skipped " + Bytes(*found - at) + " that make no chunk, from offset " +
                       GroupedNumber(at) + ", and went on at this chunk");
            frame.next = *found;
            return;
        }
        Report(at, Severity::Warning, "container-bytes-spare",
               ChunkName(frame.chunk) + " ends with " + Bytes(frame.end - at) +
                   " that make no chunk");
        frame.next = frame.end;
    }

    std::uint64_t StoredSize(FourCC id, std::uint64_t size32, bool& fromDs64) const {
        fromDs64 = false;
        if (!rf64_ || !ds64_.present || size32 != NoSize32) return size32;
        if (id == FourCC("data")) {
            fromDs64 = true;
            return ds64_.dataSize;
        }
        for (const auto& [tableId, size] : ds64_.table) {
            if (tableId == id) {
                fromDs64 = true;
                return size;
            }
        }
        return size32;
    }

    // The true size of a chunk whose stored size runs past its parent, with the finding
    // that says why; `cut` when the file holds less than the chunk should.
    void ResolveOverrun(Chunk& chunk, std::uint64_t available, std::uint64_t parentEnd, const Chunk& parent,
                        bool fromDs64, bool& cut) {
        std::uint64_t stored = chunk.storedSize;
        std::string name = ChunkName(chunk);
        chunk.size = available;
        bool atFileEnd = parentEnd == source_.Length();
        if (fromDs64) {
            cut = true;
            Report(chunk.offset, Severity::Error, "ds64-size-mismatch",
                   "ds64 gives " + name + " " + Bytes(stored) + "; " +
                       (atFileEnd ? std::string("the file") : "its parent " + ChunkName(parent)) + " ends " +
                       Bytes(available) + " after its header");
        } else if (IsPlaceholder(stored) && atFileEnd) {
            Report(chunk.offset, Severity::Warning, "size-placeholder",
                   name + " size " + GroupedNumber(stored) +
                       " is a placeholder a streaming writer left; it takes the rest of the file, " +
                       Bytes(available));
        } else if (atFileEnd) {
            cut = true;
            Report(chunk.offset, Severity::Error, "chunk-truncated",
                   name + " claims " + Bytes(stored) + "; the file ends " + Bytes(available) + " after its header");
        } else {
            cut = true;
            Report(chunk.offset, Severity::Error, "chunk-past-parent",
                   name + " claims " + Bytes(stored) + "; its parent " + ChunkName(parent) + " ends " +
                       Bytes(available) + " after its header");
        }
    }

    void WalkChildren() {
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next >= frame.end) {
                Close();
                continue;
            }
            std::uint64_t at = frame.next;
            std::uint64_t left = frame.end - at;
            if (left < HeaderSize) {
                Report(at, Severity::Warning, "container-bytes-spare",
                       ChunkName(frame.chunk) + " ends with " + Bytes(left) + ", too few for a chunk");
                frame.next = frame.end;
                continue;
            }
            std::array<std::uint8_t, HeaderSize> head{};
            source_.ReadAt(at, head);
            Chunk chunk;
            chunk.id = IdAt(head.data());
            chunk.offset = at;
            chunk.depth = static_cast<int>(stack_.size());
            std::uint64_t size32 = LittleU32(head.data() + 4);
            bool fromDs64 = false;
            chunk.storedSize = StoredSize(chunk.id, size32, fromDs64);
            std::uint64_t bodyStart = at + HeaderSize;
            std::uint64_t available = frame.end - bodyStart;
            bool printable = IsPrintableId(chunk.id);
            if (IsZeroId(chunk.id) || (!printable && chunk.storedSize > available)) {
                Resync(frame, at);
                continue;
            }
            if (!printable) {
                Report(at, Severity::Warning, "chunk-id-not-printable",
                       "the chunk ID '" + IdText(chunk.id) + "' is not four printable ASCII characters");
            }

            bool cut = false;
            chunk.size = chunk.storedSize;
            if (!fromDs64 && available >= Wrap &&
                (available % Wrap == chunk.storedSize || (available - 1) % Wrap == chunk.storedSize) &&
                frame.end == source_.Length()) {
                chunk.size = available % Wrap == chunk.storedSize ? available : available - 1;
                Report(at, Severity::Warning, "size-wrapped",
                       ChunkName(chunk) + " size " + GroupedNumber(chunk.storedSize) + " is its true " +
                           GroupedNumber(chunk.size) + " bytes wrapped past 4 GiB");
            } else if (chunk.storedSize > available) {
                ResolveOverrun(chunk, available, frame.end, frame.chunk, fromDs64, cut);
            } else if (chunk.storedSize == 0 && chunk.id == FourCC("data") && available >= HeaderSize &&
                       frame.end == source_.Length() && !PlausibleHeader(bodyStart, frame.end)) {
                chunk.size = available;
                Report(at, Severity::Warning, "size-placeholder",
                       ChunkName(chunk) + " size 0 is a placeholder a streaming writer left; it takes the rest of the file, " +
                           Bytes(available));
            }

            bool container = chunk.id == FourCC("LIST");
            if (container && chunk.size < TypeSize) {
                container = false;
                Report(at, Severity::Error, "list-too-small",
                       "LIST of " + Bytes(chunk.size) + " has no room for its list type");
            }
            if (container) {
                std::array<std::uint8_t, TypeSize> type{};
                source_.ReadAt(bodyStart, type);
                chunk.type = IdAt(type.data());
            }
            std::uint64_t bodyEnd = bodyStart + chunk.size;
            frame.next = SetPadding(chunk, bodyEnd, frame.end, cut);
            FourCC parentType = frame.chunk.type.value_or(frame.chunk.id);

            if (container) {
                decoder_->Enter(chunk, parentType);
                visitor_.Enter(chunk);
                // `frame` is not used past this point: the push may move it.
                stack_.push_back({std::move(chunk), bodyEnd, bodyStart + TypeSize});
                continue;
            }
            if (rf64_ && ds64_.present && stack_.size() == 1 && at == HeaderSize + TypeSize) {
                chunk.fields = Ds64Fields();
            }
            decoder_->Leaf(chunk, parentType);
            visitor_.Leaf(chunk);
        }
    }

    void Close() {
        Chunk chunk = std::move(stack_.back().chunk);
        stack_.pop_back();
        if (stack_.empty()) {
            decoder_->Finish(chunk);
        } else {
            decoder_->Leave(chunk);
        }
        visitor_.Leave(chunk);
    }

    ByteSource& source_;
    Visitor& visitor_;
    bool rf64_ = false;
    Ds64 ds64_;
    std::unique_ptr<FormDecoder> decoder_;
    std::vector<Frame> stack_;
};

} // namespace

void WalkStructure(ByteSource& source, Visitor& visitor) { Walker(source, visitor).Run(); }

} // namespace marlith::structure
