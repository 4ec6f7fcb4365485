// The differences of two files for people (one line each, silent when there are none)
// and as one JSON object, written as the comparison hands them out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "structure/diff.h"
#include "structure/output.h"
#include "structure/output_budget.h"

namespace marlith::structure {

// The version of --diff's JSON, written as "format"; it changes when a key changes
// meaning or goes away, not when one is added. (Version 1 had no "format" key.)
constexpr int DiffJsonFormatVersion = 2;

// One line per difference, "PATH: what changed", and for each audio chunk compared
// whether its bytes are identical (or why it was not compared); nothing at all when
// nothing differs. Past `limit` bytes (OutputLimit of the two files' lengths together)
// the lines stop and End writes an "error: output-too-large: ..." line.
class DiffTextWriter : public DiffSink {
public:
    DiffTextWriter(TextSink out, std::uint64_t limit);

    void Add(const Difference& difference) override;
    void Add(const AudioComparison& audio) override;
    bool Full() const override { return budget_.Exhausted(); }
    void End();

private:
    void Line(const std::string& text);

    TextSink out_;
    OutputBudget budget_;
    std::string tooLargeLine_;
    bool differed_ = false;
    // Audio lines before the first difference: written once one comes.
    std::vector<std::string> waiting_;
    std::uint64_t waitingBytes_ = 0;
};

// {"format": 2, "before": A, "after": B, "differences": [...], "audio": [...],
//  "identical": bool} and a line end; past `limit` bytes the arrays end early and
// "findings" follows, holding the "output-too-large" finding.
class DiffJsonWriter : public DiffSink {
public:
    // Writes the head of the object.
    DiffJsonWriter(TextSink out, std::uint64_t limit, std::string_view before, std::string_view after);

    void Add(const Difference& difference) override;
    void Add(const AudioComparison& audio) override;
    bool Full() const override { return budget_.Exhausted(); }
    void End(bool identical);

private:
    bool Take(const std::string& element);

    TextSink out_;
    OutputBudget budget_;
    std::string tooLargeJson_;
    bool firstDifference_ = true;
    std::string audio_; // the audio array's elements, written after the differences
};

} // namespace marlith::structure
