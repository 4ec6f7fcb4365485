// Every finding a file earns, and none it does not: good writers' files that were
// once called broken, and damaged files whose one cause gets one finding, where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "structure/form_bytes.h"
#include "structure/recorder.h"

namespace marlith::test {
namespace {

using structure::Severity;

// One finding a file must earn: its code, its severity, and the byte offset it is reported at.
struct Expected {
    const char* code;
    Severity severity;
    std::uint64_t offset;
};

// A file and every finding its walk must report. An empty list means the walk must report nothing
// at all.
struct TrustCase {
    const char* what;
    Bytes file;
    std::vector<Expected> findings; // all of them, by offset (in report order at one offset)
};

using Key = std::tuple<std::string, Severity, std::uint64_t>;

// Compares the whole list of findings, not just whether some are present, so an extra finding
// fails as surely as a missing one. Messages are left out of the comparison and are only printed
// on failure.
void ExpectExactly(const TrustCase& c) {
    SCOPED_TRACE(c.what);
    Recorder walk = WalkBytes(c.file);
    std::vector<structure::Finding> sorted = walk.findings;
    // stable_sort orders the findings by offset but keeps report order among findings at the same
    // offset. That is the order in which the expected lists give them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    std::vector<Key> got, want;
    for (const structure::Finding& f : sorted) got.emplace_back(f.code, f.severity, f.offset);
    for (const Expected& e : c.findings) want.emplace_back(e.code, e.severity, e.offset);
    EXPECT_EQ(got, want) << Codes(sorted);
    EXPECT_EQ(walk.open, 0);
}

// A fmt of 16 bytes, or 24 with its header. Placed first in a form, it spans 12 to 36, which is
// why the chunk after it is so often at 36.
const Bytes Pcm = Chunk("fmt ", PcmFormat(1, 8000, 16));

// A compressed format whose nBlockAlign frames nothing in data: MP3's 1,152-byte
// blocks of ffmpeg, with a fact chunk.
Bytes CompressedWave(int tag, int blockAlign, std::size_t dataBytes) {
    // fmt of 18 bytes with cbSize 0, 16000 bytes a second, and 22050 frames in fact. The data
    // sizes the cases pass (6268, 4388 and 4735) are not whole numbers of their 3840-, 1152- and
    // 768-byte blocks, yet no finding is expected.
    return Riff("WAVE", {Chunk("fmt ", FormatBody(tag, 1, 44100, 16000, blockAlign, 0) + Le16(0)),
                         Chunk("fact", Le32(22050)), Chunk("data", Zeros(dataBytes))});
}

// RF64 with a ds64 body of `ds64Body`, fmt and data whose 32-bit size is `dataSize32`.
// ds64 at 12, fmt at 20 + the body's size.
Bytes Rf64(const Bytes& ds64Body, const std::vector<Bytes>& middle, std::int64_t dataSize32, std::size_t dataBytes) {
    // ds64 sits right after the 12-byte form header. A 28-byte body puts fmt at 48 and data at 72,
    // the offsets the RF64 cases expect.
    std::vector<Bytes> chunks = {Chunk("ds64", ds64Body), Chunk("fmt ", PcmFormat(1, 8000, 16))};
    chunks.insert(chunks.end(), middle.begin(), middle.end());
    chunks.push_back(RawChunk("data", dataSize32, Zeros(dataBytes)));
    // The form's 32-bit size is the placeholder 0xFFFFFFFF, so the form's real size has to come
    // from ds64.
    return Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + Concat(chunks);
}

Bytes Ds64Body(std::uint64_t riffSize, std::uint64_t dataSize, std::uint64_t samples) {
    // Three 64-bit sizes and a tableLength of 0, 28 bytes in all. Callers write riffSize as 4 + 36
    // + 24 + 8 + the data bytes: the form type, the 36-byte ds64 chunk, the 24-byte fmt chunk, and
    // data's header and body.
    return Le64(riffSize) + Le64(dataSize) + Le64(samples) + Le32(0);
}

// A streaming writer's header: the form and data sizes as given, the bytes that follow
// as written. fmt at 12, `middle` from 36, data after it.
Bytes Streamed(std::int64_t formSize, const Bytes& format, const std::vector<Bytes>& middle, std::int64_t dataSize,
               std::size_t dataBytes) {
    // The sizes are written exactly as given, so a form size of 36 with 400 bytes of data past it
    // is as easy to build as 0xFFFFFFFF. data's header is at 36 plus the length of `middle`.
    return Text("RIFF") + Le32(formSize) + Text("WAVE") + Chunk("fmt ", format) + Concat(middle) +
           RawChunk("data", dataSize, Zeros(dataBytes));
}

// A bank of one sample, its tables each of their terminal record alone: LIST 'sdta' at
// 36 (112 bytes), LIST 'pdta' at 156, its pmod at 226, then pgen, inst, ibag, imod,
// igen and shdr.
Bytes SmallBank() {
    // Offsets: LIST 'INFO' is 8 + 4 + 12 = 24 bytes from 12, so sdta is at 36. sdta's 112 is 4 for
    // its type plus smpl's 8 + 100, which puts pdta at 36 + 8 + 112 = 156. phdr's 38-byte body
    // then puts pbag at 214 and pmod at 226. Each table is one terminal record: 38 bytes for phdr,
    // 22 for inst, 46 for shdr, 4 for the bags and gens, and 10 for the mods.
    return Riff("sfbk", {List("INFO", {Chunk("ifil", Le16(2) + Le16(1))}), List("sdta", {Chunk("smpl", Zeros(100))}),
                         List("pdta", {Chunk("phdr", Text("EOP") + Zeros(35)), Chunk("pbag", Zeros(4)),
                                       Chunk("pmod", Zeros(10)), Chunk("pgen", Zeros(4)),
                                       Chunk("inst", Text("EOI") + Zeros(19)), Chunk("ibag", Zeros(4)),
                                       Chunk("imod", Zeros(10)), Chunk("igen", Zeros(4)),
                                       Chunk("shdr", Text("EOS") + Zeros(43))})});
}

TEST(FindingsTrust, GoodWritersFilesEarnNoErrorOrFalseWarning) {
    // IEEE float with an 18-byte fmt, cbSize 0, and one 4-byte channel. fact after it is at 38 and
    // data at 50, and fact's frame count is data's size over 4.
    const Bytes float32 = FormatBody(3, 1, 44100, 176400, 4, 32) + Le16(0);
    // Each streaming case gets just two warnings, for the form's size and for data's, and no
    // error. A form size of 0x7FFFF024 is data's 0x7FFFF000 plus 36: the form type 4, fmt 24 and
    // data's header 8. With a form size of 0x7FFFFFFF - 8, the form ends at 0x7FFFFFFF, and data,
    // starting after its header at 44, ends there too. A form size of 36 reaches exactly to data's
    // header, with data's size 0 and the audio past the form.
    const TrustCase cases[] = {
        {"espeak-ng --stdout: data 0x7FFFF000, the form that plus 36",
         Streamed(0x7FFFF024, PcmFormat(1, 22050, 16), {}, 0x7FFFF000, 100),
         {{"riff-size-placeholder", Severity::Warning, 0}, {"size-placeholder", Severity::Warning, 36}}},
        {"sox to a pipe: fact and data derived from 0x7FFFF000",
         Streamed(0x7FFFF000 + 50, float32, {Chunk("fact", Le32(0x7FFFF000 / 4))}, 0x7FFFF000, 400), // fact at 38, data at 50
         {{"riff-size-placeholder", Severity::Warning, 0}, {"size-placeholder", Severity::Warning, 50}}},
        {"a writer's 0x7FFF0000", Streamed(0x7FFF0000 + 36, PcmFormat(1, 8000, 16), {}, 0x7FFF0000, 100),
         {{"riff-size-placeholder", Severity::Warning, 0}, {"size-placeholder", Severity::Warning, 36}}},
        {"libao (ogg123) to a pipe: the form and data end at 0x7FFFFFFF",
         Streamed(0x7FFFFFFF - 8, PcmFormat(1, 8000, 16), {}, 0x7FFFFFFF - 44, 100),
         {{"riff-size-placeholder", Severity::Warning, 0}, {"size-placeholder", Severity::Warning, 36}}},
        {"ffmpeg to a pipe: 0xFFFFFFFF twice", Streamed(0xFFFFFFFF, PcmFormat(1, 8000, 16), {}, 0xFFFFFFFF, 100),
         {{"riff-size-placeholder", Severity::Warning, 0}, {"size-placeholder", Severity::Warning, 36}}},
        {"mpg123 and faad to a pipe: the form up to an empty data, the audio after it",
         Streamed(36, PcmFormat(2, 44100, 16), {}, 0, 400),
         {{"riff-size-placeholder", Severity::Warning, 0}, {"size-placeholder", Severity::Warning, 36}}},
        {"mpg123 -e f32 to a pipe: its fact counts 0 frames as well", Streamed(50, float32, {Chunk("fact", Le32(0))}, 0, 400),
         {{"riff-size-placeholder", Severity::Warning, 0}, {"size-placeholder", Severity::Warning, 50}}},
        {"SPEAKER_ALL alone: the channels anywhere",
         Riff("WAVE", {Chunk("fmt ", ExtensibleBody(6, 48000, 16, 0x80000000)), Chunk("data", Zeros(12))}), {}},
        {"ffmpeg's AC-3: nBlockAlign frames nothing", CompressedWave(0x2000, 3840, 6268), {}},
        {"ffmpeg's MP3", CompressedWave(0x0055, 1152, 4388), {}},
        {"ffmpeg's AAC", CompressedWave(0x00FF, 768, 4735), {}},
        {"GStreamer's A-law and mu-law: no fact, the frames counted by data's size",
         Riff("WAVE", {Chunk("fmt ", FormatBody(6, 2, 8000, 16000, 2, 8) + Le16(0)), Chunk("data", Zeros(100))}), {}},
        {"ffmpeg -rf64 always: fact 0xFFFFFFFF, the count in ds64",
         Rf64(Ds64Body(4 + 36 + 24 + 12 + 8 + 400, 400, 200), {Chunk("fact", Le32(0xFFFFFFFF))}, 0xFFFFFFFF, 400), {}},
        {"SoundFont whose terminal records have no name",
         With<SoundFontParts>([](auto& p) {
             // The last record of each table, the terminal one, has an empty name. Each of the
             // three earns a note at its chunk, not an error.
             p.phdr = Chunk("phdr", PresetRecord("Piano", 0, 0, 0) + PresetRecord("", 0, 0, 1));
             p.inst = Chunk("inst", InstrumentRecord("Piano I", 0) + InstrumentRecord("", 1));
             p.shdr = Chunk("shdr", SampleRecord("Piano C4", 0, 80, 10, 70) + SampleRecord("", 0, 0, 0, 0, 0));
         }).Build(),
         {{"sf-terminal-record-unnamed", Severity::Note, 302},   // phdr
          {"sf-terminal-record-unnamed", Severity::Note, 436},   // inst
          {"sf-terminal-record-unnamed", Severity::Note, 538}}}, // shdr
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

TEST(FindingsTrust, AShortDs64GivesItsSizes) {
    // ds64 of the three sizes alone (24 bytes): fmt at 44, data at 68.
    Bytes file = Rf64(Le64(4 + 32 + 24 + 8 + 200) + Le64(200) + Le64(100), {}, 0xFFFFFFFF, 200);
    Recorder walk = WalkBytes(file);
    // Even without tableLength, the 24 bytes still hold all three sizes, so data's 200 bytes come
    // from ds64 with just the one warning.
    ASSERT_EQ(walk.chunks.size(), 4u) << Codes(walk.findings);
    EXPECT_EQ(walk.chunks[3].id, "data");
    EXPECT_EQ(walk.chunks[3].size, 200u);
    EXPECT_EQ(walk.chunks[3].storedSize, 200u); // from ds64, not from the file
    ExpectExactly({"ds64 without tableLength", file, {{"ds64-short", Severity::Warning, 12}}});
}

TEST(FindingsTrust, ADs64WhoseIdIsOneByteOffGivesItsSizes) {
    Bytes file = Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 200, 100), {}, 0xFFFFFFFF, 200); // fmt at 48, data at 72
    // Byte 13 is the second letter of ds64's ID at 12, so the ID reads dS64. The sizes are still
    // taken from it, and the damaged ID is the only finding.
    file[13] = 'S';
    Recorder walk = WalkBytes(file);
    ASSERT_EQ(walk.chunks.size(), 4u) << Codes(walk.findings);
    EXPECT_EQ(walk.chunks[3].size, 200u);
    EXPECT_EQ(walk.chunks[3].storedSize, 200u); // from the damaged ds64
    ExpectExactly({"'dS64'", file, {{"chunk-id-damaged", Severity::Error, 12}}});
}

TEST(FindingsTrust, AChunkWhoseSizeRunsPastItsParentEndsWhereTheChunksThatFillItStart) {
    // LIST 'INFO' at 36, INAM at 48 (its size at 52), ICMT at 62, data at 84.
    Bytes file = Riff("WAVE", {Pcm, List("INFO", {Chunk("INAM", Text("Title")), Chunk("ICMT", Text("A comment here"))}),
                               Chunk("data", Zeros(400))});
    // Written over INAM's size at 52, this size runs past the end of LIST 'INFO' at 84. INAM is
    // ended where ICMT's header begins at 62, so ICMT is still found there.
    Bytes size = Le32(0x00650005);
    std::copy(size.begin(), size.end(), file.begin() + 52);
    Recorder walk = WalkBytes(file);
    // ICMT is looked up by ID and then its offset is checked, so the walk must have resumed at 62
    // rather than skipping past it.
    auto comment = std::find_if(walk.chunks.begin(), walk.chunks.end(), [](const SeenChunk& c) { return c.id == "ICMT"; });
    ASSERT_NE(comment, walk.chunks.end()) << Codes(walk.findings);
    EXPECT_EQ(comment->offset, 62u);
    ExpectExactly({"INAM's size damaged", file, {{"chunk-past-parent", Severity::Error, 48}}});
}

// A size too large over the chunks after it: the chunk ends at the first header from
// which they fill the parent, not at a later one of the same chain or inside a list.
TEST(FindingsTrust, ASizeTooLargeEndsAtTheFirstOfTheChunksItSwallowed) {
    // Copies a 32-bit little-endian size over the four bytes at `at`. That is the size field of
    // the chunk whose header starts four bytes earlier.
    auto withSizeAt = [](Bytes file, std::size_t at, std::int64_t size) {
        Bytes head = Le32(size);
        std::copy(head.begin(), head.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    // data at 36, LIST 'INFO' at 448, its ICMT at 460.
    const Bytes commented = Riff("WAVE", {Pcm, Chunk("data", Zeros(404)), List("INFO", {Chunk("ICMT", Text("comment"))})});
    const Bytes tables = SmallBank();
    struct Case {
        const char* what;
        Bytes file;
        std::uint64_t offset;   // of the damaged chunk
        std::uint64_t holds;    // the bytes it holds once ended
        const char* code;
    };
    // Worked numbers: data at 36 holds 404 bytes and ends at 448. At 424 it would end at 468,
    // inside the list that ends at 476, so its size is too large. At 504 it would end at 548, past
    // the form's end at 476, so it runs past its parent. Both times it is cut back to 404, where
    // the list begins. pmod at 226 claims 110 bytes instead of its 10, covering pgen, inst, ibag,
    // imod and igen (84 bytes of chunks) and reaching into shdr. It is ended at pgen.
    const Case cases[] = {
        {"data 20 too large, into the list after it", withSizeAt(commented, 40, 404 + 20), 36, 404, "chunk-size-too-large"},
        {"data 100 too large, past the form, over the list after it", withSizeAt(commented, 40, 404 + 100), 36, 404,
         "chunk-past-parent"},
        {"a table in a list 100 too large, over five tables", withSizeAt(tables, 230, 10 + 100), 226, 10,
         "chunk-size-too-large"},
    };
    // Each case is checked twice: once for its one finding, then for the size the damaged chunk is
    // given, found by its offset.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectExactly({c.what, c.file, {{c.code, Severity::Error, c.offset}}});
        Recorder walk = WalkBytes(c.file);
        auto damaged = std::find_if(walk.chunks.begin(), walk.chunks.end(), [&](const SeenChunk& s) { return s.offset == c.offset; });
        ASSERT_NE(damaged, walk.chunks.end());
        EXPECT_EQ(damaged->size, c.holds);
    }
}

TEST(FindingsTrust, DamageGetsOneFindingWhereItIs) {
    // A bext body of 610 bytes: 602 zeros for its fixed fields, then a 7-character coding history
    // and a NUL. The chunk is 618 bytes, which is even, so it needs no pad. In `whole`, fmt ends
    // at 36, bext runs to 654, and data's 208 bytes end the file at 862.
    const Bytes bext = Chunk("bext", Zeros(602) + Text("A=PCM\r\n") + Zeros(1));
    const Bytes whole = Riff("WAVE", {Pcm, bext, Chunk("data", Zeros(200))}); // bext at 36, data at 654
    auto withSizeAt = [](Bytes file, std::size_t at, std::int64_t size) {
        Bytes head = Le32(size);
        std::copy(head.begin(), head.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    // Writes the form's own size field, at 4.
    auto withFormSize = [&](Bytes file, std::int64_t size) { return withSizeAt(std::move(file), 4, size); };
    // Removes `count` bytes at `at` without touching any size, so every later header moves
    // earlier.
    auto withoutBytes = [](Bytes file, std::size_t at, std::size_t count) {
        auto from = file.begin() + static_cast<std::ptrdiff_t>(at);
        file.erase(from, from + static_cast<std::ptrdiff_t>(count));
        return file;
    };
    // LIST 'INFO' at 36 holding one ICMT, then data.
    auto commentThenData = [](std::string_view comment, std::size_t dataBytes) {
        // LIST 'INFO' at 36 with one ICMT at 48. For "comment" and "comments" the list's size is
        // 20, since ICMT's text with its pad is 8 bytes, so data follows at 64.
        return Riff("WAVE", {Pcm, List("INFO", {Chunk("ICMT", Text(comment))}), Chunk("data", Zeros(dataBytes))});
    };
    // A float WAVE of 100 frames with fact and a cue point at frame 90: fmt at 12,
    // fact at 38, cue at 50, data at 86.
    const Bytes floatWave = Riff("WAVE", {Chunk("fmt ", FormatBody(3, 1, 8000, 32000, 4, 32) + Le16(0)),
                                          Chunk("fact", Le32(100)), CueChunk({90}), Chunk("data", Zeros(400))});
    // An INAM of odd size 3, written with no pad byte after it. The LIST holding it is given size
    // 15 to match.
    const Bytes oddName = RawChunk("INAM", 3, Text("abc"));
    const Bytes soundFont = SmallBank();
    // "abcd" at 36, of 65,536 bytes: behind two zero bytes, its ID and size read as
    // "\0\0ab" of 25,699 bytes ("cd\0\0").
    const Bytes padded = Riff("WAVE", {Pcm, Chunk("abcd", Zeros(65536)), Chunk("data", Zeros(400))});
    // LIST 'INFO' at 36, INAM at 48, ICMT at 62, data at 84.
    const Bytes titled = Riff("WAVE", {Pcm, List("INFO", {Chunk("INAM", Text("Title")), Chunk("ICMT", Text("A comment here"))}),
                                       Chunk("data", Zeros(400))});
    // fact at 36, data at 48.
    const Bytes counted = Riff("WAVE", {Pcm, Chunk("fact", Le32(1000)), Chunk("data", Zeros(2000))});
    // data at 36, LIST 'INFO' at 48, ICMT at 60.
    const Bytes withComment = Riff("WAVE", {Pcm, Chunk("data", Zeros(4)), List("INFO", {Chunk("ICMT", Text("comment"))})});
    // Worked offsets: a form size of 100 ends the form at 108, inside bext at 36, and 4 + 24 + 618
    // ends it at 654, just before data. The odd form size 4 + 24 + 618 + 208 - 1 = 853 ends the
    // form at 861, so data's last byte, at 861, falls outside it. One more byte at 862 is then a
    // byte past the form. floatWave cut by 243 or 244 bytes leaves data at 86 without its end
    // either way. Cutting whole to 658 keeps only data's ID.
    const TrustCase cases[] = {
        {"the form ends inside bext: whole bext, data found",
         withFormSize(whole, 100), {{"riff-size-too-small", Severity::Error, 0}}},
        {"the form ends right before data", withFormSize(whole, 4 + 24 + 618),
         {{"riff-size-too-small", Severity::Error, 0}}},
        {"ds64's riffSize too small",
         Rf64(Ds64Body(40, 200, 100), {}, 0xFFFFFFFF, 200), {{"riff-size-too-small", Severity::Error, 0}}},
        {"bytes put in before data, the form's size left: the form is too small, data found after them",
         Bytes(whole.begin(), whole.begin() + 654) + Zeros(4) + Bytes(whole.begin() + 654, whole.end()),
         {{"riff-size-too-small", Severity::Error, 0}, {"resynchronised", Severity::Error, 654}}},
        {"two zero bytes put in before a chunk of 64 KiB, whose ID and size then read as a size that fits",
         Bytes(padded.begin(), padded.begin() + 36) + Zeros(2) + Bytes(padded.begin() + 36, padded.end()),
         {{"riff-size-too-small", Severity::Error, 0}, {"resynchronised", Severity::Error, 36}}},
        {"a letter put in before fmt: 'Ufmt' of a size that fits, after which no chunk starts",
         Text("RIFF") + Le32(4 + 24 + 5008) + Text("WAVE") + Text("U") + Pcm + Chunk("data", Zeros(5000)),
         {{"riff-size-too-small", Severity::Error, 0}, {"resynchronised", Severity::Error, 12}}},
        {"random bytes put in before fact, of which '0fac' reads as a header that fits and swallows fact: the walk "
         "goes on at fact, whose chunks read on",
         Bytes(counted.begin(), counted.begin() + 36) + Bytes{0xB3, 0xD3, 0x38, 0x30} + Bytes(counted.begin() + 36, counted.end()),
         {{"riff-size-too-small", Severity::Error, 0}, {"resynchronised", Severity::Error, 36}}},
        {"bytes put in before a streaming writer's data of size 0xFFFFFFFF: it is found after them, taking the rest",
         RawChunk("RIFF", 0xFFFFFFFF, Text("WAVE") + Pcm + Bytes{0x1B, 0xC9, 0x73, 0xA9} + RawChunk("data", 0xFFFFFFFF, Zeros(400))),
         {{"riff-size-placeholder", Severity::Warning, 0},
          {"resynchronised", Severity::Error, 36},
          {"size-placeholder", Severity::Warning, 40}}},
        {"fmt's size damaged, within the form: fmt ends after its 16 bytes, where the form's chunks follow",
         withSizeAt(whole, 16, 0x0110), {{"fmt-size-too-large", Severity::Error, 12}}},
        {"fmt's size damaged past the form: fmt ends where the chunks that fill the form start",
         withSizeAt(whole, 16, 0x09000010), {{"chunk-past-parent", Severity::Error, 12}}},
        {"a list's size damaged past the form: the list ends at the form's data, whose chunks fill the form",
         withSizeAt(commentThenData("a comment", 400), 40, 0x0B230010), {{"chunk-past-parent", Severity::Error, 36}}},
        {"bytes put in before a list's last text, the sizes left: the form and the list are too small",
         Bytes(titled.begin(), titled.begin() + 62) + Zeros(4) + Bytes(titled.begin() + 62, titled.end()),
         {{"riff-size-too-small", Severity::Error, 0},
          {"list-size-too-small", Severity::Error, 36},
          {"resynchronised", Severity::Error, 62}}},
        {"the same, a byte put in before the list's first text: the list's odd size has no pad byte",
         Bytes(titled.begin(), titled.begin() + 48) + Zeros(1) + Bytes(titled.begin() + 48, titled.end()),
         {{"riff-size-too-small", Severity::Error, 0},
          {"list-size-too-small", Severity::Error, 36},
          {"pad-byte-missing", Severity::Error, 36},
          {"resynchronised", Severity::Error, 48}}},
        {"the form's size odd and one short: the last audio byte is no pad byte",
         withFormSize(whole, 4 + 24 + 618 + 208 - 1), {{"riff-size-too-small", Severity::Error, 0}}},
        {"the same with a byte after it", withFormSize(whole + Bytes{0x55}, 4 + 24 + 618 + 208 - 1),
         {{"riff-size-too-small", Severity::Error, 0}, {"trailing-bytes", Severity::Warning, 862}}},
        {"cut inside data, at an odd length: the cut is at data",
         Bytes(floatWave.begin(), floatWave.end() - 243),
         {{"riff-size-too-large", Severity::Note, 0}, {"chunk-truncated", Severity::Error, 86}}},
        {"cut inside data, at an even length", Bytes(floatWave.begin(), floatWave.end() - 244),
         {{"riff-size-too-large", Severity::Note, 0}, {"chunk-truncated", Severity::Error, 86}}},
        {"cut inside a list's text: the list and the form point there",
         Bytes(withComment.begin(), withComment.end() - 4),
         {{"riff-size-too-large", Severity::Note, 0},
          {"chunk-truncated", Severity::Note, 48},
          {"chunk-truncated", Severity::Error, 60}}},
        {"cut inside data's header: the cut is there", Bytes(whole.begin(), whole.begin() + 654 + 4),
         {{"riff-size-too-large", Severity::Note, 0},
          {"wave-no-data", Severity::Error, 0},
          {"chunk-truncated", Severity::Error, 654}}},
        {"cut inside the header of a list's text: the list and the form point there",
         Bytes(withComment.begin(), withComment.begin() + 60 + 5),
         {{"riff-size-too-large", Severity::Note, 0},
          {"chunk-truncated", Severity::Note, 48},
          {"chunk-truncated", Severity::Error, 60}}},
        {"data's size past a whole form: the size is wrong, the file is not cut", withSizeAt(whole, 654 + 4, 300),
         {{"chunk-past-parent", Severity::Error, 654}}},
        {"a list's size too large, past the data after it: the list is where",
         withSizeAt(commentThenData("comment", 200),
                    36 + 4, 20 + 50),
         {{"list-size-too-large", Severity::Error, 36}}},
        {"a list's size too large, over a chunk no INFO list holds (PEAK): the list ends where it starts",
         withSizeAt(Riff("WAVE", {Pcm, List("INFO", {Chunk("INAM", Text("Title"))}),
                                  Chunk("PEAK", Le32(1) + Le32(0) + Zeros(8)), Chunk("data", Zeros(400))}),
                    36 + 4, 18 + 8),
         {{"list-size-too-large", Severity::Error, 36}}},
        {"a list's size too small, inside its last text: the list takes it whole",
         withSizeAt(commentThenData("comment", 200),
                    36 + 4, 20 - 4),
         {{"list-size-too-small", Severity::Error, 36}}},
        {"a list's size odd and one short: its last text runs into what would be its pad byte",
         withSizeAt(commentThenData("comments", 200),
                    36 + 4, 20 - 1),
         {{"list-size-too-small", Severity::Error, 36}}},
        {"a list's size one too large, before data whose header read a byte on looks like one too ('ataB' of 1)",
         withSizeAt(commentThenData("comments", 322),
                    36 + 4, 20 + 1),
         {{"list-size-too-large", Severity::Error, 36}}},
        {"RF64 data of 0xFFFFFFFF after bytes put in: found by ds64's size",
         Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + Chunk("ds64", Ds64Body(4 + 36 + 24 + 2 + 208, 200, 100)) +
             Chunk("fmt ", PcmFormat(1, 8000, 16)) + Zeros(2) + RawChunk("data", 0xFFFFFFFF, Zeros(200)),
         {{"resynchronised", Severity::Error, 72}}},
        {"a SoundFont's sdta too large, into pdta", withSizeAt(soundFont, 36 + 4, 112 + 20),
         {{"list-size-too-large", Severity::Error, 36}}},
        {"a fact's size one too large: data starts in its last byte",
         withSizeAt(Riff("WAVE", {Pcm, Chunk("fact", Le32(200)), Chunk("data", Zeros(400))}), 36 + 4, 5),
         {{"chunk-size-too-large", Severity::Error, 36}}},
        {"a list's text one too large: the next text starts in its last byte",
         withSizeAt(Riff("WAVE", {Pcm, List("INFO", {Chunk("INAM", Text("Titl")), Chunk("ICMT", Text("A comment"))}),
                                  Chunk("data", Zeros(400))}),
                    48 + 4, 5),
         {{"chunk-size-too-large", Severity::Error, 48}}},
        {"bytes taken out of a list's last text, the sizes left: data starts in the list's last bytes",
         withoutBytes(commentThenData("comments", 400), 58, 3), // ICMT's text at 56, data at 64
         {{"riff-size-too-large", Severity::Error, 0},
          {"list-size-too-large", Severity::Error, 36},
          {"chunk-past-parent", Severity::Error, 48}}},
        {"the same, a byte taken out, where data's header read a byte late looks like one ('atap' of 1) and "
         "no chunk follows it",
         withoutBytes(commentThenData("comments", 368), 58, 1),
         {{"riff-size-too-large", Severity::Error, 0},
          {"list-size-too-large", Severity::Error, 36},
          {"chunk-past-parent", Severity::Error, 48}}},
        {"a byte taken out of fact, where data's header read a byte late looks like one: data starts in its last byte",
         withoutBytes(Riff("WAVE", {Pcm, Chunk("fact", Le32(92)), Chunk("data", Zeros(368))}), 45, 1), // fact at 36
         {{"riff-size-too-large", Severity::Error, 0},
          {"chunk-size-too-large", Severity::Error, 36},
          {"fact-too-short", Severity::Error, 36}}},
        {"a byte put in a list's size, the form's size left: its type, read a byte early, is no ID, and the list, "
         "read as a leaf, ends where its text starts",
         [&] {
             // LIST at 36 with size 20 (0x14) at 40, and data at 64, whose 8000 bytes run to 8072.
             Bytes file = commentThenData("comments", 8000); // LIST at 36, its size at 40
             // Inserting after the size's first byte shifts everything that follows by one. The
             // field at 40 now reads 0x14 0x12 0x00 0x00, a size of 4628, which would end the list
             // at 44 + 4628 = 4672, inside data. The form's size is unchanged, so the form is one
             // byte short.
             file.insert(file.begin() + 41, 0x12);              // 0x1214, inside data
             return file;
         }(),
         {{"riff-size-too-small", Severity::Error, 0}, {"chunk-size-too-large", Severity::Error, 36}}},
        {"the same after more leaves than the walk looks past: a list read as a leaf is looked past still",
         [&] {
             // Seventy 10-byte leaves after fmt fill 36 to 736. That puts the list at 736 with its
             // size at 740, so the same one-byte insertion lands at 741.
             std::vector<Bytes> chunks(70, Chunk("abcd", Zeros(2))); // 10 bytes each
             chunks.insert(chunks.begin(), Pcm);
             chunks.push_back(List("INFO", {Chunk("ICMT", Text("comments"))})); // at 736
             chunks.push_back(Chunk("data", Zeros(8000)));
             Bytes file = Riff("WAVE", chunks);
             // The same insertion as above, 700 bytes further on, so the list's size again reads
             // 0x1214.
             file.insert(file.begin() + 741, 0x12); // 0x1214, inside data
             return file;
         }(),
         {{"riff-size-too-small", Severity::Error, 0}, {"chunk-size-too-large", Severity::Error, 736}}},
        {"a list's type and its first chunk's header overwritten: the list's size stands, the list is read as one "
         "chunk, and its type says what is wrong",
         [&] {
             // LIST at 36 with size 20, its type at 44 and ICMT at 48, then 8 bytes of data.
             Bytes file = commentThenData("comments", 8); // LIST at 36, its type at 44, ICMT at 48
             // Bytes 46 to 53 cover the last two letters of the type, ICMT's whole ID, and the
             // first two bytes of its size. The list's size at 40 is left intact.
             std::fill(file.begin() + 46, file.begin() + 54, 0xA5);
             return file;
         }(),
         {{"list-type-not-printable", Severity::Warning, 36}}},
        {"an 8-bit PCM fmt's tag damaged in its low byte: which format is unknown, and no fact is asked for",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0x00D7, 1, 8000, 8000, 1, 8)), Chunk("data", Zeros(5))}),
         {{"fmt-tag-unknown", Severity::Error, 12}}},
        {"a float fmt's wBitsPerSample zeroed: that, not the frame the other fields give",
         [&] {
             // floatWave's fmt starts at 12, and its body at 20.
             Bytes file = floatWave;
             // Offset 14 in the body is wBitsPerSample, after tag 2, channels 2, rate 4, byte rate
             // 4 and nBlockAlign 2 bytes. Zeroing its low byte turns 32 into 0.
             file[12 + 8 + 14] = 0;
             return file;
         }(),
         {{"fmt-bits-invalid", Severity::Error, 12}}},
        {"a fact's size eight too large, over data's header: data starts in its last 8 bytes",
         withSizeAt(Riff("WAVE", {Pcm, Chunk("fact", Le32(200) + Zeros(8)), Chunk("data", Zeros(400))}), 36 + 4, 20),
         {{"chunk-size-too-large", Severity::Error, 36}}},
        {"a fact's size byte damaged high, deep into data: data starts right after its 4 bytes",
         withSizeAt(Riff("WAVE", {Pcm, Chunk("fact", Le32(200)), Chunk("data", Zeros(400))}), 36 + 4, 0x0104),
         {{"chunk-size-too-large", Severity::Error, 36}}},
        {"a byte put in inside fact's size, the form's size left: fact claims far too much, and the form is too small",
         [] {
             // 16-bit mono with fact at 36 and data at 48 holding 30000 bytes, which is 15000
             // frames.
             Bytes file = Riff("WAVE", {Pcm, Chunk("fact", Le32(200)), Chunk("data", Zeros(30000))});
             // The inserted byte lands after fact's size's first byte. Read at 40, the size
             // becomes 04 6F 00 00, or 0x6F04 = 28420 bytes. fact's count is then read at 44 as 00
             // C8 00 00, which is 51200, against the 15000 frames data holds.
             file.insert(file.begin() + 36 + 5, 0x6F); // fact's size 0x6F04, inside data
             return file;
         }(),
         {{"riff-size-too-small", Severity::Error, 0},
          {"chunk-size-too-large", Severity::Error, 36},
          {"fact-frames-mismatch", Severity::Warning, 36}}}, // its count is read a byte off
        {"zeros put in after a text that ends in an ID's letters: no header of size 0 in the text",
         [] {
             // IART at 48, whose 7 bytes and pad run to 64, then ICMT at 64.
             Bytes file = Riff("WAVE", {Pcm, List("INFO", {Chunk("IART", Text("Artist") + Zeros(1)),
                                                         Chunk("ICMT", Text("Comment") + Zeros(1))}),
                                        Chunk("data", Zeros(400))});
             // The two zeros go between IART's pad byte and ICMT's header, so that header now
             // starts at 66. The form's and list's sizes are left two bytes short.
             file.insert(file.begin() + 64, 2, 0);
             return file;
         }(),
         {{"riff-size-too-small", Severity::Error, 0}, {"list-size-too-small", Severity::Error, 36},
          {"resynchronised", Severity::Error, 64}}},
        {"a list of size 0: its type and first chunk read as a header four bytes early",
         withSizeAt(titled, 36 + 4, 0),
         {{"list-too-small", Severity::Error, 36}, {"resynchronised", Severity::Error, 44}}},
        {"a list of a placeholder's size before data: it ends where data starts", withSizeAt(titled, 36 + 4, 0xFFFFFFFF),
         {{"chunk-past-parent", Severity::Error, 36}}},
        {"a fact of a placeholder's size before data: it ends where data starts",
         withSizeAt(Riff("WAVE", {Pcm, Chunk("fact", Le32(200)), Chunk("data", Zeros(400))}), 36 + 4, 0xFFFFFFFF),
         {{"chunk-past-parent", Severity::Error, 36}}},
        {"a DLS collection's lins eight too large, into ptbl: the list ends where ptbl starts",
         [&] {
             // The two bytes at 44 and 45 are the low half of lins's little-endian size. Adding 8
             // makes the list end eight bytes into ptbl.
             Bytes dls = DlsParts{}.Build(); // LIST 'lins' at 40, after colh and vers
             return withSizeAt(dls, 40 + 4, dls[44] + 256 * dls[45] + 8);
         }(),
         {{"list-size-too-large", Severity::Error, 40}}},
        {"a SoundFont's sdta too small, inside smpl", withSizeAt(soundFont, 36 + 4, 112 - 20),
         {{"list-size-too-small", Severity::Error, 36}}},
        {"the same in RF64, where data's size is ds64's",
         Rf64(Ds64Body(4 + 36 + 24 + 28 + 208, 200, 100),
              {RawChunk("LIST", 20 + 50, Text("INFO") + Chunk("ICMT", Text("comments")))}, 0xFFFFFFFF, 200),
         {{"list-size-too-large", Severity::Error, 72}}},
        {"a list's size one too large, into data's header: no pad byte where the size said",
         withSizeAt(commentThenData("comment", 200),
                    36 + 4, 20 + 1),
         {{"list-size-too-large", Severity::Error, 36}}},
        {"cut on a chunk boundary: the form is where", Bytes(whole.begin(), whole.end() - 208),
         {{"riff-size-too-large", Severity::Error, 0}, {"wave-no-data", Severity::Error, 0}}},
        {"a list's last text without its pad byte, at the end of the file",
         Text("RIFF") + Le32(4 + 24 + 208 + 8 + 15) + Text("WAVE") + Pcm + Chunk("data", Zeros(200)) +
             RawChunk("LIST", 15, Text("INFO") + oddName),
         {{"pad-byte-missing", Severity::Warning, 256}}},
        {"a list's last text without its pad byte, before data",
         Text("RIFF") + Le32(4 + 24 + 23 + 208) + Text("WAVE") + Pcm + RawChunk("LIST", 15, Text("INFO") + oddName) +
             Chunk("data", Zeros(200)),
         {{"pad-byte-missing", Severity::Error, 48}}},
        {"the same before data of 324 bytes, whose header read a byte on looks like one too ('ataD' of 1)",
         Text("RIFF") + Le32(4 + 24 + 23 + 332) + Text("WAVE") + Pcm + RawChunk("LIST", 15, Text("INFO") + oddName) +
             Chunk("data", Zeros(324)),
         {{"pad-byte-missing", Severity::Error, 48}}},
        {"RF64 cut inside ds64's header", Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + Text("ds64"),
         {{"wave-no-fmt", Severity::Error, 0}, {"wave-no-data", Severity::Error, 0}, {"chunk-truncated", Severity::Error, 12}}},
        {"RF64 cut inside ds64's sizes: the cut alone", Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + RawChunk("ds64", 28, Zeros(10)),
         {{"wave-no-fmt", Severity::Error, 0}, {"wave-no-data", Severity::Error, 0}, {"chunk-truncated", Severity::Error, 12}}},
        {"a streamed form cut inside a chunk header: no spare bytes, no pad byte of the form's",
         Text("RIFF") + Le32(0xFFFFFFFF) + Text("WAVE") + Pcm + Text("dat"),
         {{"riff-size-placeholder", Severity::Warning, 0}, {"wave-no-data", Severity::Error, 0}, {"chunk-truncated", Severity::Error, 36}}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

TEST(FindingsTrust, SmallerFaultsAreFound) {
    // 602 zero bytes, the fixed part of a bext body. Only the version byte is set.
    Bytes bext3 = Zeros(602);
    bext3[346] = 3; // Version, after 256 + 32 + 32 + 10 + 8 + 8 bytes
    // Mono IMA ADPCM: WAVEFORMATEX with cbSize 2, then wSamplesPerBlock.
    const Bytes imaFormat = FormatBody(0x11, 1, 8000, 4055, 256, 4) + Le16(2) + Le16(505);
    // Worked numbers: when fmt's size is written as 18, the two bytes of wSamplesPerBlock lie
    // outside it, yet fmt takes them and one error is made. Written as 19, the extra byte cannot
    // pass as a pad byte. In the cut case, the form size 4 + 28 claims fmt's 20 bytes, of which
    // the file holds 18. The 244 of the ID cases is 36 + 8 + 200, just past a 200-byte data chunk.
    // A ds64 of 16 bytes cannot hold its 24 bytes of sizes.
    const TrustCase cases[] = {
        {"bext version 3", Wave({Chunk("bext", bext3)}), {{"bext-version-unknown", Severity::Warning, 36}}},
        {"IMA ADPCM's fmt of 18 bytes, its wSamplesPerBlock after it: fmt takes it",
         Riff("WAVE", {RawChunk("fmt ", 18, imaFormat), Chunk("fact", Le32(1010)), Chunk("data", Zeros(512))}),
         {{"fmt-size-too-small", Severity::Error, 12}}},
        {"the same of 19 bytes: the last extra byte is no pad byte",
         Riff("WAVE", {RawChunk("fmt ", 19, imaFormat), Chunk("fact", Le32(1010)), Chunk("data", Zeros(512))}),
         {{"fmt-size-too-small", Severity::Error, 12}}},
        {"the same without wSamplesPerBlock: the extra fields are missing",
         Riff("WAVE", {Chunk("fmt ", Bytes(imaFormat.begin(), imaFormat.end() - 2)), Chunk("fact", Le32(1010)),
                       Chunk("data", Zeros(512))}),
         {{"fmt-extra-size", Severity::Error, 12}}},
        {"a fmt cut by the end of the file in its extra fields: the cut alone",
         Text("RIFF") + Le32(4 + 28) + Text("WAVE") + RawChunk("fmt ", 20, Bytes(imaFormat.begin(), imaFormat.end() - 2)),
         {{"riff-size-too-large", Severity::Note, 0},
          {"wave-no-data", Severity::Error, 0},
          {"chunk-truncated", Severity::Error, 12}}},
        {"an ID with a space inside", Wave({}, {Chunk("BA D", Zeros(2))}),
         {{"chunk-id-inner-space", Severity::Warning, 244}}},
        {"an ID that starts with a space", Wave({}, {Chunk(" BAD", Zeros(2))}),
         {{"chunk-id-inner-space", Severity::Warning, 244}}},
        {"nBlockAlign 0 before data of an odd size: the zero is the cause",
         Riff("WAVE", {Chunk("fmt ", FormatBody(1, 1, 8000, 16000, 0, 16)), Chunk("data", Zeros(201))}),
         {{"fmt-zero-field", Severity::Error, 12}}},
        {"fact that the PCM data contradicts", Wave({Chunk("fact", Le32(36'288'000))}),
         {{"fact-frames-mismatch", Severity::Warning, 36}}},
        {"a cue point whose dwPosition is past the end",
         Wave({}, {Chunk("cue ", Le32(1) + Le32(1) + Le32(500) + Text("data") + Le32(0) + Le32(0) + Le32(10))}),
         {{"cue-beyond-end", Severity::Warning, 244}}},
        {"RF64 data whose 32-bit size is neither 0xFFFFFFFF nor ds64's",
         Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 400, 100), {}, 200, 200),
         {{"data-size-conflict", Severity::Warning, 72}}},
        {"a ds64 too short for its sizes",
         Text("RF64") + Le32(4 + 24 + 24 + 8 + 200) + Text("WAVE") + Chunk("ds64", Zeros(16)) +
             Chunk("fmt ", PcmFormat(1, 8000, 16)) + Chunk("data", Zeros(200)),
         {{"ds64-too-short", Severity::Error, 12}}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

// Readers frame PCM and float by nChannels x bytes per sample, A-law and mu-law by
// nChannels bytes whatever wBitsPerSample says: a wrong nBlockAlign is the one finding,
// and fact, the byte rate and the cue points that agree with the samples are not
// blamed. fmt at 12, fact after it, then a cue point and data.
TEST(FindingsTrust, AWrongBlockAlignIsTheOneFinding) {
    // fact always counts 100 frames; the cue frame and data's size vary by case. With a 16-byte
    // fmt, fact is at 36, the cue chunk at 48 and data at 84.
    auto wave = [](const Bytes& format, std::size_t dataBytes, std::int64_t cueFrame) {
        return Riff("WAVE", {Chunk("fmt ", format), Chunk("fact", Le32(100)), CueChunk({cueFrame}),
                             Chunk("data", Zeros(dataBytes))});
    };
    // The one error that all but two of the cases expect, at fmt.
    const Expected alignWrong{"fmt-block-align-mismatch", Severity::Error, 12};
    struct Case {
        TrustCase trust;
        const char* frames; // data's, as the tree shows them
    };
    // Worked frames: 16-bit mono PCM is framed at 2 bytes whatever nBlockAlign says. So 200 bytes
    // are 100 frames, 203 are 101 with a partial block, and 100 are 50, against fact's 100. Under
    // A-law's tag a frame is nChannels bytes, so 200 bytes are 200 frames and the cue at 190 fits.
    // Two channels of 2 bytes frame 200 bytes as 50. nBlockAlign 3 divides 201 into 67 blocks, yet
    // the frames stay at 201 / 2 = 100.
    const Case cases[] = {
        {{"PCM, nBlockAlign doubled", wave(FormatBody(1, 1, 8000, 16000, 4, 16), 200, 90), {alignWrong}}, "100"},
        {{"IEEE float, nBlockAlign doubled", wave(FormatBody(3, 1, 8000, 32000, 8, 32) + Le16(0), 400, 90),
          {alignWrong}},
         "100"},
        {{"A-law, nBlockAlign doubled", wave(FormatBody(6, 1, 8000, 16000, 2, 8) + Le16(0), 100, 90), {alignWrong}},
         "100"},
        {{"mu-law, nAvgBytesPerSec wrong", wave(FormatBody(7, 1, 8000, 8001, 1, 8) + Le16(0), 100, 90),
          {{"fmt-byte-rate-mismatch", Severity::Warning, 12}}},
         "100"},
        {{"16-bit PCM's fields under A-law's tag", wave(FormatBody(6, 1, 8000, 16000, 2, 16) + Le16(0), 200, 190),
          {{"fmt-bits-invalid", Severity::Note, 12}, alignWrong}},
         "200"},
        {{"mu-law of 16 bits, a byte a frame", wave(FormatBody(7, 1, 8000, 8000, 1, 16) + Le16(0), 100, 90),
          {{"fmt-bits-invalid", Severity::Note, 12}}},
         "100"},
        {{"nChannels doubled: nAvgBytesPerSec and fact agree with nBlockAlign",
          wave(FormatBody(1, 2, 8000, 16000, 2, 16), 200, 40), {alignWrong}},
         "50"},
        {{"nBlockAlign and nAvgBytesPerSec wrong apart", wave(FormatBody(1, 1, 8000, 24000, 4, 16), 200, 90),
          {alignWrong, {"fmt-byte-rate-mismatch", Severity::Warning, 12}}},
         "100"},
        {{"data whole in nBlockAlign's blocks, not in frames", wave(FormatBody(1, 1, 8000, 16000, 3, 16), 201, 40),
          {alignWrong}},
         "100"},
        {{"data whole in neither", wave(FormatBody(1, 1, 8000, 16000, 4, 16), 203, 40),
          {alignWrong, {"fact-frames-mismatch", Severity::Warning, 36}, {"data-partial-block", Severity::Warning, 84}}},
         "101"},
        {{"fact agreeing with neither framing", wave(FormatBody(1, 1, 8000, 16000, 4, 16), 100, 40),
          {alignWrong, {"fact-frames-mismatch", Severity::Warning, 36}}},
         "50"},
    };
    for (const Case& c : cases) {
        ExpectExactly(c.trust);
        // Besides the findings, data's frames must come out as readers count them, not as
        // nBlockAlign would give them.
        EXPECT_EQ(FieldOf(WalkFields(c.trust.file), "data", "frames"), c.frames) << c.trust.what;
    }
}

// A metadata chunk whose ID is one byte off (a letter's case too) is told by its shape.
// Other shapes and a form that has the chunk already are not taken for one. The chunk
// at 36, after fmt.
TEST(FindingsTrust, MetadataChunksUnderDamagedIds) {
    // Writes `id` over the chunk's first four bytes, its ID, leaving the size and body as they
    // were.
    auto renamed = [](Bytes chunk, std::string_view id) {
        std::copy(id.begin(), id.end(), chunk.begin());
        return chunk;
    };
    // A version 1 bext with a zero UMID and a time reference of 0, used under the near IDs below.
    const Bytes bext = Chunk("bext", BroadcastBody(1, Zeros(64), 0, ""));
    // A damaged ID is only a warning here, at 36, where the renamed chunk follows fmt.
    const Expected damaged{"chunk-id-damaged", Severity::Warning, 36};
    // The first seven rows keep each chunk's shape under a near ID and expect the warning. The
    // rest either break the shape (a 602-byte body of 'A's, cue points that do not fill the body,
    // no points, a partial peak, plain text) or repeat a bext the form already has, and they
    // expect nothing.
    const TrustCase cases[] = {
        {"bext", Wave({renamed(bext, "be6t")}), {damaged}},
        {"cue", Wave({renamed(CueChunk({10, 20}), "cue!")}), {damaged}},
        {"smpl", Wave({renamed(SamplerChunk({{0, 50}}), "sm0l")}), {damaged}},
        {"PEAK", Wave({Chunk("PE4K", Le32(1) + Le32(0) + Le32(0x3F000000) + Le32(7))}), {damaged}},
        {"iXML", Wave({Chunk("iXM1", Text("<?xml version=\"1.0\"?><BWFXML/>"))}), {damaged}},
        {"axml after a byte order mark", Wave({Chunk("ax-l", Text("\xEF\xBB\xBF<ebuCoreMain/>"))}), {damaged}},
        {"a letter's case", Wave({renamed(bext, "bExt")}), {damaged}},
        {"bext's size, its reserved bytes not zero", Wave({Chunk("be6t", Bytes(602, 'A'))}), {}},
        {"cue points that do not fill the chunk", Wave({Chunk("cue!", Le32(1) + Zeros(30))}), {}},
        {"a cue of no points", Wave({Chunk("cue!", Le32(0))}), {}},
        {"PEAK's header and a part of a peak", Wave({Chunk("PE4K", Le32(1) + Le32(0) + Zeros(6))}), {}},
        {"text that is not XML", Wave({Chunk("iXM1", Text("plain words"))}), {}},
        {"the form has its bext", Wave({bext, renamed(bext, "be6t")}), {}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

// A bank's smpl under an ID one byte off: FluidSynth refuses the bank. A bank of ROM
// samples alone may leave smpl out, and a chunk beside smpl is no damaged smpl.
TEST(FindingsTrust, ASoundFontSampleChunkUnderADamagedId) {
    struct Case {
        const char* what;
        std::vector<Bytes> sdta;
        bool damaged; // the first chunk of sdta
    };
    const Case cases[] = {
        {"smpl one byte off", {Chunk("smpL", Zeros(200))}, true},
        {"no smpl: ROM samples alone", {}, false},
        {"smpl, and a chunk one byte off it", {Chunk("smpl", Zeros(200)), Chunk("smpX", Zeros(2))}, false},
    };
    for (const Case& c : cases) {
        SoundFontParts parts;
        // Only sdta's chunks differ between the cases; everything else is SoundFontParts' default
        // bank.
        parts.sdta = c.sdta;
        Bytes bank = parts.Build();
        const std::string_view sdta = "sdta";
        // The offset of the first "sdta" in the bank plus its four bytes. That is where the first
        // chunk inside LIST 'sdta' begins, and where a damaged smpl is reported.
        auto at = std::search(bank.begin(), bank.end(), sdta.begin(), sdta.end()) - bank.begin() + 4;
        std::vector<Expected> findings;
        // An error here, not the warning given to the WAVE metadata chunks, and made only when the
        // bank has no real smpl.
        if (c.damaged) findings.push_back({"chunk-id-damaged", Severity::Error, static_cast<std::uint64_t>(at)});
        ExpectExactly({c.what, bank, findings});
    }
}

// MP3 and AC-3 in WAVE: readers decode the frames by their own headers, so a fmt whose
// rate or channels differ from the first frame's is found at fmt; data that starts
// with no frame (after a tag, say) is not weighed. fmt at 12.
TEST(FindingsTrust, StreamFramesAgainstFmt) {
    // An 18-byte fmt with the case's tag, channels and rate, a fact of 1152 frames, and data that
    // begins with `dataStart` followed by 412 zeros.
    auto wave = [](int tag, int channels, std::int64_t rate, const Bytes& dataStart) {
        return Riff("WAVE", {Chunk("fmt ", FormatBody(tag, channels, rate, 16000, 1152, 0) + Le16(0)),
                             Chunk("fact", Le32(1152)), Chunk("data", dataStart + Zeros(412))});
    };
    const Bytes mono44k = {0xFF, 0xFB, 0x90, 0xC4};
    const Bytes ac3Mono44k = {0x0B, 0x77, 0x1E, 0xF8, 0x4C, 0x40, 0x2F};
    const Expected mismatch{"fmt-stream-mismatch", Severity::Warning, 12};
    // The first case of each family expects nothing, so the frame bytes agree with one channel at
    // 44100 Hz. Changing only the rate or the channel count brings the warning at fmt. Data that
    // starts with a tag's bytes instead of a frame differs in both, yet it is not weighed.
    const TrustCase cases[] = {
        {"MP3: fmt as the frames", wave(0x0055, 1, 44100, mono44k), {}},
        {"MP3: another rate", wave(0x0055, 1, 48000, mono44k), {mismatch}},
        {"MP3: another channel count", wave(0x0055, 2, 44100, mono44k), {mismatch}},
        {"MP3: data that starts with no frame", wave(0x0055, 2, 48000, Text("ID3\x03")), {}},
        {"AC-3: fmt as the frames", wave(0x2000, 1, 44100, ac3Mono44k), {}},
        {"AC-3: another rate", wave(0x2000, 1, 32000, ac3Mono44k), {mismatch}},
        {"AC-3: another channel count", wave(0x2000, 6, 44100, ac3Mono44k), {mismatch}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

// RF64 data whose 32-bit size is neither 0xFFFFFFFF nor ds64's: ds64's is taken, as
// ffmpeg and libsndfile take it, unless only the 32-bit one has the chunks after data
// read on to the form's end. data at 72 (16-bit mono).
TEST(FindingsTrust, ConflictingDataSizesInRf64) {
    const Expected conflict{"data-size-conflict", Severity::Warning, 72};
    struct Case {
        TrustCase trust;
        const char* frames;
    };
    // Worked sizes, with each form holding 200 bytes of data at 72. ds64 says 200 against 180:
    // ds64's size fills the form and is taken. ds64 says 400 against 200: only the 32-bit size
    // fills it and is taken. ds64 says 300 against 250: neither fills it, so ds64's is taken and
    // cut to the 200 the form holds, with an added error. Either way data holds 200 bytes, 100
    // frames.
    const Case cases[] = {
        {{"ds64's fills the form", Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 200, 100), {}, 180, 200), {conflict}}, "100"},
        {{"the 32-bit one alone fills it", Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 400, 100), {}, 200, 200), {conflict}},
         "100"},
        {{"neither does: ds64's, cut by the form", Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 300, 100), {}, 250, 200),
          {conflict, {"ds64-size-mismatch", Severity::Error, 72}}},
         "100"},
    };
    for (const Case& c : cases) {
        ExpectExactly(c.trust);
        EXPECT_EQ(FieldOf(WalkFields(c.trust.file), "data", "frames"), c.frames) << c.trust.what;
    }
}

// `file` with the size field of its last chunk (the form's data, 512 bytes) set to `size`.
Bytes WithDataSize(Bytes file, std::int64_t size) {
    // The data chunk must be last, with a 512-byte body, since its size field is taken to be the
    // four bytes just before those 512.
    Bytes field = Le32(size);
    std::copy(field.begin(), field.end(), file.end() - 512 - 4);
    return file;
}

// IMA ADPCM's fact against the blocks of data (here 2 of 505 frames: 506 to 1,010): a
// count outside is wrong, and data's frames are then the blocks', as readers decode
// them. fmt at 12, fact at 40, data after it.
TEST(FindingsTrust, AdpcmFactWithinItsBlocks) {
    // A 28-byte fmt, 20 bytes of body plus its header, so fact is at 40 and data at 52. Each
    // 256-byte block decodes to 505 frames, so 512 bytes of data are two blocks. A fact from 506
    // (one frame into the second block) up to 1010 fits.
    const Bytes format = Chunk("fmt ", FormatBody(0x11, 1, 8000, 4055, 256, 4) + Le16(2) + Le16(505));
    auto ima = [&format](const Bytes& fact) { return Riff("WAVE", {format, Chunk("fact", fact), Chunk("data", Zeros(512))}); };
    // A streaming writer's: no fact, data of size 0 taking the rest of the file.
    auto streamed = [&format](std::size_t dataBytes) {
        // A form size of 0 and a data size of 0, as a streaming writer leaves them; the data bytes
        // run to the end of the file.
        return Text("RIFF") + Le32(0) + Text("WAVE") + format + RawChunk("data", 0, Zeros(dataBytes));
    };
    const Expected factWrong{"fact-frames-mismatch", Severity::Warning, 40};
    struct Case {
        TrustCase trust;
        const char* frames; // data's, as the tree shows them
    };
    // A fact below 506 is warned of, and the frames fall back to the blocks' 1010. One above 1010
    // is warned of too, but its count is kept, while a count inside the range, such as 600, is
    // kept with no finding. With data's size set past the form, data holds its 512 bytes and
    // fact's 600 fits them. 512 + 2 bytes leave a last block too short for its header, which adds
    // no frame.
    const Case cases[] = {
        {{"the last block partly used", ima(Le32(600)), {}}, "600"},
        {{"the last block one frame", ima(Le32(506)), {}}, "506"},
        {{"every block full", ima(Le32(1010)), {}}, "1010"},
        {{"past the blocks", ima(Le32(1011)), {factWrong}}, "1011"},
        {{"a block short (libsndfile's stereo counts half)", ima(Le32(505)), {factWrong}}, "1010"},
        {{"0", ima(Le32(0)), {factWrong}}, "1010"},
        {{"data's size past the form: the frames its bytes hold",
          WithDataSize(ima(Le32(600)), 512 + 300), {{"chunk-past-parent", Severity::Error, 52}}},
         "600"},
        {{"fact too short: not also missing; the blocks count the frames", ima(Le16(1)),
          {{"fact-too-short", Severity::Error, 40}}},
         "1010"},
        {{"no fact: the blocks count the frames, the last block as far as it goes", streamed(512 + 100),
          {{"riff-size-placeholder", Severity::Warning, 0},
           {"fact-missing", Severity::Warning, 12},
           {"size-placeholder", Severity::Warning, 40},
           {"data-partial-block", Severity::Warning, 40}}},
         "1203"}, // 2 x 505, then 1 + 2 x 96
        {{"no fact, a last block shorter than its header", streamed(512 + 2),
          {{"riff-size-placeholder", Severity::Warning, 0},
           {"fact-missing", Severity::Warning, 12},
           {"size-placeholder", Severity::Warning, 40},
           {"data-partial-block", Severity::Warning, 40}}},
         "1010"},
    };
    for (const Case& c : cases) {
        ExpectExactly(c.trust);
        EXPECT_EQ(FieldOf(WalkFields(c.trust.file), "data", "frames"), c.frames) << c.trust.what;
    }
}

// fact and ds64's sampleCount against the frames of the data the file holds. Where the
// walk cuts data short (the file ends inside it, or its size runs past the form), the
// cut is the cause of any count up to what data's size claims.
TEST(FindingsTrust, FrameCountsAgainstTheDataHeld) {
    // 16-bit mono: fmt at 12, fact at 36, data at 48 holding `held` bytes of `claimed`,
    // then `after`, in a form whose size is whole.
    auto wave = [](std::int64_t factFrames, std::int64_t claimed, std::size_t held, const Bytes& after = {}) {
        // 16-bit mono at 2 bytes a frame, so 200 bytes held are 100 frames and a claimed 300 are
        // 150.
        return Riff("WAVE", {Pcm, Chunk("fact", Le32(factFrames)), RawChunk("data", claimed, Zeros(held)), after});
    };
    // Keeps the first `length` bytes. 48 + 8 + 120 leaves 120 bytes of data, which is 60 frames.
    auto cutAfter = [](const Bytes& file, std::size_t length) { return Bytes(file.begin(), file.begin() + length); };
    const Expected pastForm{"chunk-past-parent", Severity::Error, 48};
    const Expected factWrong{"fact-frames-mismatch", Severity::Warning, 36};
    const Expected countWrong{"ds64-frames-mismatch", Severity::Warning, 12};
    // What a cut inside data gives in these cases: a note at the form, whose size claims more than
    // the file holds, and the error at data.
    const std::vector<Expected> cutInData = {{"riff-size-too-large", Severity::Note, 0},
                                             {"chunk-truncated", Severity::Error, 48}};
    // ffmpeg -write_peak on: ds64's dataSize takes in the levl chunk after the audio.
    const Bytes levl = Chunk("levl", Zeros(24));
    // ds64's dataSize of 232 is data's 200 audio bytes plus the 32-byte levl chunk. Data therefore
    // holds 232 bytes, or 116 frames, against a sampleCount of 100.
    const Bytes peakWave = Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") +
                           Chunk("ds64", Ds64Body(4 + 36 + 24 + 8 + 200 + 32, 200 + 32, 100)) +
                           Chunk("fmt ", PcmFormat(1, 8000, 16)) + RawChunk("data", 0xFFFFFFFF, Zeros(200) + levl);
    // With 300 bytes claimed and 200 held, a fact of 100 or 150 brings only the size error, while
    // 151 also brings fact's warning. With 200 claimed and held, 99 is warned of. When data is cut
    // to 120 bytes, counts up to the claimed 100 are put down to the cut, but 101 is not. A
    // sampleCount of 0 draws no finding, and the float file's 400 bytes are 100 four-byte frames.
    const TrustCase cases[] = {
        {"fact counts what data holds", wave(100, 200, 200), {}},
        {"fact counts one frame less", wave(99, 200, 200), {factWrong}},
        {"data's size claims more than the form holds, fact counts what it holds", wave(100, 300, 200), {pastForm}},
        {"the same with LIST 'INFO' after data, taken into it",
         wave(100, 300, 200, List("INFO", {Chunk("INAM", Text("name") + Zeros(2))})), {pastForm}},
        {"fact counts what data's size claims", wave(150, 300, 200), {pastForm}},
        {"fact counts more than data's size claims", wave(151, 300, 200), {factWrong, pastForm}},
        {"the file ends inside data, fact counts what it claims", cutAfter(wave(100, 200, 200), 48 + 8 + 120),
         cutInData},
        {"the file ends inside data, fact counts fewer than it holds", cutAfter(wave(10, 200, 200), 48 + 8 + 120),
         cutInData},
        {"the file ends inside data, fact counts more than it claims", cutAfter(wave(101, 200, 200), 48 + 8 + 120),
         {{"riff-size-too-large", Severity::Note, 0}, factWrong, {"chunk-truncated", Severity::Error, 48}}},
        {"RF64: sampleCount contradicts data", Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 200, 999), {}, 0xFFFFFFFF, 200),
         {countWrong}},
        {"RF64: fact of 0xFFFFFFFF defers to a wrong sampleCount, one finding at ds64",
         Rf64(Ds64Body(4 + 36 + 24 + 12 + 8 + 200, 200, 999), {Chunk("fact", Le32(0xFFFFFFFF))}, 0xFFFFFFFF, 200),
         {countWrong}},
        {"RF64: ffmpeg -write_peak on", peakWave, {countWrong}},
        {"RF64: sampleCount agrees with ds64's dataSize, the walk takes data's 32-bit size",
         Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 400, 200), {}, 200, 200), {{"data-size-conflict", Severity::Warning, 72}}},
        {"RF64: sampleCount 0 counts nothing", Rf64(Ds64Body(4 + 36 + 24 + 8 + 200, 200, 0), {}, 0xFFFFFFFF, 200), {}},
        {"RF64: the count of a float file",
         Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + Chunk("ds64", Ds64Body(4 + 36 + 26 + 8 + 400, 400, 100)) +
             Chunk("fmt ", FormatBody(3, 1, 8000, 32000, 4, 32) + Le16(0)) + RawChunk("data", 0xFFFFFFFF, Zeros(400)),
         {}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

// tableLength against the entries ds64 has room for (12 bytes each, after 28).
TEST(FindingsTrust, Ds64TableLength) {
    // ds64's body grows by each entry, so formSize adds the entries' bytes to 4 + 36 + 24 + 8 +
    // 200.
    auto withTable = [](std::int64_t tableLength, const Bytes& entries) {
        std::uint64_t formSize = 4 + 36 + entries.size() + 24 + 8 + 200;
        return Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") +
               Chunk("ds64", Le64(formSize) + Le64(200) + Le64(100) + Le32(tableLength) + entries) +
               Chunk("fmt ", PcmFormat(1, 8000, 16)) + RawChunk("data", 0xFFFFFFFF, Zeros(200));
    };
    // One 12-byte table entry: a chunk ID followed by its 64-bit size.
    const Bytes entry = Text("junk") + Le64(4);
    const Expected tableShort{"ds64-table-short", Severity::Error, 12};
    // The rows weigh tableLength against the entries' room, at 12 bytes each after the 28 fixed
    // bytes. Claiming more entries than fit is an error. Spare room for an entry, with tableLength
    // 0 or 1, is not blamed.
    const TrustCase cases[] = {
        {"tableLength 1, no entry", withTable(1, {}), {tableShort}},
        {"tableLength 2, one entry", withTable(2, entry), {tableShort}},
        {"tableLength 1, one entry", withTable(1, entry), {}},
        {"tableLength 0, one entry's room", withTable(0, entry), {}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

// A fmt too short for its fields is there: one error, at fmt.
TEST(FindingsTrust, AShortFormatIsNotAMissingOne) {
    // 14 bytes: tag 6, one channel, 8000 Hz, 8000 bytes a second and an nBlockAlign of 1.
    const Bytes waveFormat14 = Le16(6) + Le16(1) + Le32(8000) + Le32(8000) + Le16(1); // without wBitsPerSample
    // Only fmt-too-short at 12. The short fmt is still the form's fmt, so no finding of a missing
    // fmt comes with it.
    ExpectExactly({"A-law's 14-byte fmt",
                   Riff("WAVE", {Chunk("fmt ", waveFormat14), Chunk("fact", Le32(200)), Chunk("data", Zeros(200))}),
                   {{"fmt-too-short", Severity::Error, 12}}});
}

// A fmt of 17 bytes ends inside cbSize, whatever its format: an error at fmt (12).
TEST(FindingsTrust, AFormatEndingInsideCbSize) {
    // Builds a form with the given fmt body followed by 200 bytes of data.
    auto wave = [](const Bytes& format) { return Riff("WAVE", {Chunk("fmt ", format), Chunk("data", Zeros(200))}); };
    // A 17-byte fmt has one byte where the 2-byte cbSize would start. The A-law and float rows
    // both get fmt-extra-size at 12, while A-law's 16 bytes with no cbSize at all pass.
    const TrustCase cases[] = {
        {"A-law", wave(FormatBody(6, 1, 8000, 8000, 1, 8) + Zeros(1)), {{"fmt-extra-size", Severity::Error, 12}}},
        {"IEEE float", wave(FormatBody(3, 1, 8000, 32000, 4, 32) + Zeros(1)), {{"fmt-extra-size", Severity::Error, 12}}},
        {"A-law's 16 bytes", wave(FormatBody(6, 1, 8000, 8000, 1, 8)), {}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

// PCM's fmt is 16 bytes, or 18 with cbSize 0; anything else, at fmt (12), data after it.
TEST(FindingsTrust, APcmFormatOfAnotherSize) {
    // The 16 common fields of 16-bit mono PCM.
    const Bytes fields = FormatBody(1, 1, 8000, 16000, 2, 16);
    auto wave = [](const Bytes& format) { return Riff("WAVE", {Chunk("fmt ", format), Chunk("data", Zeros(200))}); };
    const Expected warned{"fmt-pcm-size", Severity::Warning, 12};
    // Any size other than 16 bytes, or 18 with cbSize 0, is warned of, even when cbSize matches
    // the extra bytes (22 bytes with cbSize 4). The float row's 20 bytes pass, since the check is
    // PCM's. In the cut row, the form size 4 + 8 + 22 = 34 claims all 22 of fmt's bytes, but only
    // 18 are in the file, so the cut is what gets reported.
    const TrustCase cases[] = {
        {"16 bytes", wave(fields), {}},
        {"18 bytes, cbSize 0", wave(fields + Le16(0)), {}},
        {"17 bytes: no room for cbSize", wave(fields + Zeros(1)), {warned}},
        {"18 bytes, cbSize claiming more", wave(fields + Le16(2)), {warned}},
        {"20 bytes, cbSize 0", wave(fields + Le16(0) + Zeros(2)), {warned}},
        {"22 bytes, cbSize 4 to match", wave(fields + Le16(4) + Zeros(4)), {warned}},
        {"IEEE float's 18 bytes are not PCM's",
         Riff("WAVE", {Chunk("fmt ", FormatBody(3, 1, 8000, 32000, 4, 32) + Le16(0) + Zeros(2)), Chunk("fact", Le32(50)),
                       Chunk("data", Zeros(200))}),
         {}},
        {"cut short in the extra bytes: the cut is the cause",
         Text("RIFF") + Le32(4 + 8 + 22) + Text("WAVE") + RawChunk("fmt ", 22, fields + Le16(4)),
         {{"riff-size-too-large", Severity::Note, 0}, {"wave-no-data", Severity::Error, 0},
          {"chunk-truncated", Severity::Error, 12}}},
    };
    for (const TrustCase& c : cases) ExpectExactly(c);
}

} // namespace
} // namespace marlith::test
