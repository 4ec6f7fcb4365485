#include "structure/tree_text.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "core/layouts/riff.h"
#include "structure/findings.h"
#include "structure/output_budget.h"
#include "structure/text.h"
#include "structure/tree_fields.h"
#include "structure/tree_layout.h"
#include "structure/tree_spool.h"
#include "structure/walk.h"

namespace marlith::structure {

namespace {

const char* SeverityColour(Severity severity) {
    switch (severity) {
    case Severity::Error: return "\x1B[1;31m";
    case Severity::Warning: return "\x1B[1;33m";
    case Severity::Note: return "\x1B[1;36m";
    }
    return "";
}

const char* PaddingText(Padding padding) {
    switch (padding) {
    case Padding::Missing: return ", pad byte missing";
    case Padding::NonZero: return ", pad byte not zero";
    case Padding::Present:
    case Padding::NotNeeded: break;
    }
    return "";
}

// The longest chunk line: its indent, two IDs escaped, an offset, two grouped sizes
// and the words.
constexpr std::size_t MaxChunkLine = MaxIndentChars + 2 * MaxChunkIdChars + MaxOffsetChars + 2 * MaxGroupedDigits + 64;

// "  fmt  at 0xC (12): 16 bytes", indented to the chunk's depth, with the stored size
// where it differs and a pad byte that is missing or not zero, at `at` (room for
// MaxChunkLine); returns its end. Made in place: a tree of a million chunks makes as
// many.
char* ChunkLineChars(char* at, const Chunk& chunk) {
    at = IndentChars(at, chunk.depth);
    at = ChunkIdChars(at, chunk.id);
    if (chunk.type) {
        at = CopyChars(at, " '");
        at = ChunkIdChars(at, *chunk.type);
        *at++ = '\'';
    }
    at = CopyChars(at, " at ");
    at = OffsetChars(at, chunk.offset);
    at = CopyChars(at, ": ");
    at = GroupedDigits(at, chunk.size);
    at = CopyChars(at, chunk.size == 1 ? " byte" : " bytes");
    if (chunk.storedSize != chunk.size) {
        at = CopyChars(at, " (stored ");
        at = GroupedDigits(at, chunk.storedSize);
        *at++ = ')';
    }
    return CopyChars(at, PaddingText(chunk.padding));
}

// Chunks whose body is sound: a WAVE form's data (a DLS wave's too), a SoundFont's
// sample data.
bool IsAudio(const Chunk& chunk, FourCC parentType) {
    if (chunk.id == FourCC("data")) return parentType == FourCC("WAVE") || parentType == FourCC("wave");
    if (chunk.id == FourCC("smpl") || chunk.id == FourCC("sm24")) return parentType == FourCC("sdta");
    return false;
}

// The tree's text as it goes out: its lines within the output's budget, and each
// finding (ordered by offset, as the chunks come) under its chunk: one at a chunk's
// offset after the chunk's lines, one on other bytes before the next chunk's line,
// under the innermost chunk that holds those bytes.
class TreeOutput : public TreeLines {
public:
    TreeOutput(std::span<const Finding> findings, const TextSink& out, bool colour, std::uint64_t limit)
        : findings_(findings), out_(out), colour_(colour), budget_(limit),
          tooLargeLine_(FindingText(budget_.TooLarge(), 0) + '\n') {}

    void ChunkStart(const ChunkPlace& place) override {
        FindingsBefore(place.offset);
        Open(place);
    }

    // Taken whole where they all fit, else one by one up to the first that does not.
    bool Lines(std::string_view text) override {
        if (!budget_.Fits(text.size(), tooLargeLine_.size())) {
            for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
                if (!Emit(text.substr(0, end))) return false;
                text.remove_prefix(end + 1);
            }
            return true;
        }
        budget_.Take(text.size(), tooLargeLine_.size());
        text_ += text;
        if (text_.size() >= FlushSize) Flush();
        return true;
    }

