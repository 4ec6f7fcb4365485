// The header of an MPEG audio or AC-3 frame, as the check of such data in WAVE reads it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "structure/fields/stream_header.h"

namespace marlith::test {
namespace {

// Seven bytes are enough for the longest header here, the AC-3 one. The MPEG cases give four
// bytes, and aggregate initialisation leaves the other three zero.
struct HeaderCase {
    const char* what;
    std::array<std::uint8_t, 7> bytes;
    std::uint32_t sampleRate; // 0: no frame starts here
    std::uint16_t channels;
};

// Whether a header comes back must match whether a frame is expected. ASSERT returns on a
// mismatch, so the fields below are read only from a header that exists.
void ExpectHeader(const HeaderCase& c, std::optional<structure::StreamHeader> header) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(header.has_value(), c.sampleRate != 0);
    if (!header) return;
    EXPECT_EQ(header->sampleRate, c.sampleRate);
    EXPECT_EQ(header->channels, c.channels);
}

// Each rejected case differs from the first case in a single byte, so that byte alone decides the
// result.
TEST(StreamHeader, MpegFrames) {
    const HeaderCase cases[] = {
        {"MPEG 1 layer 3, 44.1 kHz joint stereo", {0xFF, 0xFB, 0x90, 0x64}, 44100, 2},
        {"MPEG 1 layer 3, 48 kHz mono", {0xFF, 0xFB, 0x94, 0xC4}, 48000, 1},
        {"MPEG 1 layer 2, 32 kHz stereo", {0xFF, 0xFD, 0x98, 0x04}, 32000, 2},
        {"MPEG 1 layer 1", {0xFF, 0xFF, 0x90, 0x00}, 44100, 2},
        {"MPEG 2 layer 3, 22.05 kHz mono", {0xFF, 0xF3, 0x50, 0xC4}, 22050, 1},
        {"MPEG 2.5 layer 3, 8 kHz", {0xFF, 0xE3, 0x58, 0x44}, 8000, 2},
        {"no sync", {0xFF, 0x7B, 0x90, 0x64}, 0, 0},
        {"a reserved version", {0xFF, 0xEB, 0x90, 0x64}, 0, 0},
        {"a reserved layer", {0xFF, 0xF9, 0x90, 0x64}, 0, 0},
        {"a bit rate index of 15", {0xFF, 0xFB, 0xF0, 0x64}, 0, 0},
        {"a reserved sample rate", {0xFF, 0xFB, 0x9C, 0x64}, 0, 0},
    };
    // Only the sample rate and channel count are compared, not any other value of the header.
    for (const HeaderCase& c : cases) ExpectHeader(c, structure::ReadMpegFrameHeader(c.bytes));
}

// As ffmpeg writes them: sync word, CRC, fscod and frmsizecod, bsid and bsmod, then
// acmod, its mix levels and lfeon.
TEST(StreamHeader, Ac3Frames) {
    // The rejected cases each alter the first case once: the two sync bytes swapped, byte 4
    // changed, or byte 5 changed. The counts include the LFE channel, so 3/2 with LFE gives 6 and
    // 2/0 with LFE gives 3.
    const HeaderCase cases[] = {
        {"44.1 kHz mono", {0x0B, 0x77, 0x1E, 0xF8, 0x4C, 0x40, 0x2F}, 44100, 1},
        {"44.1 kHz 5.1: 3/2 with both mix levels, and the LFE", {0x0B, 0x77, 0x4C, 0x4B, 0x5E, 0x40, 0xEB}, 44100, 6},
        {"32 kHz mono", {0x0B, 0x77, 0x2E, 0x98, 0x8C, 0x40, 0x2F}, 32000, 1},
        {"48 kHz 2/0 with dsurmod, and the LFE", {0x0B, 0x77, 0x00, 0x00, 0x10, 0x40, 0x44}, 48000, 3},
        {"1+1 dual mono", {0x0B, 0x77, 0x00, 0x00, 0x10, 0x40, 0x00}, 48000, 2},
        {"no sync word", {0x77, 0x0B, 0x1E, 0xF8, 0x4C, 0x40, 0x2F}, 0, 0},
        {"a reserved sample rate", {0x0B, 0x77, 0x1E, 0xF8, 0xCC, 0x40, 0x2F}, 0, 0},
        {"E-AC-3's bit stream", {0x0B, 0x77, 0x1E, 0xF8, 0x4C, 0x80, 0x2F}, 0, 0},
    };
    // Reads the same seven bytes as an AC-3 header and checks rate and channels as for MPEG.
    for (const HeaderCase& c : cases) ExpectHeader(c, structure::ReadAc3FrameHeader(c.bytes));
}

} // namespace
} // namespace marlith::test
