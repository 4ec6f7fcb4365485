/*
 * Builds an in-memory index of a file's chunk tree by walking its structure once with a visitor,
 * then answers lookups on that index. IndexBuilder appends each chunk in walk order. While a
 * container is open it collects the container's children, and it copies them into the shared
 * children array when the container is left. Fields are packed into one string, within size caps.
 * After the walk, findings are sorted, counted and marked onto their chunks and those chunks'
 * ancestors. DecodeFieldsAt walks the file again to recover fields the caps dropped. Both walks
 * end early by throwing, either on cancellation or once the wanted chunk is reached.
 */
#include "app/inspector/chunk_index.h"

#include <algorithm>
#include <utility>

#include "app/inspector/field_codec.h"
#include "structure/byte_source.h"
#include "structure/findings.h"
#include "structure/text.h"
#include "structure/walk.h"

namespace marlith::inspector {

namespace {

using structure::Chunk;
using structure::Field;
using structure::Fields;
using structure::Finding;
using structure::Severity;

// A record a chunk, so that a file of a million chunks is indexed in 64 MB.
static_assert(sizeof(IndexedChunk) <= 64);

// Fields larger than this, packed, are decoded again when shown (a table of 50,000
// sample headers); below it they cost less than walking again would.
constexpr std::size_t MaxKeptChunkFields = 4 * 1024;
// And past this many bytes of fields in all, every further chunk's are decoded again,
// so that a file of many small decoded chunks cannot make the index grow without end.
constexpr std::size_t MaxKeptFields = 32 * 1024 * 1024;

// Thrown from the visitor to end a walk early; the walk keeps nothing of its own that
// an exception would leak.
struct WalkCancelled {};
// Thrown by FieldCatcher to carry the wanted chunk's fields out of the walk; DecodeFieldsAt
// catches it.
struct FieldsFound {
    Fields fields;
};

// Linear scan that returns the first field with the name, or null when there is none.
const Field* FindField(const Fields& fields, std::string_view name) {
    auto found = std::find_if(fields.begin(), fields.end(), [name](const Field& f) { return f.name == name; });
    return found == fields.end() ? nullptr : &*found;
}

// Gives 0 both for a missing field and for one whose value is not an unsigned integer, so 0 cannot
// be told from absence.
std::uint64_t UnsignedField(const Fields& fields, std::string_view name) {
    const Field* field = FindField(fields, name);
    if (!field) return 0;
    if (const auto* value = std::get_if<std::uint64_t>(&field->value.data)) return *value;
    return 0;
}

class IndexBuilder : public structure::Visitor {
public:
    IndexBuilder(ChunkIndex& index, WalkProgress& progress) : index_(index), progress_(progress) {}

    // The container is added before its children, so its index is lower than theirs. The depth-0
    // chunk is the root form, whose name becomes the summary's form.
    void Enter(const Chunk& container) override {
        std::uint32_t self = Add(container, true);
        if (container.depth == 0) index_.summary.form = ChunkName(index_.chunks[self]);
        open_.push_back({self, {}});
    }

    void Leaf(const Chunk& chunk) override {
        std::uint32_t self = Add(chunk, false);
        KeepFields(self, chunk.fields);
        // Only direct children of a root whose type is WAVE feed the summary.
        if (chunk.depth == 1 && index_.chunks[0].type == FourCC("WAVE")) NoteWaveFacts(chunk);
    }

    // Inner containers are left before outer ones, so their child lists are appended first.
    // Example: RIFF holding LIST(a,b) then c gives children [a,b,LIST,c], where LIST has
    // firstChild 0 and RIFF has firstChild 2.
    void Leave(const Chunk& container) override {
        OpenContainer& open = open_.back();
        IndexedChunk& chunk = index_.chunks[open.self];
        chunk.firstChild = static_cast<std::uint32_t>(index_.children.size());
        chunk.childCount = static_cast<std::uint32_t>(open.children.size());
        index_.children.insert(index_.children.end(), open.children.begin(), open.children.end());
        KeepFields(open.self, container.fields);
        open_.pop_back();
    }

    void Report(const Finding& finding) override { index_.findings.push_back(finding); }

private:
    struct OpenContainer {
        std::uint32_t self;
        std::vector<std::uint32_t> children;
    };

