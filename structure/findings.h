// Findings gathered whole, for the views that show them apart from the chunks.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "structure/output.h"
#include "structure/walk.h"

namespace marlith::structure {

// Keeps the findings and ignores the chunks.
class FindingCollector : public Visitor {
public:
    void Enter(const Chunk&) override {}
    void Leaf(const Chunk&) override {}
    void Leave(const Chunk&) override {}
    void Report(const Finding& finding) override { findings.push_back(finding); }

    std::vector<Finding> findings;
};

// Orders findings by offset, keeping the walk's order among equal offsets.
void SortByOffset(std::vector<Finding>& findings);

// Every finding of the file, ordered by offset (the walk's order among equal offsets).
std::vector<Finding> CollectFindings(ByteSource& source);

// The finding of a file that could not be opened or read, at offset 0.
Finding CannotOpen(std::string_view whyNot);
// The same for a directory that could not be read.
Finding CannotReadDirectory(std::string_view whyNot);

// The findings by severity, with those not listed that notes stand for: an error past
// the first 100 of its code in a container counts as much as one listed.
FindingCounts CountFindings(std::span<const Finding> findings);

} // namespace marlith::structure
