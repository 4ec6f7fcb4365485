// "phdr" and "shdr": the tables of preset and sample headers, fixed-size records of
// which the last only closes the table and is not listed.
#include "report/decoders/soundfont/soundfont_chunks.h"

#include <array>
#include <string_view>

#include "core/layouts/soundfont.h"

namespace marlith {

namespace {

using layouts::soundfont::NameSize;
using layouts::soundfont::PresetHeaderSize;
using layouts::soundfont::SampleHeaderSize;
using layouts::soundfont::SampleLinkOffset;

// What follows the name in a preset record, not shown: preset, bank, bag index,
// library, genre and morphology.
constexpr std::int64_t PresetFieldsAfterName = PresetHeaderSize - NameSize;
// Sample link and sample type, the two 16-bit fields that end a sample record.
constexpr std::int64_t SampleFieldsAfterTuning = SampleHeaderSize - SampleLinkOffset;

using NameBytes = std::array<char, NameSize>;

// Reads a 20-byte name. Control bytes (a zero among them) become spaces rather than
// ending the name, so text behind a zero byte still shows; trailing spaces go.
std::string_view ReadName(WalkContext& ctx, NameBytes& name) {
    std::array<std::uint8_t, NameSize> bytes;
    ctx.file.ReadBytes(bytes);
    std::size_t length = 0;
    for (std::size_t i = 0; i < NameSize; ++i) {
        name[i] = bytes[i] < 32 ? ' ' : static_cast<char>(bytes[i]);
        if (name[i] != ' ') length = i + 1;
    }
    return {name.data(), length};
}

// The records listed: all but the closing one. Zero or less lists nothing.
std::int64_t ListedRecords(std::int32_t size, std::int64_t recordSize) {
    return size / recordSize - 1;
}

void ShowSampleHeader(WalkContext& ctx, std::int64_t number) {
    NameBytes nameBytes;
    std::string_view name = ReadName(ctx, nameBytes);
    AppendLine(ctx.report, number, ".  ", name);
    AppendLine(ctx.report, "        start ", ctx.file.ReadInt32());
    AppendLine(ctx.report, "        end ", ctx.file.ReadInt32());
    AppendLine(ctx.report, "        loop start ", ctx.file.ReadInt32());
    AppendLine(ctx.report, "        loop end ", ctx.file.ReadInt32());
    AppendLine(ctx.report, "        sample rate ", ctx.file.ReadInt32(), "Hz");
    AppendLine(ctx.report, "        MIDI root note ", ctx.file.ReadByte());
    AppendLine(ctx.report, "        fine tune ", SignedByte(ctx.file.ReadByte()), " cents");
    ctx.file.Skip(SampleFieldsAfterTuning);
}

} // namespace

// The record loops stop at the end of the file: a damaged size can promise tens of
// millions of records that would all read as zeros.
void ShowPresetHeaders(WalkContext& ctx, std::int32_t size) {
    std::int64_t records = ListedRecords(size, PresetHeaderSize);
    for (std::int64_t number = 1; number <= records && !ctx.file.AtEnd(); ++number) {
        NameBytes nameBytes;
        std::string_view name = ReadName(ctx, nameBytes);
        ctx.file.Skip(PresetFieldsAfterName);
        AppendLine(ctx.report, number, ".  ", name);
    }
}

void ShowSampleHeaders(WalkContext& ctx, std::int32_t size) {
    std::int64_t records = ListedRecords(size, SampleHeaderSize);
    for (std::int64_t number = 1; number <= records && !ctx.file.AtEnd(); ++number) {
        ShowSampleHeader(ctx, number);
    }
}

} // namespace marlith
