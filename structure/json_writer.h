// The structure of one file as one line of JSON, written as the walk goes: nothing of
// the tree is held, only the findings, which come last in the object.
//   {"format": 1, "path": ..., "length": N, "root": CHUNK or null, "findings": [...]}
// ("pathBytes" after "path" when the path is not valid UTF-8).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "structure/output.h"
#include "structure/walk.h"

namespace marlith::structure {

// The version of the JSON format, written as "format"; it changes when a key changes
// meaning or goes away, not when one is added.
constexpr int JsonFormatVersion = 1;

// Past `limit` bytes (OutputLimit of the file's length) the chunks stop at a whole
// chunk, what is open is closed, and the findings end with "output-too-large".
class JsonWriter : public Visitor {
public:
    JsonWriter(TextSink out, std::uint64_t limit);
    ~JsonWriter() override;

    // Opens the file's object; `length` is left out for a file that could not be read.
    void Begin(std::string_view path, std::optional<std::uint64_t> length);
    void Enter(const Chunk& container) override;
    // A leaf's head is written before its decoder runs, and its fields as they come.
    FieldSink* LeafFieldSink(const Chunk& chunk) override;
    void Leaf(const Chunk& chunk) override;
    void Leave(const Chunk& container) override;
    void Report(const Finding& finding) override;
    // Writes the findings, closes the object and ends the line; "output-too-large" is
    // among Findings() when the output was cut.
    void End();

    const std::vector<Finding>& Findings() const { return findings_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Finding> findings_;
};

// A finding as the object "findings" holds: {"offset", "severity", "code", "message"}.
std::string FindingJson(const Finding& finding);

// The whole object of a file (Begin, walk, End); the findings' counts.
FindingCounts WriteFileJson(ByteSource& source, std::string_view path, const TextSink& out);
// The object of a file that could not be opened: its one finding, "cannot-open".
FindingCounts WriteUnopenedJson(std::string_view path, const Finding& cannotOpen, const TextSink& out);

} // namespace marlith::structure
