// Each finding of the form decoders, tripped by a small file that breaks one rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/layouts/wave.h"
#include "structure/findings.h"
#include "structure/form_bytes.h"

namespace marlith::test {
namespace {

using structure::Severity;

// One expected finding: the code, the file that should raise it, its severity, and the chunk whose
// offset it must carry. A case names the chunk rather than an offset, so the expectation holds
// when the builders shift a chunk's position.
struct CheckCase {
    const char* code;
    Bytes file;
    Severity severity;
    const char* chunk; // the chunk the finding names, as FieldWalk::Find takes it
    // Zero-based among the chunks `Find` matches by that name: 1 picks the second, as the
    // chunk-repeated cases do, where the finding sits at the repeat and not at the first fmt or
    // cue.
    int index = 0;
};

// Passes when any finding in the walk has this code and severity and sits at exactly the named
// chunk's offset. Other findings are ignored, so a case may raise more than the one it tests. Only
// an absent finding, or one at another chunk or of another severity, fails.
void ExpectFinding(const CheckCase& c) {
    // The cases run in a loop, so each failure is tagged with the case's code to tell which entry
    // broke.
    SCOPED_TRACE(c.code);
    FieldWalk walk = WalkFields(c.file);
    const FieldChunk* chunk = walk.Find(c.chunk, c.index);
    // ASSERT in a void helper returns from this helper only, so the caller's loop goes on to the
    // next case; without the chunk there is no offset to compare.
    ASSERT_NE(chunk, nullptr) << c.chunk;
    bool found = false;
    for (const structure::Finding& finding : walk.findings) {
        // The loop does not stop at the first match; `found` only ever turns true, so duplicates
        // of the finding are harmless.
        if (finding.code == c.code && finding.offset == chunk->offset && finding.severity == c.severity) found = true;
    }
    // On failure the message shows the offset looked for and every code the walk did report, which
    // usually shows whether the finding came at the wrong chunk or not at all.
    EXPECT_TRUE(found) << "at " << chunk->offset << ", got:\n" << Codes(walk.findings);
}

// The baseline for every other test: each later case changes one thing in one of these, so these
// must raise no finding of any severity, notes included.
TEST(FormChecks, WellFormedFormsHaveNoFindings) {
    // In the WAVE, 200 zero bytes of mono 16-bit PCM are 100 frames: a cue at frame 100, a label
    // of length 100 from frame 0 and a loop of 0 to 99 must all pass. The IMA ADPCM block holds
    // 505 samples in 4 + (505 - 1) / 2 = 256 bytes, and 8000 * 256 / 505 rounds down to its byte
    // rate of 4055. The Microsoft ADPCM block holds 7 + (2036 - 2) / 2 = 1024 bytes. Each fact
    // count equals one block's samples.
    const std::pair<const char*, Bytes> files[] = {
        {"WAVE", Wave({}, {CueChunk({0, 100}), Adtl({LabelText(1, 100, "all")}), SamplerChunk({{0, 99}})})},
        {"SoundFont", SoundFontParts{}.Build()},
        {"DLS", DlsParts{}.Build()},
        {"IMA ADPCM, as sox writes it", Riff("WAVE", {Chunk("fmt ", FormatBody(0x11, 1, 8000, 4055, 256, 4) + Le16(2) + Le16(505)),
                                                      Chunk("fact", Le32(505)), Chunk("data", Zeros(256))})},
        {"Microsoft ADPCM, as ffmpeg writes it",
         Riff("WAVE", {Chunk("fmt ", FormatBody(2, 1, 44100, 16000, 1024, 4) + Le16(32) + Le16(2036) + Le16(7) + Zeros(28)),
                       Chunk("fact", Le32(2036)), Chunk("data", Zeros(1024))})},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        FieldWalk walk = WalkFields(file);
        // Empty means no finding at all; on failure Codes lists what was found.
        EXPECT_TRUE(walk.findings.empty()) << Codes(walk.findings);
    }
}

// One rule for every chunk smaller than its fixed fields: its finding, and no fields,
// so that none shows a value the file does not hold.
TEST(FormChecks, ChunksShorterThanTheirFieldsShowNoFields) {
    // Every body is shorter than the fields its chunk always begins with: fmt's 14 bytes against
    // the 16 of its base fields, fact's and cue's 2 bytes against a 4-byte count, ifil's one
    // 16-bit word against two, colh's 2 bytes against its 32-bit count. smpl's 20 bytes fall short
    // of the nine 32-bit fields SamplerChunk writes, and bext's 100 bytes short of its 256-byte
    // description alone.
    const CheckCase cases[] = {
        {"fmt-too-short", Riff("WAVE", {Chunk("fmt ", Zeros(14)), Chunk("data", Zeros(2))}), Severity::Error, "fmt "},
        {"fact-too-short", Wave({Chunk("fact", Le16(1))}), Severity::Error, "fact"},
        {"ltxt-too-short", Wave({}, {CueChunk({10}), Adtl({Chunk("ltxt", Le32(1))})}), Severity::Error, "ltxt"},
        {"smpl-too-short", Wave({}, {Chunk("smpl", Zeros(20))}), Severity::Error, "smpl"},
        {"inst-too-short", Wave({}, {Chunk("inst", Zeros(5))}), Severity::Error, "inst"},
        {"bext-too-short", Wave({Chunk("bext", Zeros(100))}), Severity::Error, "bext"},
        {"cart-too-short", Wave({}, {Chunk("cart", Zeros(100))}), Severity::Error, "cart"},
        {"acid-too-short", Wave({}, {Chunk("acid", Zeros(10))}), Severity::Error, "acid"},
        {"peak-too-short", Wave({}, {Chunk("PEAK", Zeros(4))}), Severity::Error, "PEAK"},
        {"cset-too-short", Wave({}, {Chunk("CSET", Le16(1252))}), Severity::Error, "CSET"},
        {"sf-version-too-short", With<SoundFontParts>([](auto& p) { p.ifil = Chunk("ifil", Le16(2)); }).Build(), Severity::Error, "ifil"},
        {"dls-chunk-too-short", With<DlsParts>([](auto& p) { p.colh = Chunk("colh", Zeros(2)); }).Build(), Severity::Error, "colh"},
        {"cue-too-short", Wave({}, {Chunk("cue ", Le16(1))}), Severity::Error, "cue "},
    };
    // ExpectFinding checks the code, severity and offset; the second walk checks the field list.
    // Its ASSERT only leaves ExpectFinding, so this loop asserts the chunk again before reading
    // its fields.
    for (const CheckCase& c : cases) {
        ExpectFinding(c);
        FieldWalk walk = WalkFields(c.file);
        const FieldChunk* chunk = walk.Find(c.chunk, c.index);
        ASSERT_NE(chunk, nullptr) << c.chunk;
        // No fields at all, not even the leading ones that do fit in the body.
        EXPECT_TRUE(chunk->fields.empty()) << c.code << ": " << chunk->fields.size() << " fields";
    }
}

// Microsoft ADPCM's fmt body, mono, of 256-byte blocks, with its standard coefficients
// and `tag`.
Bytes MsAdpcmFormat(int tag) {
    // One mono block of 256 bytes holds a 7-byte header and two samples in it, then two per byte
    // after: 7 + (500 - 2) / 2 = 256. The byte rate follows: 8000 / 500 * 256 = 4096. cbSize 32
    // covers samples-per-block (2), the coefficient count (2) and seven pairs of 16-bit
    // coefficients (28).
    Bytes body = FormatBody(tag, 1, 8000, 4096, 256, 4) + Le16(32) + Le16(500) + Le16(7);
    // Seven pairs, matching the count of 7 written just before; cases that alter one of these
    // values depend on this order.
    for (auto [first, second] : {std::pair{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}) {
        body = body + Le16(first) + Le16(second);
    }
    return body;
}

// An extensible fmt's body with byte `at` of its sub-format GUID set to `value`.
Bytes WithGuidByte(Bytes body, std::size_t at, std::uint8_t value) {
    // `at` counts from the GUID's first byte, not from the body's; the body must be an extensible
    // fmt long enough to reach SubFormatOffset + at.
    body[layouts::wave::SubFormatOffset + at] = value;
    return body;
}

TEST(FormChecks, WaveFindings) {
    // The only well-formed fmt here; cases that damage something other than fmt reuse it.
    const Bytes pcm = Chunk("fmt ", PcmFormat(1, 8000, 16));
    // Worked numbers behind some cases: mono 16-bit needs nBlockAlign 2, so 3 is a mismatch, and
    // 8000 frames of 2 bytes need a byte rate of 16000, not 8000. The 0x31 format's 65-byte blocks
    // of 320 samples give 8000 * 65 / 320 = 1625; without fact its 130 bytes of data have no
    // sample count. Data of 201 bytes leaves one byte of a 2-byte block. A cue at frame 101, a
    // label of 60 frames from frame 50 and a loop ending at 100 all reach past the 100 frames; a
    // loop of 60 to 50 runs backwards.
    const CheckCase cases[] = {
        {"wave-no-fmt", Riff("WAVE", {Chunk("data", Zeros(4))}), Severity::Error, "RIFF 'WAVE'"},
        {"wave-no-data", Riff("WAVE", {pcm}), Severity::Error, "RIFF 'WAVE'"},
        {"chunk-id-damaged", Riff("WAVE", {pcm, Chunk("d!ta", Zeros(4))}), Severity::Error, "d!ta"},
        {"chunk-id-damaged", Riff("WAVE", {Chunk("fmu ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmu "},
        {"chunk-id-damaged", Riff("WAVE", {Chunk("Qz7!", PcmFormat(2, 44100, 24)), Chunk("data", Zeros(6))}),
         Severity::Error, "Qz7!"},
        {"chunk-id-damaged", Riff("WAVE", {pcm, Chunk("abcd", Zeros(8)), Chunk("Xq9z", Zeros(400))}), Severity::Error, "Xq9z"},
        {"chunk-id-damaged",
         Wave({Chunk("LiST", Text("INFO") + Chunk("INAM", Text("Title")) + Chunk("ICMT", Text("Two words")))}),
         Severity::Error, "LiST"},
        {"chunk-id-damaged", Wave({Chunk("fAct", Le32(100))}), Severity::Warning, "fAct"},
        {"fmt-after-data", Riff("WAVE", {Chunk("data", Zeros(200)), pcm}), Severity::Error, "fmt "},
        {"chunk-repeated", Wave({pcm}), Severity::Error, "fmt ", 1},
        {"chunk-repeated", Wave({}, {CueChunk({1}), CueChunk({2})}), Severity::Warning, "cue ", 1},
        {"fmt-zero-field", Riff("WAVE", {Chunk("fmt ", FormatBody(1, 0, 8000, 0, 0, 16)), Chunk("data", Zeros(2))}),
         Severity::Error, "fmt "},
        {"fmt-block-align-mismatch",
         Riff("WAVE", {Chunk("fmt ", FormatBody(1, 1, 8000, 24000, 3, 16)), Chunk("data", Zeros(300))}),
         Severity::Error, "fmt "},
        {"fmt-byte-rate-mismatch",
         Riff("WAVE", {Chunk("fmt ", FormatBody(1, 1, 8000, 8000, 2, 16)), Chunk("data", Zeros(200))}),
         Severity::Warning, "fmt "},
        {"fmt-channels-too-many",
         Riff("WAVE", {Chunk("fmt ", FormatBody(1, 513, 8000, 8000 * 1026, 1026, 16)), Chunk("data", Zeros(1026))}),
         Severity::Warning, "fmt "},
        {"fmt-channels-too-many",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x0055, 1025, 8000, 16000, 1, 0)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-channels-too-many",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x0031, 2, 8000, 1625, 65, 0) + Le16(2) + Le16(320)),
                       Chunk("fact", Le32(320)), Chunk("data", Zeros(65))}),
         Severity::Warning, "fmt "},
        {"fmt-bits-invalid", Riff("WAVE", {Chunk("fmt ", FormatBody(3, 1, 8000, 16000, 2, 16)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-bits-invalid", Riff("WAVE", {Chunk("fmt ", ExtensibleBody(1, 8000, 24, 0x4, 22, 3)), Chunk("data", Zeros(3))}),
         Severity::Error, "fmt "},
        {"fmt-bits-invalid",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x11, 1, 8000, 4055, 256, 8) + Le16(2) + Le16(505)), Chunk("fact", Le32(505)),
                       Chunk("data", Zeros(256))}),
         Severity::Warning, "fmt "},
        {"fmt-tag-damaged", Riff("WAVE", {Chunk("fmt ", FormatBody(0x0009, 1, 8000, 16000, 2, 16)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-tag-damaged",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x0303, 1, 8000, 32000, 4, 32) + Le16(0)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-tag-damaged", Riff("WAVE", {Chunk("fmt ", FormatBody(0x7207, 1, 8000, 8000, 1, 8)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-tag-damaged", Riff("WAVE", {Chunk("fmt ", [] {
                                              // Built first as a valid six-channel extensible fmt,
                                              // so that only the tag differs from a form the
                                              // decoder knows.
                                              Bytes body = ExtensibleBody(6, 48000, 24, 0x3F);
                                              // The tag is the body's first two bytes,
                                              // little-endian: byte 0 is the low byte, byte 1 the
                                              // high.
                                              body[0] = 0x99; // 0x3D99, two bytes off, but its layout tells it
                                              body[1] = 0x3D;
                                              return body;
                                          }()),
                                          Chunk("data", Zeros(18))}),
         Severity::Error, "fmt "},
        {"fmt-subformat-damaged", Riff("WAVE", {Chunk("fmt ", WithGuidByte(ExtensibleBody(2, 8000, 16, 0x3), 15, 0x70)),
                                                Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-subformat-damaged", Riff("WAVE", {Chunk("fmt ", WithGuidByte(ExtensibleBody(2, 8000, 16, 0x3), 0, 0x09)),
                                                Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        // Block formats, by their samples a block (and Microsoft ADPCM's coefficients).
        {"fmt-tag-damaged", Riff("WAVE", {Chunk("fmt ", FormatBody(0x0111, 1, 8000, 4055, 256, 4) + Le16(2) + Le16(505)),
                                          Chunk("fact", Le32(505)), Chunk("data", Zeros(256))}),
         Severity::Error, "fmt "},
        {"fmt-tag-damaged", Riff("WAVE", {Chunk("fmt ", MsAdpcmFormat(0x0082)), Chunk("fact", Le32(500)), Chunk("data", Zeros(256))}),
         Severity::Error, "fmt "},
        {"fmt-tag-damaged", Riff("WAVE", {Chunk("fmt ", FormatBody(0x0039, 1, 8000, 1625, 65, 0) + Le16(2) + Le16(320)),
                                          Chunk("fact", Le32(320)), Chunk("data", Zeros(65))}),
         Severity::Error, "fmt "},
        // 32 and 64 bits may be PCM's or float's, 8 PCM's, A-law's or mu-law's: which is
        // unknown.
        {"fmt-tag-unknown",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x0043, 1, 8000, 32000, 4, 32) + Le16(0)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-tag-unknown", Riff("WAVE", {Chunk("fmt ", FormatBody(0x0005, 1, 8000, 8000, 1, 8)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-tag-unknown",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x0043, 1, 8000, 64000, 8, 64) + Le16(0)), Chunk("data", Zeros(8))}),
         Severity::Error, "fmt "},
        {"fmt-tag-unknown", Riff("WAVE", {Chunk("fmt ", WithGuidByte(ExtensibleBody(1, 8000, 32, 0x4), 0, 0x43)),
                                          Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        // A damaged tag's audio framed as the format meant.
        {"data-partial-block", Riff("WAVE", {Chunk("fmt ", FormatBody(0x0201, 1, 8000, 16000, 2, 16)), Chunk("data", Zeros(201))}),
         Severity::Warning, "data"},
        {"fmt-extensible-size", Riff("WAVE", {Chunk("fmt ", ExtensibleBody(1, 8000, 16, 0x4, 20)), Chunk("data", Zeros(2))}),
         Severity::Error, "fmt "},
        {"fmt-extensible-size", Riff("WAVE", {Chunk("fmt ", FormatBody(0xFFFE, 1, 8000, 16000, 2, 16) + Le16(22)),
                                              Chunk("data", Zeros(2))}),
         Severity::Error, "fmt "},
        {"fmt-channel-mask-mismatch",
         Riff("WAVE", {Chunk("fmt ", ExtensibleBody(1, 8000, 16, 0x3)), Chunk("data", Zeros(2))}), Severity::Error, "fmt "},
        {"fmt-channel-mask-mismatch",
         Riff("WAVE", {Chunk("fmt ", ExtensibleBody(2, 8000, 16, 0x4)), Chunk("data", Zeros(4))}), Severity::Note, "fmt "},
        // SPEAKER_ALL beside other bits: those are counted.
        {"fmt-channel-mask-mismatch",
         Riff("WAVE", {Chunk("fmt ", ExtensibleBody(2, 8000, 16, 0xEC000003)), Chunk("data", Zeros(4))}),
         Severity::Error, "fmt "},
        {"fmt-valid-bits-too-large",
         Riff("WAVE", {Chunk("fmt ", ExtensibleBody(1, 8000, 16, 0x4, 22, 1, 20)), Chunk("data", Zeros(2))}),
         Severity::Error, "fmt "},
        {"data-partial-block", Riff("WAVE", {pcm, Chunk("data", Zeros(201))}), Severity::Warning, "data"},
        {"fact-frames-mismatch", Wave({Chunk("fact", Le32(99))}), Severity::Warning, "fact"},
        {"fact-missing", Riff("WAVE", {Chunk("fmt ", FormatBody(0x31, 1, 8000, 1625, 65, 0)), Chunk("data", Zeros(130))}),
         Severity::Warning, "fmt "},
        {"chunk-id-damaged",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x31, 1, 8000, 1625, 65, 0)), Chunk("fAct", Le32(320)), Chunk("data", Zeros(130))}),
         Severity::Error, "fAct"},
        {"fmt-adpcm-block-mismatch",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x11, 1, 8000, 4055, 257, 4) + Le16(2) + Le16(505)), Chunk("fact", Le32(505)),
                       Chunk("data", Zeros(257))}),
         Severity::Warning, "fmt "},
        {"cue-beyond-end", Wave({}, {CueChunk({50, 101})}), Severity::Warning, "cue "},
        {"cue-count-mismatch", Wave({}, {Chunk("cue ", Le32(2) + Le32(1) + Le32(0) + Text("data") + Zeros(12))}),
         Severity::Error, "cue "},
        {"label-without-cue", Wave({}, {CueChunk({10}), Adtl({Chunk("labl", Le32(7) + Text("x") + Zeros(1))})}),
         Severity::Warning, "labl"},
        {"label-without-cue", Wave({}, {Adtl({Chunk("note", Le32(1) + Text("no cue chunk at all") + Zeros(1))})}),
         Severity::Warning, "note"},
        {"ltxt-beyond-end", Wave({}, {CueChunk({50}), Adtl({LabelText(1, 60, "r")})}), Severity::Warning, "ltxt"},
        {"smpl-loop-beyond-end", Wave({}, {SamplerChunk({{10, 100}})}), Severity::Error, "smpl"},
        {"smpl-loop-beyond-end", Wave({}, {SamplerChunk({{60, 50}})}), Severity::Error, "smpl"},
        {"smpl-loop-count-mismatch", Wave({}, {SamplerChunk({{10, 20}}, 2)}), Severity::Error, "smpl"},
        {"peak-channel-count-mismatch", Wave({}, {Chunk("PEAK", Le32(1) + Le32(0))}), Severity::Warning, "PEAK"},
        {"xml-malformed", Wave({}, {Chunk("iXML", Text("<BWFXML><PROJECT>x</BWFXML>"))}), Severity::Warning, "iXML"},
        {"xml-malformed", Wave({}, {Chunk("axml", Text("<ebuCoreMain"))}), Severity::Warning, "axml"},
        {"ixml-no-root", Wave({}, {Chunk("iXML", Text("<OTHER/>"))}), Severity::Warning, "iXML"},
        {"records-not-listed", Wave({}, {CueChunk(std::vector<std::int64_t>(100'001, 0))}), Severity::Note, "cue "},
    };
    // Each case stands alone: a case that fails an ASSERT inside ExpectFinding does not stop the
    // rest.
    for (const CheckCase& c : cases) ExpectFinding(c);
}

// An ID one byte off fmt's, fact's or data's is only damage where the form lacks that chunk,
// and a fmt's only at a size a fmt may have; fields a fmt's only where they agree.
TEST(FormChecks, IdsOneByteOffAreDamageOnlyWhereTheChunkIsMissing) {
    // Every file holds an ID one byte off fmt, fact, data or LIST, yet each must raise no
    // chunk-id-damaged finding: either the chunk it is off is present, or its size or content
    // fails to fit the chunk it is off. 'dxxa' is two bytes off data, and "abcd" is no near miss
    // of any.
    const std::pair<const char*, Bytes> files[] = {
        {"a 'date' beside data", Wave({Chunk("date", Text("2026"))})},
        {"a 'fmt2' beside fmt", Wave({Chunk("fmt2", PcmFormat(1, 8000, 16))})},
        {"a 'fAct' where PCM needs no fact, that counts other than data's 100 frames", Wave({Chunk("fAct", Le32(7))})},
        {"a 'fAct' too short for a count, where fact is missing",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x31, 1, 8000, 1625, 65, 0)), Chunk("fAct", Le16(1)), Chunk("data", Zeros(130))})},
        {"a large 'fmu ' where fmt is missing", Riff("WAVE", {Chunk("fmu ", Zeros(2000)), Chunk("data", Zeros(4))})},
        {"'dxxa', two bytes off, where data is missing", Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("dxxa", Zeros(4))})},
        {"16 bytes of a chunk of another ID beside fmt", Wave({Chunk("abcd", PcmFormat(1, 8000, 16))})},
        {"a 'LISt' whose chunks do not fill it", Wave({Chunk("LISt", Text("INFO") + Chunk("INAM", Text("Title")) + Zeros(3))})},
        {"a 'LISt' without a type", Wave({Chunk("LISt", Bytes{1, 2, 3, 4} + Chunk("INAM", Text("Title")))})},
        {"whole blocks, but not most of the form, where data is missing",
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("abcd", Zeros(8)), Chunk("wxyz", Zeros(101))})},
        {"16 bytes whose nBlockAlign disagrees, where fmt is missing",
         Riff("WAVE", {Chunk("abcd", FormatBody(1, 2, 8000, 32000, 2, 16)), Chunk("data", Zeros(4))})},
    };
    // Only chunk-id-damaged is checked; other findings these files raise, such as a missing fmt or
    // data, are allowed.
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        FieldWalk walk = WalkFields(file);
        EXPECT_TRUE(std::none_of(walk.findings.begin(), walk.findings.end(),
                                 [](const structure::Finding& f) { return f.code == "chunk-id-damaged"; }))
            << Codes(walk.findings);
    }
}

