/*
 * Decodes a wave format chunk into report lines. ShowFormat reads the fixed fields in file order
 * and prints each one. It then reads one tail: the extensible layout when the tag is -2, or a byte
 * list of extra parameters when the chunk is larger than WaveFormatExSize. Every read advances the
 * shared file position, so the order of reads must match the chunk's layout.
 */
#include "report/decoders/wave/wave_chunks.h"

#include <array>
#include <limits>
#include <string_view>

#include "core/layouts/wave.h"
#include "core/text/hex.h"
#include "report/guid_line.h"

namespace marlith {

namespace {

using layouts::wave::WaveFormatExSize;
using layouts::wave::WaveFormatSize;

// The one tag whose tail is read as the extensible layout rather than as a parameter list.
constexpr std::int16_t ExtensibleTag = -2;

// The extension's own size field, which says nothing its fixed layout doesn't.
constexpr std::int64_t ExtensionSizeField = WaveFormatExSize - WaveFormatSize;

// A declared parameter count above this is not trusted; the chunk size decides.
constexpr unsigned MaxDeclaredParameters = 100;

struct TagName {
    std::int16_t tag;
    std::string_view name;
};

// FormatTagName searches this table in order; a tag missing from it gets the proprietary text with
// its hexadecimal value.
constexpr TagName TagNames[] = {
    {0, "Unknown format"},
    {1, "PCM format"},
    {2, "Microsoft ADPCM format"},
    {3, "Floating point format"},
    {6, "A-LAW format"},
    {7, "\xB5-LAW format"}, // the report's 8-bit micro sign
    {17, "Intel IMA/DVI PCM format"},
    {32, "Yamaha ADPCM format"},
    {49, "GSM610 format"},
    {80, "MPEG format"},
    {512, "Creative labs ADPCM format"},
    {-2, "Extensible (multi-channel) format"},
    {-1, "Unregistered format"},
};

// Speaker positions of the channel mask, lowest bit first; higher bits have no name.
constexpr std::array<std::string_view, 18> SpeakerNames = {
    "Front left",       "Front right",       "Front centre",      "Subwoofer",
    "Back left",        "Back right",        "Front centre left", "Front centre right",
    "Back centre",      "Side left",         "Side right",        "Top centre",
    "Top front left",   "Top front centre",  "Top front right",   "Top back left",
    "Top back centre",  "top back right",
};

// Expects the read position just past the 16 fixed bytes. It skips the extension size, then reads
// the int16 valid-bits field, the int32 mask and the 16-byte GUID, in that order.
void ShowExtensible(WalkContext& ctx, std::int16_t bitsPerSample) {
    ctx.file.Skip(ExtensionSizeField);
    std::int16_t validBits = ctx.file.ReadInt16();
    // A zero or negative value shows no line at all.
    if (validBits > 0) {
        // With no bit depth the field counts samples per block instead.
        AppendLine(ctx.report, validBits,
                   bitsPerSample == 0 ? " samples per block" : " active bits per sample");
    }
    ChannelMaskLines(ctx.report, ctx.file.ReadInt32());
    GuidLine(ctx);
}

void ShowParameters(WalkContext& ctx, std::int32_t size) {
    Indent(ctx.report);
    Append(ctx.report, "Additional parameters: ");
    std::int16_t declared = ctx.file.ReadInt16();
    std::int64_t count = declared;
    // The count is compared as unsigned, so a negative count such as -1 reads as 65535. Like any
    // count above 100, it then falls back to the chunk size.
    if (static_cast<std::uint16_t>(declared) > MaxDeclaredParameters) {
        count = static_cast<std::int64_t>(size) - static_cast<std::int64_t>(WaveFormatExSize);
        // A count derived from the size must still fit in 16 bits, or the walk faults.
        if (count > std::numeric_limits<std::int16_t>::max()) throw WalkFault{};
    }
    std::string values;
    // The loop stops early at the end of the file, so the list may be shorter than the count.
    for (std::int64_t i = 0; i < count && !ctx.file.AtEnd(); ++i) {
        values += std::to_string(ctx.file.ReadByte());
        values += ',';
    }
    // Nothing to list is a fault, not an empty line.
    if (values.empty()) throw WalkFault{};
    // Drops the trailing comma: values 3, 0 and 7 become "3,0,7".
    values.pop_back();
    Append(ctx.report, values, NewLine);
}

} // namespace

std::string FormatTagName(std::int16_t tag) {
    for (const TagName& known : TagNames) {
        if (known.tag == tag) return std::string(known.name);
    }
    // The tag's bits are taken as unsigned, so -3 is written as the hexadecimal of 65533.
    return "Proprietory format " + UpperHexNumber(static_cast<std::uint16_t>(tag)) + "h";
}

void ChannelMaskLines(Report& report, std::int32_t mask) {
    // A zero or negative mask, which includes any mask with bit 31 set, prints neither the heading
    // nor any channels.
    if (mask > 0) AppendLine(report, "Channel assignments:");
    std::int32_t remaining = mask;
    int channel = 1;
    // Only set bits are numbered: mask 0x24 gives "1. Front centre" and "2. Back right". Bits 18
    // and up are never listed.
    for (std::size_t bit = 0; remaining > 0 && bit < SpeakerNames.size(); ++bit) {
        std::int32_t bitValue = std::int32_t{1} << bit;
        if (remaining & bitValue) {
            AppendLine(report, "        ", channel, ". ", SpeakerNames[bit]);
            remaining -= bitValue;
            ++channel;
        }
    }
}

void ShowFormat(WalkContext& ctx, std::int32_t size) {
    RiffFile& file = ctx.file;
    std::int16_t tag = file.ReadInt16();
    std::int16_t channels = file.ReadInt16();
    std::int32_t framesPerSecond = file.ReadInt32();
    std::int32_t bytesPerSecond = file.ReadInt32();
    std::int16_t bytesPerFrame = file.ReadInt16();
    std::int16_t bitsPerSample = file.ReadInt16();

    Report& report = ctx.report;
    AppendLine(report, FormatTagName(tag));
    AppendLine(report, channels, " channel");
    AppendLine(report, framesPerSecond, " frames per sec");
    AppendLine(report, bytesPerSecond, " bytes per sec");
    AppendLine(report, bytesPerFrame, " bytes per frame");
    AppendLine(report, bitsPerSample, " bits per sample");

    // The extensible tail is read whatever the chunk size says.
    if (tag == ExtensibleTag) {
        ShowExtensible(ctx, bitsPerSample);
    } else if (size > static_cast<std::int64_t>(WaveFormatExSize)) {
        // Chunks up to WAVEFORMATEX's size hold the common part and an empty extension size.
        ShowParameters(ctx, size);
    }
}

} // namespace marlith
