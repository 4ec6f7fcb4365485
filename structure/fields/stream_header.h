// The compressed streams of WAVE data whose frames say their own rate and channels:
// MPEG audio (WAVE_FORMAT_MPEG, WAVE_FORMAT_MPEGLAYER3) and AC-3. Readers (ffmpeg,
// libsndfile) decode them by their frames' headers, whatever fmt says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "structure/fields/form_state.h"

namespace marlith::structure {

// What the header of a frame says of the stream.
struct StreamHeader {
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;
};

// The header at the start of `bytes`, where they start an MPEG audio frame: the sync
// bits, then a version, layer, bit rate and sample rate none of which is reserved.
std::optional<StreamHeader> ReadMpegFrameHeader(std::span<const std::uint8_t, 7> bytes);
// The same for an AC-3 sync frame: its sync word, a sample rate that is not reserved,
// and a bit stream of AC-3's own (not E-AC-3's); the channels with the LFE.
std::optional<StreamHeader> ReadAc3FrameHeader(std::span<const std::uint8_t, 7> bytes);

// For the formats above, fmt's rate and channels against those of the frame that
// `data` starts with, reported at fmt where they differ; nothing for other formats.
void CheckStreamHeader(DecodeContext& ctx, const Chunk& data, const WaveFormat& format);

} // namespace marlith::structure