// The findings of `code`, in the order they came.
std::vector<const structure::Finding*> FindAll(const FieldWalk& walk, std::string_view code) {
    // Pointers into walk.findings: they are valid only while `walk` lives and its findings are not
    // changed.
    std::vector<const structure::Finding*> found;
    for (const structure::Finding& finding : walk.findings) {
        if (finding.code == code) found.push_back(&finding);
    }
    return found;
}

// An INFO text's ID that is not shaped as one ('I' and three capitals or digits) and is
// one byte off one writers put in is damage; the one it is off is named, and where it
// is off more than one, the one a bit off (a letter's case), else none.
TEST(FormChecks, InfoIdsOneByteOff) {
    // Each case builds a WAVE whose INFO list holds one text chunk under `id`; `meant` is the ID
    // the one finding must name.
    const struct {
        const char* id;
        const char* meant; // null: no finding
    } cases[] = {
        {"InAM", "INAM"},
        {"I\x01" "FT", "ISFT"},
        {"ICMt", "ICMT"},   // ICMS too is one byte off
        {"ICMx", nullptr},  // ICMT and ICMS, neither a bit off
        {"INAN", nullptr},  // shaped as an INFO ID: a writer's own
        {"iNAm", nullptr},  // two bytes off
    };
    // SCOPED_TRACE shows the ID, which can hold a control byte such as 0x01.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The text is 4 bytes plus 2 zeros, so the chunk is even in size and needs no pad byte.
        // The list sits between fmt and data.
        Bytes file = Wave({List("INFO", {Chunk(std::string_view(c.id, 4), Text("text") + Zeros(2))})});
        FieldWalk walk = WalkFields(file);
        std::vector<const structure::Finding*> found = FindAll(walk, "info-id-damaged");
        // A null `meant` expects no info-id-damaged finding; other codes are not checked.
        if (c.meant == nullptr) {
            EXPECT_TRUE(found.empty()) << Codes(walk.findings);
            continue;
        }
        // Exactly one: an ID must not raise one finding for each of the IDs it is one byte off.
        ASSERT_EQ(found.size(), 1u) << Codes(walk.findings);
        // The list's own header is 8 bytes ("LIST" and its size) and its type 4 more, so its first
        // and only chunk starts 12 bytes after the list.
        EXPECT_EQ(found[0]->offset, walk.Find("LIST 'INFO'")->offset + 12);
        // The message must name the ID it is off, quoted as INFO text 'XXXX'; this tells INAM from
        // a near neighbour.
        EXPECT_NE(found[0]->message.find("INFO text '" + std::string(c.meant) + "'"), std::string::npos) << found[0]->message;
    }
}

