// Plans OUT by writing the walked tree out again: every chunk with the size the file
// really gives it, a pad byte after every odd body, fmt before data, data in whole
// frames, and a ds64 where the sizes need 64 bits. What has no place goes to OUT.rest.
#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <utility>

#include "core/id3_tag.h"
#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "core/little_endian.h"
#include "core/text/guid.h"
#include "repair/chunk_bytes.h"
#include "repair/chunk_tree.h"
#include "repair/frame_format.h"
#include "repair/like_template.h"
#include "repair/plan.h"
#include "repair/plan_composition.h"
#include "repair/planned_out.h"
#include "repair/tree_reread.h"
#include "structure/fields/damaged_id.h"
#include "structure/fields/list_kinds.h"
#include "structure/fields/ds64.h"
#include "structure/text.h"

namespace marlith::repair {

namespace {

using layouts::riff::ChunkHeaderSize;
using layouts::riff::Ds64FixedSize;
using layouts::riff::NoSize32;
using layouts::riff::TypeSize;
using layouts::wave::BitsPerSampleOffset;
using layouts::wave::SubFormatOffset;
using layouts::wave::WaveFormatExtensibleSize;
using structure::ByteCount;
using structure::Chunk;
using structure::ChunkIdText;
using structure::GroupedNumber;
using structure::Padding;

constexpr std::uint64_t Ds64Offset = ChunkHeaderSize + TypeSize;

// The findings on a size that the new size repairs; the first found at a chunk names
// its change.
constexpr std::string_view SizeCodes[] = {
    "riff-size-placeholder", "riff-size-too-large", "riff-size-too-small", "riff-size-wrapped",
    "size-placeholder",      "size-wrapped",        "chunk-truncated",     "chunk-past-parent",
    "ds64-size-mismatch",    "ds64-missing",        "data-size-conflict",  "list-size-too-large",
    "list-size-too-small",   "fmt-size-too-small",    "fmt-size-too-large",  "chunk-size-too-large",
};

// The bytes of a container's type: a kgrp holds its chunks with none before them.
std::uint64_t TypeBytes(const Chunk& container) { return container.type ? TypeSize : 0; }

// What the WAVE form's chunks tell before any is written.
struct WaveFacts {
    std::optional<FrameFormat> format;     // of the first fmt
    const ChunkNode* firstData = nullptr;  // at the form's top level
    const ChunkNode* fact = nullptr;       // the first one with room for its count
    std::uint64_t dataSize = 0;            // the first data's new size
};

class Planner {
public:
    Planner(structure::ByteSource& source, const WalkedFile& file, const Reread& reread, bool rf64,
            const LikeTemplate* like)
        : source_(source), file_(file), rf64_(rf64), like_(like) {
        plan_.changes = reread.changes;
        for (const structure::Finding& finding : file.findings) codes_[finding.offset].push_back(finding.code);
    }

    Plan Run() {
        const ChunkNode& form = *file_.form;
        plan_.inLength = source_.Length();
        full_ = form.chunk.type == FourCC("WAVE");
        inputRf64_ = form.chunk.id != FourCC("RIFF");
        ds64At_ = FormDs64(form);
        if (inputRf64_) inDs64_ = structure::ParseDs64(source_, ds64At_);
        if (full_) {
            ReadWaveFacts(form);
        } else {
            FindDataAsItIs(form);
        }
        EmitForm(form);
        EmitTrailing(form);
        if (cannot_) return Plan{.cannot = cannot_};
        Finish();
        return std::move(plan_);
    }

    bool NeedsRf64() const { return needsRf64_; }

private:
    // --- pieces ---------------------------------------------------------------

    std::size_t Literal(std::vector<std::uint8_t> bytes, std::uint64_t source, std::uint64_t sourceLength) {
        outPos_ += bytes.size();
        plan_.pieces.push_back(Piece{source, sourceLength, std::move(bytes), false});
        return plan_.pieces.size() - 1;
    }

    void Copy(std::uint64_t source, std::uint64_t length) {
        if (length == 0) return;
        outPos_ += length;
        plan_.pieces.push_back(Piece{source, length, {}, true});
    }

    void Rest(std::uint64_t source, std::uint64_t length, std::string code, std::string what) {
        if (length == 0) return;
        plan_.rest.push_back(RestRange{source, length, std::move(code), std::move(what)});
    }

    void Changed(std::uint64_t offset, std::string code, std::string message) {
        plan_.changes.push_back(Change{offset, std::move(code), std::move(message), false});
    }

    void Noted(std::uint64_t offset, std::string code, std::string message) {
        plan_.changes.push_back(Change{offset, std::move(code), std::move(message), true});
    }

    std::uint64_t ReadU32(std::uint64_t at) {
        std::array<std::uint8_t, 4> bytes{};
        source_.ReadAt(at, bytes);
        return LittleU32(bytes.data());
    }

    // The code of the finding at `offset` that a new size repairs, or `otherwise`.
    std::string SizeCode(std::uint64_t offset, std::string otherwise) const {
        auto found = codes_.find(offset);
        if (found == codes_.end()) return otherwise;
        for (std::string_view code : SizeCodes) {
            if (std::find(found->second.begin(), found->second.end(), code) != found->second.end()) {
                return std::string(code);
            }
        }
        return otherwise;
    }

    bool HasFinding(std::uint64_t offset, std::string_view code) const {
        auto found = codes_.find(offset);
        return found != codes_.end() && std::find(found->second.begin(), found->second.end(), code) != found->second.end();
    }

    // --- what the WAVE form holds -------------------------------------------------

