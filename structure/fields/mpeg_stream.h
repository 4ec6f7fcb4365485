// The MPEG audio of WAVE_FORMAT_MPEG and WAVE_FORMAT_MPEGLAYER3 data: readers (ffmpeg,
// libsndfile) decode it by its frames' own headers, whatever fmt says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "structure/fields/form_state.h"

namespace marlith::structure {

// What the header of an MPEG audio frame says of the stream.
struct MpegFrameHeader {
    int layer = 0; // 1, 2 or 3
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;
};

// The header at the start of `bytes`, where they start a frame: the sync bits, then a
// version, layer, bit rate and sample rate none of which is reserved.
std::optional<MpegFrameHeader> ReadMpegFrameHeader(std::span<const std::uint8_t, 4> bytes);

// fmt's rate and channels against those of the frame that `data` starts with, reported
// at fmt where they differ.
void CheckMpegStream(DecodeContext& ctx, const Chunk& data, const WaveFormat& format);

} // namespace marlith::structure
