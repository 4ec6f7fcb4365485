#include "structure/tree_text.h"

#include <optional>
#include <span>
#include <vector>

#include "structure/findings.h"
#include "structure/output_budget.h"
#include "structure/text.h"
#include "structure/tree_fields.h"
#include "structure/tree_layout.h"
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

// "fmt  at 0xC (12): 16 bytes", with the stored size where it differs and a pad byte
// that is missing or not zero.
// Appended to `line`, which is reused from chunk to chunk.
void AppendChunkHead(std::string& line, const Chunk& chunk) {
    AppendChunkIdText(line, chunk.id);
    if (chunk.type) {
        line += " '";
        AppendChunkIdText(line, *chunk.type);
        line += '\'';
    }
    line += " at ";
    AppendOffsetText(line, chunk.offset);
    line += ": ";
    AppendGroupedNumber(line, chunk.size);
    line += chunk.size == 1 ? " byte" : " bytes";
    if (chunk.storedSize != chunk.size) {
        line += " (stored ";
        AppendGroupedNumber(line, chunk.storedSize);
        line += ')';
    }
    line += PaddingText(chunk.padding);
}

// Chunks whose body is sound: a WAVE form's data (a DLS wave's too), a SoundFont's
// sample data.
bool IsAudio(const Chunk& chunk, FourCC parentType) {
    if (chunk.id == FourCC("data")) return parentType == FourCC("WAVE") || parentType == FourCC("wave");
    if (chunk.id == FourCC("smpl") || chunk.id == FourCC("sm24")) return parentType == FourCC("sdta");
    return false;
}

// The first of the tree's two walks: the findings, to place under their chunks, and the
// form's sample rate, for the time of a bext that comes before fmt.
class FindingsAndRate : public FindingCollector {
public:
    void Leaf(const Chunk& chunk) override {
        if (sampleRate || chunk.id != FourCC("fmt ")) return;
        for (const Field& field : chunk.fields) {
            const auto* rate = std::get_if<std::uint64_t>(&field.value.data);
            if (field.name == "nSamplesPerSec" && rate) sampleRate = static_cast<std::uint32_t>(*rate);
        }
    }

    std::optional<std::uint32_t> sampleRate;
};

class TreePrinter : public Visitor {
public:
    TreePrinter(std::span<const Finding> findings, const TextSink& out, TreeOptions options,
                std::optional<std::uint32_t> sampleRate, std::uint64_t limit)
        : findings_(findings), out_(out), colour_(options.colour), budget_(limit),
          tooLargeLine_(FindingText(budget_.TooLarge(), 0) + '\n'),
          fieldLines_({options.full, sampleRate}, [this](std::string_view line) { return Emit(line); }) {}

    void Enter(const Chunk& container) override {
        ChunkLine(container);
        FindingsAt(container);
        parentTypes_.push_back(container.type.value_or(FourCC{}));
    }

    void Leaf(const Chunk& chunk) override {
        ChunkLine(chunk);
        FourCC parentType = parentTypes_.empty() ? FourCC{} : parentTypes_.back();
        if (!budget_.Exhausted()) {
            fieldLines_.Write(chunk, IsAudio(chunk, parentType), chunk.depth + 2);
        }
        FindingsAt(chunk);
    }

    // A container's own fields sum up its children, so they come after them.
    void Leave(const Chunk& container) override {
        if (!parentTypes_.empty()) parentTypes_.pop_back();
        if (container.fields.empty() || budget_.Exhausted()) return;
        std::string line = TreeIndent(container.depth + 1) + "summary of " + ChunkIdText(container.id);
        if (container.type) line += " '" + ChunkIdText(*container.type) + "'";
        if (Emit(line)) fieldLines_.Write(container, false, container.depth + 3);
    }

    void Report(const Finding&) override {}

    // Findings at offsets where no chunk stood (bytes after the form, a file that is
    // not RIFF), at the end; or the line that says the output was cut.
    void Rest() {
        for (; next_ < findings_.size(); ++next_) Emit(FindingText(findings_[next_], 0));
        if (budget_.Exhausted()) text_ += tooLargeLine_;
        Flush();
    }

    bool Cut() const { return budget_.Exhausted(); }
    Finding TooLarge() const { return budget_.TooLarge(); }

private:
    // Takes the line, without its trailing spaces, when it fits with room for the last
    // line; false once the output is full.
    bool Emit(std::string_view line) {
        if (budget_.Exhausted()) return false;
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (!budget_.Take(line.size() + 1, tooLargeLine_.size())) return false;
        text_ += line;
        text_ += '\n';
        if (text_.size() >= FlushSize) Flush();
        return true;
    }

    void ChunkLine(const Chunk& chunk) {
        // Findings before this chunk's offset concern bytes no chunk holds.
        while (next_ < findings_.size() && findings_[next_].offset < chunk.offset) {
            Emit(FindingText(findings_[next_++], chunk.depth));
        }
        line_.clear();
        AppendTreeIndent(line_, chunk.depth);
        AppendChunkHead(line_, chunk);
        Emit(line_);
    }

    void FindingsAt(const Chunk& chunk) {
        while (next_ < findings_.size() && findings_[next_].offset == chunk.offset) {
            Emit(FindingText(findings_[next_++], chunk.depth + 1));
        }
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
    FieldLineWriter fieldLines_;
    std::vector<FourCC> parentTypes_; // of the containers open, the form's first
    std::string line_; // a chunk's line, its room kept from chunk to chunk
    std::string text_;
};

} // namespace

std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, TreeOptions options) {
    return WriteTree(source, out, options, OutputLimit(source.Length()));
}

std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, TreeOptions options, std::uint64_t limit) {
    FindingsAndRate first;
    WalkStructure(source, first);
    std::vector<Finding> findings = std::move(first.findings);
    SortByOffset(findings);
    TreePrinter printer(findings, out, options, first.sampleRate, limit);
    WalkStructure(source, printer);
    printer.Rest();
    if (printer.Cut()) findings.push_back(printer.TooLarge());
    return findings;
}

} // namespace marlith::structure