    void ReadWaveFacts(const ChunkNode& form) {
        for (const ChunkNode& node : form.children) {
            const Chunk& chunk = node.chunk;
            if (node.container) continue;
            if (chunk.id == FourCC("fmt ") && !wave_.format) {
                wave_.format = ReadFrameFormat(source_, chunk);
            } else if (chunk.id == FourCC("data") && !wave_.firstData && !MisreadHeader(chunk)) {
                // A misread data goes to OUT.rest: OUT's first data is the next.
                wave_.firstData = &node;
            } else if (chunk.id == FourCC("fact") && !wave_.fact && chunk.size >= 4) {
                wave_.fact = &node;
            }
        }
        // Without a fmt of its own, the audio is framed as GOOD's.
        if (!wave_.format && like_) {
            wave_.format = like_->format;
            templateFormat_ = true;
        }
        if (wave_.firstData) wave_.dataSize = LeafSize(*wave_.firstData, true);
    }

    // Outside WAVE, data keeps its header: ds64's dataSize is the size its 0xFFFFFFFF
    // stands for, or its 32-bit size, so that OUT reads as IN does.
    void FindDataAsItIs(const ChunkNode& form) {
        for (const ChunkNode& node : form.children) {
            if (node.container || node.chunk.id != FourCC("data")) continue;
            std::uint64_t old32 = ReadU32(node.chunk.offset + 4);
            wave_.firstData = &node;
            wave_.dataSize = old32 == NoSize32 ? node.chunk.size : old32;
            return;
        }
    }

    bool IsId3(std::uint64_t at) {
        std::array<std::uint8_t, 3> head{};
        std::size_t got = source_.ReadAt(at, head);
        return StartsId3Tag(std::span(head).first(got));
    }

    // A tag that also reads as a chunk header that fits the rest of the file would be
    // taken for a chunk the form's size leaves out: it goes to OUT.rest instead.
    bool ChunkHeaderFits(std::uint64_t at) {
        std::array<std::uint8_t, ChunkHeaderSize> head{};
        if (source_.ReadAt(at, head) < head.size()) return false;
        return LooksLikeId(IdAt(head.data())) && LittleU32(head.data() + 4) <= source_.Length() - at - ChunkHeaderSize;
    }

    // A leaf's size in OUT: what the file holds, and for data at the top level of a
    // WAVE form whose format frames it in blocks, only whole blocks of that (framed
    // as the walk frames them).
    std::uint64_t LeafSize(const ChunkNode& node, bool topLevel) const {
        std::uint64_t size = node.chunk.size;
        if (topLevel && node.chunk.id == FourCC("data") && wave_.format && wave_.format->FramedInBlocks()) {
            size = wave_.format->WholeBlocks(size);
        }
        return size;
    }

    // Integer PCM and float: the frames of data, which fact and ds64 count in place
    // of `old`. An `old` that counts data's nBlockAlign blocks, where they are no
    // frames, stays, as the walk takes it: fmt-block-align-mismatch is the cause, and
    // no repair here mends fmt.
    std::optional<std::uint64_t> Frames(std::uint64_t old) const {
        if (!wave_.format || !wave_.format->Uncompressed() || !wave_.firstData) return std::nullopt;
        const FrameFormat& format = *wave_.format;
        if (format.blockAlign != format.BlockSize() && old == wave_.dataSize / format.blockAlign) return old;
        return wave_.dataSize / format.BlockSize();
    }

    // --- the form -----------------------------------------------------------------

    void EmitForm(const ChunkNode& form) {
        FourCC id = form.chunk.id;
        if (rf64_ && !inputRf64_) id = FourCC("RF64");
        formHeader_ = Literal(ChunkHeader(id, 0), 0, ChunkHeaderSize);
        Copy(ChunkHeaderSize, TypeSize);
        std::size_t first = 0;
        if (rf64_) first = EmitDs64(form);
        EmitChildren(form, first, true);
        formSize_ = outPos_ - ChunkHeaderSize;
        EmitPad(form.chunk, formSize_);
    }

    // Bytes after the form: an ID3 tag stays behind it; anything else goes to OUT.rest.
    void EmitTrailing(const ChunkNode& form) {
        std::uint64_t end = EndInSource(form.chunk);
        std::uint64_t length = source_.Length();
        if (end >= length) return;
        std::uint64_t count = length - end;
        if (IsId3(end) && !ChunkHeaderFits(end)) {
            Copy(end, count);
            Noted(end, "trailing-id3-tag", "an ID3 tag of " + ByteCount(count) + " after the form, left as it is");
            return;
        }
        Rest(end, count, HasFinding(0, "riff-size-too-small") ? "riff-size-too-small" : "trailing-bytes",
             "bytes after the end of the form");
    }

    // The form's first child, where it follows the form type once the bytes before
    // it, which make no chunk, are out (in WAVE they go to OUT.rest); after them, not
    // a header the walk misread.
    const ChunkNode* FirstAtStart(const ChunkNode& form) {
        if (form.children.empty()) return nullptr;
        const ChunkNode& first = form.children.front();
        if (first.container) return nullptr;
        if (first.chunk.offset != Ds64Offset && (!full_ || MisreadHeader(first.chunk))) return nullptr;
        return &first;
    }

    // Where the form's ds64 is: right after the form type, or after bytes there that
    // make no chunk.
    std::uint64_t FormDs64(const ChunkNode& form) {
        const ChunkNode* first = FirstAtStart(form);
        return first && first->chunk.id == FourCC("ds64") ? first->chunk.offset : Ds64Offset;
    }