TEST(FormChecks, SoundFontFindings) {
    // Bag records are 4 bytes, so a pbag of 10 holds no whole number of them; sample records are
    // 46 bytes, so 46 + 45 is not a multiple. pmod's 10 bytes are one modulator record, so a bag's
    // modulator index of 3 is past it, and igen's 8 bytes are two generator records, so ibag's 9
    // is past that. smpl's 200 bytes are 100 points: a sample ending at 150 goes beyond them, and
    // a start of 60 after an end of 50 is out of order.
    const CheckCase cases[] = {
        {"sf-record-size", With<SoundFontParts>([](auto& p) { p.pbag = Chunk("pbag", BagRecord(0, 0) + BagRecord(1, 0) + Le16(0)); }).Build(),
         Severity::Error, "pbag"},
        {"sf-record-size", With<SoundFontParts>([](auto& p) { p.shdr = Chunk("shdr", SampleRecord("EOS", 0, 0, 0, 0) + Zeros(45)); }).Build(),
         Severity::Error, "shdr"},
        {"sf-terminal-record-missing",
         With<SoundFontParts>([](auto& p) { p.phdr = Chunk("phdr", PresetRecord("Piano", 0, 0, 0) + PresetRecord("Organ", 1, 0, 1)); }).Build(),
         Severity::Warning, "phdr"},
        {"sf-terminal-record-missing", With<SoundFontParts>([](auto& p) { p.shdr = Chunk("shdr", {}); }).Build(), Severity::Error, "shdr"},
        {"sf-index-descending",
         With<SoundFontParts>([](auto& p) { p.phdr = Chunk("phdr", PresetRecord("Piano", 0, 0, 1) + PresetRecord("EOP", 0, 0, 0)); }).Build(),
         Severity::Error, "phdr"},
        {"sf-index-descending", With<SoundFontParts>([](auto& p) { p.ibag = Chunk("ibag", BagRecord(1, 0) + BagRecord(0, 0)); }).Build(),
         Severity::Error, "ibag"},
        {"sf-index-past-table",
         With<SoundFontParts>([](auto& p) { p.phdr = Chunk("phdr", PresetRecord("Piano", 0, 0, 0) + PresetRecord("EOP", 0, 0, 5)); }).Build(),
         Severity::Error, "phdr"},
        {"sf-index-past-table", With<SoundFontParts>([](auto& p) { p.ibag = Chunk("ibag", BagRecord(0, 0) + BagRecord(9, 0)); }).Build(),
         Severity::Error, "ibag"},
        {"sf-index-past-table", With<SoundFontParts>([](auto& p) { p.pbag = Chunk("pbag", BagRecord(0, 0) + BagRecord(1, 3)); }).Build(),
         Severity::Error, "pbag"},
        {"sf-sample-beyond-smpl",
         With<SoundFontParts>([](auto& p) { p.shdr = Chunk("shdr", SampleRecord("S", 0, 150, 10, 70) + SampleRecord("EOS", 0, 0, 0, 0, 0)); }).Build(),
         Severity::Error, "shdr"},
        {"sf-sample-order",
         With<SoundFontParts>([](auto& p) { p.shdr = Chunk("shdr", SampleRecord("S", 60, 50, 10, 70) + SampleRecord("EOS", 0, 0, 0, 0, 0)); }).Build(),
         Severity::Error, "shdr"},
        {"sf-sample-loop-order",
         With<SoundFontParts>([](auto& p) { p.shdr = Chunk("shdr", SampleRecord("S", 0, 80, 70, 10) + SampleRecord("EOS", 0, 0, 0, 0, 0)); }).Build(),
         Severity::Warning, "shdr"},
        {"sf-version-sm24", With<SoundFontParts>([](auto& p) { p.sdta.push_back(Chunk("sm24", Zeros(100))); }).Build(),
         Severity::Warning, "sm24"},
        {"sf-version-compressed",
         With<SoundFontParts>([](auto& p) { p.shdr = Chunk("shdr", SampleRecord("S", 0, 80, 10, 70, 0x11) + SampleRecord("EOS", 0, 0, 0, 0, 0)); }).Build(),
         Severity::Error, "shdr"},
        {"sf-no-version", With<SoundFontParts>([](auto& p) { p.ifil = Chunk("ICMT", Text("no version") + Zeros(2)); }).Build(),
         Severity::Error, "RIFF 'sfbk'"},
        {"chunk-id-damaged", ListRenamed(SoundFontParts().Build(), "INFO", "LiST"), Severity::Error, "LiST"},
        {"chunk-id-damaged", With<SoundFontParts>([](auto& p) { p.ifil = Chunk("iFil", Le16(2) + Le16(1)); }).Build(),
         Severity::Error, "iFil"},
        {"chunk-id-damaged", ListRenamed(SoundFontParts().Build(), "pdta", "LISt"), Severity::Error, "LISt"},
    };
    // Each SoundFont case is built from the default parts with the one change its lambda makes.
    for (const CheckCase& c : cases) ExpectFinding(c);
}

