// What the planner needs of a WAVE form's fmt: whether its data is framed in
// blocks, how many bytes a block takes, and whether data's size alone gives the
// frame count.
#pragma once

#include <cstdint>
#include <optional>

#include "structure/byte_source.h"
#include "structure/model.h"

namespace marlith::repair {

struct FrameFormat {
    std::uint16_t formatTag = 0; // the sub-format's for WAVE_FORMAT_EXTENSIBLE
    std::uint16_t channels = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerBlock = 0; // Microsoft and IMA ADPCM: frames in each block (0: not given)

    // PCM, IEEE float, A-law, mu-law, the ADPCMs and GSM 6.10: data is whole blocks.
    bool FramedInBlocks() const;
    // Integer PCM and IEEE float: a block is a frame.
    bool Uncompressed() const;
    // The bytes of a block as the walk frames data: for PCM, float, A-law and mu-law
    // a frame of nChannels x bytes per sample, whatever nBlockAlign says (as ffmpeg,
    // libsndfile and Python's wave read it); nBlockAlign for the other formats.
    std::uint32_t BlockSize() const;
    // The bytes of `size` that make whole blocks: all of them where the walk finds no
    // partial block, which it does not where nBlockAlign disagrees with the frame and
    // `size` is whole in nBlockAlign's blocks (the wrong field is then unknown).
    std::uint64_t WholeBlocks(std::uint64_t size) const;
    // The most frames `blocks` whole blocks hold, where the format says.
    std::optional<std::uint64_t> MostFrames(std::uint64_t blocks) const;
};

// The format of the fmt chunk `format`; nothing when it is too short or nBlockAlign is 0.
std::optional<FrameFormat> ReadFrameFormat(structure::ByteSource& source, const structure::Chunk& format);

} // namespace marlith::repair