    // RF64's ds64 right after the form type: in place of the one there, or of a JUNK
    // chunk of at least 28 bytes, or inserted. Bytes before that chunk that make no
    // chunk go to OUT.rest first, so a ds64 after them is the form's, never a second
    // one. Returns how many of the form's children it stands for.
    std::size_t EmitDs64(const ChunkNode& form) {
        const ChunkNode* first = FirstAtStart(form);
        bool ds64 = first && first->chunk.id == FourCC("ds64");
        bool junk = first && JunkHostsDs64(*first);
        if ((ds64 || junk) && first->chunk.offset > Ds64Offset) {
            Gap(Ds64Offset, first->chunk.offset, false);
            if (ds64) {
                Changed(first->chunk.offset, "ds64-missing",
                        "the ds64 at offset " + GroupedNumber(first->chunk.offset) +
                            " taken for the form's: with the bytes before it out, it follows the form type");
            }
        }
        if (ds64) {
            const Chunk& old = first->chunk;
            std::uint64_t size = std::max<std::uint64_t>(old.size, Ds64FixedSize);
            ds64Size_ = size;
            Literal(ChunkHeader(FourCC("ds64"), size), old.offset, ChunkHeaderSize);
            std::uint64_t old32 = ReadU32(old.offset + 4);
            if (old.size >= Ds64FixedSize && old32 != size) {
                Changed(old.offset, SizeCode(old.offset, "size-updated"),
                        "ds64 size from " + GroupedNumber(old32) + " to " + GroupedNumber(size));
            }
            ds64Body_ = Literal(std::vector<std::uint8_t>(Ds64FixedSize), old.offset + ChunkHeaderSize,
                                std::min<std::uint64_t>(old.size, Ds64FixedSize));
            if (old.size > Ds64FixedSize) Copy(old.offset + ChunkHeaderSize + Ds64FixedSize, old.size - Ds64FixedSize);
            if (old.size < Ds64FixedSize) {
                Changed(old.offset, inDs64_ ? "ds64-short" : "ds64-too-short",
                        "ds64 from " + ByteCount(old.size) + " to its " + GroupedNumber(Ds64FixedSize) +
                            " bytes, with the sizes below");
            }
            EmitPad(old, size);
            return 1;
        }
        if (junk) {
            const Chunk& old = first->chunk;
            Literal(ChunkHeader(FourCC("ds64"), Ds64FixedSize), old.offset, ChunkHeaderSize);
            ds64Body_ = Literal(std::vector<std::uint8_t>(Ds64FixedSize), old.offset + ChunkHeaderSize, Ds64FixedSize);
            std::uint64_t left = old.size - Ds64FixedSize;
            if (left > 0) {
                std::uint64_t rest = left - ChunkHeaderSize;
                Literal(ChunkHeader(old.id, rest), old.offset + ChunkHeaderSize + Ds64FixedSize, ChunkHeaderSize);
                Copy(old.offset + 2 * ChunkHeaderSize + Ds64FixedSize, rest);
                EmitPad(old, rest);
            } else {
                EmitPad(old, Ds64FixedSize);
            }
            Changed(old.offset, inputRf64_ ? "ds64-missing" : "riff-size-wrapped",
                    "ds64 written in place of the first " + GroupedNumber(Ds64FixedSize + ChunkHeaderSize) + " bytes of " +
                        ChunkName(old) + " (" + ByteCount(old.size) + ")");
            return 1;
        }
        std::vector<std::uint8_t> chunk = ChunkHeader(FourCC("ds64"), Ds64FixedSize);
        chunk.resize(ChunkHeaderSize + Ds64FixedSize);
        ds64Body_ = Literal(std::move(chunk), Ds64Offset, 0);
        ds64Inserted_ = true;
        Changed(Ds64Offset, inputRf64_ ? "ds64-missing" : "riff-size-wrapped",
                "ds64 (" + ByteCount(Ds64FixedSize) + ") inserted after the form type");
        return 0;
    }

    // A JUNK of exactly 28 bytes, or of room for ds64 and a JUNK header after it;
    // not one whose header the walk misread: its "size" is other bytes, which ds64's
    // size would overwrite.
    bool JunkHostsDs64(const ChunkNode& node) {
        const Chunk& chunk = node.chunk;
        return IsJunk(chunk.id) && (chunk.size == Ds64FixedSize || chunk.size >= Ds64FixedSize + ChunkHeaderSize) &&
               !MisreadHeader(chunk);
    }

    // --- containers ---------------------------------------------------------------

    // The children from `first` on; at the WAVE form's top level fmt goes before data.
    // Bytes between them that make no chunk go to OUT.rest (or stay, in forms whose
    // sizes alone are repaired).
    void EmitChildren(const ChunkNode& parent, std::size_t first, bool topLevel) {
        const Chunk& chunk = parent.chunk;
        std::uint64_t cursor = first == 0 ? chunk.offset + ChunkHeaderSize + TypeBytes(chunk)
                                          : EndInSource(parent.children[first - 1].chunk);
        std::uint64_t end = chunk.offset + ChunkHeaderSize + chunk.size;
        std::vector<const ChunkNode*> order;
        for (std::size_t i = first; i < parent.children.size(); ++i) {
            const ChunkNode& child = parent.children[i];
            if (child.chunk.offset > cursor) Gap(cursor, child.chunk.offset, false);
            cursor = std::max(cursor, EndInSource(child.chunk));
            if (full_) {
                order.push_back(&child);
            } else {
                EmitChunk(child, topLevel);
            }
        }
        if (cursor < end) Gap(cursor, end, true);
        if (!full_) return;
        if (topLevel) {
            MoveFormatBeforeData(order);
            MoveEmptyDataLast(order);
        }
        bool formatDue = topLevel && templateFormat_;
        for (const ChunkNode* child : order) {
            if (formatDue && !IsJunk(child->chunk.id)) {
                EmitTemplateFormat();
                formatDue = false;
            }
            EmitChunk(*child, topLevel);
        }
        if (formatDue) EmitTemplateFormat();
    }

    void Gap(std::uint64_t from, std::uint64_t to, bool atEnd) {
        if (!full_) {
            Copy(from, to - from);
            return;
        }
        Rest(from, to - from, atEnd ? "container-bytes-spare" : "resynchronised", "bytes that make no chunk");
    }

