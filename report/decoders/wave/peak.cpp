#include "report/decoders/wave/wave_chunks.h"

#include <cmath>
#include <string>

#include "core/layouts/wave.h"

namespace marlith {

namespace {

using layouts::wave::PeakHeaderSize;
using layouts::wave::PeakPositionSize;

// The header (version, timestamp) counts towards the size, so an entry is only
// shown while more than this is left.
constexpr std::int64_t LastIncompleteRemaining = PeakHeaderSize + PeakPositionSize - 1;

// Decibels relative to full scale, worked out in this order so that values that
// round to a tie at two decimals round the same way everywhere.
std::string LevelText(float peak) {
    if (std::isnan(peak) || peak <= 0) throw WalkFault{};
    double level = 20 * std::log(static_cast<double>(peak)) / std::log(10.0);
    return FormatDecimals(level, 2);
}

} // namespace

void ShowPeak(WalkContext& ctx, std::int32_t size) {
    std::int32_t version = ctx.file.ReadInt32();
    std::int32_t timestamp = ctx.file.ReadInt32();
    AppendLine(ctx.report, "Version ", version, " (Timestamp ", timestamp, "s)");

    std::int64_t remaining = size;
    std::int64_t channel = 1;
    while (remaining > LastIncompleteRemaining && !ctx.file.AtEnd()) {
        float peak = ctx.file.ReadFloat();
        std::int32_t frame = ctx.file.ReadInt32();
        std::string level = LevelText(peak);
        AppendLine(ctx.report, "Channel ", channel, ": ", level, "dB at frame ", frame);
        remaining -= static_cast<std::int64_t>(PeakPositionSize);
        ++channel;
    }
}

} // namespace marlith
