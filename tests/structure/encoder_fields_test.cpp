// Files written at test time by real encoders (ffmpeg, sox, libsndfile, libgig) and
// Debian's General MIDI SoundFont: the fields decoded are the values the encoder was
// asked to write, and the checks find no error.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "structure/field_walk.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

struct Expected {
    const char* chunk;
    const char* field;
    std::string value; // as Show writes it
    int index = 0;
};

void ExpectValues(const FieldWalk& walk, const std::vector<Expected>& values) {
    EXPECT_FALSE(HasError(walk.findings)) << Codes(walk.findings);
    for (const Expected& e : values) {
        EXPECT_EQ(FieldOf(walk, e.chunk, e.field, e.index), e.value) << e.chunk << " " << e.field;
    }
}

// A fixed-size text field, without a NUL when the text fills it.
template <std::size_t N>
void Copy(char (&to)[N], std::string_view text) {
    std::memcpy(to, text.data(), std::min(N, text.size()));
}

// Stereo 16-bit at 48 kHz, 4800 frames, with bext, cart, a title, two cue points and a
// sampler loop, through libsndfile's own calls for each.
void WriteWithLibsndfile(const std::filesystem::path& path, int format) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);

    SF_BROADCAST_INFO broadcast{};
    Copy(broadcast.description, "Interview, take 2");
    Copy(broadcast.originator, "Marlith");
    Copy(broadcast.originator_reference, "MRL-0042");
    Copy(broadcast.origination_date, "2026-12-13");
    Copy(broadcast.origination_time, "06:07:08");
    broadcast.time_reference_low = 48000u * 3600u;
    broadcast.version = 1;
    Copy(broadcast.coding_history, "A=PCM,F=48000,W=16,M=stereo\r\n");
    broadcast.coding_history_size = static_cast<std::uint32_t>(std::strlen(broadcast.coding_history));
    EXPECT_EQ(sf_command(file, SFC_SET_BROADCAST_INFO, &broadcast, sizeof broadcast), SF_TRUE);

    SF_CART_INFO cart{};
    Copy(cart.version, "0101");
    Copy(cart.title, "Morning news");
    Copy(cart.artist, "Desk");
    Copy(cart.cut_id, "CUT-7");
    cart.level_reference = 32768;
    Copy(cart.url, "https://example.org/cut7");
    Copy(cart.tag_text, "tags here");
    cart.tag_text_size = static_cast<std::uint32_t>(std::strlen(cart.tag_text));
    EXPECT_EQ(sf_command(file, SFC_SET_CART_INFO, &cart, sizeof cart), SF_TRUE);

    SF_CUES cues{};
    cues.cue_count = 2;
    for (std::uint32_t i = 0; i < 2; ++i) {
        SF_CUE_POINT& point = cues.cue_points[i];
        point.indx = static_cast<std::int32_t>(i + 1);
        point.position = 1000 * (i + 1);
        point.fcc_chunk = 0x61746164; // "data"
        point.sample_offset = 1000 * (i + 1);
    }
    EXPECT_EQ(sf_command(file, SFC_SET_CUE, &cues, sizeof cues), SF_TRUE);

    SF_INSTRUMENT instrument{};
    instrument.basenote = 60;
    instrument.velocity_hi = 127;
    instrument.key_hi = 127;
    instrument.loop_count = 1;
    instrument.loops[0] = {SF_LOOP_FORWARD, 100, 4000, 0};
    EXPECT_EQ(sf_command(file, SFC_SET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);

    sf_set_string(file, SF_STR_TITLE, "Take 2");
    std::vector<short> frames(2 * 4800, 500);
    sf_writef_short(file, frames.data(), 4800);
    sf_close(file);
}

