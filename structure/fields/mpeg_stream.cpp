/*
 * Reads the four-byte header of the first MPEG audio frame in a WAVE data chunk and sets its
 * sample rate and channel count against those fmt declares. ReadMpegFrameHeader checks the sync
 * bits, refuses reserved or invalid version, layer, bit rate and rate codes, and maps the rest to
 * numbers. CheckMpegStream reads the bytes just past data's chunk header and hands them to it. It
 * raises a warning only when a frame header is found there and disagrees with fmt, and that
 * warning is placed at fmt's offset.
 */
#include "structure/fields/mpeg_stream.h"

#include <array>
#include <string>

#include "core/layouts/riff.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// Sample rates by the version bits (MPEG 2.5, reserved, MPEG 2, MPEG 1) and the rate
// index (the fourth is reserved).
constexpr std::uint32_t SampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
// Version code 1 is reserved; its row of zeros in SampleRates is never read, because such a header
// is refused first.
constexpr unsigned ReservedVersion = 1;
// Channel mode 3 in the top two bits of the fourth byte is single channel; modes 0 to 2 all count
// as two channels.
constexpr unsigned MonoMode = 3;

std::string StreamText(std::uint32_t rate, std::uint16_t channels) {
    // Only a count of exactly one takes the singular "channel".
    return GroupedNumber(rate) + " Hz and " + GroupedNumber(channels) + (channels == 1 ? " channel" : " channels");
}

} // namespace

std::optional<MpegFrameHeader> ReadMpegFrameHeader(std::span<const std::uint8_t, 4> bytes) {
    // Sync: all eight bits of the first byte and the top three bits of the second must be set.
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
    unsigned version = (bytes[1] >> 3) & 3u;
    unsigned layerBits = (bytes[1] >> 1) & 3u;
    unsigned bitRate = bytes[2] >> 4;
    unsigned rateIndex = (bytes[2] >> 2) & 3u;
    // Layer code 0, bit-rate index 15 and rate index 3 are invalid or reserved, so such bytes are
    // not taken as a frame.
    if (version == ReservedVersion || layerBits == 0 || bitRate == 15 || rateIndex == 3) return std::nullopt;
    MpegFrameHeader header;
    // Layer codes run backwards: code 3 is layer 1 and code 1 is layer 3, hence 4 minus the code.
    header.layer = 4 - static_cast<int>(layerBits);
    // Example: version code 3 (MPEG 1) with rate index 1 gives 48000; version code 0 (MPEG 2.5)
    // with the same index gives 12000.
    header.sampleRate = SampleRates[version][rateIndex];
    header.channels = (bytes[3] >> 6) == MonoMode ? 1 : 2;
    return header;
}

void CheckMpegStream(DecodeContext& ctx, const Chunk& data, const WaveFormat& format) {
    std::array<std::uint8_t, 4> start{};
    // A data body shorter than four bytes, or a short read at the end of the source, ends the
    // check without a report.
    if (data.size < start.size() ||
        ctx.source.ReadAt(data.offset + layouts::riff::ChunkHeaderSize, start) < start.size()) {
        return;
    }
    std::optional<MpegFrameHeader> frame = ReadMpegFrameHeader(start);
    // Bytes that do not start a frame are not an error here, and a frame that agrees with fmt is
    // not one either.
    if (!frame || (frame->sampleRate == format.sampleRate && frame->channels == format.channels)) return;
    ctx.ReportAt(ctx.form.wave.formatOffset, Severity::Warning, "fmt-mpeg-mismatch",
                 "fmt gives " + StreamText(format.sampleRate, format.channels) +
                     ", but the MPEG frame data starts with is of " + StreamText(frame->sampleRate, frame->channels) +
                     ": readers decode the frames as they are, and what goes by fmt (durations, seeking) is wrong");
}

} // namespace marlith::structure