// One error of `codes` in `walk`, at the chunk named `chunk`, with `message` where one
// is given; none where `chunk` is null.
void ExpectOneErrorAt(const FieldWalk& walk, std::vector<std::string_view> codes, const char* chunk,
                      const char* message = nullptr) {
    // Gathers the findings of any of `codes`, so a case can require one code and forbid the others
    // it could have been mistaken for.
    std::vector<const structure::Finding*> found;
    for (const structure::Finding& finding : walk.findings) {
        if (std::find(codes.begin(), codes.end(), finding.code) != codes.end()) found.push_back(&finding);
    }
    // A null chunk expects none of `codes` at all; that is how cases say damage elsewhere is the
    // cause.
    if (chunk == nullptr) {
        EXPECT_TRUE(found.empty()) << Codes(walk.findings);
        return;
    }
    // Exactly one, and only then the chunk: this keeps a second finding of the same family from
    // passing unnoticed.
    ASSERT_EQ(found.size(), 1u) << Codes(walk.findings);
    // Find here takes no index, so `chunk` must name a chunk whose first match is the one meant.
    const FieldChunk* at = walk.Find(chunk);
    ASSERT_NE(at, nullptr) << chunk;
    EXPECT_EQ(found[0]->offset, at->offset);
    // Every finding of these families must be an error, since the cases are ones that make readers
    // refuse the file.
    EXPECT_EQ(found[0]->severity, Severity::Error);
    // A null message skips the text check; Case entries whose chunk is null give an empty string,
    // which is never compared because the null chunk returns first.
    if (message != nullptr) {
        EXPECT_EQ(found[0]->message, message);
    }
}

