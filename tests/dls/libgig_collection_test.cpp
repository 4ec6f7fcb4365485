// The report of a collection that libgig wrote from the values of test_collection.h.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/test_collection.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/walk_result.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

using Lines = std::vector<std::string>;

// The decoded lines under every header line `header` ("<wsmp> (...)"), in report
// order, with the body's own indentation taken off.
std::vector<Lines> BodiesOf(const std::string& report, const std::string& header) {
    std::vector<Lines> bodies;
    std::size_t headerIndent = 0;
    bool inBody = false;
    std::size_t at = 0;
    while (at < report.size()) {
        // Splits the report on CRLF, since every report line ends in "\r\n", and moves past the
        // two-byte terminator to the next line.
        std::size_t end = report.find("\r\n", at);
        std::string line = report.substr(at, end - at);
        at = end + 2;
        std::size_t indent = line.find_first_not_of(' ');
        // A line indented deeper than the header belongs to the current body. The header's indent
        // plus 8 columns is cut off. For example, with a header at indent 4, a body line at indent
        // 12 keeps its text from column 12, and a nested line at indent 20 keeps 8 leading spaces,
        // as the loop lines expect.
        if (inBody && indent > headerIndent) {
            bodies.back().push_back(line.substr(headerIndent + 8));
            continue;
        }
        // Any line that is not deeper ends the body. If that line is itself another copy of the
        // header, a new body starts at once.
        inBody = line.substr(indent) == header;
        if (inBody) {
            headerIndent = indent;
            // One body is pushed for each header found, so a header with nothing under it still
            // gives an empty Lines in its place.
            bodies.emplace_back();
        }
    }
    return bodies;
}

// Reads a little-endian 32-bit value. vector::at throws std::out_of_range past the end. The top
// byte is cast first so that its shift by 24 stays out of int's sign bit.
std::uint32_t Le32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

// Where each wave of the pool starts, counted from the first byte after the "wvpl"
// list type: what the pool table should hold, found by walking the bytes here.
std::vector<std::uint32_t> WaveOffsets(const std::vector<std::uint8_t>& file) {
    std::vector<std::uint32_t> offsets;
    // Starts at 12, past the RIFF id, size and form type. Walks the form's top-level chunks while
    // a whole 12-byte list header still fits.
    for (std::size_t at = 12; at + 12 <= file.size();) {
        std::uint32_t size = Le32At(file, at + 4);
        if (std::string(file.begin() + at, file.begin() + at + 4) == "LIST" &&
            std::string(file.begin() + at + 8, file.begin() + at + 12) == "wvpl") {
            // Offsets are counted from here, the first byte after "wvpl", so the first wave is
            // always at 0.
            std::size_t first = at + 12;
            // The pool's chunks run up to the list's end, which is 8 header bytes past the list's
            // start plus its size.
            for (std::size_t wave = first; wave < at + 8 + size;) {
                offsets.push_back(static_cast<std::uint32_t>(wave - first));
                // Each wave takes its 8-byte header, its size and a pad byte when the size is odd.
                // A size of 201, for example, advances 8 + 201 + 1 = 210 bytes.
                wave += 8 + Le32At(file, wave + 4) + Le32At(file, wave + 4) % 2;
            }
        }
        // Top-level chunks follow the same rule: an odd size adds a pad byte.
        at += 8 + size + size % 2;
    }
    return offsets;
}

// Writes the collection and walks it once for the whole suite. The tests only compare the kept
// report and caption.
class LibgigCollection : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        path = dir->path() / "collection.dls";
        // Runs the collection writer on a path inside the temporary directory. On a nonzero exit
        // the assertion fails and setup returns before the walk, showing the writer's standard
        // error.
        ProgramResult written = RunProgram({MARLITH_WRITE_TEST_COLLECTION, path.string()});
        ASSERT_EQ(written.exitStatus, 0) << written.err;

        // The walk's caption and report are kept in static members for every test of the suite.
        WalkResult walked = WalkFile(path);
        captionNotes = walked.caption;
        report = walked.report;
    }
    // Releases the TempDir after the suite's last test.
    static void TearDownTestSuite() { dir.reset(); }

    // Static inline members are shared by all tests of the suite. They are filled once by
    // SetUpTestSuite.
    static inline std::unique_ptr<TempDir> dir;
    static inline std::filesystem::path path;
    static inline std::string report;
    static inline std::string captionNotes;
};

TEST_F(LibgigCollection, IsAWellFormedRiffFile) {
    // An empty caption is the walk's sign of a well-formed file. The rfind at position 0 is a
    // starts-with check on the first report line.
    EXPECT_EQ(captionNotes, "");
    EXPECT_EQ(report.rfind("RIFF 'DLS ' (downloadable sounds file)\r\n", 0), 0u);
}