    // Every fmt after the first data goes to the front of the form, after a JUNK kept
    // for a ds64 and the fmt chunks already there, in the order they came: readers (libsndfile) want fmt before every
    // chunk that depends on it, PEAK and fact included.
    void MoveFormatBeforeData(std::vector<const ChunkNode*>& order) {
        auto data = std::find_if(order.begin(), order.end(), [](const ChunkNode* node) {
            return !node->container && node->chunk.id == FourCC("data");
        });
        if (data == order.end()) return;
        std::vector<const ChunkNode*> formats;
        for (auto it = data + 1; it != order.end(); ++it) {
            if (!(*it)->container && (*it)->chunk.id == FourCC("fmt ")) formats.push_back(*it);
        }
        if (formats.empty()) return;
        std::erase_if(order, [&](const ChunkNode* node) {
            return std::find(formats.begin(), formats.end(), node) != formats.end();
        });
        // After the fmt chunks already before data, so that the first fmt, the one
        // readers take, stays first; else at the front.
        auto isFormat = [](const ChunkNode* node) { return !node->container && node->chunk.id == FourCC("fmt "); };
        auto lastFormat = std::find_if(order.rbegin(), order.rend(), isFormat);
        auto front = lastFormat != order.rend()
                         ? lastFormat.base()
                         : std::find_if(order.begin(), order.end(), [](const ChunkNode* node) { return !IsJunk(node->chunk.id); });
        std::string before = front == order.end() ? std::string("the end of the form")
                                                  : "before " + ChunkName((*front)->chunk) + " (offset " +
                                                        GroupedNumber((*front)->chunk.offset) + ")";
        order.insert(front, formats.begin(), formats.end());
        for (const ChunkNode* format : formats) {
            Changed(format->chunk.offset, "fmt-after-data",
                    "'fmt ' moved from offset " + GroupedNumber(format->chunk.offset) + " to " + before);
        }
    }

    // Readers (and the walk) take an empty data followed by bytes that do not look
    // like a chunk header for a streaming writer's placeholder, and the rest of the
    // file for its audio; at the end of the form it is plainly empty.
    // A form's one data moves to its end; with several (which data comes first decides
    // which one ds64 sizes) the chunk after the empty one goes to OUT.rest instead.
    void MoveEmptyDataLast(std::vector<const ChunkNode*>& order) {
        auto isData = [](const ChunkNode* node) { return !node->container && node->chunk.id == FourCC("data"); };
        bool one = std::count_if(order.begin(), order.end(), isData) == 1;
        for (std::size_t i = 0; i + 1 < order.size();) {
            const ChunkNode* node = order[i];
            const ChunkNode* next = order[i + 1];
            if (!isData(node) || LeafSize(*node, true) != 0 || PlausibleAfterData(*next)) {
                ++i;
                continue;
            }
            if (one) {
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
                order.push_back(node);
                Changed(node->chunk.offset, "size-placeholder",
                        "the empty 'data' moved to the end of the form, where it cannot be taken for a placeholder");
                return;
            }
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            Rest(next->chunk.offset, EndInSource(next->chunk) - next->chunk.offset, "size-placeholder",
                 "the chunk " + ChunkName(next->chunk) + " after an empty 'data', which readers would take for its audio");
        }
    }

    // As the walk tells a chunk after an empty data from a placeholder's audio: an ID
    // that looks like one, and a 32-bit size that fits (not ds64's 0xFFFFFFFF).
    bool PlausibleAfterData(const ChunkNode& next) {
        return LooksLikeId(next.chunk.id) && ReadU32(next.chunk.offset + 4) != NoSize32;
    }

    void EmitTemplateFormat() {
        Literal(like_->formatChunk, 0, 0);
        Changed(ChunkHeaderSize + TypeSize, "wave-no-fmt",
                "fmt (" + ByteCount(like_->formatChunk.size()) + ") from GOOD inserted at the front of the form");
    }

    void EmitChunk(const ChunkNode& node, bool topLevel) {
        if (topLevel && templateFormat_ && !node.container && node.chunk.id == FourCC("fmt ")) {
            // IN's own fmt, unusable, gives way to GOOD's.
            Rest(node.chunk.offset, EndInSource(node.chunk) - node.chunk.offset, "fmt-zero-field",
                 "the unusable 'fmt ' replaced by GOOD's");
            return;
        }
        if (full_ && !IsPrintableId(node.chunk.id)) {
            // Damage, not a chunk any reader knows; kept whole beside OUT.
            Rest(node.chunk.offset, EndInSource(node.chunk) - node.chunk.offset, "chunk-id-not-printable",
                 "the chunk '" + ChunkIdText(node.chunk.id) + "', whose ID is not printable");
            return;
        }
        if (MisreadHeader(node.chunk)) {
            // Its "size" is other bytes: writing one there would overwrite them.
            std::uint64_t length = EndInSource(node.chunk) - node.chunk.offset;
            std::string what = "bytes read as the chunk '" + ChunkIdText(node.chunk.id) + "', whose size is no chunk's";
            if (full_) {
                Rest(node.chunk.offset, length, SizeCode(node.chunk.offset, "chunk-past-parent"), what);
            } else {
                Copy(node.chunk.offset, length);
                Noted(node.chunk.offset, SizeCode(node.chunk.offset, "chunk-past-parent"), what + ", left as they are");
            }
            return;
        }
        if (full_ && !node.container && node.chunk.id == FourCC("LIST")) {
            Rest(node.chunk.offset, EndInSource(node.chunk) - node.chunk.offset, "list-too-small",
                 "the LIST of " + ByteCount(node.chunk.size) + ", which has no room for its list type");
            return;
        }
        if (node.container) {
            EmitContainer(node);
        } else if (full_) {
            EmitLeaf(node, topLevel);
        } else {
            EmitLeafAsItIs(node);
        }
    }

    // A header whose size the file does not hold (as stored, or the 32-bit one beside
    // ds64's), and whose ID does not look like one or whose size is four ID characters
    // larger than the file: bytes the walk took for a header after a misread size.
    bool MisreadHeader(const Chunk& chunk) {
        std::array<std::uint8_t, 4> size{};
        source_.ReadAt(chunk.offset + 4, size);
        std::uint64_t size32 = LittleU32(size.data());
        bool otherSize32 = size32 != NoSize32 && size32 != chunk.size;
        if (chunk.size == chunk.storedSize && !otherSize32) return false;
        std::uint64_t claimed = std::max(chunk.storedSize, otherSize32 ? size32 : 0);
        return !LooksLikeId(chunk.id) || (LooksLikeId(IdAt(size.data())) && claimed > source_.Length());
    }

