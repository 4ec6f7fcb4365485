// Files written by real encoders at test time (ffmpeg, sox, libsndfile): the walk's
// offsets and sizes against a small independent parse, and no error findings.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <map>

#include "structure/recorder.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

// The four values compared between the walk and the independent parse. Defaulted equality lets
// EXPECT_EQ compare whole vectors member by member, and the operator<< below lets gtest print any
// element that differs.
struct Plain {
    std::string id;
    std::uint64_t offset;
    std::uint64_t size;
    int depth;
    friend bool operator==(const Plain&, const Plain&) = default;
};

std::ostream& operator<<(std::ostream& out, const Plain& c) {
    return out << "{" << c.id << " @" << c.offset << " size " << c.size << " depth " << c.depth << "}";
}

// Reads little-endian. The loop starts at the highest byte and shifts each earlier byte in below
// it, so bytes 01 02 at `at` give 0x0201. at() throws if the file is shorter than at + count.
std::uint64_t Read(const Bytes& b, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | b.at(at + static_cast<std::size_t>(i));
    return value;
}

// Takes four raw bytes from at as a string, with no bounds check on the iterators.
std::string Id(const Bytes& b, std::size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// A parse of well-formed files only, recursive, sizes from ds64 where the header holds
// 0xFFFFFFFF: what the files should look like, by other means than the walk.
std::vector<Plain> IndependentParse(const Bytes& b) {
    std::vector<Plain> chunks;
    std::map<std::string, std::uint64_t> big;
    // The form's size from its own header. A RIFF form uses it as stored.
    std::uint64_t formSize = Read(b, 4, 4);
    // A form other than RIFF whose first chunk, at 12, is ds64 takes its sizes from ds64 instead:
    // the form's at 20, data's at 28, and a table whose count sits at 44. Each table entry is a
    // four-byte ID and an eight-byte size, so entries lie 12 bytes apart from 48.
    if (Id(b, 0) != "RIFF" && Id(b, 12) == "ds64") {
        formSize = Read(b, 20, 8);
        big["data"] = Read(b, 28, 8);
        for (std::uint64_t i = 0, n = Read(b, 44, 4); i < n; ++i) big[Id(b, 48 + 12 * i)] = Read(b, 52 + 12 * i, 8);
    }
    // The form is the first entry, at depth 0, so expected[0].id is the form ID the test checks.
    chunks.push_back({Id(b, 0), 0, formSize, 0});
    auto walk = [&](auto& self, std::uint64_t from, std::uint64_t end, int depth) -> void {
        // Stops once fewer than 8 bytes remain, so a partial header at the end is never read.
        while (from + 8 <= end) {
            std::string id = Id(b, from);
            std::uint64_t size = Read(b, from + 4, 4);
            // Only an ID listed in ds64 takes its large size. A 0xFFFFFFFF with no entry stays as
            // read.
            if (size == 0xFFFFFFFF && big.count(id)) size = big[id];
            chunks.push_back({id, from, size, depth});
            // A LIST's children start after its 8-byte header and 4-byte type, one level deeper,
            // and end where the list's size says.
            if (id == "LIST") self(self, from + 12, from + 8 + size, depth + 1);
            // An odd size is followed by a pad byte: a 5-byte chunk at 12 puts the next one at 12
            // + 8 + 5 + 1 = 26.
            from += 8 + size + size % 2;
        }
    };
    // The form's children start after its ID, size and type (12 bytes), and its size counts from
    // offset 8.
    walk(walk, 12, 8 + formSize, 1);
    return chunks;
}

// Writes 801 stereo frames, every sample 1000, at 8 kHz in the given libsndfile format, with a
// title set before the samples. On an open failure, ASSERT_NE leaves only this function; the
// failure is still recorded for the test.
void WriteWithLibsndfile(const std::filesystem::path& path, int format) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> frames(2 * 801, 1000);
    sf_set_string(file, SF_STR_TITLE, "Marlith test");
    sf_writef_short(file, frames.data(), 801);
    sf_close(file);
}