TEST_F(LibgigCollection, CollectionHeaderVersionAndId) {
    using namespace collection;
    // The colh body is a single line: the instrument count directly followed by "instrument(s)"
    // with no space.
    EXPECT_EQ(BodiesOf(report, "<colh> (collection header)"),
              std::vector<Lines>{{std::to_string(Instruments.size()) + "instrument(s)"}});
    // The version's first 32 bits hold minor then major, low byte first; the line
    // shows the bytes in the order 1, 0, 3, 2.
    std::string version = std::to_string(VersionMinor >> 8) + "," +
                          std::to_string(VersionMinor & 0xFF) + "," +
                          std::to_string(VersionMajor >> 8) + "," +
                          std::to_string(VersionMajor & 0xFF);
    // With VersionMinor 0x0102 and VersionMajor 0x0304, for example, the expected line is
    // "1,2,3,4".
    EXPECT_EQ(BodiesOf(report, "<vers> (version)"), std::vector<Lines>{{version}});
    EXPECT_EQ(BodiesOf(report, "<dlid> (unique ID)"), std::vector<Lines>{{std::string(IdText)}});
}

TEST_F(LibgigCollection, InstrumentHeaders) {
    std::vector<Lines> expected;
    for (const collection::Instrument& instrument : collection::Instruments) {
        // The bank field: controller 0 in bits 8 to 15, controller 32 in bits 0 to 7,
        // the drum flag in bit 31, shown as two signed 16-bit halves.
        int bankLow = instrument.bankCoarse * 256 + instrument.bankFine;
        // The drum flag sits in bit 31, so the upper signed 16-bit half reads -32768; a melodic
        // bank reads 0. For example, bankCoarse 1 and bankFine 0 give "bank 256:0".
        int bankHigh = instrument.drum ? -32768 : 0;
        // "regions" stays plural even for one region, matching the report.
        expected.push_back({std::to_string(instrument.regions.size()) + " regions (bank " +
                            std::to_string(bankLow) + ":" + std::to_string(bankHigh) +
                            " prog " + std::to_string(instrument.program) + ")"});
    }
    EXPECT_EQ(BodiesOf(report, "<insh> (instrument header)"), expected);
}

TEST_F(LibgigCollection, RegionsWaveSamplesAndLinks) {
    std::vector<Lines> regions, samples, links;
    // The expected bodies are built in instrument and region order. BodiesOf returns them in
    // report order, so the two orders must agree.
    for (const collection::Instrument& instrument : collection::Instruments) {
        for (const collection::Region& r : instrument.regions) {
            Lines region = {
                "key range " + std::to_string(r.lowKey) + "-" + std::to_string(r.highKey),
                "velocity range " + std::to_string(r.lowVelocity) + "-" +
                    std::to_string(r.highVelocity)};
            // The polyphonic line appears only when the flag is set. A key group of 0 or less
            // gives no mute group line.
            if (r.selfNonExclusive) region.push_back("each key polyphonic");
            if (r.keyGroup > 0) region.push_back("mute group " + std::to_string(r.keyGroup));
            regions.push_back(region);

            Lines sample = {"MIDI root note " + std::to_string(r.unityNote),
                            "Fine tune " + std::to_string(r.fineTune),
                            "Gain " + std::string(r.gainText) + "dB"};
            if (r.noTruncation) sample.push_back("No bit truncation");
            if (r.noCompression) sample.push_back("No data compression");
            for (std::size_t i = 0; i < r.loops.size(); ++i) {
                const collection::Loop& loop = r.loops[i];
                sample.push_back("Loop #" + std::to_string(i + 1));
                // Loop details sit one level deeper than the wsmp body, hence the 8 extra spaces.
                // Only loop type 0 is labelled forward.
                sample.push_back("        mode " + std::to_string(loop.type) +
                                 (loop.type == 0 ? " (forward)" : ""));
                sample.push_back("        start " + std::to_string(loop.start));
                sample.push_back("        length " + std::to_string(loop.length));
            }
            samples.push_back(sample);

            // The flags read "phase group N", then " master", then " right". The right channel is
            // bit 1 of the channel field. A master without a phase group leaves a leading space,
            // as in "( master)".
            std::string flags = r.phaseMaster ? " master" : "";
            if (r.phaseGroup > 0) flags = "phase group " + std::to_string(r.phaseGroup) + flags;
            if (r.channel & 2) flags += " right";
            links.push_back({"--> waveform #" + std::to_string(r.waveIndex) + " (" + flags + ")"});
        }
    }
    EXPECT_EQ(BodiesOf(report, "<rgnh> (region parameters)"), regions);
    EXPECT_EQ(BodiesOf(report, "<wsmp> (sample parameters)"), samples);
    EXPECT_EQ(BodiesOf(report, "<wlnk> (link to waveform data)"), links);
}

TEST_F(LibgigCollection, PoolTableGivesEachWaveItsOffset) {
    std::vector<std::uint32_t> offsets = WaveOffsets(ReadAll(path));
    // Stops the test unless the walk found exactly one wave for each entry of WaveFrames, so the
    // table compared below has the right length.
    ASSERT_EQ(offsets.size(), collection::WaveFrames.size());
    Lines table;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        table.push_back("Waveform #" + std::to_string(i) + " --> " + std::to_string(offsets[i]));
    }
    // The pool table is a single body with one line per wave, giving its index and its offset as
    // walked from the bytes.
    EXPECT_EQ(BodiesOf(report, "<ptbl> (waveform pool table)"), std::vector<Lines>{table});
}

} // namespace
} // namespace marlith::test
