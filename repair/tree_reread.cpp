#include "repair/tree_reread.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/layouts/riff.h"
#include "core/little_endian.h"
#include "repair/chunk_bytes.h"
#include "repair/chunk_chain.h"
#include "structure/chunk_size.h"
#include "structure/fields/ds64.h"
#include "structure/text.h"

namespace marlith::repair {

namespace {

using layouts::riff::ChunkHeaderSize;
using layouts::riff::NoSize32;
using layouts::riff::TypeSize;
using structure::ByteCount;
using structure::GroupedNumber;
using structure::Padding;

constexpr std::uint64_t Wrap = std::uint64_t{1} << 32;
// How far from the end of a placeholder data a fmt written after the audio is looked for.
constexpr std::uint64_t FormatSearchWindow = 64 * 1024;
// LISTs read again at most, so that a file of many damaged ones costs no more than a few.
constexpr int MaxListRereads = 64;

// Chunks a WAVE form holds at its top level, never inside a LIST.
constexpr std::array<FourCC, 16> WaveTopLevelIds = {
    FourCC("data"), FourCC("fmt "), FourCC("fact"), FourCC("LIST"), FourCC("ds64"), FourCC("JUNK"),
    FourCC("junk"), FourCC("PAD "), FourCC("bext"), FourCC("iXML"), FourCC("cue "), FourCC("smpl"),
    FourCC("inst"), FourCC("PEAK"), FourCC("cart"), FourCC("axml"),
};

template <std::size_t N>
bool IsOneOf(FourCC id, const std::array<FourCC, N>& ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A LIST whose size is lost ends before the first chunk (`id`, with its list type
// `type` for a LIST) that its form holds only at its top level. Forms without such
// chunks have their LISTs left as the walk read them.
std::optional<bool> EndsList(FourCC form, FourCC id, FourCC type) {
    bool list = id == FourCC("LIST");
    if (form == FourCC("WAVE")) return IsOneOf(id, WaveTopLevelIds);
    if (form == FourCC("sfbk")) {
        return list && IsOneOf(type, std::array{FourCC("INFO"), FourCC("sdta"), FourCC("pdta")});
    }
    if (form == FourCC("DLS ")) {
        return IsOneOf(id, std::array{FourCC("colh"), FourCC("vers"), FourCC("ptbl"), FourCC("dlid")}) ||
               (list && IsOneOf(type, std::array{FourCC("lins"), FourCC("wvpl")}));
    }
    return std::nullopt;
}

bool IsData(const ChunkNode& node) { return !node.container && node.chunk.id == FourCC("data"); }

// A reading of the form's children from one chunk on: its new size and padding, and
// the chunks that follow it to the form's end.
struct Reading {
    std::uint64_t size = 0;
    Padding padding = Padding::NotNeeded;
    std::vector<ChunkNode> after;
};

class Rereader {
public:
    Rereader(structure::ByteSource& source, WalkedFile& file)
        : source_(source), file_(file), form_(*file.form),
          formEnd_(form_.chunk.offset + ChunkHeaderSize + form_.chunk.size),
          lastMayBeCut_(form_.chunk.storedSize > form_.chunk.size && formEnd_ == source.Length()) {
        if (form_.chunk.id != FourCC("RIFF")) ds64_ = structure::ParseDs64(source_, ChunkHeaderSize + TypeSize);
    }

    Reread Run() {
        bool wave = form_.chunk.type == FourCC("WAVE");
        if (wave) ResolveDataSizeConflict();
        if (result_.cannot) return std::move(result_);
        RereadLists();
        if (!wave) return std::move(result_);
        ExtendPlaceholderData();
        UnwrapData();
        return std::move(result_);
    }

private:
    std::vector<ChunkNode>& Children() { return form_.children; }

    std::optional<std::size_t> FirstData() {
        auto found = std::find_if(Children().begin(), Children().end(), IsData);
        if (found == Children().end()) return std::nullopt;
        return static_cast<std::size_t>(found - Children().begin());
    }

    std::uint64_t ReadU32(std::uint64_t at) {
        std::array<std::uint8_t, 4> bytes{};
        source_.ReadAt(at, bytes);
        return LittleU32(bytes.data());
    }

    std::optional<std::vector<ChunkNode>> ChainFrom(std::uint64_t at) {
        if (!ReadsOnFrom(at)) return std::nullopt;
        return ReadChunkChain(source_, at, Bounds());
    }

    // True when the chunks from `from` read on to the form's end. Each offset's answer
    // is kept, so that asking after every chunk costs one reading of them all.
    bool ReadsOnFrom(std::uint64_t from) {
        std::vector<std::uint64_t> visited;
        std::uint64_t at = from;
        bool reads = false;
        while (true) {
            if (auto known = readsOn_.find(at); known != readsOn_.end()) {
                reads = known->second;
                break;
            }
            if (at == formEnd_) {
                reads = true;
                break;
            }
            visited.push_back(at);
            std::optional<ChunkNode> node = ReadChunkAt(source_, at, Bounds());
            if (!node) break;
            at = EndInSource(node->chunk);
        }
        for (std::uint64_t offset : visited) readsOn_[offset] = reads;
        return reads;
    }

    ChainBounds Bounds() const {
        return {.end = formEnd_, .depth = 1, .lastMayBeCut = lastMayBeCut_, .ds64 = ds64_ ? &*ds64_ : nullptr};
    }

    // The walk's reading after child `index` holds when the chunks after it read on
    // to the form's end.
    bool ReadsOnAfter(std::size_t index) { return ReadsOnFrom(EndInSource(Children()[index].chunk)); }

    // The form's children when child `index` has `size` bytes: nothing when the chunks
    // after it do not read on to the form's end.
    std::optional<Reading> ReadWithSize(std::size_t index, std::uint64_t size) {
        const structure::Chunk& chunk = Children()[index].chunk;
        std::uint64_t body = chunk.offset + ChunkHeaderSize;
        if (size > formEnd_ - body) {
            if (!lastMayBeCut_) return std::nullopt;
            Padding padding = (formEnd_ - body) % 2 == 1 ? Padding::Missing : Padding::NotNeeded;
            return Reading{formEnd_ - body, padding, {}};
        }
        std::uint64_t bodyEnd = body + size;
        Reading reading{size, Padding::NotNeeded, {}};
        std::uint64_t next = bodyEnd;
        if (size % 2 == 1) {
            std::array<std::uint8_t, 1> pad{};
            source_.ReadAt(bodyEnd, pad);
            bool present = bodyEnd < formEnd_ && pad[0] == 0;
            reading.padding = present ? Padding::Present : Padding::Missing;
            if (present) ++next;
        }
        std::optional<std::vector<ChunkNode>> after = ChainFrom(next);
        if (!after) return std::nullopt;
        reading.after = std::move(*after);
        return reading;
    }

    void Apply(std::size_t index, Reading reading) {
        ChunkNode& node = Children()[index];
        node.chunk.size = reading.size;
        node.chunk.padding = reading.padding;
        Children().erase(Children().begin() + static_cast<std::ptrdiff_t>(index) + 1, Children().end());
        for (ChunkNode& after : reading.after) Children().push_back(std::move(after));
    }

    void Found(std::uint64_t offset, std::string code) {
        file_.findings.push_back(structure::Finding{offset, structure::Severity::Warning, std::move(code), ""});
    }

    bool HasFinding(std::uint64_t offset, std::string_view code) const {
        return std::any_of(file_.findings.begin(), file_.findings.end(),
                           [&](const structure::Finding& f) { return f.offset == offset && f.code == code; });
    }

    // RF64: data's 32-bit size that is neither 0xFFFFFFFF nor ds64's dataSize. The walk
    // takes the 32-bit one; the one after which the chunks read on is right.
    void ResolveDataSizeConflict() {
        if (form_.chunk.id == FourCC("RIFF")) return;
        std::optional<structure::Ds64> ds64 = structure::ParseDs64(source_, ChunkHeaderSize + TypeSize);
        std::optional<std::size_t> index = FirstData();
        if (!ds64 || !index) return;
        const structure::Chunk& data = Children()[*index].chunk;
        std::uint64_t size32 = ReadU32(data.offset + 4);
        if (size32 == NoSize32 || size32 == ds64->dataSize || structure::IsPlaceholderSize(size32)) return;
        std::optional<Reading> by32 = ReadWithSize(*index, size32);
        std::optional<Reading> byDs64 = ReadWithSize(*index, ds64->dataSize);
        if (byDs64 && !by32) {
            Apply(*index, std::move(*byDs64));
            Found(Children()[*index].chunk.offset, "data-size-conflict");
            return;
        }
        if (by32 && !byDs64) return;
        result_.cannot = "data's 32-bit size, " + GroupedNumber(size32) + ", and ds64's dataSize, " +
                         GroupedNumber(ds64->dataSize) + ", disagree, and the chunks after data " +
                         (by32 ? "fit either" : "fit neither") + ": which one holds is a guess";
    }

    // A LIST whose size is lost, too small or too large: it ends where its chunks,
    // read by their sizes, meet one the form holds at its top level.
    void RereadLists() {
        int rereads = 0;
        for (std::size_t index = 0; index < Children().size() && rereads < MaxListRereads; ++index) {
            ChunkNode& list = Children()[index];
            if (list.chunk.id != FourCC("LIST")) continue;
            bool damaged = HasFinding(list.chunk.offset, "size-placeholder") ||
                           HasFinding(list.chunk.offset, "list-too-small") ||
                           HasFinding(list.chunk.offset, "chunk-past-parent");
            if (!damaged && ReadsOnAfter(index)) continue;
            ++rereads;
            std::optional<ChunkNode> reread = ReadListByItsChunks(list.chunk);
            if (!reread) continue;
            std::uint64_t size = reread->chunk.size;
            if (list.container && size == list.chunk.size) continue;
            std::optional<Reading> reading = ReadWithSize(index, size);
            if (!reading) continue;
            list.container = true;
            list.chunk.type = reread->chunk.type;
            list.children = std::move(reread->children);
            Apply(index, std::move(*reading));
        }
    }

    std::optional<ChunkNode> ReadListByItsChunks(const structure::Chunk& list) {
        std::uint64_t first = list.offset + ChunkHeaderSize + TypeSize;
        if (first > formEnd_) return std::nullopt;
        std::array<std::uint8_t, TypeSize> type{};
        source_.ReadAt(list.offset + ChunkHeaderSize, type);
        if (!LooksLikeId(IdAt(type.data()))) return std::nullopt;
        ChunkNode node;
        node.chunk.type = IdAt(type.data());
        std::uint64_t at = first;
        while (at < formEnd_) {
            std::array<std::uint8_t, ChunkHeaderSize + TypeSize> head{};
            source_.ReadAt(at, head);
            std::optional<bool> ends = EndsList(*form_.chunk.type, IdAt(head.data()), IdAt(head.data() + ChunkHeaderSize));
            if (!ends) return std::nullopt;
            if (*ends) break;
            std::optional<ChunkNode> child =
                ReadChunkAt(source_, at, {.end = formEnd_, .depth = list.depth + 1, .lastMayBeCut = lastMayBeCut_});
            if (!child) return std::nullopt;
            at = EndInSource(child->chunk);
            node.children.push_back(std::move(*child));
        }
        node.chunk.size = at - list.offset - ChunkHeaderSize;
        return node;
    }

    // data with a streaming writer's placeholder size that the file holds (0xFFFFFFFF in
    // a file past 4 GiB), followed by bytes that make no chunks: those bytes are the
    // rest of the recording, but for a fmt written after it.
    void ExtendPlaceholderData() {
        std::optional<std::size_t> index = FirstData();
        if (!index) return;
        const structure::Chunk& data = Children()[*index].chunk;
        std::uint64_t size32 = ReadU32(data.offset + 4);
        if (size32 == 0 || !structure::IsPlaceholderSize(size32)) return;
        bool hasFormat = std::any_of(Children().begin(), Children().end(), [](const ChunkNode& node) {
            return !node.container && node.chunk.id == FourCC("fmt ");
        });
        std::uint64_t offset = data.offset;
        std::uint64_t body = offset + ChunkHeaderSize;
        if (!hasFormat) {
            // data's size line and fmt's move say it all.
            if (std::optional<Reading> reading = FormatAfterAudio(*index)) Apply(*index, std::move(*reading));
            return;
        }
        // In RF64, ds64 gives data's size: 0xFFFFFFFF is no placeholder there.
        if (data.storedSize != size32 || data.size != data.storedSize || ReadsOnAfter(*index)) return;
        std::uint64_t size = formEnd_ - body;
        Apply(*index, Reading{size, size % 2 == 1 ? Padding::Missing : Padding::NotNeeded, {}});
        result_.changes.push_back(Change{offset, "size-placeholder",
                                         "'data' size " + GroupedNumber(size32) +
                                             " is a placeholder, and no chunk follows it: data takes the form's " +
                                             ByteCount(size) + " after its header"});
    }

    // The placeholder data's reading that ends where a fmt (and the chunks after it)
    // read on to the form's end, searched for near the end of the audio.
    std::optional<Reading> FormatAfterAudio(std::size_t index) {
        const structure::Chunk& data = Children()[index].chunk;
        std::uint64_t body = data.offset + ChunkHeaderSize;
        std::uint64_t from = formEnd_ - std::min(formEnd_ - body, FormatSearchWindow);
        std::vector<std::uint8_t> tail = source_.Bytes(from, static_cast<std::size_t>(formEnd_ - from));
        const std::array<std::uint8_t, 4> format = {'f', 'm', 't', ' '};
        for (auto at = tail.begin(); (at = std::search(at, tail.end(), format.begin(), format.end())) != tail.end(); ++at) {
            std::uint64_t offset = from + static_cast<std::uint64_t>(at - tail.begin());
            std::optional<std::vector<ChunkNode>> after = ChainFrom(offset);
            if (!after) continue;
            std::uint64_t size = offset - body;
            return Reading{size, size % 2 == 1 ? Padding::Missing : Padding::NotNeeded, std::move(*after)};
        }
        return std::nullopt;
    }

    // A plain RIFF past 4 GiB: data's size wrapped, and the chunks after data read on
    // only after one of its sizes 4 GiB apart.
    void UnwrapData() {
        std::optional<std::size_t> index = FirstData();
        if (!index) return;
        const structure::Chunk& data = Children()[*index].chunk;
        std::uint64_t body = data.offset + ChunkHeaderSize;
        if (data.size != data.storedSize || data.storedSize >= Wrap || ReadsOnAfter(*index)) return;
        std::optional<Reading> found;
        for (std::uint64_t size = data.storedSize + Wrap; size <= formEnd_ - body; size += Wrap) {
            std::optional<Reading> reading = ReadWithSize(*index, size);
            if (!reading) continue;
            if (found) return; // two sizes hold: a guess
            found = std::move(reading);
        }
        if (!found) return;
        std::uint64_t offset = data.offset;
        Apply(*index, std::move(*found));
        Found(offset, "size-wrapped");
    }

    structure::ByteSource& source_;
    WalkedFile& file_;
    ChunkNode& form_;
    std::uint64_t formEnd_;
    bool lastMayBeCut_;
    std::optional<structure::Ds64> ds64_; // RF64 and BW64
    Reread result_;
    std::unordered_map<std::uint64_t, bool> readsOn_; // offset: the chunks from there read on to the form's end
};

} // namespace

Reread RereadForm(structure::ByteSource& source, WalkedFile& file) {
    if (!file.form || !file.form->chunk.type) return {};
    return Rereader(source, file).Run();
}

} // namespace marlith::repair
