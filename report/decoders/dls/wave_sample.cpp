// "wsmp": how a DLS sample is played: root note, tuning, gain, flags and loops.
#include "report/decoders/dls/dls_chunks.h"

#include <cstdlib>
#include <string>

#include "core/layouts/dls.h"

namespace marlith {

namespace {

using layouts::dls::WaveSampleHeaderSize;

constexpr std::uint32_t NoTruncationFlag = 1;
constexpr std::uint32_t NoCompressionFlag = 2;
constexpr std::int32_t ForwardLoop = 0;

// The attenuation field counts tenths of a decibel; writing it divided by ten in
// integers gives the exact decimal, no float rounding: -5 is "-0.5", 30 is "3".
std::string GainText(std::int32_t attenuation) {
    std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(attenuation));
    std::string text = attenuation < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + magnitude % 10);
    }
    return text;
}

void ShowLoop(WalkContext& ctx, std::int64_t number) {
    ctx.file.ReadInt32(); // the record's own size: every loop record takes 16 bytes
    std::int32_t type = ctx.file.ReadInt32();
    std::int32_t start = ctx.file.ReadInt32();
    std::int32_t length = ctx.file.ReadInt32();
    AppendLine(ctx.report, "Loop #", number);
    AppendLine(ctx.report, "        mode ", type, type == ForwardLoop ? " (forward)" : "");
    AppendLine(ctx.report, "        start ", start);
    AppendLine(ctx.report, "        length ", length);
}

} // namespace

void ShowWaveSample(WalkContext& ctx) {
    std::int32_t headerSize = ctx.file.ReadInt32();
    std::int16_t unityNote = ctx.file.ReadInt16();
    AppendLine(ctx.report, "MIDI root note ", unityNote);
    std::int16_t fineTune = ctx.file.ReadInt16();
    AppendLine(ctx.report, "Fine tune ", fineTune);
    std::int32_t attenuation = ctx.file.ReadInt32();
    AppendLine(ctx.report, "Gain ", GainText(attenuation), "dB");
    std::uint32_t options = ctx.file.ReadUInt32();
    if (options & NoTruncationFlag) AppendLine(ctx.report, "No bit truncation");
    if (options & NoCompressionFlag) AppendLine(ctx.report, "No data compression");
    std::int32_t loopCount = ctx.file.ReadInt32();
    ctx.file.Skip(headerSize - static_cast<std::int64_t>(WaveSampleHeaderSize));
    // A damaged count can promise billions of loops: the list ends with the file.
    for (std::int64_t number = 1; number <= loopCount && !ctx.file.AtEnd(); ++number) {
        ShowLoop(ctx, number);
    }
}

} // namespace marlith