    std::uint32_t Add(const Chunk& chunk, bool container) {
        // Cancellation is checked once per chunk, and the walk is left by throwing.
        if (progress_.cancel.load(std::memory_order_relaxed)) throw WalkCancelled{};
        progress_.offset.store(chunk.offset, std::memory_order_relaxed);
        auto self = static_cast<std::uint32_t>(index_.chunks.size());
        IndexedChunk& added = index_.chunks.emplace_back();
        added.offset = chunk.offset;
        added.size = chunk.size;
        added.storedSize = chunk.storedSize;
        added.id = chunk.id;
        // A kgrp's chunks take its ID for their parent's type, as the walk's decoders do.
        added.type = chunk.type.value_or(container ? chunk.id : FourCC{});
        added.padding = chunk.padding;
        added.container = container;
        added.typed = chunk.type.has_value();
        if (!open_.empty()) {
            added.parent = open_.back().self;
            // row is the chunk's position among its siblings.
            added.row = static_cast<std::uint32_t>(open_.back().children.size());
            open_.back().children.push_back(self);
        }
        return self;
    }

    void KeepFields(std::uint32_t self, const Fields& fields) {
        IndexedChunk& chunk = index_.chunks[self];
        chunk.hasFields = !fields.empty();
        if (fields.empty()) return;
        // The cap is checked against the size before packing, so the total can pass MaxKeptFields
        // by at most one chunk's packed fields of up to 4 KB.
        std::size_t start = index_.packedFields.size();
        if (start > MaxKeptFields) return;
        PackFields(fields, index_.packedFields);
        // A chunk whose packed fields are too large is cut back out. It keeps hasFields but gets
        // no entry in fieldStarts.
        if (index_.packedFields.size() - start > MaxKeptChunkFields) {
            index_.packedFields.resize(start);
            return;
        }
        // fields indexes fieldStarts; it is not a byte offset.
        chunk.fields = static_cast<std::uint32_t>(index_.fieldStarts.size());
        index_.fieldStarts.push_back(start);
    }

    // The first fmt and data of a WAVE form, for the summary line.
    void NoteWaveFacts(const Chunk& chunk) {
        FileSummary& summary = index_.summary;
        // Only the first fmt with fields counts. Without a formatName string, tag 1 gives "format
        // 1".
        if (chunk.id == FourCC("fmt ") && summary.format.empty() && !chunk.fields.empty()) {
            const Field* name = FindField(chunk.fields, "formatName");
            const std::string* text = name ? std::get_if<std::string>(&name->value.data) : nullptr;
            summary.format = text ? *text : "format " + std::to_string(UnsignedField(chunk.fields, "wFormatTag"));
            summary.channels = UnsignedField(chunk.fields, "nChannels");
            summary.sampleRate = UnsignedField(chunk.fields, "nSamplesPerSec");
            summary.bitsPerSample = UnsignedField(chunk.fields, "wBitsPerSample");
        }
        // The first data chunk whose duration is a double sets the duration.
        if (chunk.id == FourCC("data") && !summary.duration) {
            if (const Field* duration = FindField(chunk.fields, "duration")) {
                if (const auto* seconds = std::get_if<double>(&duration->value.data)) summary.duration = *seconds;
            }
        }
    }

    ChunkIndex& index_;
    WalkProgress& progress_;
    std::vector<OpenContainer> open_;
};

// Needs the whole index built, because ChunkHolding walks parents and ends.
void MarkChunks(ChunkIndex& index) {
    for (const Finding& finding : index.findings) {
        // The chunk the finding starts, or for one on bytes no chunk starts at (skipped
        // bytes, bytes spare), the chunk holding them, as the tree shows it there.
        std::optional<std::uint32_t> chunk = index.ChunkHolding(finding.offset);
        if (!chunk) continue;
        // Any severity other than Error or Warning counts as a note.
        std::uint8_t mark = finding.severity == Severity::Error     ? MarkError
                            : finding.severity == Severity::Warning ? MarkWarning
                                                                    : MarkNote;
        index.chunks[*chunk].marks |= mark;
        // A collapsed container tells of what is wrong inside it.
        for (std::uint32_t at = index.chunks[*chunk].parent; at != NoChunk; at = index.chunks[at].parent) {
            // An ancestor that already holds the mark got it on an earlier climb, so every
            // ancestor above it has it too.
            if ((index.chunks[at].innerMarks & mark) == mark) break;
            index.chunks[at].innerMarks |= mark;
        }
    }
}

// Captures the fields of one chunk and ends the walk there.
class FieldCatcher : public structure::Visitor {
public:
    // A container's fields are caught at Leave, after its children are walked; a leaf's are caught
    // at Leaf.
    FieldCatcher(std::uint64_t offset, bool container, WalkProgress& progress)
        : offset_(offset), container_(container), progress_(progress) {}
    void Enter(const Chunk&) override { Go(); }
    void Leaf(const Chunk& chunk) override {
        Go();
        if (!container_ && chunk.offset == offset_) throw FieldsFound{chunk.fields};
    }
    void Leave(const Chunk& chunk) override {
        if (container_ && chunk.offset == offset_) throw FieldsFound{chunk.fields};
    }
    void Report(const Finding&) override {}

private:
    void Go() const {
        if (progress_.cancel.load(std::memory_order_relaxed)) throw WalkCancelled{};
    }

