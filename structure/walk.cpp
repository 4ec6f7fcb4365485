#include "structure/walk.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/id3_tag.h"
#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "core/little_endian.h"
#include "structure/chunk_size.h"
#include "structure/field_sink.h"
#include "structure/finding_limit.h"
#include "structure/fields/damaged_id.h"
#include "structure/fields/decoders.h"
#include "structure/fields/ds64.h"
#include "structure/fields/list_kinds.h"
#include "structure/form_decoder.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::riff::NoSize32;
using layouts::riff::TypeSize;

// A resynchronising scan looks this far for the next chunk header, then gives up on the
// rest of the container: damage in a huge file costs a bounded read.
constexpr std::uint64_t ResyncWindow = 1 << 20;
// The scan reads a small block first and doubles it up to MaxScanBlock, so that it reads
// in proportion to what it looks at: a header found a few bytes on costs a few bytes,
// however often the file makes the walk look.
constexpr std::size_t FirstScanBlock = 64;
constexpr std::size_t MaxScanBlock = 64 * 1024;
// How many headers a look-ahead reads: enough for any writer's chunk order, and a
// bounded read in a hostile file.
constexpr int LookAheadChunks = 16;
// How many children of a form's list the walk follows, where the list's end looks wrong,
// to find the form's chunk its size swallowed.
constexpr int ListScanChunks = 1024;
// How many top-level headers the walk follows to see whether a form that ends before
// the file leaves out chunks of its own.
constexpr int FormChainChunks = 64 * 1024;
// How far the form's chunks are followed over bytes that make no chunk, when the form
// ends before the file: a few bytes put in, its size left as it was.
constexpr std::uint64_t ChainGapBytes = 64;
// How far into the body of a chunk that runs past its parent the walk looks for the
// chunks after it.
constexpr std::uint64_t EndScanBytes = 64 * 1024;
// Of each container's first leaves, the header after each is looked at before the leaf
// is walked, and where it is none, the leaf's last bytes for the one its size swallowed:
// a few reads for each container, however many chunks it holds.
constexpr std::uint32_t LeavesLookedPast = 64;
constexpr std::uint64_t SwallowedHeaderScan = 64;
// A size damaged far too large swallows the next header near the leaf's start: the
// first bytes of a leaf's body are looked at for it, and no more than this in one
// walk, however many damaged leaves a file holds.
constexpr std::uint64_t SwallowedBodyScan = 64 * 1024;
constexpr std::uint64_t SwallowedBodyScanBudget = 4 * 1024 * 1024;

