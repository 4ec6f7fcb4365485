// Files written at test time by real encoders, read from disk. The expected reports
// follow from the header values each encoder was asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// Quiet, and without dither, so that sox writes exactly the samples it synthesises.
std::vector<std::string> Sox(std::vector<std::string> arguments) {
    std::vector<std::string> argv = {MARLITH_SOX, "-V1", "-D"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

TEST(RealFiles, SoxFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> beforePath; // sox's arguments before the output file
        std::vector<std::string> afterPath;
        std::string report;
    };
    const Case cases[] = {
        // 100 frames of 6 channels at 24 bits: more than two channels and more than 16
        // bits, so sox writes the extensible format with the 5.1 speaker mask.
        {"extensible, six channels",
         {"-r", "48000", "-c", "6", "-n", "-b", "24", "-e", "signed-integer"},
         {"synth", "100s", "sine", "440"},
         R"(RIFF 'WAVE' (wave file)
        <fmt > (format description)
                Extensible (multi-channel) format
                6 channel
                48000 frames per sec
                864000 bytes per sec
                18 bytes per frame
                24 bits per sample
                24 active bits per sample
                Channel assignments:
                        1. Front left
                        2. Front right
                        3. Front centre
                        4. Subwoofer
                        5. Back left
                        6. Back right
                {00000001-0000-0010-8000-00aa00389b71} PCM format
        <fact> (waveform length)
                100 samples
        <data> (waveform data - 1800 bytes)
)"},
        // Microsoft ADPCM, mono at 8000 Hz: blocks of 256 bytes holding 500 samples,
        // and 32 parameter bytes: samples per block (500), the coefficient count (7)
        // and the seven standard coefficient pairs, all 16-bit little-endian. 1000
        // samples fill exactly two blocks.
        {"Microsoft ADPCM",
         {"-r", "8000", "-c", "1", "-n", "-e", "ms-adpcm"},
         {"synth", "1000s", "sine", "440"},
         R"(RIFF 'WAVE' (wave file)
        <fmt > (format description)
                Microsoft ADPCM format
                1 channel
                8000 frames per sec
                4096 bytes per sec
                256 bytes per frame
                4 bits per sample
                Additional parameters: 244,1,7,0,0,1,0,0,0,2,0,255,0,0,0,0,192,0,64,0,240,0,0,0,204,1,48,255,136,1,24,255
        <fact> (waveform length)
                1000 samples
        <data> (waveform data - 512 bytes)
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = (dir.path() / "sox.wav").string();
        std::vector<std::string> arguments = c.beforePath;
        arguments.push_back(path);
        arguments.insert(arguments.end(), c.afterPath.begin(), c.afterPath.end());
        ASSERT_TRUE(Succeeds(Sox(arguments)));
        WalkResult walked = WalkFile(path);
        EXPECT_EQ(walked.caption, "");
        EXPECT_EQ(walked.report, Crlf(c.report));
    }
}

// The timestamp is the time the file was written, so it is taken from the file.
std::string PeakTimestamp(const std::filesystem::path& path) {
    Bytes file = ReadAll(path);
    std::string bytes(file.begin(), file.end());
    std::size_t peak = bytes.find("PEAK");
    if (peak == std::string::npos || peak + 16 > bytes.size()) return "missing";
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[peak + 12 + i]));
    };
    std::uint32_t value = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    return std::to_string(static_cast<std::int32_t>(value));
}

// Stereo float at 8000 Hz, 10 frames; channel 1 peaks at 0.5 in frame 3, channel 2
// at 0.25 in frame 7 (see fixtures/write_float_wave.cpp).
TEST(RealFiles, LibsndfileFloatWithPeak) {
    TempDir dir;
    auto path = dir.path() / "float.wav";
    ASSERT_TRUE(Succeeds({MARLITH_WRITE_FLOAT_WAVE, path.string()}));
    WalkResult walked = WalkFile(path);
    EXPECT_EQ(walked.caption, "");
    EXPECT_EQ(walked.report, Crlf(R"(RIFF 'WAVE' (wave file)
        <fmt > (format description)
                Floating point format
                2 channel
                8000 frames per sec
                64000 bytes per sec
                8 bytes per frame
                32 bits per sample
        <fact> (waveform length)
                10 samples
        <PEAK> (peak positions)
                Version 1 (Timestamp )" + PeakTimestamp(path) + R"(s)
                Channel 1: -6.02dB at frame 3
                Channel 2: -12.04dB at frame 7
        <data> (waveform data - 80 bytes)
)"));
}

} // namespace
} // namespace marlith::test