    void EmitContainer(const ChunkNode& node) {
        const Chunk& chunk = node.chunk;
        std::size_t header = Literal(ChunkHeader(chunk.id, 0), chunk.offset, ChunkHeaderSize);
        std::uint64_t bodyStart = outPos_;
        Copy(chunk.offset + ChunkHeaderSize, TypeBytes(chunk));
        EmitChildren(node, 0, false);
        std::uint64_t size = outPos_ - bodyStart;
        if (size >= NoSize32) {
            cannot_ = ChunkName(chunk) + " at offset " + GroupedNumber(chunk.offset) +
                      " would hold 4 GiB or more, which only data may in RF64";
        }
        PutU32(plan_.pieces[header].literal, 4, size);
        ReportSize(chunk, ReadU32(chunk.offset + 4), size, size, "size-updated");
        EmitPad(chunk, size);
    }

    void EmitLeaf(const ChunkNode& node, bool topLevel) {
        const Chunk& chunk = node.chunk;
        std::uint64_t size = LeafSize(node, topLevel);
        std::uint64_t old32 = ReadU32(chunk.offset + 4);
        std::uint64_t size32 = Size32(node, size, old32, topLevel);
        Literal(ChunkHeader(chunk.id, size32), chunk.offset, ChunkHeaderSize);
        std::uint64_t body = chunk.offset + ChunkHeaderSize;
        if (topLevel && &node == wave_.fact) {
            EmitFactBody(node, size);
        } else {
            Copy(body, size);
        }
        std::uint64_t held = chunk.size;
        bool cut = size < held;
        if (cut) {
            Rest(body + size, held - size, "data-partial-block",
                 "the last " + ByteCount(held - size) + " of " + ChunkName(chunk) + ", less than a " +
                     GroupedNumber(wave_.format->BlockSize()) + "-byte frame");
        }
        ReportSize(chunk, old32, size32, size, cut ? "data-partial-block" : "size-updated");
        EmitPad(chunk, size);
    }

    // Forms whose sizes alone are repaired keep their leaves byte for byte.
    void EmitLeafAsItIs(const ChunkNode& node) {
        const Chunk& chunk = node.chunk;
        Copy(chunk.offset, ChunkHeaderSize + chunk.size);
        if (HasPadByte(chunk)) Copy(chunk.offset + ChunkHeaderSize + chunk.size, 1);
        // data's 0xFFFFFFFF in RF64 stands for ds64's dataSize, which is set to it.
        bool sizedByDs64 = rf64_ && &node == wave_.firstData && ReadU32(chunk.offset + 4) == NoSize32;
        if (chunk.storedSize != chunk.size && !sizedByDs64) {
            Noted(chunk.offset, SizeCode(chunk.offset, "size-updated"),
                  ChunkName(chunk) + " size " + GroupedNumber(chunk.storedSize) + " left as it is (the file holds " +
                      ByteCount(chunk.size) + "): in this form only the form and LIST sizes are repaired");
        }
        if (chunk.padding == Padding::Missing) {
            Noted(chunk.offset, "pad-byte-missing",
                  ChunkName(chunk) + " left without its pad byte: in this form only the form and LIST sizes are repaired");
        } else if (chunk.padding == Padding::NonZero) {
            Noted(chunk.offset, "pad-byte-non-zero", ChunkName(chunk) + "'s pad byte left as it is");
        }
    }

    // The 32-bit size field of a leaf: in RF64, data's is 0xFFFFFFFF unless it already
    // held its true size, and a chunk whose size ds64's table gives keeps 0xFFFFFFFF.
    std::uint64_t Size32(const ChunkNode& node, std::uint64_t size, std::uint64_t old32, bool topLevel) {
        const Chunk& chunk = node.chunk;
        if (rf64_ && topLevel && &node == wave_.firstData) return old32 == size && size < NoSize32 ? size : NoSize32;
        if (rf64_ && old32 == NoSize32 && inDs64_ && chunk.id != FourCC("data") && inDs64_->SizeOf(chunk.id) == size) {
            return NoSize32;
        }
        if (size >= NoSize32) {
            if (topLevel && &node == wave_.firstData) {
                needsRf64_ = true;
            } else {
                cannot_ = ChunkName(chunk) + " at offset " + GroupedNumber(chunk.offset) + " holds " + ByteCount(size) +
                          ", more than a 32-bit size gives, and only data's size goes into ds64";
            }
        }
        return size;
    }

    // ADPCM: the most frames data's whole blocks hold; a count past them, left by a
    // file cut short, comes down to it.
    std::optional<std::uint64_t> MostCompressedFrames() const {
        if (!wave_.format || wave_.format->Uncompressed() || !wave_.firstData) return std::nullopt;
        return wave_.format->MostFrames(wave_.dataSize / wave_.format->blockAlign);
    }

    // fact's count set to the frames of data, for formats whose data gives it.
    void EmitFactBody(const ChunkNode& node, std::uint64_t size) {
        std::uint64_t body = node.chunk.offset + ChunkHeaderSize;
        std::uint64_t old = ReadU32(body);
        std::optional<std::uint64_t> frames = Frames(old);
        std::optional<std::uint64_t> most = MostCompressedFrames();
        if (most && old > *most) frames = most;
        // In RF64 a count of 0xFFFFFFFF defers to ds64's sampleCount, which is set.
        bool deferred = rf64_ && old == NoSize32;
        if (!frames || deferred || old == std::min(*frames, NoSize32)) {
            Copy(body, size);
            return;
        }
        std::uint64_t count = std::min(*frames, NoSize32);
        std::vector<std::uint8_t> bytes(4);
        PutU32(bytes, 0, count);
        Literal(std::move(bytes), body, 4);
        Copy(body + 4, size - 4);
        Changed(node.chunk.offset, "fact-frames-mismatch",
                "fact's dwSampleLength from " + GroupedNumber(old) + " to " + GroupedNumber(count) + ", the " +
                    (most ? "most " : "") + "frames data holds");
    }