    void ChunkEnd() override {
        while (next_ < findings_.size() && findings_[next_].offset == chunkOffset_) {
            Emit(FindingText(findings_[next_++], chunkDepth_ + 1));
        }
    }

    // Most chunks have no finding before or on them: their lines alone.
    bool Chunk(const ChunkPlace& place, std::string_view lines) override {
        bool findingsHere = next_ < findings_.size() && findings_[next_].offset <= place.offset;
        if (findingsHere) return TreeLines::Chunk(place, lines);
        Open(place);
        return Lines(lines);
    }

    // Findings after the last chunk's start (in its last container, after the form, in
    // a file that is not RIFF), at the end; or the line that says the output was cut.
    void Rest() {
        FindingsBefore(std::numeric_limits<std::uint64_t>::max());
        if (budget_.Exhausted()) text_ += tooLargeLine_;
        Flush();
    }

    bool Cut() const { return budget_.Exhausted(); }
    Finding TooLarge() const { return budget_.TooLarge(); }

private:
    // The chunk whose lines come next, in place of those it follows (its earlier
    // siblings and theirs), inside those that hold it.
    void Open(const ChunkPlace& place) {
        while (!open_.empty() && open_.back().depth >= place.depth) open_.pop_back();
        open_.push_back(place);
        chunkOffset_ = place.offset;
        chunkDepth_ = place.depth;
    }

    // The findings on bytes before `offset` that are not a chunk's start, each under the
    // innermost open chunk holding its bytes (at the top level where none does).
    void FindingsBefore(std::uint64_t offset) {
        for (; next_ < findings_.size() && findings_[next_].offset < offset; ++next_) {
            std::uint64_t at = findings_[next_].offset;
            auto holder = std::find_if(open_.rbegin(), open_.rend(), [at](const ChunkPlace& c) { return at < c.end; });
            Emit(FindingText(findings_[next_], holder == open_.rend() ? 0 : holder->depth + 1));
        }
    }

    // Takes the line, without its trailing spaces, when it fits with room for the last
    // line; false once the output is full.
    bool Emit(std::string_view line) {
        if (budget_.Exhausted()) return false;
        line = WithoutTrailingSpaces(line);
        if (!budget_.Take(line.size() + 1, tooLargeLine_.size())) return false;
        text_ += line;
        text_ += '\n';
        if (text_.size() >= FlushSize) Flush();
        return true;
    }

    std::string FindingText(const Finding& finding, int depth) const {
        std::string text = TreeIndent(depth);
        if (colour_) text += SeverityColour(finding.severity);
        text += SeverityName(finding.severity);
        if (colour_) text += "\x1B[0m";
        return text + ": " + SafeText(finding.code) + ": " + SafeText(finding.message);
    }

    void Flush() {
        if (!text_.empty()) out_(text_);
        text_.clear();
    }

    static constexpr std::size_t FlushSize = 64 * 1024;
    std::span<const Finding> findings_;
    std::size_t next_ = 0;
    const TextSink& out_;
    bool colour_;
    OutputBudget budget_;
    std::string tooLargeLine_;
    std::vector<ChunkPlace> open_;  // the chunk whose lines came last and those that hold it
    std::uint64_t chunkOffset_ = 0; // of the chunk whose lines came last
    int chunkDepth_ = 0;
    std::string text_;
};

// Makes the lines of the chunks as the walk finds them, with the places of their
// findings, and keeps the findings and the form's sample rate (that of its first fmt,
// for the time of a bext or the duration of data).
class TreePrinter : public Visitor {
public:
    // `knownRate`: the form's sample rate, when an earlier walk found it.
    TreePrinter(TreeLines& lines, bool full, std::optional<std::uint32_t> knownRate)
        : sampleRate(knownRate), block_(lines), fieldLines_({full, knownRate}, block_) {}

    void Enter(const Chunk& container) override {
        block_.ChunkStart(PlaceOf(container));
        ChunkLine(container);
        block_.ChunkEnd();
        parentTypes_.push_back(container.type.value_or(FourCC{}));
    }

