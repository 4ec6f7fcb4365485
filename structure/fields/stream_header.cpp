/*
 * Checks that the first frame of MPEG audio or AC-3 data agrees with fmt's sample rate and channel
 * count. CheckStreamHeader picks a reader by fmt's tag and reads seven bytes past data's chunk
 * header, skipping data shorter than that or a short read. Each reader returns nullopt unless the
 * sync bits match and no reserved value appears, so only a plausible frame can raise the warning.
 * A mismatch is reported at fmt's offset, where the differing fields live.
 */
#include "structure/fields/stream_header.h"

#include <array>
#include <string>

#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// MPEG: sample rates by the version bits (MPEG 2.5, reserved, MPEG 2, MPEG 1) and the
// rate index (the fourth is reserved).
constexpr std::uint32_t MpegSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
constexpr unsigned MpegReservedVersion = 1;
constexpr unsigned MpegMonoMode = 3;

// AC-3: sample rates by fscod, and the full-bandwidth channels of each acmod.
constexpr std::uint32_t Ac3SampleRates[3] = {48000, 44100, 32000};
constexpr std::uint16_t Ac3Channels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
constexpr unsigned Ac3LatestBitStream = 8; // bsid of AC-3 and its annexes; E-AC-3's is 16

std::string StreamText(std::uint32_t rate, std::uint16_t channels) {
    return GroupedNumber(rate) + " Hz and " + GroupedNumber(channels) + (channels == 1 ? " channel" : " channels");
}

} // namespace

std::optional<StreamHeader> ReadMpegFrameHeader(std::span<const std::uint8_t, 7> bytes) {
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
    unsigned version = (bytes[1] >> 3) & 3u;
    unsigned layer = (bytes[1] >> 1) & 3u;
    unsigned bitRate = bytes[2] >> 4;
    unsigned rateIndex = (bytes[2] >> 2) & 3u;
    if (version == MpegReservedVersion || layer == 0 || bitRate == 15 || rateIndex == 3) return std::nullopt;
    // The channel mode is the top two bits of the fourth byte; only mode 3 is mono, every other
    // mode counts as two channels.
    std::uint16_t channels = (bytes[3] >> 6) == MpegMonoMode ? 1 : 2;
    // Row by version, column by rate index: version 3 with rateIndex 1 gives 48000; row 1 is never
    // reached, since version 1 returned above.
    return StreamHeader{MpegSampleRates[version][rateIndex], channels};
}

std::optional<StreamHeader> ReadAc3FrameHeader(std::span<const std::uint8_t, 7> bytes) {
    if (bytes[0] != 0x0B || bytes[1] != 0x77) return std::nullopt;
    unsigned rateCode = bytes[4] >> 6;
    unsigned bitStream = bytes[5] >> 3;
    if (rateCode == 3 || bitStream > Ac3LatestBitStream) return std::nullopt;
    // After acmod's three bits come the mix levels its channels have, then lfeon: all
    // in the seventh byte.
    unsigned mode = bytes[6] >> 5;
    // Counts bits used from the top of the seventh byte, so lfeon sits at bit 7 - before.
    unsigned before = 3;
    if ((mode & 1u) != 0 && mode != 1) before += 2; // cmixlev
    if ((mode & 4u) != 0) before += 2;              // surmixlev
    if (mode == 2) before += 2;                     // dsurmod
    // For acmod 7, cmixlev and surmixlev make before 7, so lfeon is bit 0; for acmod 2, dsurmod
    // makes before 5, a shift of 2.
    unsigned lfe = (bytes[6] >> (7 - before)) & 1u;
    // For acmod 7 with lfeon set, 5 + 1 gives 6 channels.
    return StreamHeader{Ac3SampleRates[rateCode], static_cast<std::uint16_t>(Ac3Channels[mode] + lfe)};
}

void CheckStreamHeader(DecodeContext& ctx, const Chunk& data, const WaveFormat& format) {
    bool mpeg = format.formatTag == layouts::wave::FormatMpeg || format.formatTag == layouts::wave::FormatMpegLayer3;
    if (!mpeg && format.formatTag != layouts::wave::FormatAc3) return;
    std::array<std::uint8_t, 7> start{};
    if (data.size < start.size() ||
        ctx.source.ReadAt(data.offset + layouts::riff::ChunkHeaderSize, start) < start.size()) {
        return;
    }
    std::optional<StreamHeader> frame = mpeg ? ReadMpegFrameHeader(start) : ReadAc3FrameHeader(start);
    // No report when no frame was recognised or both fields match.
    if (!frame || (frame->sampleRate == format.sampleRate && frame->channels == format.channels)) return;
    ctx.ReportAt(ctx.form.wave.formatOffset, Severity::Warning, "fmt-stream-mismatch",
                 "fmt gives " + StreamText(format.sampleRate, format.channels) + ", but the " +
                     (mpeg ? "MPEG" : "AC-3") + " frame data starts with is of " +
                     StreamText(frame->sampleRate, frame->channels) +
                     ": readers decode the frames as they are, and what goes by fmt (durations, seeking) is wrong");
}

} // namespace marlith::structure
