// The structure of one file as one line of JSON, written as the walk goes: nothing of
// the tree is held, only the findings, which come last in the object.
//   {"format": 1, "path": ..., "length": N, "root": CHUNK or null, "findings": [...]}
// ("pathBytes" after "path" when the path is not valid UTF-8).
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "structure/output.h"
#include "structure/walk.h"

namespace marlith::structure {

// The version of the JSON format, written as "format"; it changes when a key changes
// meaning or goes away, not when one is added.
constexpr int JsonFormatVersion = 1;

class JsonWriter : public Visitor {
public:
    explicit JsonWriter(TextSink out);
    ~JsonWriter() override;

    // Opens the file's object; `length` is left out for a file that could not be read.
    void Begin(std::string_view path, std::optional<std::uint64_t> length);
    void Enter(const Chunk& container) override;
    void Leaf(const Chunk& chunk) override;
    void Leave(const Chunk& container) override;
    void Report(const Finding& finding) override;
    // Writes the findings, closes the object and ends the line.
    void End();

    const std::vector<Finding>& Findings() const { return findings_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Finding> findings_;
};

// The whole object of a file (Begin, walk, End); the findings' counts.
FindingCounts WriteFileJson(ByteSource& source, std::string_view path, const TextSink& out);
// The object of a file that could not be opened: one "cannot-open" finding.
FindingCounts WriteUnopenedJson(std::string_view path, std::string_view whyNot, const TextSink& out);

} // namespace marlith::structure
