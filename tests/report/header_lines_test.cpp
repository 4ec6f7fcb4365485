/*
 * Checks the single report lines that ListHeaderLine and ChunkHeaderLine append for a container
 * header and for a leaf chunk header. Two helpers build a fresh Report, turn four-character
 * strings into FourCC values through FourCC::FromBytes, call the function under check and return
 * the text it wrote. List lines show the ID, the quoted type and either a fixed type description
 * or the size in bytes. Chunk lines show the ID in angle brackets and a description picked by ID,
 * and for some IDs by size and parent type. Every line ends with CR LF.
 */
#include <gtest/gtest.h>

#include "report/header_lines.h"

namespace marlith {
namespace {

// Takes the first four characters as raw bytes in order, so any byte value, NUL included, can form
// an ID; text must hold at least four characters, since its length is not checked.
FourCC Id(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    return FourCC::FromBytes(byte(0), byte(1), byte(2), byte(3));
}

// Starts from an empty report at the given indent level, so the returned text is exactly the one
// line the call appended, leading spaces included.
std::string ListLine(std::string_view id, std::int32_t size, std::string_view type, int level) {
    Report report{"", level};
    ListHeaderLine(report, Id(id), size, Id(type));
    return report.ReportText;
}

// The chunk-line cases expect no leading spaces, so a default Report starts at level 0.
std::string ChunkLine(std::string_view id, std::int32_t size, std::string_view parentType) {
    Report report;
    ChunkHeaderLine(report, Id(id), size, Id(parentType));
    return report.ReportText;
}

// Known types get a fixed description; any other type falls back to the size, here "1000 bytes",
// so "AVI ", "info" and "kgrp" all show the size.
TEST(ListHeaderLine, DescribesKnownTypesAndOthersBySize) {
    const std::pair<std::string_view, std::string_view> types[] = {
        {"adtl", "associated text"},
        {"DLS ", "downloadable sounds file"},
        {"INFO", "information"},
        {"ins ", "instrument"},
        {"lart", "articulation settings"},
        {"lins", "instrument list"},
        {"lrgn", "region list"},
        {"pdta", "preset, instrument & sample header data"},
        {"rgn ", "region"},
        {"sdta", "sample data"},
        {"sfbk", "sound font"},
        {"WAVE", "wave file"},
        {"wave", "embedded wave file"},
        {"wvpl", "waveform pool"},
        {"AVI ", "1000 bytes"},
        {"info", "1000 bytes"}, // types compare case-sensitively
        {"kgrp", "1000 bytes"},
    };
    // The ID is always LIST here, so only the type varies; the expected line is the ID, the type
    // in single quotes, then the description in parentheses.
    for (auto [type, description] : types) {
        EXPECT_EQ(ListLine("LIST", 1000, type, 0),
                  "LIST '" + std::string(type) + "' (" + std::string(description) + ")\r\n");
    }
}

// Level 2 gives 16 spaces, 8 per level; WAVE's description hides the size 36, while kgrp, having
// none, shows its 200.
TEST(ListHeaderLine, StandsAtTheCurrentLevel) {
    EXPECT_EQ(ListLine("RIFF", 36, "WAVE", 0), "RIFF 'WAVE' (wave file)\r\n");
    EXPECT_EQ(ListLine("kgrp", 200, "kgrp", 2), std::string(16, ' ') + "kgrp 'kgrp' (200 bytes)\r\n");
}

// Size 12 and parent WAVE stay fixed for every entry, so the ID alone decides the description.
TEST(ChunkHeaderLine, DescribesEveryKnownId) {
    const std::pair<std::string_view, std::string_view> ids[] = {
        {"adtl", "cue point information"}, {"art1", "DLS level 1 articulation"},
        {"art2", "DLS level 2 articulation"}, {"cue ", "cue points"},
        {"colh", "collection header"},     {"DISP", "displayable object"},
        {"dlid", "unique ID"},             {"fact", "waveform length"},
        {"fmt ", "format description"},    {"ifil", "version"},
        {"insh", "instrument header"},     {"inst", "instrument settings"},
        {"IARL", "archival location"},     {"IART", "artist name"},
        {"ibag", "instrument index"},      {"ICMS", "comissioned by"},
        {"ICMT", "comments"},              {"ICOP", "copyright"},
        {"ICRD", "creation date"},         {"ICRP", "cropping"},
        {"IDIM", "dimensions"},            {"IDIT", "digitization time"},
        {"IDPI", "dots per inch"},         {"IENG", "engineer"},
        {"igen", "instrument generators"}, {"IGNR", "genre"},
        {"IKEY", "keywords"},              {"ILGT", "lightness"},
        {"IMED", "source medium"},         {"imod", "instrument modulators"},
        {"INAM", "title"},                 {"IPLT", "palette"},
        {"IPRD", "associated product"},    {"irom", "sound ROM"},
        {"ISBJ", "subject description"},   {"ISFT", "software used"},
        {"ISHP", "sharpness"},             {"ISMP", "SMPTE start time"},
        {"isng", "target sound engine"},   {"ISRC", "supplied by"},
        {"ISRF", "source format"},         {"ITCH", "recording technician"},
        {"iver", "sound ROM version"},     {"JUNK", "obsolete data"},
        {"labl", "text label"},            {"ltxt", "region description"},
        {"note", "text comment"},          {"PAD ", "padding for sector alignment"},
        {"PEAK", "peak positions"},        {"pbag", "preset index"},
        {"phdr", "preset headers"},        {"pgen", "preset generators"},
        {"pmod", "preset modulators"},     {"ptbl", "waveform pool table"},
        {"plst", "playlist"},              {"rgnh", "region parameters"},
        {"shdr", "sample headers"},        {"tlst", "trigger list"},
        {"vers", "version"},               {"wlnk", "link to waveform data"},
        {"wsmp", "sample parameters"},
    };
    // For example "fmt " yields "<fmt > (format description)" followed by CR LF.
    for (auto [id, description] : ids) {
        std::string expected = "<";
        expected.append(id).append("> (").append(description).append(")\r\n");
        EXPECT_EQ(ChunkLine(id, 12, "WAVE"), expected);
    }
}

// data always adds its size, even 0. smpl shows "sample data" with its size only when the parent
// type is exactly sdta; WAVE and upper-case SDTA both give "sample parameters".
TEST(ChunkHeaderLine, SizeAndParentDependentDescriptions) {
    struct Case {
        std::string_view id;
        std::int32_t size;
        std::string_view parentType;
        std::string expected;
    };
    // IDs without a description print the signed size unchanged, down to -2147483648. The last
    // case puts a NUL and an escape byte into the ID and expects them copied into the line as they
    // are; the explicit lengths 4 and 18 keep the NUL inside the strings.
    const Case cases[] = {
        {"data", 88200, "WAVE", "<data> (waveform data - 88200 bytes)\r\n"},
        {"data", 0, "WAVE", "<data> (waveform data - 0 bytes)\r\n"},
        {"smpl", 1000, "sdta", "<smpl> (sample data - 1000 bytes)\r\n"},
        {"smpl", 1000, "WAVE", "<smpl> (sample parameters)\r\n"},
        {"smpl", 1000, "SDTA", "<smpl> (sample parameters)\r\n"},
        {"xyz1", -5, "WAVE", "<xyz1> (-5 bytes)\r\n"},
        {"list", 7, "WAVE", "<list> (7 bytes)\r\n"},
        {"info", -2147483648, "WAVE", "<info> (-2147483648 bytes)\r\n"},
        {std::string_view("a\0\x1b" "b", 4), 3, "WAVE", std::string("<a\0\x1b" "b> (3 bytes)\r\n", 18)},
    };
    // Streaming the ID into the failure message tells failing cases apart.
    for (const Case& c : cases) EXPECT_EQ(ChunkLine(c.id, c.size, c.parentType), c.expected) << c.id;
}

} // namespace
} // namespace marlith
