// Texts from files to UTF-8: valid UTF-8 kept, anything else read as Windows-1252,
// unless a code page is named.
#include <gtest/gtest.h>

#include "structure/fields/text_encoding.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

TEST(TextEncoding, DetectsUtf8OrConvertsFromTheCodePage) {
    // A codePage of nullopt names none. encoding is the name reported for how the bytes were read.
    struct Case {
        const char* what;
        Bytes bytes;
        std::optional<std::uint16_t> codePage;
        std::string text;
        std::string encoding;
    };
    // Any invalid UTF-8 (overlong, surrogate, past the top, cut short) makes DecodeText read the
    // whole text as Windows-1252, one byte per character, so "a\xE2\x82" keeps a and turns each
    // other byte into its own character. A named code page wins even over valid UTF-8. Code page
    // 0, 65001, or one the C library cannot open falls back to detection instead. The last three
    // cases come in this order on purpose: a failed or different conversion before must not change
    // the next result.
    const Case cases[] = {
        {"ASCII", Text("Take 1"), std::nullopt, "Take 1", "UTF-8"},
        {"UTF-8", Text("Caf\xC3\xA9"), std::nullopt, "Caf\xC3\xA9", "UTF-8"},
        {"four-byte UTF-8", Text("\xF0\x9F\x8E\xB5"), std::nullopt, "\xF0\x9F\x8E\xB5", "UTF-8"},
        {"a Latin-1 letter", Text("Caf\xE9"), std::nullopt, "Caf\xC3\xA9", "Windows-1252"},
        {"Windows-1252's own 0x80 to 0x9F", Text("\x80\x93"), std::nullopt, "\xE2\x82\xAC\xE2\x80\x9C", "Windows-1252"},
        {"an overlong form", Text("\xC0\xAF"), std::nullopt, "\xC3\x80\xC2\xAF", "Windows-1252"},
        {"a surrogate", Text("\xED\xA0\x80"), std::nullopt, "\xC3\xAD\xC2\xA0\xE2\x82\xAC", "Windows-1252"},
        {"past U+10FFFF", Text("\xF4\x90\x80\x80"), std::nullopt, "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC",
         "Windows-1252"},
        {"a sequence cut short", Text("a\xE2\x82"), std::nullopt, "a\xC3\xA2\xE2\x80\x9A", "Windows-1252"},
        {"code page 1251", Text("\xCF\xF0\xE8"), 1251, "\xD0\x9F\xD1\x80\xD0\xB8", "CP1251"},
        {"code page 1252 even for bytes that are valid UTF-8", Text("\xC3\xA9"), 1252, "\xC3\x83\xC2\xA9",
         "Windows-1252"},
        {"code page 65001", Text("\xC3\xA9"), 65001, "\xC3\xA9", "UTF-8"},
        {"code page 0 names none", Text("\xE9"), 0, "\xC3\xA9", "Windows-1252"},
        {"a code page the C library does not know", Text("\xC3\xA9"), 9999, "\xC3\xA9", "UTF-8"},
        {"code page 932", Text("\x93\xFA"), 932, "\xE6\x97\xA5", "CP932"},
        {"a lead byte that code page 932 leaves without its second", Text("\x93"), 932, "\xE2\x80\x9C",
         "Windows-1252"},
        {"code page 932 again after a text it could not convert", Text("\x93\xFA"), 932, "\xE6\x97\xA5", "CP932"},
        {"code page 1251 after 932", Text("\xCF"), 1251, "\xD0\x9F", "CP1251"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the converted text and the name of the encoding used must match.
        structure::DecodedText decoded = structure::DecodeText(c.bytes, c.codePage);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.encoding, c.encoding);
    }
}

} // namespace
} // namespace marlith::test
