/*
 * Decides whether a repair still leaves a failure behind. WhyNotPlayable reads the bytes the plan
 * would write through PlannedOut and walks the WAVE form's top-level chunks by their sizes up to
 * the first data chunk. It reports a missing first fmt, or one FormatUnusable rejects, together
 * with what --like GOOD would do about it; ReadDs64 supplies wide sizes for RF64 chunks along the
 * way. ErrorsLeft runs the full findings collection on an input left as it is and sums up its
 * errors.
 */
#include "repair/unmended.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "core/little_endian.h"
#include "repair/planned_out.h"
#include "structure/fields/decoders.h"
#include "structure/fields/ds64.h"
#include "structure/findings.h"
#include "structure/text.h"

namespace marlith::repair {

namespace {

using layouts::riff::ChunkHeaderSize;
using layouts::riff::Ds64EntrySize;
using layouts::riff::Ds64FixedSize;
using layouts::riff::NoSize32;
using structure::ByteCount;
using structure::GroupedNumber;

// The form's id, size and type, after which the first child chunk starts.
constexpr std::uint64_t FormHeaderSize = ChunkHeaderSize + layouts::riff::TypeSize;
using layouts::wave::BlockAlignOffset;
using layouts::wave::ChannelsOffset;

constexpr std::string_view FormatWithLike = "--like GOOD takes the fmt of a good file of the same recorder";
constexpr std::string_view DataWithLike =
    "if IN holds audio after its header, --like GOOD frames it with the header of a good file of the same recorder";

// OUT's ds64, first in an RF64 or BW64 form, for the chunks whose size its table
// gives. A table is read up to as many entries as the walk reads of one that no
// chunks follow.
std::optional<structure::Ds64> ReadDs64(PlannedOut& out) {
    std::array<std::uint8_t, ChunkHeaderSize> header{};
    out.Read(FormHeaderSize, header);
    // A damaged or huge ds64 size cannot make this read more than the fixed fields plus
    // MaxListedRecords table entries.
    std::uint64_t size = std::min<std::uint64_t>(LittleU32(header.data() + 4),
                                                 Ds64FixedSize + structure::MaxListedRecords * Ds64EntrySize);
    // The copy starts at offset 0, so ds64 sits at structure::Ds64Offset in memory just as it
    // would in the file, and ParseDs64 reads OUT's bytes rather than IN's.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(FormHeaderSize + ChunkHeaderSize + size));
    out.Read(0, bytes);
    structure::ByteSource source = structure::ByteSource::FromMemory(bytes);
    return structure::ParseDs64(source, structure::Ds64Offset);
}

// Why the fmt chunk at `at` cannot frame audio, or nothing.
std::optional<std::string> FormatUnusable(PlannedOut& out, std::uint64_t at, std::uint64_t size) {
    // A fmt shorter than its fixed fields cannot be read for channels, rate or block align at all.
    if (size < layouts::wave::WaveFormatSize) {
        return "the repaired file's fmt holds " + ByteCount(size) + ", less than the " + GroupedNumber(layouts::wave::WaveFormatSize) +
               " of its fixed fields";
    }
    std::array<std::uint8_t, layouts::wave::WaveFormatSize> fields{};
    out.Read(at + ChunkHeaderSize, fields);
    std::uint16_t channels = LittleU16(fields.data() + ChannelsOffset);
    std::uint32_t rate = LittleU32(fields.data() + layouts::wave::SampleRateOffset);
    std::uint16_t blockAlign = LittleU16(fields.data() + BlockAlignOffset);
    // Only these three fields are checked; any other value in the fmt passes.
    if (channels != 0 && rate != 0 && blockAlign != 0) return std::nullopt;
    return "the repaired file's fmt has nChannels " + GroupedNumber(channels) + ", nSamplesPerSec " + GroupedNumber(rate) +
           ", nBlockAlign " + GroupedNumber(blockAlign) + ": none may be 0";
}

} // namespace

std::optional<NotPlayable> WhyNotPlayable(const Plan& plan, structure::ByteSource& in) {
    PlannedOut out(plan, in);
    std::array<std::uint8_t, FormHeaderSize> form{};
    out.Read(0, form);
    // Too short a result, or a form type other than WAVE, gives nothing, since only WAVE is judged
    // for playability.
    if (out.Length() < FormHeaderSize || IdAt(form.data() + ChunkHeaderSize) != FourCC("WAVE")) return std::nullopt;
    bool rf64 = IdAt(form.data()) != FourCC("RIFF");
    // RIFF ends at the smaller of OUT's length and 8 plus its 32-bit size, so a form size of 100
    // ends the walk at 108; RF64's 32-bit size is not trusted and the walk runs to OUT's end.
    std::uint64_t end = rf64 ? out.Length() : std::min<std::uint64_t>(out.Length(), ChunkHeaderSize + LittleU32(form.data() + 4));
    std::optional<structure::Ds64> ds64;
    // Readers take the first fmt, and want it before data.
    bool hasFormat = false;
    std::optional<std::string> unusable;
    // The walk stops once fewer bytes than a chunk header remain before the end.
    for (std::uint64_t at = FormHeaderSize; at < end && end - at >= ChunkHeaderSize;) {
        std::array<std::uint8_t, ChunkHeaderSize> header{};
        out.Read(at, header);
        FourCC id = IdAt(header.data());
        std::uint64_t size = LittleU32(header.data() + 4);
        // The first data ends the walk: what matters is only the fmt that comes before it.
        if (id == FourCC("data")) {
            if (!hasFormat) {
                return NotPlayable{"the repaired file would have no fmt chunk before its data: nothing says how to play it",
                                   std::string(FormatWithLike)};
            }
            if (unusable) return NotPlayable{*unusable, std::string(FormatWithLike)};
            return std::nullopt;
        }
        // Only the first fmt is judged, because readers take the first; a later good one does not
        // help.
        if (id == FourCC("fmt ") && !hasFormat) {
            hasFormat = true;
            unusable = FormatUnusable(out, at, size);
        }
        if (rf64 && size == NoSize32) {
            // ds64 is read once, on the first RF64 chunk whose 32-bit size is 0xFFFFFFFF.
            if (!ds64) ds64 = ReadDs64(out);
            std::optional<std::uint64_t> wide = ds64 ? ds64->SizeOf(id) : std::nullopt;
            // With no table entry the chunk is taken to run to the form's end, so no data follows
            // and the end-of-walk reasons below apply.
            if (!wide) break; // read as running to the end of the form
            size = *wide;
        }
        // An odd size skips one pad byte: a chunk of size 5 at offset 12 puts the next header at
        // 12 + 8 + 5 + 1 = 26.
        at += ChunkHeaderSize + size + size % 2;
    }
    // The walk ended without meeting data.
    if (!hasFormat) {
        return NotPlayable{"the repaired file would have neither a fmt nor a data chunk: nothing makes a WAVE file of it",
                           std::string(DataWithLike)};
    }
    if (unusable) return NotPlayable{*unusable + ", and it would have no data chunk", std::string(DataWithLike)};
    return NotPlayable{"the repaired file would have no data chunk: there is no audio", std::string(DataWithLike)};
}

std::optional<std::string> ErrorsLeft(structure::ByteSource& in) {
    std::vector<structure::Finding> findings = structure::CollectFindings(in);
    structure::FindingCounts counts = structure::CountFindings(findings);
    if (counts.errors == 0) return std::nullopt;
    // One error reads "an error"; three read "3 errors".
    std::string text = counts.errors == 1 ? "an error" : GroupedNumber(counts.errors) + " errors";
    text = "it has " + text + " that marlith-repair does not mend";
    auto first = std::find_if(findings.begin(), findings.end(),
                              [](const structure::Finding& finding) { return finding.severity == structure::Severity::Error; });
    // The first error is the first in the order CollectFindings returns; "the first" is added only
    // when there are more than one.
    if (first != findings.end()) {
        text += " (" + std::string(counts.errors == 1 ? "" : "the first ") + GroupedNumber(first->offset) + ": " +
                first->code + ": " + first->message + ")";
    }
    return text;
}

} // namespace marlith::repair