    void ReportSize(const Chunk& chunk, std::uint64_t old32, std::uint64_t size32, std::uint64_t size,
                    std::string otherwise) {
        if (old32 == size32) return;
        std::string to = GroupedNumber(size32);
        if (size32 != size) to += " (" + GroupedNumber(size) + " in ds64)";
        Changed(chunk.offset, SizeCode(chunk.offset, std::move(otherwise)),
                ChunkName(chunk) + " size from " + GroupedNumber(old32) + " to " + to);
    }

    // The pad byte after an odd body: kept, inserted where missing, or, where the new
    // size is even, moved to OUT.rest like every other byte OUT has no place for.
    // Forms whose sizes alone are repaired insert none.
    void EmitPad(const Chunk& chunk, std::uint64_t size) {
        std::uint64_t at = chunk.offset + ChunkHeaderSize + chunk.size;
        bool had = HasPadByte(chunk);
        std::array<std::uint8_t, 1> byte{};
        if (had) source_.ReadAt(at, byte);
        bool zero = byte[0] == 0;
        if (size % 2 == 0) {
            if (had) {
                Rest(at, 1, zero ? "size-updated" : "pad-byte-non-zero",
                     "the pad byte after the old end of " + ChunkName(chunk) + ", whose size is now even");
            }
            return;
        }
        if (had && (size == chunk.size || !full_)) {
            Copy(at, 1);
            if (!zero) {
                Noted(chunk.offset, "pad-byte-non-zero", ChunkName(chunk) + "'s pad byte " + GroupedNumber(byte[0]) + " left as it is");
            }
            return;
        }
        if (had && zero) {
            Literal({0}, at, 1);
            return;
        }
        if (!full_) {
            Noted(chunk.offset, "pad-byte-missing",
                  ChunkName(chunk) + " left without its pad byte: in this form only the form and LIST sizes are repaired");
            return;
        }
        if (had) Rest(at, 1, "pad-byte-non-zero", "the pad byte after the old end of " + ChunkName(chunk));
        Literal({0}, at, 0);
        Changed(chunk.offset, "pad-byte-missing",
                "pad byte inserted after " + ChunkName(chunk) + " (odd size " + GroupedNumber(size) + ")");
    }

    // --- the end ------------------------------------------------------------------

    void Finish() {
        const ChunkNode& form = *file_.form;
        std::uint64_t old32 = ReadU32(4);
        std::uint64_t size32 = rf64_ && !(old32 == formSize_ && formSize_ < NoSize32) ? NoSize32 : formSize_;
        if (!rf64_ && formSize_ >= NoSize32) needsRf64_ = true;
        std::vector<std::uint8_t>& header = plan_.pieces[formHeader_].literal;
        PutU32(header, 4, size32);
        if (rf64_ && !inputRf64_) {
            Changed(0, SizeCode(0, "riff-size-wrapped"),
                    "RIFF written as RF64: the form's " + ByteCount(formSize_) + " need a 64-bit size (in ds64)");
        } else {
            ReportSize(form.chunk, old32, size32, formSize_, "size-updated");
        }
        if (rf64_) FillDs64();
        Normalise();
    }

    void FillDs64() {
        std::vector<std::uint8_t>& bytes = plan_.pieces[ds64Body_].literal;
        std::size_t at = ds64Inserted_ ? ChunkHeaderSize : 0;
        std::uint64_t oldCount = inDs64_ ? inDs64_->sampleCount : 0;
        std::uint64_t sampleCount = Frames(oldCount).value_or(oldCount);
        // The table stays as it was, as far as the new ds64 holds it.
        std::uint64_t room = (ds64Size_ - Ds64FixedSize) / layouts::riff::Ds64EntrySize;
        std::uint64_t tableLength = inDs64_ && inDs64_->hasTableLength ? std::min<std::uint64_t>(inDs64_->tableLength, room) : 0;
        PutU64(bytes, at, formSize_);
        PutU64(bytes, at + 8, wave_.dataSize);
        PutU64(bytes, at + 16, sampleCount);
        PutU32(bytes, at + 24, tableLength);
        if (!inDs64_) return;
        auto report = [&](std::string_view field, std::uint64_t old, std::uint64_t now, std::string code) {
            if (old == now) return;
            Changed(ds64At_, std::move(code),
                    "ds64 " + std::string(field) + " from " + GroupedNumber(old) + " to " + GroupedNumber(now));
        };
        report("riffSize", inDs64_->riffSize, formSize_, SizeCode(0, "size-updated"));
        std::uint64_t dataOffset = wave_.firstData ? wave_.firstData->chunk.offset : 0;
        report("dataSize", inDs64_->dataSize, wave_.dataSize, SizeCode(dataOffset, "size-updated"));
        report("sampleCount", inDs64_->sampleCount, sampleCount, "fact-frames-mismatch");
        if (inDs64_->hasTableLength) report("tableLength", inDs64_->tableLength, tableLength, "ds64-size-mismatch");
    }

    // Literals that equal the bytes they stand for become copies, and copies that
    // follow on in IN become one; then the rest gets its offsets in OUT.rest.
    void Normalise() {
        std::vector<Piece> merged;
        for (Piece& piece : plan_.pieces) {
            if (!piece.copy && piece.sourceLength == piece.literal.size() && !piece.literal.empty() &&
                source_.Bytes(piece.source, piece.literal.size()) == piece.literal) {
                piece.copy = true;
                piece.literal.clear();
            }
            if (piece.copy && !merged.empty() && merged.back().copy &&
                merged.back().source + merged.back().sourceLength == piece.source) {
                merged.back().sourceLength += piece.sourceLength;
                continue;
            }
            merged.push_back(std::move(piece));
        }
        plan_.pieces = std::move(merged);
        plan_.outLength = 0;
        for (const Piece& piece : plan_.pieces) plan_.outLength += piece.Length();
        ListRest(plan_);
    }