// A bank without its sdta or pdta list, or a pdta without one of its nine tables, is
// refused by synthesisers: one error, at the chunk whose ID is one byte off, else at
// the form or pdta. Where the walk found the chunks around damaged, that is the cause
// and the table lost among them is not reported again.
TEST(FormChecks, SoundFontListsAndTablesThatAreMissing) {
    // The default parts, taken apart so the bank can be rebuilt with any set of pdta tables and
    // with or without sdta.
    const SoundFontParts p;
    const Bytes info = List("INFO", {p.ifil, Chunk("isng", Text("EMU8000") + Zeros(1)), Chunk("INAM", Text("Bank") + Zeros(1))});
    const Bytes sdta = List("sdta", p.sdta);
    // A bank of INFO, then sdta unless `withSamples` is false, then a pdta of exactly `tables` in
    // the order given.
    auto bank = [&](std::vector<Bytes> tables, bool withSamples = true) {
        std::vector<Bytes> lists = {info};
        if (withSamples) lists.push_back(sdta);
        lists.push_back(List("pdta", tables));
        return Riff("sfbk", lists);
    };
    // The nine pdta tables in the order Build writes them: index 2 is pmod and index 6 imod.
    const std::vector<Bytes> all = {p.phdr, p.pbag, p.pmod, p.pgen, p.inst, p.ibag, p.imod, p.igen, p.shdr};
    std::vector<Bytes> noModulators = all;
    // imod (index 6) goes first, so the later erase at index 2 still finds pmod; erasing index 2
    // first would shift imod to index 5.
    noModulators.erase(noModulators.begin() + 6);
    noModulators.erase(noModulators.begin() + 2);
    std::vector<Bytes> renamed = all;
    // Capital M: one byte off pmod, so the missing table is reported at this chunk, not at the
    // list.
    renamed[2] = Chunk("pMod", Zeros(10));
    // phdr holds two 38-byte preset records (20-byte name, three 16-bit fields, 12 bytes), 76
    // bytes, but declares 80. The walk then reads 4 bytes into what should be pbag's header.
    std::vector<Bytes> misread = all; // phdr's size 4 too large: pbag's header is misread
    // The body skips the default chunk's 8-byte header, so only the declared size differs from the
    // default phdr.
    misread[0] = RawChunk("phdr", 2 * 38 + 4, Bytes(p.phdr.begin() + 8, p.phdr.end()));
    // The whole bank, used to cut its end off.
    const Bytes whole = bank(all);
    struct Case {
        const char* what;
        Bytes file;
        const char* chunk; // where the one sf-*-missing finding is; null: none
        const char* message;
    };
    // The first three expect one error at the place shown and with that exact message; the last
    // two expect none, because the walk reports the damaged size or the cut itself.
    const Case cases[] = {
        {"two tables left out", bank(noModulators), "LIST 'pdta'",
         "LIST 'pdta' has no tables pmod and imod: synthesisers such as FluidSynth refuse the bank"},
        {"a table's ID one byte off", bank(renamed), "pMod",
         "LIST 'pdta' has no table pmod, without which synthesisers such as FluidSynth refuse the bank; 'pMod' here is "
         "one byte off 'pmod': the ID is likely damaged"},
        {"no sdta list", bank(all, false), "RIFF 'sfbk'",
         "the SoundFont has no LIST 'sdta': synthesisers such as FluidSynth refuse the bank"},
        {"a table lost to a damaged size", bank(misread), nullptr, ""},
        {"cut inside pdta", Bytes(whole.begin(), whole.end() - 60), nullptr, ""},
    };
    // A fresh walk per case; both missing-list and missing-table codes are gathered so a case with
    // one cannot hide a duplicate of the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectOneErrorAt(WalkFields(c.file), {"sf-list-missing", "sf-table-missing"}, c.chunk, c.message);
    }
}

