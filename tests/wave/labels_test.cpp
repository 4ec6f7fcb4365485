/*
 * Checks the text that the label and labelled-text decoders write for one chunk body. The chunk
 * size is passed apart from the body, so a case can carry bytes past the size to show they are
 * never reported. Every case must also finish without a fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/decoders/wave/wave_chunks.h"
#include "run_decoder.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// Written as a subtraction because 2147483648 does not fit a 32-bit int; with it a negative size
// must read no text at all.
constexpr std::int32_t MostNegativeSize = -2147483647 - 1;

struct Case {
    const char* name;
    // Handed to the decoder as the chunk size; the body may run past it, as the trailing "next" of
    // several cases does.
    std::int32_t size;
    Bytes body;
    std::string expected;
};

void ExpectReports(const Case* cases, std::size_t count,
                   void (*decode)(WalkContext&, std::int32_t)) {
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        DecoderRun run = RunDecoder(c.body, [&](WalkContext& ctx) { decode(ctx, c.size); });
        EXPECT_FALSE(run.faulted) << c.name;
        EXPECT_EQ(run.report, Crlf(c.expected)) << c.name;
    }
}

TEST(ShowLabel, CuePointAndPreviewOfTheText) {
    // Size counts the 4-byte cue point ID plus the text, so 9 leaves 5 bytes for "Intro". A
    // closing NUL is dropped, an unprintable byte shows as \xB7 with the bytes then listed in
    // decimal, and 150 bytes are cut to 101 plus "...".
    const Case cases[] = {
        {"text", 9, Le32(1) + Text("Intro"), "#1: \"Intro\"\n"},
        {"text ended by NUL", 10, Le32(1) + Text(std::string_view("Intro\0", 6)),
         "#1: \"Intro\"\n"},
        {"identifier of four characters", 9, Text("abcdVerse"), "#abcd: \"Verse\"\n"},
        {"binary text", 7, Le32(3) + Bytes{0, 0x41, 0x42}, "#3: \"\xB7" "AB\"\n(0,65,66)\n"},
        {"long text is cut", 4 + 150, Le32(1) + Text(std::string(150, 'x')),
         "#1: \"" + std::string(101, 'x') + "...\"\n"},
        {"size 4", 4, Le32(1) + Text("next"), "#1: \"\"\n"},
        {"size below 4", 2, Le32(1) + Text("next"), "#1: \"\"\n"},
        {"most negative size", MostNegativeSize, Le32(1) + Text("next"), "#1: \"\"\n"},
    };
    ExpectReports(cases, std::size(cases), ShowLabel);
}

// Builds the 20-byte fixed part: two 32-bit fields, four purpose bytes and four 16-bit fields;
// purpose must be four characters long.
Bytes LabeledTextHeader(std::int64_t id, std::int64_t sampleLength, std::string_view purpose,
                        int country = 0, int language = 0, int dialect = 0, int codePage = 0) {
    return Le32(id) + Le32(sampleLength) + Text(purpose) + Le16(country) + Le16(language) +
           Le16(dialect) + Le16(codePage);
}

TEST(ShowLabeledText, HeaderAndPreviewOfTheText) {
    // Text starts after the 20-byte header, so size 21 previews one byte. A size below 20 still
    // shows the whole header, and the purpose loses only its leading spaces.
    const Case cases[] = {
        {"size 20 ends the line after the purpose", 20,
         LabeledTextHeader(1, 1000, "rgn ") + Text("next"), "#1: 1000 samples as rgn  \n"},
        {"size 21 previews one byte", 21, LabeledTextHeader(1, 1000, "rgn ") + Text("V"),
         "#1: 1000 samples as rgn  \"V\"\n"},
        {"text after the language fields", 25,
         LabeledTextHeader(0x64636261, -1, "rgn ", 1, 2, 3, 437) + Text("Verse"),
         "#abcd: -1 samples as rgn  \"Verse\"\n"},
        {"leading space removed", 20, LabeledTextHeader(2, 5, " abc"),
         "#2: 5 samples as abc \n"},
        {"trailing space kept", 20, LabeledTextHeader(2, 5, "abc "),
         "#2: 5 samples as abc  \n"},
        {"inner space kept", 20, LabeledTextHeader(2, 5, " a b"), "#2: 5 samples as a b \n"},
        {"all spaces", 20, LabeledTextHeader(2, 5, "    "), "#2: 5 samples as  \n"},
        {"size below 20", 19, LabeledTextHeader(2, 5, "rgn ") + Text("next"),
         "#2: 5 samples as rgn  \n"},
        {"most negative size", MostNegativeSize, LabeledTextHeader(2, 5, "rgn ") + Text("next"),
         "#2: 5 samples as rgn  \n"},
    };
    ExpectReports(cases, std::size(cases), ShowLabeledText);
}

} // namespace
} // namespace marlith::test
