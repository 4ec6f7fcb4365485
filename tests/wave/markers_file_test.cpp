// A WAVE file written by libsndfile (fixtures/write_markers.cpp, run by the build)
// with sampler data and cue points. libsndfile writes neither "inst" nor label
// chunks, so those are appended to its file here.
#include <gtest/gtest.h>

#include <string>

#include "support/file_bytes.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// The report from the chunk line that starts with `firstLine` to the end.
std::string ReportFrom(const std::string& report, const std::string& firstLine) {
    std::size_t at = report.find(Crlf(firstLine));
    return at == std::string::npos ? "" : report.substr(at);
}

// libsndfile stores the last sample of each loop, one before the end it was given,
// and the sample period truncated to whole nanoseconds.
TEST(MarkersFile, LibsndfileSamplerAndCuePoints) {
    EXPECT_EQ(ReportFrom(WalkFile(MARLITH_MARKERS_WAVE).report, "        <cue > (cue points)\n"),
              Crlf(R"(        <cue > (cue points)
                #1: sample 120 (playlist position 0)
                #2: sample 640 (playlist position 1)
        <smpl> (sample parameters)
                Sample period 22675ns (44101.4Hz)
                MIDI root note 60
                Fine tune +10 cents
                Loop #0
                        mode 0 (forward)
                        start 100
                        end 499.00
                Loop #1
                        mode 1 (alternating)
                        start 200
                        end 799.00
                        Loop 3 times
                Loop #2
                        mode 2 (reverse)
                        start 300
                        end 399.00
                        Loop 1 times
        <data> (waveform data - 2000 bytes)
)"));
}

TEST(MarkersFile, AppendedInstrumentPlaylistAndLabels) {
    Bytes file = ReadAll(MARLITH_MARKERS_WAVE);
    ASSERT_GT(file.size(), 12u);
    file = file + Chunk("inst", Bytes{60, 10, 6, 0, 127, 1, 127}) +
           Chunk("plst", Le32(2) + Le32(1) + Le32(520) + Le32(1) + Le32(2) + Le32(360) + Le32(2)) +
           List("adtl", {Chunk("labl", Le32(1) + Text(std::string_view("Intro\0", 6))),
                         Chunk("note", Le32(2) + Text(std::string_view("Verse one\0", 10))),
                         Chunk("ltxt", Le32(2) + Le32(360) + Text("rgn ") + Zeros(8) +
                                           Text(std::string_view("Verse\0", 6)))});
    Bytes riffSize = Le32(static_cast<std::int64_t>(file.size()) - 8);
    std::copy(riffSize.begin(), riffSize.end(), file.begin() + 4);

    WalkResult result = Walk(file);
    EXPECT_EQ(result.caption, "");
    EXPECT_EQ(ReportFrom(result.report, "        <data> (waveform data - 2000 bytes)\n"),
              Crlf(R"(        <data> (waveform data - 2000 bytes)
        <inst> (instrument settings)
                MIDI root note 60
                Fine tune 10
                Gain 6dB
                Key range 0-127
                Velocity range 1-127
        <plst> (playlist)
                #1: 520 samples x 1 repeats
                #2: 360 samples x 2 repeats
        LIST 'adtl' (associated text)
                <labl> (text label)
                        #1: "Intro"
                <note> (text comment)
                        #2: "Verse one"
                <ltxt> (region description)
                        #2: 360 samples as rgn  "Verse"
)"));
}

} // namespace
} // namespace marlith::test