TEST(FormChecks, DlsFindings) {
    // colh's 2 against the one instrument in lins; insh's two regions against lrgn's one; ptbl's
    // two cues against the one wave in the pool, and a cue offset of 4 that lands on no wave. A
    // ptbl that counts 3 cues but holds one offset is short of its table, and wlnk's table index
    // of 1 is past a pool whose only index is 0.
    const CheckCase cases[] = {
        {"dls-instrument-count-mismatch", With<DlsParts>([](auto& p) { p.colh = Chunk("colh", Le32(2)); }).Build(),
         Severity::Error, "colh"},
        {"dls-region-count-mismatch", With<DlsParts>([](auto& p) { p.insh = Chunk("insh", Le32(2) + Le32(0) + Le32(0)); }).Build(),
         Severity::Error, "insh"},
        {"dls-pool-count-mismatch", With<DlsParts>([](auto& p) { p.ptbl = Chunk("ptbl", Le32(8) + Le32(2) + Le32(0) + Le32(0)); }).Build(),
         Severity::Error, "ptbl"},
        {"dls-pool-offset-not-wave", With<DlsParts>([](auto& p) { p.ptbl = Chunk("ptbl", Le32(8) + Le32(1) + Le32(4)); }).Build(),
         Severity::Error, "ptbl"},
        {"dls-pool-table-short", With<DlsParts>([](auto& p) { p.ptbl = Chunk("ptbl", Le32(8) + Le32(3) + Le32(0)); }).Build(),
         Severity::Error, "ptbl"},
        {"dls-wave-link-past-pool",
         With<DlsParts>([](auto& p) { p.wlnk = Chunk("wlnk", Le16(0) + Le16(0) + Le32(1) + Le32(1)); }).Build(), Severity::Error,
         "wlnk"},
        {"chunk-id-damaged", ListRenamed(DlsParts().Build(), "rgn ", "lIST"), Severity::Error, "lIST"},
    };
    // Each DLS case is built from the default parts with one chunk replaced.
    for (const CheckCase& c : cases) ExpectFinding(c);
}

// A collection without colh, LIST 'lins', ptbl or LIST 'wvpl' is refused, and so are a
// wave without fmt or data, an instrument without insh and a region without rgnh or
// wlnk: one error, at the chunk whose ID is one byte off, else at the list that lacks
// it; none where damage is the cause.
TEST(FormChecks, DlsChunksThatAreMissing) {
    // The default DLS collection; every case here renames IDs in a copy of it.
    const Bytes whole = DlsParts{}.Build();
    // The collection with the first ID `from` of each pair made `to`.
    auto renamed = [&](std::vector<std::pair<std::string_view, std::string_view>> ids) {
        // Copies `whole` so each case starts from the undamaged file.
        Bytes file = whole;
        for (const auto& [from, to] : ids) {
            // std::search finds the first place `from` occurs, and `to` is written over it. Each
            // ID renamed here occurs in the default collection, and first where it is meant to be
            // changed.
            std::copy(to.begin(), to.end(), std::search(file.begin(), file.end(), from.begin(), from.end()));
        }
        return file;
    };
    struct Case {
        const char* what;
        Bytes file;
        // `what`, the file, and where the one dls-chunk-missing finding must be; a null means
        // none.
        const char* chunk; // where the one dls-chunk-missing is; null: none
    };
    // One ID one byte off is reported at that chunk. With two IDs damaged in the same container
    // neither can be told as the one missing, so the finding moves to the list or form that lacks
    // them. Cutting 10 bytes ends the file inside the wave's 28-byte data chunk, so the damage
    // explains it and no chunk is reported missing.
    const Case cases[] = {
        {"ptbl's ID one byte off", renamed({{"ptbl", "pTbl"}}), "pTbl"},
        {"colh's and ptbl's IDs damaged", renamed({{"ptbl", "pTbl"}, {"colh", "xolh"}}), "RIFF 'DLS '"},
        {"cut inside the wave pool", Bytes(whole.begin(), whole.end() - 10), nullptr},
        {"a wave's data ID one byte off", renamed({{"data", "dAta"}}), "dAta"},
        {"a wave's fmt and data IDs damaged", renamed({{"data", "dAta"}, {"fmt ", "fmx "}}), "LIST 'wave'"},
        {"an instrument's insh ID one byte off", renamed({{"insh", "insH"}}), "insH"},
        {"a region's wlnk ID one byte off", renamed({{"wlnk", "wlnc"}}), "wlnc"},
        {"a region's rgnh and wlnk IDs damaged", renamed({{"rgnh", "xgnh"}, {"wlnk", "wlnc"}}), "LIST 'rgn '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only dls-chunk-missing is gathered; the other findings the renames cause are not
        // checked.
        ExpectOneErrorAt(WalkFields(c.file), {"dls-chunk-missing"}, c.chunk);
    }
}

// A list whose type is one byte off one its form's lists have, its first chunk one
// such a list holds, is damage, reported at the list; its chunks are read as the type
// meant, so that the form's checks find what it holds.
TEST(FormChecks, ListTypesOneByteOff) {
    // A cue with one point, ID 1, so that adtl's labl for cue 1 has a cue and raises no
    // label-without-cue; that finding may then only come from the list's type being misread.
    const Bytes cue = Chunk("cue ", Le32(1) + Le32(1) + Le32(0) + Text("data") + Le32(0) + Le32(0) + Le32(0));
    const Bytes wave = Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), cue, Chunk("data", Zeros(4)),
                                     List("INFO", {Chunk("INAM", Text("Title") + Zeros(1))}),
                                     List("adtl", {Chunk("labl", Le32(1) + Text("Verse") + Zeros(1))})});
    // The default bank and collection, renamed in copies by the cases.
    const Bytes bank = SoundFontParts{}.Build();
    const Bytes dls = DlsParts{}.Build();
    // Takes the file by value and writes `to` over the first occurrence of `from`, as in the DLS
    // test; each `from` here first occurs as the list type meant.
    auto renamed = [](Bytes file, std::string_view from, std::string_view to) {
        std::copy(to.begin(), to.end(), std::search(file.begin(), file.end(), from.begin(), from.end()));
        return file;
    };
    struct Case {
        const char* what;
        Bytes file;
        const char* list; // where the one error is; null: none
        // The first code is the one expected; the rest are the findings the damage could also
        // cause, which ExpectOneErrorAt counts together so none may appear beside it.
        std::vector<std::string_view> codes; // list-type-damaged, and what it must not also be
        const char* id;    // a chunk of the list, read as the type meant
        const char* field;
        const char* value;
    };
    // Each case renames one list type and then reads a field of a chunk in that list. The expected
    // value proves the chunk was read as the type meant: pdTa's shdr still counts its one sample
    // record beside the terminal one, and linS's insh its one region. The two cases with a null
    // list expect no error; a list whose first chunk no list of its type holds, and rgn2, are not
    // damage.
    const Case cases[] = {
        {"WAVE's INFO", renamed(wave, "INFO", "INFo"), "LIST 'INFo'", {"list-type-damaged"}, "INAM", "text", "\"Title\""},
        {"WAVE's adtl", renamed(wave, "adtl", "adtL"), "LIST 'adtL'", {"list-type-damaged", "label-without-cue"}, "labl",
         "text", "\"Verse\""},
        {"a list one byte off INFO whose first chunk is no INFO text",
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(4)), List("INFo", {Chunk("abcd", Zeros(2))})}),
         nullptr, {"list-type-damaged"}, "abcd", "text", "(no field text)"},
        {"a SoundFont's pdta", renamed(bank, "pdta", "pdTa"), "LIST 'pdTa'",
         {"list-type-damaged", "sf-list-missing", "sf-table-missing"}, "shdr", "samples", "1"},
        {"a SoundFont's INFO", renamed(bank, "INFO", "iNFO"), "LIST 'iNFO'",
         {"list-type-damaged", "sf-no-version"}, "ifil", "wMajor", "2"},
        {"a DLS collection's lins", renamed(dls, "lins", "linS"), "LIST 'linS'",
         {"list-type-damaged", "dls-chunk-missing"}, "insh", "cRegions", "1"},
        {"a DLS rgn2, one byte off rgn but a type of its own", renamed(dls, "rgn ", "rgn2"), nullptr,
         {"list-type-damaged"}, "wlnk", "ulChannel", "1"},
    };
    // The rename and the field check come from the same walk, so they say both that the damage is
    // reported and that the list's contents are still read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldWalk walk = WalkFields(c.file);
        ExpectOneErrorAt(walk, c.codes, c.list);
        // FieldOf's text is compared as is, so quoted strings and "(no field ...)" must match
        // exactly.
        EXPECT_EQ(FieldOf(walk, c.id, c.field), c.value);
    }
}