TEST(EncoderFields, Libsndfile) {
    TempDir dir;
    const std::vector<Expected> common = {
        {"fmt ", "nChannels", "2"},
        {"fmt ", "nSamplesPerSec", "48000"},
        {"data", "frames", "4800"},
        {"bext", "Description", "\"Interview, take 2\""},
        {"bext", "Originator", "\"Marlith\""},
        {"bext", "OriginatorReference", "\"MRL-0042\""},
        {"bext", "OriginationDate", "\"2026-12-13\""},
        {"bext", "TimeReference", "172800000"},
        {"bext", "TimeReferenceTime", "\"01:00:00.000\""},
        {"cart", "Version", "\"0101\""},
        {"cart", "Title", "\"Morning news\""},
        {"cart", "CutID", "\"CUT-7\""},
        {"cart", "URL", "\"https://example.org/cut7\""},
        {"cart", "TagText", "\"tags here\r\n\""}, // libsndfile ends the tag text with CR LF
        {"INAM", "text", "\"Take 2\""},
    };
    // libsndfile writes cue points and the sampler chunk in WAVE files only, not in RF64.
    const std::vector<Expected> waveOnly = {
        {"cue ", "dwCuePoints", "2"},
        {"smpl", "dwMIDIUnityNote", "60"},
        // libsndfile's loop end is the first frame after the loop, smpl's the last in it.
        {"smpl", "loops", "[{dwIdentifier=0 dwType=0 dwStart=100 dwEnd=3999 dwFraction=0 dwPlayCount=0}]"},
    };
    struct Case {
        const char* name;
        int format;
        bool wave;
    };
    const Case cases[] = {
        {"sndfile.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"sndfile.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = dir.path() / c.name;
        WriteWithLibsndfile(path, c.format);
        FieldWalk walk = WalkFieldsOf(path);
        ExpectValues(walk, common);
        if (c.wave) ExpectValues(walk, waveOnly);
        // libsndfile adds a line of its own after the history it was given.
        EXPECT_EQ(FieldOf(walk, "bext", "CodingHistory").rfind("\"A=PCM,F=48000,W=16,M=stereo\r\nA=PCM", 0), 0u);
    }
}

// Files the encoders' own programs write, from command lines that ask for each value.
TEST(EncoderFields, EncoderPrograms) {
    TempDir dir;
    auto at = [&](const char* name) { return (dir.path() / name).string(); };
    auto ffmpeg = [](std::vector<std::string> rest) {
        rest.insert(rest.begin(), {MARLITH_FFMPEG, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=0.5:sample_rate=48000"});
        return rest;
    };
    struct Case {
        const char* file;
        std::vector<std::string> command; // writes `file`
        std::vector<Expected> values;
    };
    const Case cases[] = {
        {"bext.wav",
         ffmpeg({"-write_bext", "1", "-metadata", "description=Scene 4", "-metadata", "originator=Marlith", "-metadata",
                 "originator_reference=REF-1", "-metadata", "time_reference=172800000", "-metadata", "title=Take 1",
                 at("bext.wav")}),
         {
             {"bext", "Description", "\"Scene 4\""},
             {"bext", "Originator", "\"Marlith\""},
             {"bext", "OriginatorReference", "\"REF-1\""},
             {"bext", "TimeReference", "172800000"},
             {"bext", "TimeReferenceTime", "\"01:00:00.000\""},
             {"INAM", "text", "\"Take 1\""},
             {"data", "frames", "24000"},
         }},
        {"rf64.wav", ffmpeg({"-rf64", "always", "-c:a", "pcm_s24le", at("rf64.wav")}),
         {
             {"fmt ", "wBitsPerSample", "24"},
             {"data", "frames", "24000"},
             {"data", "duration", "0.5"},
         }},
        {"surround.wav",
         {MARLITH_SOX, "-D", "-n", "-r", "48000", "-c", "6", "-b", "24", at("surround.wav"), "synth", "0.1", "sine",
          "440"},
         {
             {"fmt ", "SubFormat", "\"PCM\""},
             {"fmt ", "dwChannelMask",
              "[\"SPEAKER_FRONT_LEFT\", \"SPEAKER_FRONT_RIGHT\", \"SPEAKER_FRONT_CENTER\", \"SPEAKER_LOW_FREQUENCY\", "
              "\"SPEAKER_BACK_LEFT\", \"SPEAKER_BACK_RIGHT\"]"},
             {"data", "frames", "4800"},
         }},
        {"alaw.wav",
         {MARLITH_SOX, "-D", "-n", "-r", "8000", "-c", "1", "-e", "a-law", at("alaw.wav"), "synth", "0.25", "sine",
          "440"},
         {
             {"fmt ", "formatName", "\"A-law\""},
             {"fact", "dwSampleLength", "2000"},
             {"data", "frames", "2000"},
         }},
        // Two instruments of two and one regions, three waves (tests/dls/fixtures).
        {"libgig.dls", {MARLITH_WRITE_TEST_COLLECTION, at("libgig.dls")},
         {
             {"RIFF 'DLS '", "instruments", "2"},
             {"RIFF 'DLS '", "instrumentsDeclared", "2"},
             {"RIFF 'DLS '", "regions", "3"},
             {"RIFF 'DLS '", "waves", "3"},
             {"insh", "cRegions", "2"},
             {"insh", "cRegions", "1", 1},
             {"ptbl", "cCues", "3"},
             {"wlnk", "ulTableIndex", "2", 2},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Succeeds(c.command));
        ExpectValues(WalkFieldsOf(at(c.file)), c.values);
    }
}

TEST(EncoderFields, DebianGeneralMidiSoundFont) {
    const std::filesystem::path path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    FieldWalk walk = WalkFieldsOf(path);
    ExpectValues(walk, {
        {"ifil", "wMajor", "2"},
        {"isng", "text", "\"EMU8000\""},
    });
    // A General MIDI bank: 128 melodic programs at least, and the drum kits of bank 128.
    const FieldChunk* phdr = walk.Find("phdr");
    ASSERT_NE(phdr, nullptr);
    const auto& presets = std::get<structure::Value::List>(phdr->fields.at(1).value.data);
    EXPECT_GE(presets.size(), 128u);
    EXPECT_EQ(FieldOf(walk, "phdr", "presets"), std::to_string(presets.size()));
}

} // namespace
} // namespace marlith::test
