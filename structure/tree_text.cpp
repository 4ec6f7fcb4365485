#include "structure/tree_text.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "structure/findings.h"
#include "structure/output_budget.h"
#include "structure/text.h"
#include "structure/walk.h"

namespace marlith::structure {

namespace {

constexpr std::size_t MainFields = 4;    // fields shown on a chunk's line
constexpr std::size_t TextShown = 40;    // characters of a text field shown
constexpr std::string_view Indent = "  ";
// Indentation stops growing at this depth: a deeper line is indented this far and says
// its depth in figures, so that no line of a file nested 100,000 deep is longer than
// one of a file nested 32 deep.
constexpr int MaxIndentedDepth = 32;

// The start of a line at `depth`: two spaces a level, and past MaxIndentedDepth the
// depth itself, "[depth 1,204] ".
void AppendIndent(std::string& text, int depth) {
    for (int i = 0; i < depth && i < MaxIndentedDepth; ++i) text += Indent;
    if (depth > MaxIndentedDepth) text += "[depth " + GroupedNumber(static_cast<std::uint64_t>(depth)) + "] ";
}

const char* SeverityColour(Severity severity) {
    switch (severity) {
    case Severity::Error: return "\x1B[1;31m";
    case Severity::Warning: return "\x1B[1;33m";
    case Severity::Note: return "\x1B[1;36m";
    }
    return "";
}

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// A text field cut to a few words, by characters, not bytes.
std::string ShortText(const std::string& text) {
    std::string safe = SafeText(text);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < safe.size(); ++i) {
        if ((static_cast<unsigned char>(safe[i]) & 0xC0) == 0x80) continue;
        if (++characters > TextShown) return "\"" + safe.substr(0, i) + "...\"";
    }
    return "\"" + safe + "\"";
}

std::string TreeValueText(const Value& value) {
    return std::visit(
        [](const auto& data) -> std::string {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                return data ? "yes" : "no";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return data < 0 ? "-" + GroupedNumber(0 - static_cast<std::uint64_t>(data))
                                : GroupedNumber(static_cast<std::uint64_t>(data));
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return GroupedNumber(data);
            } else if constexpr (std::is_same_v<T, double>) {
                char text[32];
                std::snprintf(text, sizeof text, "%g", data);
                return text;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return ShortText(data);
            } else if constexpr (std::is_same_v<T, Value::List>) {
                return "[" + GroupedNumber(data.size()) + (data.size() == 1 ? " item]" : " items]");
            } else {
                return "{...}";
            }
        },
        value.data);
}

std::string FieldsText(const Fields& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size() && i < MainFields; ++i) {
        text += (i == 0 ? " - " : ", ") + SafeText(fields[i].name) + " " + TreeValueText(fields[i].value);
    }
    if (fields.size() > MainFields) text += ", ...";
    return text;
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

class TreePrinter : public Visitor {
public:
    TreePrinter(std::span<const Finding> findings, const TextSink& out, bool colour, std::uint64_t limit)
        : findings_(findings), out_(out), colour_(colour), budget_(limit),
          tooLargeLine_(FindingText(budget_.TooLarge(), 0)) {}

    void Enter(const Chunk& container) override { Line(container); }
    void Leaf(const Chunk& chunk) override { Line(chunk); }
    // A container's own fields sum up its children, so they come after them.
    void Leave(const Chunk& container) override {
        if (container.fields.empty() || budget_.Exhausted()) return;
        std::size_t start = text_.size();
        AppendIndent(text_, container.depth + 1);
        text_ += "summary of " + ChunkIdText(container.id);
        if (container.type) text_ += " '" + ChunkIdText(*container.type) + "'";
        text_ += FieldsText(container.fields) + '\n';
        KeepWithinBudget(start);
    }
    void Report(const Finding&) override {}

    // Findings at offsets where no chunk stood (bytes after the form, a file that is
    // not RIFF), at the end; or the line that says the output was cut.
    void Rest() {
        for (; next_ < findings_.size(); ++next_) FindingLine(findings_[next_], 0);
        if (budget_.Exhausted()) text_ += tooLargeLine_;
        Flush();
    }

    bool Cut() const { return budget_.Exhausted(); }
    Finding TooLarge() const { return budget_.TooLarge(); }

private:
    // The line from `start` stays when it fits with room for the last line.
    void KeepWithinBudget(std::size_t start) {
        if (!budget_.Take(text_.size() - start, tooLargeLine_.size())) text_.resize(start);
    }

    void Line(const Chunk& chunk) {
        // Findings before this chunk's offset concern bytes no chunk holds.
        while (next_ < findings_.size() && findings_[next_].offset < chunk.offset) {
            FindingLine(findings_[next_++], chunk.depth);
        }
        if (budget_.Exhausted()) return;
        std::size_t start = text_.size();
        AppendIndent(text_, chunk.depth);
        text_ += ChunkIdText(chunk.id);
        if (chunk.type) text_ += " '" + ChunkIdText(*chunk.type) + "'";
        text_ += " at " + Hex(chunk.offset) + " (" + GroupedNumber(chunk.offset) + "): " +
                 ByteCount(chunk.size);
        if (chunk.storedSize != chunk.size) text_ += " (stored " + GroupedNumber(chunk.storedSize) + ")";
        text_ += PaddingText(chunk.padding);
        text_ += FieldsText(chunk.fields);
        text_ += '\n';
        KeepWithinBudget(start);
        while (next_ < findings_.size() && findings_[next_].offset == chunk.offset) {
            FindingLine(findings_[next_++], chunk.depth + 1);
        }
        if (text_.size() >= FlushSize) Flush();
    }

    void FindingLine(const Finding& finding, int depth) {
        if (budget_.Exhausted()) return;
        std::size_t start = text_.size();
        text_ += FindingText(finding, depth);
        KeepWithinBudget(start);
    }

    std::string FindingText(const Finding& finding, int depth) const {
        std::string text;
        AppendIndent(text, depth);
        if (colour_) text += SeverityColour(finding.severity);
        text += SeverityName(finding.severity);
        if (colour_) text += "\x1B[0m";
        return text + ": " + SafeText(finding.code) + ": " + SafeText(finding.message) + '\n';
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
    std::string text_;
};

} // namespace

std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, bool colour) {
    return WriteTree(source, out, colour, OutputLimit(source.Length()));
}

std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, bool colour, std::uint64_t limit) {
    std::vector<Finding> findings = CollectFindings(source);
    TreePrinter printer(findings, out, colour, limit);
    WalkStructure(source, printer);
    printer.Rest();
    if (printer.Cut()) findings.push_back(printer.TooLarge());
    return findings;
}

} // namespace marlith::structure