// A tag of no format readers know is damage only where it is one byte off that of a
// format whose every field fmt has, or fmt is WAVE_FORMAT_EXTENSIBLE's.
TEST(FormChecks, FormatTagsThatAreNoDamage) {
    using layouts::wave::WaveFormatExSize;
    // Each format is a fmt body for a two-chunk WAVE; none may raise fmt-tag-damaged or
    // fmt-tag-unknown.
    const struct {
        const char* what;
        Bytes format;
    } cases[] = {
        {"DTS, with a PCM frame", FormatBody(0x0008, 2, 44100, 176400, 4, 16)},
        {"IBM mu-law", FormatBody(0x0101, 1, 8000, 8000, 1, 8)},
        {"an unknown tag of 4-bit samples", FormatBody(0x0009, 1, 8000, 4000, 1, 4)},
        {"an unknown tag with extra bytes", FormatBody(0x0009, 1, 8000, 16000, 2, 16) + Le16(2) + Le16(0)},
        {"an unknown tag whose byte rate is no frame's", FormatBody(0x0009, 1, 8000, 12000, 2, 16)},
        {"an unknown tag two bytes off PCM", FormatBody(0x0409, 1, 8000, 16000, 2, 16)},
        {"an unknown tag one byte off float, of PCM's 16 bits", FormatBody(0x0303, 1, 8000, 16000, 2, 16)},
        {"IMA ADPCM's shape, but not the samples its blocks hold", FormatBody(0x0111, 1, 8000, 4055, 256, 4) + Le16(2) + Le16(500)},
        {"Microsoft ADPCM's shape, but coefficients of its own", [] {
             // Starts from the same body that, under tag 0x0082, is reported as damage in
             // WaveFindings; only the byte below differs.
             Bytes body = MsAdpcmFormat(0x0082);
             // One byte past the base WAVEFORMATEX fields is changed, so the block no longer holds
             // the standard coefficients that make 0x0082 look like Microsoft ADPCM.
             body[WaveFormatExSize + 4] = 0x11;
             return body;
         }()},
        {"an extensible fmt whose sub-format is two bytes off PCM's",
         WithGuidByte(WithGuidByte(ExtensibleBody(2, 8000, 16, 0x3), 15, 0x70), 14, 0x70)},
        {"an extensible fmt whose sub-format is no standard one", [] {
             // A valid extensible fmt, then two changes so it matches no standard form.
             Bytes body = ExtensibleBody(2, 48000, 16, 0x3);
             // Byte 1 is the tag's high byte: 0xFFFE becomes 0x3DFE, yet the body keeps its
             // extensible layout.
             body[1] = 0x3D;
             // The fields before the GUID take 24 bytes: 16 base, then cbSize, valid bits and the
             // 4-byte mask, so byte 24 + 15 is the GUID's last. XOR with 0xFF changes all its
             // bits.
             body[24 + 15] ^= 0xFF; // the GUID's last byte
             return body;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fmt body is wrapped with 4 bytes of data, so fmt and data are present and only the
        // tag is judged.
        FieldWalk walk = WalkFields(Riff("WAVE", {Chunk("fmt ", c.format), Chunk("data", Zeros(4))}));
        // Both codes are checked: an unknown tag must not be passed off as either damage or an
        // unknown that readers would refuse.
        EXPECT_TRUE(FindAll(walk, "fmt-tag-damaged").empty()) << Codes(walk.findings);
        EXPECT_TRUE(FindAll(walk, "fmt-tag-unknown").empty()) << Codes(walk.findings);
    }
}

// A form whose type is one byte off WAVE, sfbk or 'DLS ', or no ID at all, and whose
// first chunks tell which form it is, is damage that makes every reader refuse the
// file: one error at the form, and its chunks read as the form's they are.
TEST(FormChecks, FormTypesDamaged) {
    // Three forms to damage: a bare WAVE, and the default bank and collection.
    const Bytes wave = Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(4))});
    const Bytes bank = SoundFontParts{}.Build();
    const Bytes dls = DlsParts{}.Build();
    // The form type sits after "RIFF" and the 4-byte size, at bytes 8 to 11; `type` must be 4
    // bytes.
    auto typed = [](Bytes file, std::string_view type) {
        std::copy(type.begin(), type.end(), file.begin() + 8);
        return file;
    };
    struct Case {
        const char* what;
        Bytes file;
        // Null means no form-type finding of any kind, neither damaged nor not-printable.
        const char* code;   // the one finding on the form's type, at the form; null: none
        const char* id;     // a chunk read as the form meant
        const char* field;
        const char* value;
    };
    // A type one byte off, or four zero bytes, is damage only where a first chunk such as fmt,
    // ifil or insh tells which form was meant. Without fmt, zeros are only not printable, and WAVF
    // is an unknown form. sfpk is its own form, so its ifil is not read as a SoundFont's.
    const Case cases[] = {
        {"WAVE one byte off", typed(wave, "WAVF"), "form-type-damaged", "fmt ", "formatName", "\"PCM\""},
        {"WAVE zeroed", typed(wave, std::string_view("\0\0\0\0", 4)), "form-type-damaged", "fmt ", "nChannels", "1"},
        {"WAVE zeroed, without fmt: no form to tell", typed(Riff("WAVE", {Chunk("data", Zeros(4))}), std::string_view("\0\0\0\0", 4)),
         "form-type-not-printable", "data", "text", "(no field text)"},
        {"sfbk one byte off", typed(bank, "sfbK"), "form-type-damaged", "ifil", "wMajor", "2"},
        {"sfpk, a compressed SoundFont, one byte off sfbk: a form of its own", typed(bank, "sfpk"), nullptr, "ifil",
         "wMajor", "(no field wMajor)"},
        {"DLS one byte off", typed(dls, "DLS!"), "form-type-damaged", "insh", "cRegions", "1"},
        {"WAVF without fmt: an unknown form", typed(Riff("WAVE", {Chunk("data", Zeros(4))}), "WAVF"), nullptr, "data",
         "text", "(no field text)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldWalk walk = WalkFields(c.file);
        std::vector<std::string> found;
        // Every form-type finding is recorded with its offset, so both a wrong offset and a second
        // finding fail the comparison.
        for (const structure::Finding& f : walk.findings) {
            if (f.code.starts_with("form-type-")) found.push_back(f.code + "@" + std::to_string(f.offset));
        }
        std::vector<std::string> want;
        // The form starts the file, so its finding is at offset 0.
        if (c.code != nullptr) want.push_back(std::string(c.code) + "@0");
        EXPECT_EQ(found, want) << Codes(walk.findings);
        // The field proves the chunks were read as the form meant; in cases with no such form it
        // must be absent.
        EXPECT_EQ(FieldOf(walk, c.id, c.field), c.value);
    }
}

