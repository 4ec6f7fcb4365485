// "phdr" and "shdr": the tables of preset and sample headers, fixed-size records of
// which the last only closes the table and is not listed.
#include "report/decoders/soundfont/soundfont_chunks.h"

#include <array>
#include <string_view>

namespace marlith {

namespace {

constexpr std::int64_t PresetRecordSize = 38;
constexpr std::int64_t SampleRecordSize = 46;
constexpr std::size_t NameLength = 20;
// What follows the name in a preset record: bank, program and bag index, not shown.
constexpr std::int64_t PresetFieldsAfterName = PresetRecordSize - NameLength;
// Sample link and sample type, the two 16-bit fields that end a sample record.
constexpr std::int64_t SampleFieldsAfterTuning = 4;

using NameBytes = std::array<char, NameLength>;

// Reads a 20-byte name. Control bytes (a zero among them) become spaces rather than
// ending the name, so text behind a zero byte still shows; trailing spaces go.
std::string_view ReadName(WalkContext& ctx, NameBytes& name) {
    std::array<std::uint8_t, NameLength> bytes;
    ctx.file.ReadBytes(bytes);
    std::size_t length = 0;
    for (std::size_t i = 0; i < NameLength; ++i) {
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
    std::int64_t records = ListedRecords(size, PresetRecordSize);
    for (std::int64_t number = 1; number <= records && !ctx.file.AtEnd(); ++number) {
        NameBytes nameBytes;
        std::string_view name = ReadName(ctx, nameBytes);
        ctx.file.Skip(PresetFieldsAfterName);
        AppendLine(ctx.report, number, ".  ", name);
    }
}

void ShowSampleHeaders(WalkContext& ctx, std::int32_t size) {
    std::int64_t records = ListedRecords(size, SampleRecordSize);
    for (std::int64_t number = 1; number <= records && !ctx.file.AtEnd(); ++number) {
        ShowSampleHeader(ctx, number);
    }
}

} // namespace marlith
