/*
 * Reads the fields of a WAVE fmt chunk that the planner needs and answers block questions about
 * them. ReadFrameFormat reads up to the extensible size from the chunk body, maps an extensible
 * sub-format to its data tag, and takes ADPCM frames per block from the extra bytes. BlockSize
 * defers to the walk's WaveFormat, so the planner and the walk frame data the same way.
 */
#include "repair/frame_format.h"

#include <algorithm>
#include <array>

#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "core/little_endian.h"
#include "core/text/guid.h"
#include "structure/fields/form_state.h"

namespace marlith::repair {

namespace {

using layouts::wave::BitsPerSampleOffset;
using layouts::wave::BlockAlignOffset;
using layouts::wave::ChannelsOffset;
using layouts::wave::SubFormatOffset;
constexpr std::size_t ExtraSizeOffset = 16;
constexpr std::size_t SamplesPerBlockOffset = 18;

} // namespace

bool FrameFormat::FramedInBlocks() const { return layouts::wave::IsFramedInBlocks(formatTag); }

bool FrameFormat::Uncompressed() const { return layouts::wave::IsUncompressed(formatTag); }

std::uint32_t FrameFormat::BlockSize() const {
    structure::WaveFormat walked;
    walked.formatTag = formatTag;
    walked.channels = channels;
    walked.blockAlign = blockAlign;
    walked.bitsPerSample = bitsPerSample;
    return walked.BlockSize();
}

// For example, take 16-bit stereo PCM with nBlockAlign 6, so the block is 4. A size of 18 is not
// whole in 4s but is whole in 6s, so all 18 bytes are kept. A size of 17 gives 16.
std::uint64_t FrameFormat::WholeBlocks(std::uint64_t size) const {
    std::uint32_t block = BlockSize();
    if (block == 0 || size % block == 0) return size;
    if (blockAlign != 0 && blockAlign != block && size % blockAlign == 0) return size;
    return size - size % block;
}

// Each uncompressed block is one frame, so 10 blocks hold 10 frames; 10 ADPCM blocks of 505 frames
// hold 5050. Without samplesPerBlock the count is unknown.
std::optional<std::uint64_t> FrameFormat::MostFrames(std::uint64_t blocks) const {
    if (Uncompressed()) return blocks;
    if (samplesPerBlock == 0) return std::nullopt;
    return blocks * samplesPerBlock;
}

std::optional<FrameFormat> ReadFrameFormat(structure::ByteSource& source, const structure::Chunk& format) {
    if (format.size < layouts::wave::WaveFormatSize) return std::nullopt;
    std::array<std::uint8_t, layouts::wave::WaveFormatExtensibleSize> body{};
    std::size_t got = source.ReadAt(format.offset + layouts::riff::ChunkHeaderSize, body);
    // Only bytes that were both read and inside the chunk count, so fields that lie past a short
    // chunk or past the end of the file are not used, even though the array was zeroed.
    std::uint64_t held = std::min<std::uint64_t>(got, format.size);
    FrameFormat result;
    result.formatTag = LittleU16(body.data());
    result.channels = LittleU16(body.data() + ChannelsOffset);
    result.blockAlign = LittleU16(body.data() + BlockAlignOffset);
    result.bitsPerSample = LittleU16(body.data() + BitsPerSampleOffset);
    // As the walk reads it: a sub-format GUID of known data stands for its tag; any
    // other leaves the format unframed.
    if (result.formatTag == layouts::wave::FormatExtensible && held >= layouts::wave::WaveFormatExtensibleSize) {
        result.formatTag = ClassifySubFormat(body.data() + SubFormatOffset).DataTag().value_or(result.formatTag);
    }
    // Both ADPCMs give the frames of a block first in their extra bytes.
    bool adpcm = result.formatTag == layouts::wave::FormatMsAdpcm || result.formatTag == layouts::wave::FormatImaAdpcm;
    // The extra-size field must cover the two bytes of frames per block, and those bytes must lie
    // in what was held.
    if (adpcm && held >= SamplesPerBlockOffset + 2 && LittleU16(body.data() + ExtraSizeOffset) >= 2) {
        result.samplesPerBlock = LittleU16(body.data() + SamplesPerBlockOffset);
    }
    // A zero nBlockAlign gives no block to frame by, so the format is refused.
    if (result.blockAlign == 0) return std::nullopt;
    return result;
}

} // namespace marlith::repair