// A space before a character that is not one: spaces only pad an ID at its end.
bool HasInnerSpace(FourCC id) {
    auto spaceBefore = [id](std::size_t i) { return id.Byte(i) == ' ' && id.Byte(i + 1) != ' '; };
    return spaceBefore(0) || spaceBefore(1) || spaceBefore(2);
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

// A 32-bit size whose bytes read as an ID.
bool SizeLooksLikeId(std::uint64_t size) {
    if (size > NoSize32) return false;
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(size >> (8 * i));
    return LooksLikeId(bytes.data());
}

// "1 byte that makes no chunk", "2 bytes that make no chunk".
std::string BytesMakingNoChunk(std::uint64_t count) {
    return ByteCount(count) + (count == 1 ? " that makes no chunk" : " that make no chunk");
}

// "LIST 'INFO'" or "'fmt '": how messages name a chunk.
std::string ChunkName(const Chunk& chunk) {
    if (chunk.type) return ChunkIdText(chunk.id) + " '" + ChunkIdText(*chunk.type) + "'";
    return "'" + ChunkIdText(chunk.id) + "'";
}

// Where the file ends inside a chunk: the deepest chunk cut short by it.
struct CutPlace {
    std::uint64_t offset = 0;
    std::string name;
};

// An open container: its chunk, where its children end and where the next one starts.
// The findings on its own size and pad byte wait until its children are walked: a
// child cut by the end of the file is where the truncation is, and a child without its
// pad byte is why the container's size is odd.
struct Frame {
    Chunk chunk;
    std::uint64_t end = 0;
    std::uint64_t next = 0;
    std::optional<Finding> cutFinding; // the container runs past the end of the file
    std::optional<Finding> padFinding; // the container's pad byte is missing or not zero
    std::optional<CutPlace> cutInside; // a child, or one of its children, is cut by the end of the file
    // The container ends where the file does because it was cut there or its size was
    // taken from the file, not because its size says so.
    bool sizeFromFile = false;
    bool childPadMissing = false;
    // The container lacks its pad byte and a chunk starts right after it (or after an
    // outer container it ends with): a reader that skips the pad byte misreads that chunk.
    bool unpaddedBeforeChunk = false;
    // The form as its size gives it ends before the file, as bytes put in leave it.
    bool endsBeforeFile = false;
    std::uint32_t leavesLookedPast = 0; // see LeavesLookedPast
    // The chunks after one of its leaves were followed to its end: those after the
    // leaves that come next, the same chunks, need not be.
    bool chunksFollowedToEnd = false;
    // The parent type of its chunks: its type (its ID, for one without), or for a list
    // whose type is one byte off one of the form's own (typeDamaged), the type meant,
    // which the decoders see.
    FourCC childType;
    bool typeDamaged = false;
};

// How a chain of chunks that fills its parent may end: its last chunk exactly at the
// parent's end; or a LIST that runs past it (cut there by the walk, and set by repair);
// or, in a parent the file cuts, any chunk that runs past the end of the file.
enum class LastChunk { Fits, ListMayRunPast, MayBeCut };

// Where the chunks from an offset, followed by their sizes, lead within a few headers:
// to the parent's end, to bytes that make no chunk, or on past those few.
enum class Chain { Fills, Breaks, GoesOn };

// A chunk as its header gives it, before its size is checked.
struct ChunkHeader {
    Chunk chunk;
    bool sizeFromDs64 = false;
};

class Walker {
public:
    Walker(ByteSource& source, Visitor& visitor) : source_(source), visitor_(visitor), limit_(visitor) {}

    // The form, its children depth first, then whatever follows the form.
    void Run() {
        std::optional<ChunkHeader> header = ReadFormHeader();
        if (!header) return;
        Chunk& form = header->chunk;
        Frame frame;
        SizeKind kind = ResolveFormSize(form, header->sizeFromDs64, frame);
        frame.sizeFromFile = kind != SizeKind::Stored;
        frame.endsBeforeFile = ChunkHeaderSize + form.storedSize + form.storedSize % 2 < source_.Length();
        // The form ends where its header says (or would, were the file whole): chunks
        // after it are then ones its size leaves out.
        bool sizeFromHeader =
            kind == SizeKind::Stored || kind == SizeKind::Truncated || kind == SizeKind::Ds64TooLarge;
        bool cut = kind == SizeKind::Truncated || kind == SizeKind::Ds64TooLarge;
        std::uint64_t length = source_.Length();
        std::uint64_t bodyEnd = ChunkHeaderSize + form.size;
        // A size taken from the file has no pad byte to miss: an odd one is the last
        // chunk's (which says so) or the cut's.
        std::uint64_t formEnd = SetPadding(form, bodyEnd, length, cut || !sizeFromHeader, false, &frame.padFinding);

        decoder_ = std::make_unique<FormDecoder>(
            source_, formType_, [this](Finding finding) { limit_.Report(std::move(finding)); },
            [this](std::string_view code, Severity severity) { return limit_.CountUnlisted(code, severity); },
            [this](const Chunk& chunk) { return SampleRateAfter(chunk); }, ds64_ ? &*ds64_ : nullptr,
            visitor_.WantsFields());
        limit_.Open();
        visitor_.Enter(form);
        frame.childType = formType_;
        frame.chunk = std::move(form);
        frame.end = bodyEnd;
        frame.next = ChunkHeaderSize + TypeSize;
        stack_.push_back(std::move(frame));
        WalkChildren();
        if (formEnd < length) ReportTrailing(formEnd, length, sizeFromHeader);
    }

    // After Run: notes on the findings outside the form that were past the limit.
    void Finish() { limit_.Close(nullptr); }

private:
    void Report(std::uint64_t offset, Severity severity, std::string code, std::string message) {
        limit_.Report(Finding{offset, severity, std::move(code), std::move(message)});
    }

    // The form's ID, size and type, and for RF64 and BW64 the ds64 after them; nothing,
    // with a finding, when the file is no RIFF file.
    std::optional<ChunkHeader> ReadFormHeader() {
        std::array<std::uint8_t, ChunkHeaderSize + TypeSize> head{};
        std::size_t got = source_.ReadAt(0, head);
        FourCC id = IdAt(head.data());
        bool riff = id == FourCC("RIFF");
        rf64_ = id == FourCC("RF64") || id == FourCC("BW64");
        if (!riff && !rf64_) {
            Report(0, Severity::Error, "not-riff",
                   got < 4 ? "the file is too short for a RIFF header (" + ByteCount(source_.Length()) + ")"
                           : "the file starts with '" + ChunkIdText(id) + "', not RIFF, RF64 or BW64");
            return std::nullopt;
        }
        if (got < head.size()) {
            Report(0, Severity::Error, "not-riff",
                   "the file ends inside the " + ChunkIdText(id) + " header (" + ByteCount(source_.Length()) + ")");
            return std::nullopt;
        }
        ChunkHeader header;
        header.chunk.id = id;
        header.chunk.type = IdAt(head.data() + ChunkHeaderSize);
        std::uint64_t size32 = LittleU32(head.data() + 4);
        if (rf64_) ReadDs64(id);
        header.sizeFromDs64 = ds64_ && size32 == NoSize32;
        header.chunk.storedSize = header.sizeFromDs64 ? ds64_->riffSize : size32;
        SetFormType(*header.chunk.type, header.chunk.storedSize);
        return header;
    }

    // The type the checks and the decoders go by: the form's, or where it is damaged
    // the form's its chunks tell it is. Out of line: grown into the function that holds
    // the walk's loop, it changed what the compiler inlined there, at a cost to every
    // chunk.
    [[gnu::cold, gnu::noinline]] void SetFormType(FourCC type, std::uint64_t bodySize) {
        formType_ = type;
        std::uint64_t length = source_.Length();
        std::uint64_t formEnd = std::min(length, ChunkHeaderSize + std::min(bodySize, length));
        std::optional<FormTypeMeant> meant = DamagedFormType(source_, type, formEnd);
        if (!meant) {
            if (!IsPrintableId(type)) {
                Report(0, Severity::Error, "form-type-not-printable",
                       "the form type '" + ChunkIdText(type) + "' is not four printable ASCII characters: no reader "
                       "knows the form");
            }
            return;
        }
        std::string telling = meant->tellingListType ? "LIST '" + ChunkIdText(*meant->tellingListType) + "'"
                                                     : "'" + ChunkIdText(meant->tellingId) + "'";
        Report(0, Severity::Error, "form-type-damaged",
               "the form type '" + ChunkIdText(type) + "' is " +
                   (IsPrintableId(type) ? "one byte off '" + ChunkIdText(meant->type) + "'"
                                        : "not four printable ASCII characters") +
                   ", and its " + telling + " at offset " + GroupedNumber(meant->tellingAt) + " is a '" +
                   ChunkIdText(meant->type) + "' form's: readers refuse the file; its chunks are read here as that "
                   "form's");
        formType_ = meant->type;
    }

    // Without ds64, the sizes that do not fit 32 bits are taken from the file. A ds64 of
    // the three sizes alone, without tableLength, gives them.
    void ReadDs64(FourCC formId) {
        ds64_ = ParseDs64(source_, Ds64Offset);
        if (!ds64_) [[unlikely]] {
            // Where ds64 stands, a chunk whose ID is one byte off: ds64, damaged.
            ds64_ = ParseDs64(source_, Ds64Offset, true);
            if (ds64_) {
                std::array<std::uint8_t, 4> id{};
                source_.ReadAt(Ds64Offset, id);
                Report(Ds64Offset, Severity::Error, "chunk-id-damaged",
                       "'" + ChunkIdText(IdAt(id.data())) + "' is one byte off 'ds64', where the " + ChunkIdText(formId) +
                           " form's ds64 stands: the ID is likely damaged, and readers find no ds64 (its sizes are "
                           "taken here)");
                return;
            }
        }
        std::optional<std::uint64_t> size = Ds64ChunkSize(source_, Ds64Offset);
        if (ds64_) {
            if (!ds64_->hasTableLength && size && *size < layouts::riff::Ds64FixedSize) {
                Report(Ds64Offset, Severity::Warning, "ds64-short",
                       "ds64 holds " + GroupedNumber(*size) + " bytes, the three sizes without the table length of "
                       "the 28 bytes of EBU Tech 3306: the sizes are taken, but some readers (libsndfile) refuse the "
                       "file");
            }
            return;
        }
        // A ds64 of room enough whose sizes the file ends before is cut: chunk-truncated
        // at it says so.
        if (size && *size >= layouts::riff::Ds64SizesSize) return;
        if (size) {
            Report(Ds64Offset, Severity::Error, "ds64-too-short",
                   "ds64 holds " + GroupedNumber(*size) + " bytes, too few for its three 8-byte sizes: the " +
                       ChunkIdText(formId) + " sizes are taken from the file");
            return;
        }
        // The file ends inside ds64's header: chunk-truncated there says so.
        if (source_.Length() > Ds64Offset && source_.Length() < Ds64Offset + ChunkHeaderSize) return;
        Report(0, Severity::Error, "ds64-missing",
               ChunkIdText(formId) + " without a ds64 chunk after its form type: its sizes are taken from the file");
    }

    // Sets the form's true size, with its finding (which a cut form keeps in `frame`
    // until its chunks are walked); returns how the size was found.
    SizeKind ResolveFormSize(Chunk& form, bool sizeFromDs64, Frame& frame) {
        std::uint64_t available = source_.Length() - ChunkHeaderSize;
        ResolvedSize resolved = ResolveSize({.what = Sized::Form,
                                             .stored = form.storedSize,
                                             .available = available,
                                             .fromDs64 = sizeFromDs64,
                                             .ds64Missing = rf64_ && !ds64_});
        std::uint64_t formEnd = ChunkHeaderSize + resolved.size;
        if (resolved.kind == SizeKind::Stored && resolved.size + resolved.size % 2 < available &&
            ChunksRunOnTo(formEnd, source_.Length(), false)) {
            resolved = {available, SizeKind::TooSmall};
        } else if (resolved.kind == SizeKind::Stored && resolved.size % 2 == 1 && resolved.size < available &&
                   ChunksRunOnTo(formEnd, formEnd + 1, true)) {
            // An odd size one short, which would take the byte after it for the form's
            // pad byte: the last chunk runs into that byte, whatever follows it.
            resolved = {resolved.size + 1, SizeKind::TooSmall};
        }
        if (resolved.kind == SizeKind::Truncated && EndsAtPlaceholder(ChunkHeaderSize + form.storedSize)) {
            resolved = {available, SizeKind::Placeholder};
        } else if (resolved.kind == SizeKind::Stored && resolved.size + resolved.size % 2 < available &&
                   AudioAfterEmptyData(formEnd)) {
            resolved = {available, SizeKind::Placeholder};
        }
        formPlaceholder_ = resolved.kind == SizeKind::Placeholder;
        form.size = resolved.size;
        ReportFormSize(form, resolved.kind, sizeFromDs64, frame);
        return resolved.kind;
    }

    // True when the form's chunks, each found from the one before by its size as
    // stored, run on past `formEnd` to `end` (the end of the file, or, `oneShort`, the
    // byte past an odd form): chunks, or bytes of one, its size leaves out. Another RIFF
    // form after it is another file run on, not a chunk of this one.
    bool ChunksRunOnTo(std::uint64_t formEnd, std::uint64_t end, bool oneShort) {
        std::uint64_t length = source_.Length();
        std::uint64_t at = ChunkHeaderSize + TypeSize;
        std::uint64_t size = 0;
        std::uint64_t bodyEnd = at; // of the last chunk, without its pad byte
        for (int i = 0; i < FormChainChunks && at < end; ++i) {
            if (end - at < ChunkHeaderSize) return false;
            // Bytes put in before a chunk are passed over inside the form as stored; past
            // its end, only what looks like a chunk is taken for one.
            std::optional<ChainHeader> header = ChainHeaderAt(at, end, at < formEnd ? end : at, true);
            if (!header || (at >= formEnd && !header->looksLikeId)) return false;
            at = header->at;
            FourCC id = header->id;
            if (at >= formEnd && (id == FourCC("RIFF") || id == FourCC("RF64") || id == FourCC("BW64"))) return false;
            size = header->size;
            if (size > length) return false; // a ds64 size no file of this length holds
            std::uint64_t listAt = at;
            bodyEnd = at + ChunkHeaderSize + size;
            at = bodyEnd + size % 2;
            // As the walk reads a pad byte that is not zero: the next chunk may start there.
            if (size % 2 == 1 && bodyEnd < end && ByteAt(bodyEnd) != 0 && ChunkInPadByte(bodyEnd, end)) at = bodyEnd;
            // A list whose size leaves out bytes put in among its chunks: where the chain
            // cannot go on after the list, it goes on after the list's last chunk; not
            // for the one byte past an odd form, which bytes put in do not explain.
            bool list = id == FourCC("LIST") && size >= TypeSize && IsPrintableId(ListTypeAt(listAt));
            if (!oneShort && list && at < end && !ChainGoesOnAt(at, end)) {
                if (std::optional<ChildSpan> child = ChildRunsPast(listAt + ChunkHeaderSize + TypeSize, bodyEnd, end)) {
                    size = child->size;
                    bodyEnd = child->bodyEnd;
                    at = bodyEnd + size % 2;
                }
            } else if (!oneShort && !list && at < end && !ChainGoesOnAt(at, end)) {
                // A leaf whose size swallows the next header, as the walk finds it.
                std::uint64_t bodyStart = listAt + ChunkHeaderSize;
                if (std::optional<std::uint64_t> next = SwallowedHeaderInBody(bodyStart, std::min(bodyEnd, end), end)) {
                    size = *next - bodyStart;
                    bodyEnd = *next;
                    at = *next;
                }
            }
        }
        return bodyEnd > formEnd && (at == end || (size % 2 == 1 && at == end + 1));
    }

    // The list's chunk that runs past the list's end, following the chunks from `at` by
    // their sizes and passing over a few bytes put in before one, as the walk does, in a
    // chain that ends at `end`; nothing when they fit the list.
    struct ChildSpan {
        std::uint64_t size = 0;
        std::uint64_t bodyEnd = 0;
    };
    std::optional<ChildSpan> ChildRunsPast(std::uint64_t at, std::uint64_t listEnd, std::uint64_t end) {
        for (int i = 0; i < ListScanChunks && at < listEnd && end - at >= ChunkHeaderSize; ++i) {
            std::optional<ChainHeader> header = ChainHeaderAt(at, end, listEnd, false);
            if (!header || !header->looksLikeId || header->size > end - header->at - ChunkHeaderSize) {
                return std::nullopt;
            }
            std::uint64_t bodyEnd = header->at + ChunkHeaderSize + header->size;
            if (bodyEnd > listEnd) return ChildSpan{header->size, bodyEnd};
            at = bodyEnd + header->size % 2;
        }
        return std::nullopt;
    }

    std::uint8_t ByteAt(std::uint64_t at) {
        std::array<std::uint8_t, 1> byte{};
        source_.ReadAt(at, byte);
        return byte[0];
    }

    // A header as a chain of chunks reads it: its size ds64's where ds64 gives it.
    struct ChainHeader {
        std::uint64_t at = 0;
        FourCC id;
        std::uint64_t size = 0;
        bool looksLikeId = false;
    };
    ChainHeader HeaderAt(std::uint64_t at) {
        std::array<std::uint8_t, ChunkHeaderSize> head{};
        source_.ReadAt(at, head);
        FourCC id = IdAt(head.data());
        std::uint64_t size32 = LittleU32(head.data() + 4);
        return {at, id, Ds64Size(id, size32).value_or(size32), LooksLikeId(head.data())};
    }

    // True when a chunk whose size fits before `end` starts at `at`, or after a few
    // bytes put in before it.
    bool ChainGoesOnAt(std::uint64_t at, std::uint64_t end) {
        if (end - at < ChunkHeaderSize) return false;
        std::optional<ChainHeader> header = ChainHeaderAt(at, end, end, true);
        return header && header->looksLikeId && header->size <= end - header->at - ChunkHeaderSize;
    }

    // Header bytes that make no chunk: a zero ID, or one not printable whose size runs
    // past `end`. The walk goes on at the next plausible header.
    static bool MakesNoChunk(FourCC id, std::uint64_t size, std::uint64_t room) {
        return IsZeroId(id) || (!IsPrintableId(id) && size > room - ChunkHeaderSize);
    }

    // Where a chunk starts after bytes put in before it, that the walk passes over: an ID
    // not printable whose size fits but leads to no chunk, or a printable one that is
    // partly the ID of a chunk less than an ID on, whose size runs past `end` or, where
    // `fittingToo` (a form that ends before the file, as bytes put in leave it), leads to
    // no chunk. Only where the chunks from that chunk on follow to `end`.
    std::optional<std::uint64_t> ChunkAfterPutIn(std::uint64_t at, FourCC id, std::uint64_t size, std::uint64_t end,
                                                 bool fittingToo) {
        bool fits = size <= end - at - ChunkHeaderSize;
        bool printable = IsPrintableId(id);
        if (!printable && !fits) return std::nullopt; // no chunk whatever follows
        if (fits) {
            if (printable && !fittingToo) return std::nullopt;
            std::uint64_t after = at + ChunkHeaderSize + size + size % 2;
            bool readsOn = printable ? after >= end || PlausibleHeader(after, end) : ReadsOnAfterBody(at, size, end);
            if (readsOn) return std::nullopt;
        }
        std::uint64_t count = printable ? TypeSize - 1 : ChainGapBytes;
        for (std::uint64_t next = at + 1; next < at + count + 1 && next < end; ++next) {
            if (PlausibleHeader(next, end) && ReadsOnAfterBody(next, HeaderAt(next).size, end, LastChunk::Fits)) {
                return next;
            }
        }
        return std::nullopt;
    }

    // The header at `at` of a chain of chunks that ends at `end`, or, where its bytes
    // make no chunk, the one the walk goes on at after them, before `limit`; nothing
    // without one. `fittingToo` as ChunkAfterPutIn's.
    std::optional<ChainHeader> ChainHeaderAt(std::uint64_t at, std::uint64_t end, std::uint64_t limit,
                                             bool fittingToo) {
        ChainHeader header = HeaderAt(at);
        std::optional<std::uint64_t> next;
        if (MakesNoChunk(header.id, header.size, end - at)) {
            next = HeaderWithin(at + 1, ChainGapBytes, end);
        } else {
            next = ChunkAfterPutIn(at, header.id, header.size, end, fittingToo);
            if (!next) return header;
        }
        if (!next || *next >= limit) return std::nullopt;
        return HeaderAt(*next);
    }

    // The first offset from `from` on, within `count` bytes, where a header that looks
    // like one starts and its size fits before `end`; preferring one whose chunks read
    // on, as HeaderReadingOn does.
    std::optional<std::uint64_t> HeaderWithin(std::uint64_t from, std::uint64_t count, std::uint64_t end) {
        for (std::uint64_t at = from; at < from + count; ++at) {
            if (PlausibleHeader(at, end)) return HeaderReadingOn(at, from + count, end);
        }
        return std::nullopt;
    }

    // `first`, or where its chunks do not read on to `end`, a plausible header before
    // `limit` inside its body whose chunks do. Random bytes put in before a chunk often
    // hold a header that fits and swallows the chunk.
    std::uint64_t HeaderReadingOn(std::uint64_t first, std::uint64_t limit, std::uint64_t end) {
        std::uint64_t size = HeaderAt(first).size;
        if (size < limit - first) limit = std::min(limit, first + ChunkHeaderSize + size);
        for (std::uint64_t at = first; at < limit && at < end; ++at) {
            if (PlausibleHeader(at, end) && ReadsOnAfterBody(at, HeaderAt(at).size, end)) return at;
        }
        return first;
    }

    struct ChainLink {
        FourCC id;
        std::uint64_t size = 0;
    };

    // True when the form's size is derived from a streaming writer's placeholder:
    // following the chunks by their sizes as stored, one ends where the form's size
    // says, and its size is a placeholder (espeak-ng and sox write data 0x7FFFF000 and
    // the form that plus the headers before it) or that end is (libao ends the form and
    // data at 0x7FFFFFFF).
    bool EndsAtPlaceholder(std::uint64_t formEnd) {
        std::optional<ChainLink> last = ChunkEndingAt(formEnd);
        return last && (IsPlaceholderSize(last->size) || IsPlaceholderSize(formEnd));
    }

    // True when the form ends with an empty data and what follows it to the end of the
    // file is no chunk and no tag: a recorder that wrote its header first (mpg123 and
    // faad to a pipe) and never came back. The audio is those bytes.
    bool AudioAfterEmptyData(std::uint64_t formEnd) {
        std::optional<ChainLink> last = ChunkEndingAt(formEnd);
        if (!last || last->id != FourCC("data") || last->size != 0) return false;
        std::array<std::uint8_t, 3> tag{};
        std::size_t got = source_.ReadAt(formEnd, tag);
        return !StartsId3Tag(std::span(tag).first(got)) && !PlausibleHeader(formEnd, source_.Length());
    }

    // Following the form's chunks by their sizes as stored, the one that ends where
    // `formEnd` says (its pad byte included), if one does.
    std::optional<ChainLink> ChunkEndingAt(std::uint64_t formEnd) {
        std::uint64_t length = source_.Length();
        std::uint64_t at = ChunkHeaderSize + TypeSize;
        for (int i = 0; i < FormChainChunks && at <= length && length - at >= ChunkHeaderSize; ++i) {
            std::array<std::uint8_t, ChunkHeaderSize> head{};
            source_.ReadAt(at, head);
            if (!LooksLikeId(head.data())) return std::nullopt;
            std::uint64_t size = LittleU32(head.data() + 4);
            std::uint64_t end = at + ChunkHeaderSize + size;
            if (end == formEnd || (size % 2 == 1 && end + 1 == formEnd)) return ChainLink{IdAt(head.data()), size};
            at = end + size % 2;
        }
        return std::nullopt;
    }

    // The finding on the form's size; the form is named by its ID alone.
    void ReportFormSize(const Chunk& form, SizeKind kind, bool sizeFromDs64, Frame& frame) {
        std::string name = ChunkIdText(form.id);
        // Every kind with a finding takes the rest of the file, but an odd size one short.
        std::uint64_t available = source_.Length() - ChunkHeaderSize;
        switch (kind) {
        case SizeKind::Wrapped:
            Report(0, Severity::Warning, "riff-size-wrapped",
                   name + " size " + GroupedNumber(form.storedSize) + " is the file's " + GroupedNumber(form.size) +
                       " bytes wrapped past 4 GiB");
            return;
        case SizeKind::Placeholder:
            Report(0, Severity::Warning, "riff-size-placeholder",
                   name + " size " + GroupedNumber(form.storedSize) +
                       " is a placeholder a streaming writer left; the file holds " + ByteCount(available) +
                       " after the header");
            return;
        case SizeKind::Ds64TooLarge:
            frame.cutFinding = Finding{0, Severity::Error, "ds64-size-mismatch",
                                       "ds64 gives the " + name + " size as " + ByteCount(form.storedSize) +
                                           "; the file ends " + ByteCount(available) + " after the header"};
            return;
        case SizeKind::Truncated:
            frame.cutFinding = Finding{0, Severity::Error, "riff-size-too-large",
                                       name + " claims " + ByteCount(form.storedSize) + "; the file ends " +
                                           ByteCount(available) + " after the header"};
            return;
        case SizeKind::TooSmall:
            Report(0, Severity::Error, "riff-size-too-small",
                   (sizeFromDs64 ? "ds64 gives the " + name + " size as " : name + " claims ") +
                       ByteCount(form.storedSize) +
                       (form.size == available ? ", but its chunks run on to the end of the file, " +
                                                     ByteCount(available) + " after the header"
                                               : ", but its last chunk runs on into the byte after it") +
                       ": readers that trust the size miss the rest");
            return;
        case SizeKind::Stored:
        case SizeKind::NoDs64: // reported as ds64-missing or ds64-too-short
        case SizeKind::DataPlaceholder: // chunks' only
        case SizeKind::PastParent:
            return;
        }
    }

    // Depth first over an explicit stack, so nesting costs no recursion. A push may move
    // every frame, so it waits until WalkNextChild, which changes its parent through a
    // reference, has returned.
    void WalkChildren() {
        while (!stack_.empty()) {
            if (stack_.back().next >= stack_.back().end) {
                Close();
            } else if (std::optional<Frame> opened = WalkNextChild(stack_.back())) {
                stack_.push_back(std::move(*opened));
            }
        }
    }

    // The chunk at parent.next, after which parent.next moves on; a container comes back
    // as the frame of its children.
    std::optional<Frame> WalkNextChild(Frame& parent) {
        // One chunk is reused for every leaf, so that its fields keep their room.
        Chunk& chunk = chunk_;
        bool sizeFromDs64 = false;
        if (!ReadChunkHeader(parent, chunk, sizeFromDs64)) return std::nullopt;
        cutFinding_.reset();
        padFinding_.reset();
        SizeKind kind = ResolveChunkSize(chunk, parent, sizeFromDs64, cutFinding_);
        bool cut = kind == SizeKind::Ds64TooLarge || kind == SizeKind::Truncated || kind == SizeKind::PastParent;
        bool list = OpensContainer(chunk);
        if (list && chunk.type && !IsPrintableId(*chunk.type)) [[unlikely]] list = StillAList(chunk, parent);
        // A list whose type is no ID is not one whose size to weigh against its chunks.
        if (list && chunk.type && IsPrintableId(*chunk.type) && kind == SizeKind::Stored && parent.chunk.depth == 0)
            [[unlikely]] {
            CheckListSize(chunk, parent);
        } else if (chunk.id == FourCC("fmt ") && kind == SizeKind::Stored && parent.chunk.depth == 0 &&
                   formType_ == FourCC("WAVE")) [[unlikely]] {
            CheckFormatSize(chunk, parent);
        }
        std::uint64_t bodyEnd = chunk.offset + ChunkHeaderSize + chunk.size;
        parent.next = SetPadding(chunk, bodyEnd, parent.end, cut, parent.unpaddedBeforeChunk, &padFinding_);
        if (chunk.padding == Padding::Missing) parent.childPadMissing = true;
        bool unpaddedBeforeChunk =
            chunk.padding == Padding::Missing && (bodyEnd < parent.end || parent.unpaddedBeforeChunk);
        FourCC parentType = parent.childType;
        if (list) {
            std::optional<FourCC> typeMeant = TypeMeantOfDamagedList(chunk);
            Frame frame = OpenContainer(std::move(chunk), parentType, bodyEnd, typeMeant);
            frame.cutFinding = std::move(cutFinding_);
            frame.padFinding = std::move(padFinding_);
            frame.unpaddedBeforeChunk = unpaddedBeforeChunk;
            frame.sizeFromFile = kind != SizeKind::Stored && kind != SizeKind::PastParent;
            return frame;
        }
        // A leaf cut by the end of the file is where the truncation is.
        if (cutFinding_) {
            visitor_.Report(*cutFinding_);
            parent.cutInside = CutPlace{chunk.offset, ChunkName(chunk)};
        }
        bool lookPast = parent.leavesLookedPast < LeavesLookedPast || chunk.padding == Padding::NonZero;
        if (kind == SizeKind::Stored && lookPast) [[unlikely]] {
            ++parent.leavesLookedPast;
            EndBeforeSwallowedHeader(chunk, parent);
            // A list with room for a type read as a leaf is one StillAList gave up on;
            // where its size is found wrong, that finding says what the list is.
            if (chunk.id == FourCC("LIST") && chunk.size >= TypeSize && chunk.size == chunk.storedSize) {
                ReportTypeNotPrintable(chunk, false);
            }
        }
        if (padFinding_) visitor_.Report(*padFinding_);
        DecodeLeaf(chunk, parentType);
        return std::nullopt;
    }

    // The header at parent.next, into `chunk`; false when there is no room for one or its
    // bytes make no chunk, and parent.next then moves on to where the walk can go on.
    bool ReadChunkHeader(Frame& parent, Chunk& chunk, bool& sizeFromDs64) {
        std::uint64_t at = parent.next;
        std::uint64_t left = parent.end - at;
        if (left < ChunkHeaderSize) [[unlikely]] {
            parent.next = parent.end;
            // A container cut by the end of the file, or whose size was taken from the
            // file (a placeholder), ends inside this header: the truncation is here, not
            // bytes the container left over.
            if (parent.cutFinding || (parent.sizeFromFile && parent.end == source_.Length())) {
                std::array<std::uint8_t, 4> id{};
                bool idWhole = source_.ReadAt(at, std::span(id).first(std::min<std::size_t>(left, 4))) == 4;
                std::string header = idWhole ? "the header of '" + ChunkIdText(IdAt(id.data())) + "'" : "a chunk header";
                Report(at, Severity::Error, "chunk-truncated",
                       header + " is cut: the file ends " + ByteCount(left) + " into its " +
                           GroupedNumber(ChunkHeaderSize));
                parent.cutInside = CutPlace{at, header};
                return false;
            }
            Report(at, Severity::Warning, "container-bytes-spare",
                   ChunkName(parent.chunk) + " ends with " + ByteCount(left) + ", too few for a chunk");
            return false;
        }
        std::array<std::uint8_t, ChunkHeaderSize> head{};
        source_.ReadAt(at, head);
        chunk.id = IdAt(head.data());
        chunk.offset = at;
        chunk.size = 0;
        chunk.type.reset();
        chunk.padding = Padding::NotNeeded;
        chunk.depth = parent.chunk.depth + 1;
        chunk.fields.clear(); // the last leaf's, whose room is kept
        std::uint64_t size32 = LittleU32(head.data() + 4);
        std::optional<std::uint64_t> size64 = Ds64Size(chunk.id, size32);
        sizeFromDs64 = size64.has_value();
        chunk.storedSize = size64.value_or(size32);
        bool printable = IsPrintableId(chunk.id);
        bool suspect = parent.endsBeforeFile || !printable || chunk.storedSize > left - ChunkHeaderSize;
        if (suspect && PassesOver(parent, chunk)) [[unlikely]] {
            return false;
        }
        if (!printable) [[unlikely]] {
            Report(at, Severity::Warning, "chunk-id-not-printable",
                   "the chunk ID '" + ChunkIdText(chunk.id) + "' is not four printable ASCII characters");
        } else if (HasInnerSpace(chunk.id)) {
            Report(at, Severity::Warning, "chunk-id-inner-space",
                   "the chunk ID '" + ChunkIdText(chunk.id) + "' has a space before another character; spaces may "
                   "only pad an ID at its end");
        }
        // ds64's dataSize is the first data's: a data after it is a repeat.
        bool firstData = chunk.id == FourCC("data") && parent.chunk.depth == 0 && !std::exchange(dataSeen_, true);
        if (firstData && ds64_ && size32 != NoSize32 && size32 != ds64_->dataSize) [[unlikely]] {
            sizeFromDs64 = ResolveDataSizeConflict(chunk, size32, parent.end);
        }
        return true;
    }

    // True when the walk passes over the bytes read as `chunk`'s header, and goes on
    // after them. Cold, as the checks of rare chunks are.
    [[gnu::cold]] bool PassesOver(Frame& parent, const Chunk& chunk) {
        if (MakesNoChunk(chunk.id, chunk.storedSize, parent.end - chunk.offset)) {
            Resync(parent, chunk.offset);
            return true;
        }
        std::optional<std::uint64_t> next =
            ChunkAfterPutIn(chunk.offset, chunk.id, chunk.storedSize, parent.end, parent.endsBeforeFile);
        if (!next) next = HeaderReadEarly(chunk, parent.end);
        if (next) GoOnAt(parent, chunk.offset, *next);
        return next.has_value();
    }

    // Where a header read four bytes early starts: a list's type and its first chunk's
    // ID read as a header (the list's own header lost, or swallowed by the size of the
    // chunk before it), its size four ID characters that run past `end`. Only where the
    // chunks from there follow to `end`; never for data, whose size may be anything.
    std::optional<std::uint64_t> HeaderReadEarly(const Chunk& chunk, std::uint64_t end) {
        std::uint64_t next = chunk.offset + TypeSize;
        bool early = chunk.id != FourCC("data") && IsPrintableId(chunk.id) && SizeLooksLikeId(chunk.storedSize) &&
                     chunk.storedSize > end - chunk.offset - ChunkHeaderSize;
        if (!early || !PlausibleHeader(next, end) || !ReadsOnAfterBody(next, HeaderAt(next).size, end, LastChunk::Fits)) {
            return std::nullopt;
        }
        return next;
    }

    // RF64 data whose 32-bit size is neither 0xFFFFFFFF nor ds64's: readers (ffmpeg,
    // libsndfile) take ds64's. The 32-bit one is taken only where the form holds it and
    // not ds64's, or where the chunks after data read on to the form's end from it alone.
    // True when ds64's is taken.
    bool ResolveDataSizeConflict(Chunk& chunk, std::uint64_t size32, std::uint64_t formEnd) {
        std::uint64_t room = formEnd - chunk.offset - ChunkHeaderSize;
        std::uint64_t size64 = ds64_->dataSize;
        bool onlyFits32 = size32 <= room && size64 > room;
        bool onlyFollowed32 = size32 <= room && size64 <= room && ReadsOnAfterBody(chunk.offset, size32, formEnd) &&
                              !ReadsOnAfterBody(chunk.offset, size64, formEnd);
        bool take32 = onlyFits32 || onlyFollowed32;
        if (!take32) chunk.storedSize = size64;
        Report(chunk.offset, Severity::Warning, "data-size-conflict",
               "data's 32-bit size is " + GroupedNumber(size32) + ", neither 0xFFFFFFFF nor ds64's dataSize " +
                   GroupedNumber(size64) +
                   (onlyFits32       ? "; the 32-bit one is taken, as ds64's runs past the form"
                    : onlyFollowed32 ? "; the 32-bit one is taken, as the chunks after data follow it"
                                     : "; ds64's is taken, as readers (ffmpeg, libsndfile) take it"));
        return !take32;
    }

    // A list of the form whose size is wrong (a chunk taken out of it or put in, the size
    // left as it was) swallows the form's chunks after it, or ends inside its own last
    // chunk. Where no chunk starts after the list's end as stored, its children are
    // followed by their sizes. One that runs past that end is either a chunk the form
    // holds at its top level alone, which with the chunks after it fills the form exactly
    // (the list was too large: it ends where that chunk starts), or the list's last
    // chunk, after which the form's chunks read on to its end (too small: it ends after
    // it). A few reads for each list of the form; more only where its end is wrong.
    [[gnu::cold]] void CheckListSize(Chunk& list, const Frame& form) {
        std::uint64_t bodyStart = list.offset + ChunkHeaderSize;
        std::uint64_t storedEnd = bodyStart + list.size + list.size % 2;
        if (list.size % 2 == 1 && list.size >= TypeSize && storedEnd <= form.end &&
            LastChildEndsAt(bodyStart + TypeSize, storedEnd) && !ChainFills(storedEnd - 1, form.end)) {
            // An odd size one short: its last chunk runs into what would be its pad byte,
            // a byte the form holds, where the form's chunks do not start.
            Report(list.offset, Severity::Error, "list-size-too-small",
                   ChunkName(list) + " claims " + ByteCount(list.storedSize) +
                       ", but its last chunk runs on into the byte after it: the list ends after that chunk");
            list.size += 1;
            return;
        }
        // Chunks right after it, or after its odd body (its pad byte missing): its size
        // stands. Those after a list or a chunk of the form's own are not followed: a form
        // of many lists would follow them all from each.
        FourCC next;
        bool chunksAfter = PlausibleHeader(storedEnd, form.end, &next) &&
                           (next == FourCC("LIST") || FormsOwnChunk(formType_, next, storedEnd) ||
                            FollowChain(storedEnd, form.end) != Chain::Breaks);
        if (storedEnd >= form.end || chunksAfter) return;
        if (list.size % 2 == 1 && ChainFills(storedEnd - 1, form.end)) return;
        std::uint64_t at = bodyStart + TypeSize;
        for (int i = 0; i < ListScanChunks && at < storedEnd && form.end - at >= ChunkHeaderSize; ++i) {
            std::optional<ChainHeader> header = ChainHeaderAt(at, form.end, storedEnd, false);
            if (!header || form.end - header->at < ChunkHeaderSize) return;
            at = header->at;
            FourCC id = header->id;
            std::uint64_t size = header->size;
            if (storedEnd - at < ChunkHeaderSize || size > storedEnd - at - ChunkHeaderSize) {
                LastChunk last = form.cutFinding ? LastChunk::MayBeCut : LastChunk::ListMayRunPast;
                if (FormsChunkNotTheList(list, id, at) && ChainFills(at, form.end, last)) {
                    EndListAt(list, form, id, at);
                } else if (std::uint64_t end = at + ChunkHeaderSize + size; size <= form.end - at - ChunkHeaderSize &&
                                                                             (end + size % 2 >= form.end ||
                                                                              ChainFills(end + size % 2, form.end, last))) {
                    // The other way round: the list's last chunk, whole, ends it.
                    Report(list.offset, Severity::Error, "list-size-too-small",
                           ChunkName(list) + " claims " + ByteCount(list.storedSize) + ", but its " + NameAt(id, at) +
                               " at offset " + GroupedNumber(at) + " runs past that end, and the form's chunks follow " +
                               "it: the list ends after it");
                    list.size = std::min(end + size % 2, form.end) - bodyStart;
                }
                return;
            }
            at += ChunkHeaderSize + size + size % 2;
        }
        // Its chunks end with it, but bytes taken out of the last one left the form's
        // next chunk in the list's last bytes.
        if (at == storedEnd) EndListBeforeSwallowedChunk(list, form);
    }

    // The list ends at the first of the form's own chunks (or one no list of its type
    // holds) that starts in its last SwallowedHeaderScan bytes and with the chunks after
    // it fills the form.
    [[gnu::cold]] void EndListBeforeSwallowedChunk(Chunk& list, const Frame& form) {
        std::uint64_t bodyStart = list.offset + ChunkHeaderSize;
        std::uint64_t bodyEnd = bodyStart + list.size;
        LastChunk last = form.cutFinding ? LastChunk::MayBeCut : LastChunk::ListMayRunPast;
        for (std::uint64_t at = bodyEnd - std::min(SwallowedHeaderScan, list.size - TypeSize); at < bodyEnd; ++at) {
            FourCC id;
            if (PlausibleHeader(at, form.end, &id) && FormsChunkNotTheList(list, id, at) &&
                ChainFills(at, form.end, last)) {
                EndListAt(list, form, id, at);
                return;
            }
        }
    }

    // A chunk of `id` at `at` that is the form's, not the list's: one the form holds at
    // its top level alone, or one no list of the list's type holds.
    bool FormsChunkNotTheList(const Chunk& list, FourCC id, std::uint64_t at) {
        return FormsOwnChunk(formType_, id, at) || (list.type && !ListHolds(formType_, *list.type, id).value_or(true));
    }

    void EndListAt(Chunk& list, const Frame& form, FourCC id, std::uint64_t at) {
        Report(list.offset, Severity::Error, "list-size-too-large",
               ChunkName(list) + " claims " + ByteCount(list.storedSize) + ", but the form's " + NameAt(id, at) +
                   " at offset " + GroupedNumber(at) + " starts inside it and runs past its end, filling " +
                   ChunkName(form.chunk) + " with the chunks after it: the list ends there");
        list.size = at - (list.offset + ChunkHeaderSize);
    }

    // A fmt whose size leaves out the extra fields its cbSize gives (a size written for
    // the 18 bytes of WAVEFORMATEX alone): where the form's chunks read on after those
    // fields, and no chunk starts after the size as stored, the fmt takes them. This and
    // the list check are cold: inlined, they cost the chunk loop instructions on every
    // chunk.
    [[gnu::cold]] void CheckFormatSize(Chunk& fmt, const Frame& form) {
        using layouts::wave::WaveFormatExSize;
        std::uint64_t whole = FormatWithExtraFields(fmt);
        if (CheckFormatTooLarge(fmt, form, whole) || fmt.size < WaveFormatExSize) return;
        if (whole <= fmt.size || !ReadsOnAfterBody(fmt.offset, whole, form.end)) return;
        // An odd size one short takes the last extra byte, not zero, for its pad byte.
        std::uint64_t bodyEnd = fmt.offset + ChunkHeaderSize + fmt.size;
        std::array<std::uint8_t, 1> lastExtra{};
        source_.ReadAt(bodyEnd, lastExtra);
        bool oneShort = fmt.size % 2 == 1 && whole == fmt.size + 1 && lastExtra[0] != 0;
        std::uint64_t storedEnd = bodyEnd + fmt.size % 2;
        if (!oneShort && (storedEnd >= form.end || PlausibleHeader(storedEnd, form.end))) return;
        Report(fmt.offset, Severity::Error, "fmt-size-too-small",
               "'fmt ' claims " + ByteCount(fmt.storedSize) + ", but its cbSize gives " +
                   ByteCount(whole - WaveFormatExSize) + " of extra fields after its " +
                   GroupedNumber(WaveFormatExSize) +
                   (oneShort ? ", the last in what would be its pad byte: fmt ends after it"
                             : ", and the form's chunks follow them: fmt ends after them"));
        fmt.size = whole;
    }

    // 18 bytes of WAVEFORMATEX and the extra fields its cbSize counts.
    std::uint64_t FormatWithExtraFields(const Chunk& fmt) {
        using layouts::wave::WaveFormatExSize;
        std::array<std::uint8_t, 2> extraSize{};
        source_.ReadAt(fmt.offset + ChunkHeaderSize + WaveFormatExSize - 2, extraSize);
        return WaveFormatExSize + LittleU16(extraSize.data());
    }

    // A fmt whose size runs past its fields (16 bytes, 18, or `whole`) into bytes
    // after which no chunks follow, where the form's chunks follow those fields: its
    // size is damaged, and fmt ends after them. True when so.
    bool CheckFormatTooLarge(Chunk& fmt, const Frame& form, std::uint64_t whole) {
        using layouts::wave::WaveFormatExSize;
        using layouts::wave::WaveFormatSize;
        if (fmt.size <= WaveFormatSize || ReadsOnAfterBody(fmt.offset, fmt.size, form.end)) return false;
        const std::uint64_t sizes[] = {WaveFormatSize, WaveFormatExSize, whole};
        for (std::uint64_t size : sizes) {
            if (size >= fmt.size || !ReadsOnAfterBody(fmt.offset, size, form.end, LastChunk::Fits)) continue;
            Report(fmt.offset, Severity::Error, "fmt-size-too-large",
                   "'fmt ' claims " + ByteCount(fmt.storedSize) + ", but no chunk follows that end, and the form's " +
                       "chunks follow its fields, " + ByteCount(size) + ": fmt ends after them");
            fmt.size = size;
            return true;
        }
        return false;
    }

    // True when the chunks from `at`, followed by their sizes, end with one whose body
    // ends exactly at `end`.
    bool LastChildEndsAt(std::uint64_t at, std::uint64_t end) {
        for (int i = 0; i < ListScanChunks && at < end && end - at >= ChunkHeaderSize; ++i) {
            std::array<std::uint8_t, ChunkHeaderSize> head{};
            source_.ReadAt(at, head);
            std::uint64_t size = LittleU32(head.data() + 4);
            if (!LooksLikeId(head.data()) || size > end - at - ChunkHeaderSize) return false;
            at += ChunkHeaderSize + size;
            if (at == end) return true;
            at += size % 2;
        }
        return false;
    }

    // How messages name the chunk `id` at `at`: "LIST 'pdta'", "'data'".
    std::string NameAt(FourCC id, std::uint64_t at) {
        if (id != FourCC("LIST")) return "'" + ChunkIdText(id) + "'";
        return "LIST '" + ChunkIdText(ListTypeAt(at)) + "'";
    }

    // The list type of the LIST whose header is at `at`.
    FourCC ListTypeAt(std::uint64_t at) {
        std::array<std::uint8_t, TypeSize> type{};
        source_.ReadAt(at + ChunkHeaderSize, type);
        return IdAt(type.data());
    }

    // Chunks a form holds at its top level alone, which no list of it holds: a WAVE
    // form's data and fmt, a SoundFont's three lists, a DLS collection's header, pool
    // table and lists of instruments and waves.
    bool FormsOwnChunk(FourCC formType, FourCC id, std::uint64_t at) {
        if (formType == FourCC("WAVE")) return id == FourCC("data") || id == FourCC("fmt ");
        if (formType == FourCC("DLS ")) {
            if (id == FourCC("colh") || id == FourCC("ptbl")) return true;
            return id == FourCC("LIST") && (ListTypeAt(at) == FourCC("lins") || ListTypeAt(at) == FourCC("wvpl"));
        }
        if (formType != FourCC("sfbk") || id != FourCC("LIST")) return false;
        FourCC listType = ListTypeAt(at);
        return listType == FourCC("INFO") || listType == FourCC("sdta") || listType == FourCC("pdta");
    }

    // True when a chunk at `at` of a body of `size` ends the parent that ends at `end`, or
    // the chunks after it read on to that end.
    bool ReadsOnAfterBody(std::uint64_t at, std::uint64_t size, std::uint64_t end,
                          LastChunk last = LastChunk::ListMayRunPast) {
        if (at > end || end - at < ChunkHeaderSize || size > end - at - ChunkHeaderSize) return false;
        std::uint64_t bodyEnd = at + ChunkHeaderSize + size;
        return bodyEnd + size % 2 >= end || ChainFills(bodyEnd + size % 2, end, last);
    }

    // True when the chunks from `at`, each found from the one before by its size as
    // stored (or ds64's), end exactly at `end` (or one pad byte past it) within a few
    // headers, or with a last chunk that runs past `end` as `last` allows.
    bool ChainFills(std::uint64_t at, std::uint64_t end, LastChunk last = LastChunk::ListMayRunPast) {
        return FollowChain(at, end, last) == Chain::Fills;
    }

    Chain FollowChain(std::uint64_t at, std::uint64_t end, LastChunk last = LastChunk::ListMayRunPast) {
        int i = 0;
        for (; i < LookAheadChunks && at < end && end - at >= ChunkHeaderSize; ++i) {
            std::array<std::uint8_t, ChunkHeaderSize> head{};
            source_.ReadAt(at, head);
            FourCC id = IdAt(head.data());
            std::uint64_t size32 = LittleU32(head.data() + 4);
            std::uint64_t size = Ds64Size(id, size32).value_or(size32);
            if (!LooksLikeId(head.data())) return Chain::Breaks;
            // In a parent the file cuts, its last chunk runs past the end of the file. A
            // list too large is cut at the parent's end, where repair sets its size: read
            // either way, the chunks fill the parent; but not as evidence for bytes put in.
            // A data the walk reads as the rest of the file fills it whatever its size.
            if (size > end - at - ChunkHeaderSize) {
                bool fills = (last != LastChunk::Fits && id == FourCC("LIST")) ||
                             (last == LastChunk::MayBeCut && end == source_.Length()) ||
                             TakesRestOfFile(id, size32, end);
                return fills ? Chain::Fills : Chain::Breaks;
            }
            at += ChunkHeaderSize + size;
            if (at == end) return Chain::Fills;
            at += size % 2;
        }
        if (at == end) return Chain::Fills;
        return i == LookAheadChunks && at < end ? Chain::GoesOn : Chain::Breaks;
    }

    // ds64's size for a chunk whose 32-bit size is 0xFFFFFFFF, when it gives one.
    std::optional<std::uint64_t> Ds64Size(FourCC id, std::uint64_t size32) const {
        if (!ds64_ || size32 != NoSize32) return std::nullopt;
        return ds64_->SizeOf(id);
    }

    // Sets the chunk's true size, with its finding, and says how it was found. The
    // finding on a chunk cut by the end of the file goes into `cutFinding`, for the
    // caller to report where the truncation is.
    SizeKind ResolveChunkSize(Chunk& chunk, const Frame& parent, bool sizeFromDs64, std::optional<Finding>& cutFinding) {
        std::uint64_t bodyStart = chunk.offset + ChunkHeaderSize;
        ResolvedSize resolved = ResolveSize({.stored = chunk.storedSize,
                                             .available = parent.end - bodyStart,
                                             .fromDs64 = sizeFromDs64,
                                             .parentEndsFile = parent.end == source_.Length(),
                                             .parentWhole = !parent.sizeFromFile,
                                             .isData = chunk.id == FourCC("data")});
        // Only the bytes tell an empty data chunk from a placeholder: a header after it.
        if (resolved.kind == SizeKind::DataPlaceholder && PlausibleHeader(bodyStart, parent.end)) {
            resolved = {chunk.storedSize, SizeKind::Stored};
        }
        // A chunk that ends where the form's placeholder size says is derived from it.
        if (resolved.kind == SizeKind::Truncated && formPlaceholder_ && parent.chunk.depth == 0 &&
            bodyStart + chunk.storedSize == ChunkHeaderSize + parent.chunk.storedSize) {
            resolved.kind = SizeKind::Placeholder;
        }
        chunk.size = resolved.size;
        if (resolved.kind == SizeKind::Stored) [[likely]] return SizeKind::Stored;
        return ResolveOtherSize(chunk, resolved.kind, parent, sizeFromDs64, cutFinding);
    }

    // A size not as stored: a chunk that runs past its parent may end where chunks that
    // fill the parent start, and so may one of a placeholder's size but data (streaming
    // writers leave placeholders in data alone); every other kind is reported as it is.
    [[gnu::cold]] SizeKind ResolveOtherSize(Chunk& chunk, SizeKind kind, const Frame& parent, bool sizeFromDs64,
                                            std::optional<Finding>& cutFinding) {
        bool runsPast = kind == SizeKind::PastParent || kind == SizeKind::Truncated || kind == SizeKind::Placeholder;
        if (runsPast && !sizeFromDs64 && EndsWhereChunksAfterStart(chunk, kind, parent)) return SizeKind::PastParent;
        ReportChunkSize(chunk, kind, parent, cutFinding);
        return kind;
    }

    // True, with its size set and the finding made, when the chunk, whose size runs past
    // its parent, ends where chunks that fill the parent start.
    bool EndsWhereChunksAfterStart(Chunk& chunk, SizeKind kind, const Frame& parent) {
        std::optional<std::uint64_t> end = EndFromChunksAfter(chunk, kind, parent);
        if (!end) return false;
        std::uint64_t room = chunk.size; // what the parent holds after the header
        chunk.size = *end - chunk.offset - ChunkHeaderSize;
        Report(chunk.offset, Severity::Error, "chunk-past-parent",
               ChunkName(chunk) + " claims " + ByteCount(chunk.storedSize) + "; its parent " + ChunkName(parent.chunk) +
                   " ends " + ByteCount(room) + " after its header, and chunks that fill it start at offset " +
                   GroupedNumber(*end) + ": it ends there");
        return true;
    }

    // Where a chunk whose size runs past its parent ends, when chunks that fill the
    // parent exactly start inside its body: its size is damaged, not the file cut. A
    // leaf ends at the first such header; a list at the first of the form's own chunks
    // (fmt, data) after its own. Only its first bytes are looked at; of data, whose
    // audio passes for headers by chance, only the parent's last bytes, and only where
    // the parent is whole (data a little too large, over the LIST after it). A size of
    // four ID characters is no damaged size: the header was read where there is none.
    [[gnu::cold]] std::optional<std::uint64_t> EndFromChunksAfter(const Chunk& chunk, SizeKind kind, const Frame& parent) {
        if (SizeLooksLikeId(chunk.storedSize)) return std::nullopt;
        std::uint64_t bodyStart = chunk.offset + ChunkHeaderSize;
        std::uint64_t end = parent.end;
        if (chunk.id == FourCC("data")) {
            if (kind != SizeKind::PastParent) return std::nullopt;
            std::uint64_t first = std::max(bodyStart, end - std::min(end, EndScanBytes));
            for (std::uint64_t at = first; at < end; ++at) {
                if (PlausibleHeader(at, end) && ReadsOnAfterBody(at, HeaderAt(at).size, end, LastChunk::Fits)) return at;
            }
            return std::nullopt;
        }
        if (chunk.id == FourCC("LIST")) {
            if (parent.chunk.depth != 0) return std::nullopt;
            std::uint64_t at = bodyStart + TypeSize;
            for (int i = 0; i < ListScanChunks && at < end && end - at >= ChunkHeaderSize; ++i) {
                ChainHeader header = HeaderAt(at);
                if (!header.looksLikeId || header.size > end - at - ChunkHeaderSize) return std::nullopt;
                if (i > 0 && FormsOwnChunk(formType_, header.id, at) &&
                    ReadsOnAfterBody(at, header.size, end, LastChunk::Fits)) {
                    return at;
                }
                at += ChunkHeaderSize + header.size + header.size % 2;
            }
            return std::nullopt;
        }
        std::uint64_t last = std::min(end, bodyStart + EndScanBytes);
        for (std::uint64_t at = bodyStart; at < last; ++at) {
            if (PlausibleHeader(at, end) && ReadsOnAfterBody(at, HeaderAt(at).size, end, LastChunk::Fits)) return at;
        }
        return std::nullopt;
    }

    // The finding on a chunk's size, from the kind of size it was found to have.
    void ReportChunkSize(const Chunk& chunk, SizeKind kind, const Frame& parent, std::optional<Finding>& cutFinding) {
        std::uint64_t stored = chunk.storedSize;
        std::uint64_t available = chunk.size; // every kind but Wrapped takes what the parent holds
        bool atFileEnd = parent.end == source_.Length();
        switch (kind) {
        case SizeKind::Wrapped:
            Report(chunk.offset, Severity::Warning, "size-wrapped",
                   ChunkName(chunk) + " size " + GroupedNumber(stored) + " is its true " + GroupedNumber(chunk.size) +
                       " bytes wrapped past 4 GiB");
            return;
        case SizeKind::Ds64TooLarge: {
            Finding finding{chunk.offset, Severity::Error, "ds64-size-mismatch",
                            "ds64 gives " + ChunkName(chunk) + " " + ByteCount(stored) + "; " +
                                (atFileEnd ? std::string("the file") : "its parent " + ChunkName(parent.chunk)) +
                                " ends " + ByteCount(available) + " after its header"};
            if (atFileEnd) {
                cutFinding = std::move(finding);
            } else {
                visitor_.Report(finding);
            }
            return;
        }
        case SizeKind::Placeholder:
        case SizeKind::DataPlaceholder:
            Report(chunk.offset, Severity::Warning, "size-placeholder",
                   ChunkName(chunk) + " size " + GroupedNumber(stored) +
                       " is a placeholder a streaming writer left; it takes the rest of the file, " +
                       ByteCount(available));
            return;
        case SizeKind::Truncated:
            cutFinding = Finding{chunk.offset, Severity::Error, "chunk-truncated",
                                 ChunkName(chunk) + " claims " + ByteCount(stored) + "; the file ends " +
                                     ByteCount(available) + " after its header"};
            return;
        case SizeKind::PastParent:
            Report(chunk.offset, Severity::Error, "chunk-past-parent",
                   ChunkName(chunk) + " claims " + ByteCount(stored) + "; its parent " + ChunkName(parent.chunk) +
                       " ends " + ByteCount(available) + " after its header");
            return;
        case SizeKind::Stored:
        case SizeKind::NoDs64:   // the form's only
        case SizeKind::TooSmall: // the form's only
            return;
        }
    }

    // The containers inside a form: LIST, and a sampler program's kgrp, whose chunks
    // follow its header with no type before them. True, with a LIST's type read, for a
    // kgrp and a LIST with room for that type; a LIST without is walked as a leaf.
    bool OpensContainer(Chunk& chunk) {
        if (chunk.id == FourCC("kgrp")) return true;
        if (chunk.id != FourCC("LIST")) return false;
        if (chunk.size < TypeSize) {
            Report(chunk.offset, Severity::Error, "list-too-small",
                   "LIST of " + ByteCount(chunk.size) + " has no room for its list type");
            return false;
        }
        chunk.type = ListTypeAt(chunk.offset);
        return true;
    }

    Frame OpenContainer(Chunk chunk, FourCC parentType, std::uint64_t bodyEnd, std::optional<FourCC> typeMeant) {
        limit_.Open();
        if (typeMeant) [[unlikely]] {
            Chunk meant = chunk;
            meant.type = typeMeant;
            decoder_->Enter(meant, parentType);
        } else {
            decoder_->Enter(chunk, parentType);
        }
        visitor_.Enter(chunk);
        std::uint64_t firstChild = chunk.offset + ChunkHeaderSize + (chunk.type ? TypeSize : 0);
        Frame frame;
        frame.chunk = std::move(chunk);
        frame.end = bodyEnd;
        frame.next = firstChild;
        frame.childType = typeMeant.value_or(frame.chunk.type.value_or(frame.chunk.id));
        frame.typeDamaged = typeMeant.has_value();
        return frame;
    }

    // A list whose type is no ID, and whose chunks do not fill it, is bytes put in its
    // header, which moved its type and what follows: it is read as a leaf, looked past
    // however many leaves `parent` has, so that the chunks its size swallowed are found.
    // A type one byte off one the form's lists have stays a list's.
    [[gnu::cold, gnu::noinline]] bool StillAList(Chunk& list, Frame& parent) {
        bool typeMayBeMeant = MayBeDamagedListType(formType_, *list.type);
        if (typeMayBeMeant) return true; // TypeMeantOfDamagedList says what it is
        std::uint64_t bodyStart = list.offset + ChunkHeaderSize;
        if (LastChildEndsAt(bodyStart + TypeSize, bodyStart + list.size)) {
            ReportTypeNotPrintable(list, true);
            return true;
        }
        list.type.reset();
        parent.leavesLookedPast = std::min(parent.leavesLookedPast, LeavesLookedPast - 1);
        return false;
    }

    // `readAsList`: its chunks fill it, and are read as a list's; else the list was read
    // as a leaf.
    [[gnu::cold]] void ReportTypeNotPrintable(const Chunk& list, bool readAsList) {
        std::array<std::uint8_t, TypeSize> type{};
        source_.ReadAt(list.offset + ChunkHeaderSize, type);
        Report(list.offset, Severity::Warning, "list-type-not-printable",
               "the list type '" + ChunkIdText(IdAt(type.data())) + "' is not four printable ASCII characters" +
                   (readAsList ? ": readers skip the list as one they do not know"
                               : ", and no chunks fill the list: its bytes are read as one chunk"));
    }

    // The type a list whose type is one byte off one of the form's own was meant to
    // have, where its first chunk is one such a list holds; reported where it is.
    std::optional<FourCC> TypeMeantOfDamagedList(const Chunk& list) {
        if (!list.type || !MayBeDamagedListType(formType_, *list.type)) [[likely]] return std::nullopt;
        std::array<std::uint8_t, 4> first{};
        std::optional<FourCC> meant;
        if (list.size >= TypeSize + ChunkHeaderSize &&
            source_.ReadAt(list.offset + ChunkHeaderSize + TypeSize, first) == first.size()) {
            meant = ListTypeMeant(formType_, *list.type, IdAt(first.data()));
        }
        if (meant) {
            Report(list.offset, Severity::Error, "list-type-damaged",
                   "LIST '" + ChunkIdText(*list.type) + "' is one byte off '" + ChunkIdText(*meant) +
                       "', whose chunks it holds: readers that go by the type pass over them; they are read here as its");
        } else if (!IsPrintableId(*list.type)) {
            ReportTypeNotPrintable(list, true);
        }
        return meant;
    }

    // The fields go straight to a visitor that takes them as they come, else into the
    // chunk's list.
    void DecodeLeaf(Chunk& chunk, FourCC parentType) {
        FieldSink* sink = visitor_.LeafFieldSink(chunk);
        decoder_->Leaf(chunk, parentType, sink != nullptr ? *sink : leafFields_);
        visitor_.Leaf(chunk);
    }

    // The container's own findings first, which waited for its children: a cut
    // container whose child is cut too is only a note pointing there; a container's
    // odd size that follows from a child's missing pad byte is not reported again.
    void Close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        Chunk chunk = std::move(frame.chunk);
        if (frame.cutFinding) {
            Finding& finding = *frame.cutFinding;
            if (frame.cutInside) {
                finding.severity = Severity::Note;
                finding.message += ", inside " + frame.cutInside->name + " at offset " +
                                   GroupedNumber(frame.cutInside->offset) + ", where the truncation is reported";
            }
            visitor_.Report(finding);
            if (!stack_.empty()) {
                stack_.back().cutInside = frame.cutInside.value_or(CutPlace{chunk.offset, ChunkName(chunk)});
            }
        }
        if (frame.padFinding && !frame.childPadMissing) visitor_.Report(*frame.padFinding);
        if (stack_.empty()) {
            decoder_->Finish(chunk);
        } else if (frame.typeDamaged) [[unlikely]] {
            // The decoders saw the type meant; the chunk keeps the one it has.
            std::optional<FourCC> type = std::exchange(chunk.type, frame.childType);
            decoder_->Leave(chunk);
            chunk.type = type;
        } else {
            decoder_->Leave(chunk);
        }
        limit_.Close(&chunk);
        visitor_.Leave(chunk);
    }

    // For a decoder that needs fmt's sample rate before the walk gets there (bext often
    // precedes fmt): the first "fmt " among the LookAheadChunks headers after `chunk`,
    // each found from the one before by its size as stored. The walk checks those
    // chunks only when it reaches them.
    std::optional<std::uint32_t> SampleRateAfter(const Chunk& chunk) {
        std::uint64_t length = source_.Length();
        std::uint64_t at = chunk.offset + ChunkHeaderSize + chunk.size + chunk.size % 2;
        for (int i = 0; i < LookAheadChunks && at <= length && length - at >= ChunkHeaderSize; ++i) {
            std::array<std::uint8_t, ChunkHeaderSize> head{};
            source_.ReadAt(at, head);
            Chunk next;
            next.id = IdAt(head.data());
            next.offset = at;
            next.size = LittleU32(head.data() + 4);
            if (next.id == FourCC("fmt ")) return SampleRateOfFormat(source_, next);
            at += ChunkHeaderSize + next.size + next.size % 2;
        }
        return std::nullopt;
    }

    // Where the parent goes on after the chunk; sets its padding from the byte after an
    // odd body (`cut`: the body was already cut short, nothing more to say). The finding
    // on a container's pad byte goes into `deferred`, when given, to be reported once its
    // children are walked. A missing pad byte is an error where a chunk follows at once,
    // which a reader that skips the pad byte misreads; where the chunk ends its parent,
    // that is so when the parent too lacks its pad byte before a chunk (`parentUnpadded`).
    // At the end of the file a reader loses nothing.
    std::uint64_t SetPadding(Chunk& chunk, std::uint64_t bodyEnd, std::uint64_t parentEnd, bool cut,
                             bool parentUnpadded, std::optional<Finding>* deferred = nullptr) {
        if (chunk.size % 2 == 0) return bodyEnd;
        auto missing = [&](std::string message, bool chunkFollows) {
            if (chunkFollows) message += ": a reader that skips the pad byte misreads the chunk that follows";
            Finding finding{chunk.offset, chunkFollows ? Severity::Error : Severity::Warning, "pad-byte-missing",
                            std::move(message)};
            if (deferred) {
                *deferred = std::move(finding);
            } else {
                visitor_.Report(finding);
            }
        };
        if (bodyEnd >= parentEnd) {
            chunk.padding = Padding::Missing;
            if (!cut) {
                missing(ChunkName(chunk) + " has an odd size (" + GroupedNumber(chunk.size) + ") and " +
                        (chunk.depth == 0 || parentEnd == source_.Length() ? "the file" : "its parent") +
                        " ends right after it, without the pad byte",
                        parentUnpadded);
            }
            return bodyEnd;
        }
        std::array<std::uint8_t, 1> pad{};
        source_.ReadAt(bodyEnd, pad);
        if (pad[0] == 0) {
            chunk.padding = Padding::Present;
            return bodyEnd + 1;
        }
        if (ChunkInPadByte(bodyEnd, parentEnd)) {
            chunk.padding = Padding::Missing;
            missing(ChunkName(chunk) + " has an odd size (" + GroupedNumber(chunk.size) +
                    ") and the next chunk starts right after it, without the pad byte",
                    true);
            return bodyEnd;
        }
        chunk.padding = Padding::NonZero;
        std::string message = ChunkName(chunk) + " is followed by the pad byte " + std::to_string(pad[0]) + ", not 0";
        if (deferred) {
            *deferred = Finding{chunk.offset, Severity::Warning, "pad-byte-non-zero", std::move(message)};
        } else {
            Report(chunk.offset, Severity::Warning, "pad-byte-non-zero", std::move(message));
        }
        return bodyEnd + 1;
    }

    // A leaf whose size, as stored, swallowed the header of the chunk after it: where no
    // chunk follows the leaf, but one starts in its body and the chunks from there fill
    // the parent, the leaf ends at the first such header (those after it are chunks of
    // the same chain, or of a list it starts), and its pad byte's finding, made on the
    // wrong byte, goes. For the first leaves of its parent, the first and last
    // SwallowedBodyScan bytes of its body are looked at while the walk's budget lasts
    // (a size byte damaged high: fact's 4 bytes read as 29,188; data 100 bytes too
    // large), and its last SwallowedHeaderScan bytes always; for a later one whose pad
    // byte is not zero, the last byte only (a size one too large, made odd).
    [[gnu::cold]] void EndBeforeSwallowedHeader(Chunk& chunk, Frame& parent) {
        std::uint64_t bodyStart = chunk.offset + ChunkHeaderSize;
        std::uint64_t bodyEnd = bodyStart + chunk.size;
        if (chunk.size < 2 || parent.next >= parent.end) return;
        // A header that passes for one is not enough (data's read a few bytes late, in
        // "atap"): the chunks from it are followed too.
        if (PlausibleHeader(parent.next, parent.end)) {
            if (parent.chunksFollowedToEnd) return;
            Chain chain = FollowChain(parent.next, parent.end);
            parent.chunksFollowedToEnd = chain == Chain::Fills;
            if (chain != Chain::Breaks) return;
        }
        bool wholeScan = parent.leavesLookedPast <= LeavesLookedPast;
        std::optional<std::uint64_t> at;
        if (wholeScan) {
            std::uint64_t frontEnd = std::min(bodyEnd, bodyStart + SwallowedBodyScan);
            at = SwallowedHeaderInBody(bodyStart, frontEnd, parent.end);
            std::uint64_t tail = std::max(frontEnd, bodyEnd - std::min(chunk.size, SwallowedBodyScan));
            if (!at && tail < bodyEnd) at = SwallowedHeaderInBody(tail, bodyEnd, parent.end);
        }
        std::uint64_t lastBytes = std::min(wholeScan ? SwallowedHeaderScan : 1, chunk.size - 1);
        if (!at) at = SwallowedHeaderInLastBytes(bodyEnd - lastBytes, bodyEnd, parent.end);
        if (!at) return;
        std::uint64_t before = bodyEnd - *at;
        EndLeafAt(chunk, parent, *at,
                  before > SwallowedHeaderScan ? ByteCount(before) + " before its end"
                  : before == 1               ? std::string("in its last byte")
                                              : "in its last " + ByteCount(before));
    }

    // The first offset from `from` up to `to` where a swallowed header starts, whatever
    // the walk's budget.
    std::optional<std::uint64_t> SwallowedHeaderInLastBytes(std::uint64_t from, std::uint64_t to, std::uint64_t parentEnd) {
        for (std::uint64_t at = from; at < to; ++at) {
            if (SwallowedHeaderAt(at, parentEnd)) return at;
        }
        return std::nullopt;
    }

    // Not a header of size 0: zeros put in after a leaf make one of its last bytes
    // ("tist" in "Artist\0", its pad byte and two zeros).
    bool SwallowedHeaderAt(std::uint64_t at, std::uint64_t parentEnd) {
        return PlausibleHeader(at, parentEnd) && HeaderAt(at).size != 0 && ChainFills(at, parentEnd);
    }

    // The first offset from `from` up to `to` (within SwallowedBodyScan, while the walk's
    // budget lasts) where a swallowed header starts.
    std::optional<std::uint64_t> SwallowedHeaderInBody(std::uint64_t from, std::uint64_t to, std::uint64_t parentEnd) {
        std::uint64_t count = std::min({to - from, SwallowedBodyScan, bodyScanLeft_});
        bodyScanLeft_ -= count;
        std::vector<std::uint8_t> bytes = source_.Bytes(from, static_cast<std::size_t>(count + ChunkHeaderSize - 1));
        for (std::size_t i = 0; i < count && i + ChunkHeaderSize <= bytes.size(); ++i) {
            // Most bytes fail the first test, without a read.
            if (LooksLikeId(&bytes[i]) && SwallowedHeaderAt(from + i, parentEnd)) return from + i;
        }
        return std::nullopt;
    }

    // The leaf ends where the next chunk starts, at `at`, `where` in the bytes its size
    // claims; its pad byte's finding, made on the wrong byte, goes.
    void EndLeafAt(Chunk& chunk, Frame& parent, std::uint64_t at, const std::string& where) {
        chunk.size = at - (chunk.offset + ChunkHeaderSize);
        chunk.padding = chunk.size % 2 == 0 ? Padding::NotNeeded : Padding::Missing;
        padFinding_.reset();
        Report(chunk.offset, Severity::Error, "chunk-size-too-large",
               ChunkName(chunk) + " claims " + ByteCount(chunk.storedSize) + ", but the next chunk starts " + where +
                   ", at offset " + GroupedNumber(at) + ": it holds " + ByteCount(chunk.size));
        parent.next = at;
    }

    // True when the next chunk starts at `bodyEnd`, where an odd body's pad byte should
    // be (and is not zero). Where both it and the byte after read as headers (a list's
    // odd size, from a child without its pad byte, before "data": "ataD" may read as one
    // too), the one whose chunks fill the parent is the next chunk.
    bool ChunkInPadByte(std::uint64_t bodyEnd, std::uint64_t parentEnd) {
        return PlausibleHeader(bodyEnd, parentEnd) &&
               (!PlausibleHeader(bodyEnd + 1, parentEnd) ||
                (ChainFills(bodyEnd, parentEnd) && !ChainFills(bodyEnd + 1, parentEnd)));
    }

    // The bytes at `at` make no chunk: go on at the next header that does, or give up
    // on the rest of the container.
    void Resync(Frame& frame, std::uint64_t at) {
        if (std::optional<std::uint64_t> found = ScanForHeader(at + 1, frame.end)) {
            GoOnAt(frame, at, *found);
            return;
        }
        Report(at, Severity::Warning, "container-bytes-spare",
               ChunkName(frame.chunk) + " ends with " + BytesMakingNoChunk(frame.end - at));
        frame.next = frame.end;
    }

    // Reported where the skipped bytes start: that is where the damage is.
    void GoOnAt(Frame& frame, std::uint64_t at, std::uint64_t found) {
        Report(at, Severity::Error, "resynchronised",
               "the walk skipped " + BytesMakingNoChunk(found - at) + " and went on at the chunk at offset " +
                   GroupedNumber(found));
        frame.next = found;
    }

    // The next plausible header after `from` and before `end`, within the scan window.
    // An empty "data" with no header after it is passed over: taken, it would read as a
    // streaming writer's placeholder and swallow the rest of the form, and in a damaged
    // region it is most often a cue point's fccChunk.
    std::optional<std::uint64_t> ScanForHeader(std::uint64_t from, std::uint64_t end) {
        if (end < ChunkHeaderSize || from > end - ChunkHeaderSize) return std::nullopt;
        std::uint64_t last = std::min(end - ChunkHeaderSize, from + ResyncWindow);
        std::vector<std::uint8_t> block;
        std::uint64_t start = from;
        std::size_t blockSize = FirstScanBlock;
        while (start <= last) {
            // blockSize offsets to look at, and the rest of a header at the last of them.
            block = source_.Bytes(start, static_cast<std::size_t>(
                                             std::min<std::uint64_t>(blockSize + ChunkHeaderSize - 1, end - start)));
            for (std::size_t i = 0; i + ChunkHeaderSize <= block.size() && start + i <= last; ++i) {
                std::uint64_t size32 = LittleU32(&block[i + 4]);
                std::uint64_t size = Ds64Size(IdAt(&block[i]), size32).value_or(size32);
                bool fits = size <= end - (start + i) - ChunkHeaderSize;
                if (!LooksLikeId(&block[i]) || !(fits || TakesRestOfFile(IdAt(&block[i]), size32, end))) continue;
                bool emptyData = IdAt(&block[i]) == FourCC("data") && size == 0;
                if (!emptyData || PlausibleHeader(start + i + ChunkHeaderSize, end)) {
                    return HeaderReadingOn(start + i, start + i + ChainGapBytes, end);
                }
            }
            start += blockSize;
            blockSize = std::min(2 * blockSize, MaxScanBlock);
        }
        return std::nullopt;
    }

    // A header at `at` that fits before `end`, with an ID that looks like one; its ID
    // in `id`, where asked for.
    bool PlausibleHeader(std::uint64_t at, std::uint64_t end, FourCC* id = nullptr) {
        if (at >= end || end - at < ChunkHeaderSize) return false;
        std::array<std::uint8_t, ChunkHeaderSize> head{};
        if (source_.ReadAt(at, head) < head.size()) return false;
        std::uint64_t size32 = LittleU32(head.data() + 4);
        std::uint64_t size = Ds64Size(IdAt(head.data()), size32).value_or(size32);
        bool fits = size <= end - at - ChunkHeaderSize;
        if (id != nullptr) *id = IdAt(head.data());
        return LooksLikeId(head.data()) && (fits || TakesRestOfFile(IdAt(head.data()), size32, end));
    }

    // A data header whose size the walk reads as the rest of the file, in a parent that
    // ends the file: without ds64, an RF64 data's 0xFFFFFFFF; a streaming writer's
    // placeholder.
    bool TakesRestOfFile(FourCC id, std::uint64_t size32, std::uint64_t end) const {
        if (id != FourCC("data")) return false;
        return (rf64_ && !ds64_ && size32 == NoSize32) || (end == source_.Length() && IsPlaceholderSize(size32));
    }

    // Bytes after the form: an ID3 tag, chunks the form's size leaves out, or other bytes.
    void ReportTrailing(std::uint64_t at, std::uint64_t length, bool sizeFromHeader) {
        std::uint64_t count = length - at;
        std::array<std::uint8_t, ChunkHeaderSize> head{};
        std::size_t got = source_.ReadAt(at, head);
        if (StartsId3Tag(std::span(head).first(got))) {
            Report(at, Severity::Note, "trailing-id3-tag",
                   ByteCount(count) + " after the RIFF chunk: an ID3 tag, which RIFF readers skip");
        } else if (sizeFromHeader && PlausibleHeader(at, length)) {
            Report(0, Severity::Error, "riff-size-too-small",
                   "the form ends " + ByteCount(count) + " before the file, and chunks follow it ('" +
                       ChunkIdText(IdAt(head.data())) + "' first, at offset " + GroupedNumber(at) + "): readers miss them");
        } else {
            Report(at, Severity::Warning, "trailing-bytes", ByteCount(count) + " after the end of the RIFF chunk");
        }
    }

    ByteSource& source_;
    Visitor& visitor_;
    FindingLimit limit_; // every finding goes through it to the visitor
    bool rf64_ = false;
    std::optional<Ds64> ds64_; // RF64 and BW64
    bool formPlaceholder_ = false; // the form's size is a streaming writer's placeholder
    std::uint64_t bodyScanLeft_ = SwallowedBodyScanBudget; // see SwallowedBodyScan
    bool dataSeen_ = false;        // a data chunk at the form's top level
    FourCC formType_;              // the form's, or the one meant where it is damaged
    std::unique_ptr<FormDecoder> decoder_;
    Chunk chunk_; // the chunk being walked; a leaf's fields keep their room for the next
    FieldCollector leafFields_{chunk_.fields};
    // The findings on its size and pad byte that a chunk's walk may hold back, kept
    // here so that a chunk without any makes none.
    std::optional<Finding> cutFinding_;
    std::optional<Finding> padFinding_;
    // A deque: a file nested 100,000 deep grows it without moving every frame, so the
    // walk never holds two copies of its stack.
    std::deque<Frame> stack_;
};

} // namespace

void WalkStructure(ByteSource& source, Visitor& visitor) {
    Walker walker(source, visitor);
    walker.Run();
    walker.Finish();
}

} // namespace marlith::structure
