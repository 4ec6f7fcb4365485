// The differences between two files' structures. Siblings are lined up by the longest
// common subsequence of their IDs (and list types), as diff(1) lines up lines, so one
// chunk inserted is one chunk added; then come chunks removed or resized, size fields
// changed, changed fields (long texts line by line), bytes that differ in chunks of the
// same size or make no chunk (in a container, after the form), and the audio compared
// where it can be. The differences are handed out as they are
// found, so that nothing but the two trees is held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "structure/byte_source.h"
#include "structure/diff_tree.h"
#include "structure/model.h"

namespace marlith::structure {

// A chunk's path, "RIFF 'WAVE'/LIST 'INFO'/INAM" ("[2]" after the second of a name
// among its siblings), made only when it is written: valid while the difference that
// holds it is handed out.
struct ChunkPath {
    const std::vector<std::string>* parents = nullptr; // the steps from the root down
    std::string_view step;                              // the chunk's own

    std::string Text() const;
};

// A chunk only in the second file, and where it lies in it. A container stands for its
// children, which get no difference of their own.
struct ChunkAdded {
    ChunkPath path;
    std::uint64_t offset = 0; // of its ID in the second file
    std::uint64_t size = 0;   // of its body
};

// A chunk only in the first file, and where it lay in it; a container stands for its
// children too.
struct ChunkRemoved {
    ChunkPath path;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// A chunk whose place is not where the chunks before it put it: bytes that make no
// chunk before it grew or shrank. Chunks that only follow an added, removed or resized
// one are not moved.
struct ChunkMoved {
    ChunkPath path;
    std::uint64_t fromOffset = 0; // in the first file
    std::uint64_t toOffset = 0;   // in the second
};

// A leaf with bodies of different sizes, or a container whose size changed by more
// than its children's did.
struct ChunkResized {
    ChunkPath path;
    std::uint64_t fromSize = 0;
    std::uint64_t toSize = 0;
};

// A size field of different values where the true sizes do not say so: a size the
// walk did not take as stored (a placeholder, a size past the end of the file) in
// either file. A stored size that only follows the true one is resized alone.
struct StoredSizeChanged {
    ChunkPath path;
    std::uint64_t fromSize = 0;
    std::uint64_t toSize = 0;
};

// Where bytes that make no chunk lie.
enum class LoosePlace {
    BeforeChunk,  // before the chunk named, after the chunk (or the type) before it
    ContainerEnd, // after the last chunk of the container named
    AfterForm,    // after the form named, to the end of the file
};

// Bytes that make no chunk, of different counts, or of one count and different bytes.
// Before a chunk only the bytes are compared: a different count has it moved.
struct LooseBytesChanged {
    ChunkPath path;
    LoosePlace place = LoosePlace::AfterForm;
    std::uint64_t fromOffset = 0; // in the first file
    std::uint64_t fromSize = 0;
    std::uint64_t toOffset = 0; // in the second
    std::uint64_t toSize = 0;
    std::optional<std::uint64_t> firstDifference; // one count: the first byte that differs, in the first file
};

// The outermost chunk of one form as RIFF in one file and RF64 or BW64 in the other.
struct FormChanged {
    ChunkPath path;
    FourCC from;
    FourCC to;
};

// An odd-sized chunk's pad byte: present, missing or not zero; or not zero in both
// files, and of different values.
struct PaddingChanged {
    ChunkPath path;
    Padding from = Padding::NotNeeded;
    Padding to = Padding::NotNeeded;
    std::uint8_t fromByte = 0; // the values, when not zero in both
    std::uint8_t toByte = 0;
};

// One file ends inside its form, before the other does: a truncated copy.
struct Truncated {
    ChunkPath path;                 // the form of the truncated file
    bool secondFile = true;         // which file is truncated
    std::uint64_t length = 0;       // its length
    std::uint64_t otherLength = 0;  // the other file's
    std::optional<std::uint64_t> firstDifference; // in the bytes in common; nullopt: identical
    bool audioCompared = true;      // false: the audio bodies were left out of the comparison
};

// A field of a chunk in both files, by its path among the fields ("text",
// "loops[0].dwEnd"), with a different value.
struct FieldChanged {
    ChunkPath path;
    std::string field;
    Value before;
    Value after;
};

// A field, or an item of a list, only in the second file's chunk.
struct FieldAdded {
    ChunkPath path;
    std::string field;
    Value value;
};

// A field, or an item of a list, only in the first file's chunk.
struct FieldRemoved {
    ChunkPath path;
    std::string field;
    Value value;
};

// A line of a long text field (iXML, axml, CodingHistory, INFO texts) in both files,
// changed; line numbers count from 1.
struct LineChanged {
    ChunkPath path;
    std::string field;
    std::uint64_t beforeLine = 0;
    std::uint64_t afterLine = 0;
    std::string before;
    std::string after;
};

// A line only in the second file's text.
struct LineAdded {
    ChunkPath path;
    std::string field;
    std::uint64_t line = 0; // in the second file
    std::string text;
};

// A line only in the first file's text.
struct LineRemoved {
    ChunkPath path;
    std::string field;
    std::uint64_t line = 0; // in the first file
    std::string text;
};

// The field differences of a chunk past the first MaxFieldDifferences, only counted.
struct MoreFieldDifferences {
    ChunkPath path;
    std::uint64_t count = 0;
};

// A chunk of one size in both files whose bodies differ.
struct BytesDiffer {
    ChunkPath path;
    std::uint64_t firstDifference = 0; // from the start of the body
    bool audio = false;
};

using Difference =
    std::variant<ChunkAdded, ChunkRemoved, ChunkMoved, ChunkResized, StoredSizeChanged, LooseBytesChanged, FormChanged,
                 PaddingChanged, Truncated, FieldChanged, FieldAdded, FieldRemoved, LineChanged, LineAdded, LineRemoved,
                 MoreFieldDifferences, BytesDiffer>;

const ChunkPath& PathOf(const Difference& difference);

// Why the audio of two chunks of one size was not compared.
enum class AudioSkipped {
    No,            // compared
    NotAsked,      // --no-audio
    SizeUnknown,   // a size the walk had to guess or cut (a placeholder, a cut file)
    FormatUnknown, // no "fmt " before it
    FormatDiffers, // the two "fmt " chunks differ
};

// An audio chunk ("data", a SoundFont's "smpl") in both files at one size.
struct AudioComparison {
    ChunkPath path;
    AudioSkipped skipped = AudioSkipped::No;
    std::optional<std::uint64_t> firstDifference; // when compared; nullopt: identical
};

// Where the differences go as they are found.
class DiffSink {
public:
    virtual ~DiffSink() = default;
    virtual void Add(const Difference& difference) = 0;
    virtual void Add(const AudioComparison& audio) = 0;
    // The output reached its limit: the comparison may stop.
    virtual bool Full() const = 0;
};

struct DiffOptions {
    bool compareAudio = true; // false: --no-audio
};

// Field differences listed per chunk before they are only counted.
constexpr std::size_t MaxFieldDifferences = 20;

struct DiffInput {
    ByteSource& before;
    const FileTree& beforeTree;
    ByteSource& after;
    const FileTree& afterTree;
};

// Compares the two files, handing each difference to `sink` in the order of the
// trees; true when any was found.
bool DiffFiles(const DiffInput& input, const DiffOptions& options, DiffSink& sink);

// The first byte at which [aOffset, +size) of `a` and [bOffset, +size) of `b` differ,
// compared in bounded buffers; nullopt when they are the same.
std::optional<std::uint64_t> FirstDifference(ByteSource& a, std::uint64_t aOffset, ByteSource& b,
                                             std::uint64_t bOffset, std::uint64_t size);

} // namespace marlith::structure
