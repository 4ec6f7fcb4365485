// A chunk's decoded fields as the tree shows them to people: each field on a line of its
// own under the chunk, names in a column, every value in sight. Times read as
// h:mm:ss.mmm, channel masks as speaker names, long texts line by line and wrapped,
// lists one item a line (the first 20 unless `full`), and for audio where it starts
// and ends in the file.
//       audio starts  0x2FA (762)
//       frames        24,000
//       duration      0:00:00.500 (0.5 s)
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "structure/decimal_text.h"
#include "structure/field_sink.h"
#include "structure/model.h"
#include "structure/tree_layout.h"
#include "structure/tree_lines.h"

namespace marlith::structure {

// The items of a list shown unless every one is asked for.
constexpr std::size_t FoldedListItems = 20;

struct TreeFieldContext {
    bool full = false;                       // every item of long lists
    std::optional<std::uint32_t> sampleRate; // of the form's first decoded fmt
};

// An offset as the tree writes it: "0x2FA (762)".
std::string OffsetText(std::uint64_t offset);
// The same at `at` (room for MaxOffsetChars); returns its end.
constexpr std::size_t MaxOffsetChars = 2 + 16 + 2 + MaxGroupedDigits + 1;
char* OffsetChars(char* at, std::uint64_t offset);

class FieldLines;

// Writes chunks' fields as lines into one block, its room for lines kept from chunk to
// chunk, so that a file of a million decoded chunks costs no allocation per chunk.
class FieldLineWriter {
public:
    FieldLineWriter(TreeFieldContext context, TreeLineBlock& out);
    ~FieldLineWriter();
    FieldLineWriter(const FieldLineWriter&) = delete;
    FieldLineWriter& operator=(const FieldLineWriter&) = delete;

    // The lines of `chunk`'s fields, at `depth` (two levels under the chunk's own
    // line); `audio`: the chunk's body is sound, whose first and one-past-last offsets
    // come first. False once the block takes no more lines.
    bool Write(const Chunk& chunk, bool audio, int depth);

    // Where a leaf's decoder puts its fields, for WriteLeaf to lay out as they came,
    // no field list made; `audio` as for Write. Null for a chunk some of whose fields
    // are shown with each other or with the rate: Write takes those from chunk.fields.
    FieldSink* StartLeaf(const Chunk& chunk, bool audio);
    // The lines of the fields put in StartLeaf's sink, at `depth`.
    bool WriteLeaf(int depth);

    // The form's sample rate, found after the writer was made.
    void SetSampleRate(std::uint32_t rate);
    // A field that reads better with the sample rate was written without one.
    bool RateMissed() const;

private:
    std::unique_ptr<FieldLines> lines_;
};

} // namespace marlith::structure