    structure::ByteSource& source_;
    const WalkedFile& file_;
    bool rf64_;
    const LikeTemplate* like_; // --like GOOD, or null
    bool templateFormat_ = false; // IN has no usable fmt: GOOD's goes in
    bool inputRf64_ = false;
    bool full_ = false; // WAVE: every repair; other forms: form and LIST sizes only
    bool needsRf64_ = false;
    bool ds64Inserted_ = false;
    std::optional<std::string> cannot_;
    std::optional<structure::Ds64> inDs64_;
    std::unordered_map<std::uint64_t, std::vector<std::string>> codes_;
    WaveFacts wave_;
    Plan plan_;
    std::uint64_t outPos_ = 0;
    std::uint64_t formSize_ = 0;
    std::size_t formHeader_ = 0;
    std::size_t ds64Body_ = 0;
    std::uint64_t ds64Size_ = Ds64FixedSize;
    std::uint64_t ds64At_ = Ds64Offset; // IN's ds64, or where it would be
};

std::string NotRiff(const WalkedFile& file) {
    for (const structure::Finding& finding : file.findings) {
        if (finding.code == "not-riff") return finding.message;
    }
    return "not a RIFF, RF64 or BW64 file";
}

bool HasTopLevelData(const ChunkNode& form) {
    return std::any_of(form.children.begin(), form.children.end(), [](const ChunkNode& node) {
        return !node.container && node.chunk.id == FourCC("data");
    });
}

// The findings of damage whose bytes repair gives back before it plans the rest.
bool GivenBack(std::string_view code) {
    return code == "chunk-id-damaged" || code == "list-type-damaged" || code == "info-id-damaged" ||
           code == "form-type-damaged" || code == "fmt-tag-damaged" || code == "fmt-subformat-damaged";
}

// IN with the IDs the walk finds damaged given back (fmt, fact, data, ds64 and metadata
// chunks in WAVE forms, a SoundFont's ifil and smpl, LIST and INFO texts in every form),
// the form's and the lists' types, and fmt's tag and sub-format, and nothing else: the
// next pass plans the rest, with the fmt and data they are.
std::optional<Plan> IdsGivenBack(structure::ByteSource& source, const WalkedFile& file) {
    Plan plan;
    plan.inLength = plan.outLength = source.Length();
    bool wave = file.form->chunk.type == FourCC("WAVE");
    std::uint64_t copied = 0;
    for (const structure::Finding& finding : file.findings) {
        bool formType = finding.code == "form-type-damaged";
        bool listType = finding.code == "list-type-damaged";
        bool infoId = finding.code == "info-id-damaged";
        bool chunkId = finding.code == "chunk-id-damaged";
        bool formatTag = finding.code == "fmt-tag-damaged";
        bool subFormat = finding.code == "fmt-subformat-damaged";
        if (!GivenBack(finding.code) || finding.offset < copied) continue;
        std::vector<std::uint8_t> bytes = source.Bytes(finding.offset, ChunkHeaderSize + TypeSize + 4);
        std::optional<FourCC> known;
        std::uint64_t at = finding.offset;
        std::vector<std::uint8_t> given; // the bytes given back at `at`
        std::string message;
        if (formatTag && bytes.size() >= ChunkHeaderSize + 2) {
            at += ChunkHeaderSize;
            std::vector<std::uint16_t> tags = structure::FormatTagsMeant(source, at, LittleU32(bytes.data() + 4));
            if (tags.size() == 1) {
                given = {static_cast<std::uint8_t>(tags[0] & 0xFF), static_cast<std::uint8_t>(tags[0] >> 8)};
                message = "fmt given its tag back, " + GroupedNumber(tags[0]) + " for " +
                          GroupedNumber(LittleU16(bytes.data() + ChunkHeaderSize));
            }
        } else if (subFormat) {
            std::vector<std::uint8_t> fields = source.Bytes(finding.offset + ChunkHeaderSize, WaveFormatExtensibleSize);
            at += ChunkHeaderSize + SubFormatOffset;
            std::vector<std::array<std::uint8_t, GuidSize>> guids =
                fields.size() == WaveFormatExtensibleSize
                    ? structure::SubFormatsMeant(fields.data() + SubFormatOffset, LittleU16(fields.data() + BitsPerSampleOffset))
                    : std::vector<std::array<std::uint8_t, GuidSize>>{};
            if (guids.size() == 1) {
                given.assign(guids[0].begin(), guids[0].end());
                message = "fmt given its sub-format back, " + GuidText(guids[0].data()) + " for " +
                          GuidText(fields.data() + SubFormatOffset);
            }
        } else if (formType && bytes.size() >= ChunkHeaderSize + TypeSize) {
            at += ChunkHeaderSize;
            std::uint64_t formEnd = std::min(ChunkHeaderSize + file.form->chunk.size, source.Length());
            if (std::optional<structure::FormTypeMeant> meant =
                    structure::DamagedFormType(source, IdAt(bytes.data() + ChunkHeaderSize), formEnd)) {
                known = meant->type;
            }
        } else if (listType && bytes.size() == ChunkHeaderSize + TypeSize + 4) {
            at += ChunkHeaderSize;
            known = structure::ListTypeMeant(*file.form->chunk.type, IdAt(bytes.data() + ChunkHeaderSize),
                                             IdAt(bytes.data() + ChunkHeaderSize + TypeSize));
        } else if (infoId && bytes.size() >= 4) {
            known = structure::InfoIdOneByteOff(IdAt(bytes.data()));
        } else if (chunkId && bytes.size() >= ChunkHeaderSize) {
            // Outside WAVE forms the walk finds only a LIST's ID damaged, and a SoundFont's
            // ifil and smpl.
            FourCC damaged = IdAt(bytes.data());
            bool soundFont = file.form->chunk.type == FourCC("sfbk");
            if (wave) {
                known = structure::IdGivenBack(source, at, damaged, LittleU32(bytes.data() + 4));
            } else if (structure::OneByteOff(damaged.Key() ^ FourCC("LIST").Key())) {
                known = FourCC("LIST");
            } else if (soundFont && structure::OneByteOff(damaged.Key() ^ FourCC("ifil").Key())) {
                known = FourCC("ifil");
            } else if (soundFont && structure::OneByteOff(damaged.Key() ^ FourCC("smpl").Key())) {
                known = FourCC("smpl");
            }
        }
        if (known) {
            FourCC damaged = IdAt(bytes.data() + (at - finding.offset));
            std::string_view id = known->Chars();
            given.assign(id.begin(), id.end());
            message =
                formType   ? "the form given its type back, '" + ChunkIdText(*known) + "' for '" + ChunkIdText(damaged) + "'"
                : listType ? "LIST '" + ChunkIdText(damaged) + "' given its type back, '" + ChunkIdText(*known) + "'"
                           : "'" + ChunkIdText(damaged) + "' given its ID back, '" + ChunkIdText(*known) + "'";
        }
        if (given.empty()) continue;
        std::size_t count = given.size();
        plan.pieces.push_back(Piece{copied, at - copied, {}, true});
        plan.pieces.push_back(Piece{at, count, std::move(given), false});
        plan.changes.push_back(Change{finding.offset, finding.code, std::move(message), false});
        copied = at + count;
    }
    if (plan.changes.empty()) return std::nullopt;
    plan.pieces.push_back(Piece{copied, source.Length() - copied, {}, true});
    return plan;
}

Plan PlanOnce(structure::ByteSource& source, const LikeTemplate* like, bool giveIdsBack) {
    WalkedFile file = WalkTree(source);
    if (giveIdsBack && !like && file.form && file.form->chunk.type) {
        if (std::optional<Plan> renamed = IdsGivenBack(source, file)) return *renamed;
    }
    Reread reread = RereadForm(source, file);
    bool wave = file.form && file.form->chunk.type == FourCC("WAVE") && HasTopLevelData(*file.form);
    if (like && !wave) return PlanFromTemplate(source, *like);
    if (!file.form) return Plan{.cannot = NotRiff(file)};
    if (file.tooDeep) {
        return Plan{.cannot = "lists nested deeper than " + GroupedNumber(MaxTreeDepth) + " levels"};
    }
    if (file.form->chunk.size < TypeSize) {
        return Plan{.cannot = "the form's size, " + ByteCount(file.form->chunk.size) + ", leaves no room for its type"};
    }
    if (reread.cannot) return Plan{.cannot = reread.cannot};
    bool rf64 = file.form->chunk.id != FourCC("RIFF");
    Planner planner(source, file, reread, rf64, like);
    Plan plan = planner.Run();
    if (!rf64 && planner.NeedsRf64() && !plan.cannot) {
        Planner wide(source, file, reread, true, like);
        plan = wide.Run();
    }
    return plan;
}

// A repair shows some faults only once others are mended: a list too small for its
// chunks once a later list has its size. OUT is planned again until it needs
// nothing more, each plan composed onto IN.
constexpr int MaxPasses = 8;

// `plan` and the plans of its OUT composed onto it, until OUT needs nothing more;
// nothing where a later plan finds that it cannot repair the OUT before it. A plan
// whose OUT still needs more after MaxPasses, or whose next plan cannot be composed
// onto it, is not settled.
std::optional<Plan> PlannedUntilSettled(Plan plan, structure::ByteSource& source, bool giveIdsBack) {
    for (int pass = 1; !plan.cannot && plan.Needed(); ++pass) {
        PlannedOut out(plan, source);
        structure::ByteSource outSource = out.Source();
        Plan again = PlanOnce(outSource, nullptr, giveIdsBack);
        if (again.cannot) return std::nullopt;
        if (!again.Needed()) break;
        std::optional<Plan> composed = pass < MaxPasses ? ComposePlans(plan, again) : std::nullopt;
        if (!composed) {
            plan.settled = false;
            break;
        }
        plan = std::move(*composed);
    }
    return plan;
}

} // namespace

Plan PlanRepair(structure::ByteSource& source, const LikeTemplate* like) {
    Plan plan = PlanOnce(source, like, true);
    if (std::optional<Plan> settled = PlannedUntilSettled(plan, source, true)) return *settled;
    // IDs given back may make a file no repair settles (sizes that then disagree):
    // such chunks are left as the walk first found them.
    bool idsGivenBack =
        std::any_of(plan.changes.begin(), plan.changes.end(), [](const Change& change) { return GivenBack(change.code); });
    if (idsGivenBack) {
        plan = PlanOnce(source, like, false);
        // Once the rest is repaired, they may be given back: as a repair of OUT would.
        if (std::optional<Plan> settled = PlannedUntilSettled(plan, source, true)) return *settled;
    }
    return PlannedUntilSettled(plan, source, false).value_or(plan);
}

void ListRest(Plan& plan) {
    std::uint64_t restAt = 0;
    for (const RestRange& range : plan.rest) {
        plan.changes.push_back(Change{range.source, range.code,
                                      ByteCount(range.length) + " (" + range.what + ") moved to OUT.rest at " +
                                          GroupedNumber(restAt),
                                      false, true});
        restAt += range.length;
    }
    std::stable_sort(plan.changes.begin(), plan.changes.end(),
                     [](const Change& a, const Change& b) { return a.offset < b.offset; });
}

bool Plan::Needed() const {
    if (!rest.empty()) return true;
    return !(pieces.size() == 1 && pieces[0].copy && pieces[0].source == 0 && pieces[0].sourceLength == inLength);
}

bool Plan::OverwritesOnly() const {
    if (!rest.empty() || outLength != inLength) return false;
    std::uint64_t at = 0;
    for (const Piece& piece : pieces) {
        if (piece.source != at || piece.Length() != piece.sourceLength) return false;
        at += piece.Length();
    }
    return true;
}

std::uint64_t Plan::RestLength() const {
    std::uint64_t total = 0;
    for (const RestRange& range : rest) total += range.length;
    return total;
}

} // namespace marlith::repair