    std::uint64_t offset_;
    bool container_;
    WalkProgress& progress_;
};

} // namespace

// Adds the 8-byte header and one pad byte when padding is present or nonzero. Example: offset 12,
// size 3, padded gives 24.
std::uint64_t IndexedChunk::End() const {
    bool pad = padding == structure::Padding::Present || padding == structure::Padding::NonZero;
    return offset + 8 + size + (pad ? 1 : 0);
}

// The binary search relies on chunks being in ascending offset order, as the walk adds them. Only
// an exact start matches.
std::optional<std::uint32_t> ChunkIndex::ChunkAt(std::uint64_t offset) const {
    auto found = std::lower_bound(chunks.begin(), chunks.end(), offset,
                                  [](const IndexedChunk& chunk, std::uint64_t at) { return chunk.offset < at; });
    if (found == chunks.end() || found->offset != offset) return std::nullopt;
    return static_cast<std::uint32_t>(found - chunks.begin());
}

// Takes the last chunk starting at or before the offset, then climbs while that chunk ends at or
// before it. Example: RIFF at 0 with size 100 and fmt at 12 with size 16 (ending 36); offset 40
// finds fmt, which ends before 40, so the result climbs to RIFF, which ends at 108.
std::optional<std::uint32_t> ChunkIndex::ChunkHolding(std::uint64_t offset) const {
    auto after = std::upper_bound(chunks.begin(), chunks.end(), offset,
                                  [](std::uint64_t at, const IndexedChunk& chunk) { return at < chunk.offset; });
    if (after == chunks.begin()) return std::nullopt;
    auto chunk = static_cast<std::uint32_t>(after - chunks.begin() - 1);
    // The last chunk to start before the byte, or the container around it.
    while (chunk != NoChunk && chunks[chunk].End() <= offset) chunk = chunks[chunk].parent;
    if (chunk == NoChunk) return std::nullopt;
    return chunk;
}

// Gives empty fields for a chunk that had none, and nullopt for a chunk whose fields were dropped,
// so the caller then needs DecodeFieldsAt. Otherwise it unpacks from the chunk's start to the end
// of the packed string.
std::optional<Fields> ChunkIndex::KeptFields(std::uint32_t chunk) const {
    const IndexedChunk& indexed = chunks[chunk];
    if (!indexed.hasFields) return Fields{};
    if (indexed.fields == NoChunk) return std::nullopt;
    return UnpackFields(std::string_view(packedFields).substr(fieldStarts[indexed.fields]));
}

std::string ChunkIndex::PathOf(std::uint32_t chunk) const {
    std::string names;
    // Builds the path root first, joined by "/", such as "RIFF 'WAVE'/LIST 'INFO'/INAM".
    for (std::uint32_t at = chunk; at != NoChunk; at = chunks[at].parent) {
        names = ChunkName(chunks[at]) + (names.empty() ? "" : "/") + names;
    }
    return names;
}

std::string ChunkName(const IndexedChunk& chunk) {
    std::string name = structure::ChunkIdText(chunk.id);
    if (chunk.typed) name += " '" + structure::ChunkIdText(chunk.type) + "'";
    return name;
}

// On an open failure whyNot holds the reason from OpenFile, and on cancellation it holds
// "cancelled". Other exceptions from the walk pass through.
std::optional<ChunkIndex> BuildChunkIndex(const std::filesystem::path& path, WalkProgress& progress,
                                          std::string& whyNot) {
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(path, whyNot);
    if (!source) return std::nullopt;
    ChunkIndex index;
    index.path = path;
    index.length = source->Length();
    IndexBuilder builder(index, progress);
    try {
        structure::WalkStructure(*source, builder);
    } catch (const WalkCancelled&) {
        whyNot = "cancelled";
        return std::nullopt;
    }
    // stable_sort keeps findings at the same offset in the order they were reported.
    std::stable_sort(index.findings.begin(), index.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    index.counts = structure::CountFindings(index.findings);
    MarkChunks(index);
    // Releases the spare capacity left by growth, since the index is kept while it is browsed.
    index.packedFields.shrink_to_fit();
    index.children.shrink_to_fit();
    return index;
}

// Returns empty fields when the file fails to open, on cancellation, or when no chunk of that kind
// starts at the offset. These cases cannot be told apart from a chunk without fields.
Fields DecodeFieldsAt(const std::filesystem::path& path, std::uint64_t offset, bool container,
                      WalkProgress& progress) {
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(path, whyNot);
    if (!source) return {};
    FieldCatcher catcher(offset, container, progress);
    try {
        structure::WalkStructure(*source, catcher);
    } catch (FieldsFound& found) {
        return std::move(found.fields);
    } catch (const WalkCancelled&) {
    }
    return {};
}

} // namespace marlith::inspector
