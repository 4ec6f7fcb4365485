// The header of an MPEG audio frame, as the check of MP3 and MPEG data in WAVE reads it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "structure/fields/mpeg_stream.h"

namespace marlith::test {
namespace {

TEST(MpegStream, FrameHeaders) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 4> bytes;
        // A layer of 0 also means the sample rate and channel count go unchecked.
        int layer; // 0: no frame starts here
        std::uint32_t sampleRate;
        std::uint16_t channels;
    };
    // The first six rows cover each version and layer that has a frame; the other five rows are
    // each rejected for the single reason their label gives.
    const Case cases[] = {
        {"MPEG 1 layer 3, 44.1 kHz joint stereo", {0xFF, 0xFB, 0x90, 0x64}, 3, 44100, 2},
        {"MPEG 1 layer 3, 48 kHz mono", {0xFF, 0xFB, 0x94, 0xC4}, 3, 48000, 1},
        {"MPEG 1 layer 2, 32 kHz stereo", {0xFF, 0xFD, 0x98, 0x04}, 2, 32000, 2},
        {"MPEG 1 layer 1", {0xFF, 0xFF, 0x90, 0x00}, 1, 44100, 2},
        {"MPEG 2 layer 3, 22.05 kHz mono", {0xFF, 0xF3, 0x50, 0xC4}, 3, 22050, 1},
        {"MPEG 2.5 layer 3, 8 kHz", {0xFF, 0xE3, 0x58, 0x44}, 3, 8000, 2},
        {"no sync", {0xFF, 0x7B, 0x90, 0x64}, 0, 0, 0},
        {"a reserved version", {0xFF, 0xEB, 0x90, 0x64}, 0, 0, 0},
        {"a reserved layer", {0xFF, 0xF9, 0x90, 0x64}, 0, 0, 0},
        {"a bit rate index of 15", {0xFF, 0xFB, 0xF0, 0x64}, 0, 0, 0},
        {"a reserved sample rate", {0xFF, 0xFB, 0x9C, 0x64}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<structure::MpegFrameHeader> header = structure::ReadMpegFrameHeader(c.bytes);
        // A header must be read exactly when the case expects a frame; ASSERT stops the case here,
        // so the fields below are never read from an empty optional.
        ASSERT_EQ(header.has_value(), c.layer != 0);
        if (!header) continue;
        EXPECT_EQ(header->layer, c.layer);
        EXPECT_EQ(header->sampleRate, c.sampleRate);
        EXPECT_EQ(header->channels, c.channels);
    }
}

} // namespace
} // namespace marlith::test