TEST(StructureRealFiles, EncodersFilesWalkAsAnIndependentParseReadsThem) {
    TempDir dir;
    // Puts the ffmpeg program and its input in front of the caller's arguments. The input is a
    // generated 0.2 s, 440 Hz sine at 8 kHz, and -y overwrites the output file.
    auto ffmpeg = [](std::vector<std::string> rest) {
        rest.insert(rest.begin(), {MARLITH_FFMPEG, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=0.2:sample_rate=8000"});
        return rest;
    };
    // With -n sox reads no input file, so the synth effect in the arguments makes the audio.
    auto sox = [](std::vector<std::string> rest) {
        rest.insert(rest.begin(), {MARLITH_SOX, "-n"});
        return rest;
    };
    auto at = [&](const char* name) { return (dir.path() / name).string(); };
    struct Case {
        const char* name;
        std::vector<std::string> command; // empty: written with libsndfile
        int sndfileFormat = 0;
        const char* form;
    };
    // The sox-odd case asks for 0.100125 s of 8-bit mono at 8 kHz. That is 801 one-byte samples,
    // an odd data size that needs a pad byte.
    const std::vector<Case> cases = {
        {"ffmpeg-rf64.wav", ffmpeg({"-rf64", "always", at("ffmpeg-rf64.wav")}), 0, "RF64"},
        {"ffmpeg-bext.wav",
         ffmpeg({"-write_bext", "1", "-metadata", "description=Take", "-metadata", "originator=Marlith", "-metadata",
                 "time_reference=12345", at("ffmpeg-bext.wav")}),
         0, "RIFF"},
        {"ffmpeg-info.wav", ffmpeg({"-metadata", "title=Odd", "-metadata", "artist=A", at("ffmpeg-info.wav")}), 0,
         "RIFF"},
        {"sox-stereo.wav",
         sox({"-r", "8000", "-c", "2", "-b", "16", at("sox-stereo.wav"), "synth", "0.1", "sine", "440"}), 0, "RIFF"},
        {"sox-odd.wav",
         sox({"-r", "8000", "-c", "1", "-b", "8", at("sox-odd.wav"), "synth", "0.100125", "sine", "440"}), 0, "RIFF"},
        {"sox-float.wav",
         sox({"-r", "8000", "-c", "1", "-e", "floating-point", "-b", "32", at("sox-float.wav"), "synth", "0.1", "sine",
              "440"}),
         0, "RIFF"},
        {"sndfile.rf64", {}, SF_FORMAT_RF64 | SF_FORMAT_PCM_16, "RF64"},
        {"sndfile.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "RIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = dir.path() / c.name;
        // An empty command marks a file written through libsndfile instead of a program.
        if (c.command.empty()) {
            WriteWithLibsndfile(path, c.sndfileFormat);
        } else {
            ASSERT_TRUE(Succeeds(c.command));
        }
        Bytes bytes = ReadAll(path);
        // The 12-byte form header must be there before IndependentParse reads from it.
        ASSERT_GT(bytes.size(), 12u);
        std::vector<Plain> expected = IndependentParse(bytes);
        EXPECT_EQ(expected[0].id, c.form);
        Recorder walk = WalkPath(path);
        std::vector<Plain> seen;
        // Only ID, offset, size and depth are compared. The walk's stored size, type and padding
        // are dropped.
        for (const SeenChunk& chunk : walk.chunks) seen.push_back({chunk.id, chunk.offset, chunk.size, chunk.depth});
        EXPECT_EQ(seen, expected);
        EXPECT_FALSE(HasError(walk.findings)) << Codes(walk.findings);
        // Every container the walk entered was also left.
        EXPECT_EQ(walk.open, 0);
    }
}

} // namespace
} // namespace marlith::test