    // Most leaves' fields are laid out as their decoder puts them.
    FieldSink* LeafFieldSink(const Chunk& chunk) override {
        leafSink_ = fieldLines_.StartLeaf(chunk, IsAudio(chunk, ParentType()));
        return leafSink_;
    }

    void Leaf(const Chunk& chunk) override {
        NoteSampleRate(chunk);
        block_.ChunkStart(PlaceOf(chunk));
        if (ChunkLine(chunk)) {
            if (leafSink_ != nullptr) {
                fieldLines_.WriteLeaf(chunk.depth + 2);
            } else {
                fieldLines_.Write(chunk, IsAudio(chunk, ParentType()), chunk.depth + 2);
            }
        }
        block_.ChunkEnd();
    }

    // A container's own fields sum up its children, so they come after them.
    void Leave(const Chunk& container) override {
        if (!parentTypes_.empty()) parentTypes_.pop_back();
        if (container.fields.empty() || block_.Stopped()) return;
        std::string line = TreeIndent(container.depth + 1) + "summary of " + ChunkIdText(container.id);
        if (container.type) line += " '" + ChunkIdText(*container.type) + "'";
        if (block_.Line(line)) fieldLines_.Write(container, false, container.depth + 3);
        block_.Flush();
    }

    void Report(const Finding& finding) override { findings.push_back(finding); }

    // A field that reads better with the sample rate came before the rate was known.
    bool RateCameLate() const { return fieldLines_.RateMissed() && sampleRate.value_or(0) != 0; }

    std::vector<Finding> findings;
    std::optional<std::uint32_t> sampleRate;

private:
    static ChunkPlace PlaceOf(const Chunk& chunk) {
        std::uint64_t end = chunk.offset + layouts::riff::ChunkHeaderSize + chunk.size + (chunk.padding == Padding::Present ? 1 : 0);
        return {chunk.offset, end, chunk.depth};
    }

    FourCC ParentType() const { return parentTypes_.empty() ? FourCC{} : parentTypes_.back(); }

    bool ChunkLine(const Chunk& chunk) {
        return block_.LineMade(MaxChunkLine, [&chunk](char* at) { return ChunkLineChars(at, chunk); });
    }

    void NoteSampleRate(const Chunk& chunk) {
        if (sampleRate || chunk.id != FourCC("fmt ")) return;
        for (const Field& field : chunk.fields) {
            const auto* rate = std::get_if<std::uint64_t>(&field.value.data);
            if (field.name == "nSamplesPerSec" && rate) sampleRate = static_cast<std::uint32_t>(*rate);
        }
        if (sampleRate) fieldLines_.SetSampleRate(*sampleRate);
    }

    TreeLineBlock block_; // the lines of the chunk being written
    FieldLineWriter fieldLines_;
    FieldSink* leafSink_ = nullptr; // where the leaf being walked put its fields, if not in chunk.fields
    std::vector<FourCC> parentTypes_; // of the containers open, the form's first
};

} // namespace

std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, TreeOptions options) {
    return WriteTree(source, out, options, OutputLimit(source.Length()));
}

std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, TreeOptions options, std::uint64_t limit) {
    // One walk makes the lines and finds the findings; the lines wait in the spool
    // until the findings can be placed under their chunks.
    TreeSpool spool(limit);
    TreePrinter printer(spool, options.full, std::nullopt);
    WalkStructure(source, printer);
    std::vector<Finding> findings = std::move(printer.findings);
    SortByOffset(findings);
    TreeOutput output(findings, out, options.colour, limit);
    // A bext before fmt shows its time only with the rate found after it, and a spool
    // that could not keep the lines has lost some: the lines are made again.
    if (printer.RateCameLate() || !spool.ReadBack(output)) {
        TreePrinter again(output, options.full, printer.sampleRate);
        WalkStructure(source, again);
    }
    output.Rest();
    if (output.Cut()) findings.push_back(output.TooLarge());
    return findings;
}

} // namespace marlith::structure