// Of one code in one container the first 100 findings are listed; one note at the
// container counts the rest, by severity, and the counts stay exact.
TEST(FormChecks, PastTheFirst100FindingsOfACodeInTheFormOneNoteCountsTheRest) {
    // 150 fmt chunks: 149 repeats, all in the form.
    FieldWalk walk = WalkFields(Wave(std::vector<Bytes>(149, Chunk("fmt ", PcmFormat(1, 8000, 16)))));
    // 149 extra fmt chunks beside the one Wave writes: 149 repeats, of which exactly 100 are
    // listed.
    EXPECT_EQ(FindAll(walk, "chunk-repeated").size(), 100u);
    // One note for the one code in the one container; more than one would count the rest twice.
    std::vector<const structure::Finding*> notes = FindAll(walk, "findings-not-listed");
    ASSERT_EQ(notes.size(), 1u) << Codes(walk.findings);
    const structure::Finding& note = *notes[0];
    // The note sits at the container, here the form at offset 0, not at any chunk.
    EXPECT_EQ(note.offset, 0u);
    EXPECT_EQ(note.severity, Severity::Note);
    EXPECT_EQ(note.message,
              "the first 100 chunk-repeated findings in RIFF 'WAVE' are listed; 49 more are not (49 errors)");
    // unlistedCode and the unlisted counts give a reader the numbers without parsing the message.
    EXPECT_EQ(note.unlistedCode, "chunk-repeated");
    // 149 repeats less the 100 listed leaves 49, all errors.
    EXPECT_EQ(note.unlisted.errors, 49u);
    EXPECT_EQ(note.unlisted.warnings + note.unlisted.notes, 0u);
    // CountFindings must include the 49 unlisted errors carried by the note, giving 149, and count
    // the note itself as the only note.
    structure::FindingCounts counts = structure::CountFindings(walk.findings);
    EXPECT_EQ(counts.errors, 149u);
    EXPECT_EQ(counts.warnings, 0u);
    EXPECT_EQ(counts.notes, 1u);
}

TEST(FormChecks, FindingsPastTheLimitAreCountedInTheContainerThatHoldsThem) {
    // A pbag of 151 records whose generator indices descend: 150 findings, in LIST 'pdta'.
    Bytes bank = With<SoundFontParts>([](auto& p) {
                     Bytes bags;
                     for (int i = 150; i >= 0; --i) bags = bags + BagRecord(i, 0);
                     p.pbag = Chunk("pbag", bags);
                 }).Build();
    FieldWalk walk = WalkFields(bank);
    // The limit is per code per container: 100 of the 150 are listed.
    EXPECT_EQ(FindAll(walk, "sf-index-descending").size(), 100u);
    std::vector<const structure::Finding*> notes = FindAll(walk, "findings-not-listed");
    ASSERT_EQ(notes.size(), 1u) << Codes(walk.findings);
    // pbag sits in LIST 'pdta', so the note is there and not at the form.
    EXPECT_EQ(notes[0]->offset, walk.Find("LIST 'pdta'")->offset);
    EXPECT_EQ(notes[0]->message,
              "the first 100 sf-index-descending findings in LIST 'pdta' are listed; 50 more are not (50 errors)");
    // 150 descending plus one sf-index-past-table: the first record's index of 150 is past pgen's
    // records.
    EXPECT_EQ(structure::CountFindings(walk.findings).errors, 151u); // and sf-index-past-table
}

TEST(FormChecks, AnErrorPastTheLimitStillCounts) {
    // 101 cue chunks (100 repeats, warnings, all listed), then a second fmt: its
    // chunk-repeated error is the 101st of the code in the form.
    std::vector<Bytes> chunks(101, CueChunk({}));
    // Placed after the cues, so its chunk-repeated error is the 101st finding of that code in the
    // form and is the one left unlisted.
    chunks.push_back(Chunk("fmt ", PcmFormat(1, 8000, 16)));
    FieldWalk walk = WalkFields(Wave(chunks));
    // No listed finding is an error, yet CountFindings below must still count the unlisted one
    // through the note.
    EXPECT_FALSE(HasError(walk.findings)) << Codes(walk.findings);
    structure::FindingCounts counts = structure::CountFindings(walk.findings);
    // The one error exists only in the note's counts; the 100 warnings are the listed repeats.
    EXPECT_EQ(counts.errors, 1u);
    EXPECT_EQ(counts.warnings, 100u);
    const structure::Finding* note = Find(walk.findings, "findings-not-listed");
    ASSERT_NE(note, nullptr);
    // With one more finding the message uses the singular: "1 more is not (1 error)".
    EXPECT_EQ(note->message, "the first 100 chunk-repeated findings in RIFF 'WAVE' are listed; 1 more is not (1 error)");
}

} // namespace
} // namespace marlith::test
