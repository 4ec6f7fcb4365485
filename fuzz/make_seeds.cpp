// Writes the fuzzer's seed corpus: small, well-formed WAVE, DLS, SoundFont and key-group
// files in which every decoder of the dispatch table has a chunk to start from, in
// DIRECTORY/files; and the same in DIRECTORY/windowed, each after the byte that sets the
// file-reading target's window, so that it starts from RIFF files too. Small copies of
// bench/hostile's files are among them, so that the fuzzer starts from the shapes that
// once cost output, time or memory out of proportion.
//   make_seeds DIRECTORY
#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/hostile_shapes.h"
#include "support/riff_builder.h"

namespace {

using namespace marlith::test;
namespace hostile = marlith::test::hostile;
using namespace std::literals;

// Narrows to one byte, so negatives wrap: Byte(-3) in SampleHeader writes 253.
Bytes Byte(int value) { return {static_cast<std::uint8_t>(value)}; }

// Writes the float's bits unchanged, low byte first, as the PEAK entries below need.
Bytes Float32(float value) { return Le32(std::bit_cast<std::uint32_t>(value)); }

// The PCM sub-format GUID as it lies in a file.
Bytes PcmGuid() {
    // Three little-endian fields, then eight bytes written exactly as listed.
    return Le32(1) + Le16(0) + Le16(0x10) +
           Bytes{0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
}

// Pads a name to a 20-byte field with zeros; the name must be at most 20 bytes or the unsigned
// subtraction wraps.
Bytes Name20(std::string_view name) { return Text(name) + Zeros(20 - name.size()); }

// Derives block align and byte rate from the arguments: 2 channels of 16 bits at 44100 Hz give
// frameBytes 4 and a byte rate of 176400.
Bytes PcmFormat(int channels, int rate, int bits) {
    int frameBytes = channels * bits / 8;
    return Chunk("fmt ", Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * frameBytes) +
                             Le16(frameBytes) + Le16(bits));
}

// Shared by the plain WAVE and by both the DLS collection and its instrument.
Bytes Info() {
    return List("INFO", {Chunk("INAM", Text("Seed title")), Chunk("ICMT", Text("made for the fuzzer")),
                         Chunk("ISFT", Text("make_seeds"))});
}

// The fact count of 4 matches the data: 16 bytes at 4 bytes per stereo 16-bit frame.
Bytes PlainWave() {
    return Riff("WAVE", {PcmFormat(2, 44100, 16), Chunk("fact", Le32(4)),
                         Chunk("data", Zeros(16)), Info()});
}

Bytes ExtensibleWave() {
    // Six channels of 24 bits give block align 18 and byte rate 48000 x 18; the 22 extra bytes
    // hold the valid bits, the mask 0x3F with one bit per channel, and the sub-format GUID.
    Bytes format = Le16(0xFFFE) + Le16(6) + Le32(48000) + Le32(48000 * 18) + Le16(18) +
                   Le16(24) + Le16(22) + Le16(24) + Le32(0x3F) + PcmGuid();
    // Data holds one 18-byte frame; PEAK has two 32-bit header fields, then two whole 8-byte
    // entries, each a float peak and a position.
    return Riff("WAVE", {Chunk("fmt ", format), Chunk("data", Zeros(18)),
                         Chunk("PEAK", Le32(1) + Le32(1000) + Float32(0.5f) + Le32(3) +
                                           Float32(1.0f) + Le32(7))});
}

// A compressed format with its parameter bytes, and one whose count disagrees.
Bytes AdpcmWave() {
    // Six 16-bit words, 12 bytes, whose size goes into the first fmt's extra-size field.
    Bytes params = Le16(500) + Le16(7) + Le16(256) + Le16(0) + Le16(512) + Le16(-256);
    Bytes format = Le16(2) + Le16(1) + Le32(22050) + Le32(11100) + Le16(256) + Le16(4) +
                   Le16(static_cast<int>(params.size())) + params;
    // Two fmt chunks in one form: the second declares 4 extra bytes but supplies only 2.
    return Riff("WAVE", {Chunk("fmt ", format),
                         Chunk("fmt ", Le16(0x55) + Le16(1) + Le32(8000) + Le32(1000) +
                                           Le16(1) + Le16(0) + Le16(4) + Le16(0x0102)),
                         Chunk("data", Zeros(8))});
}

// A 24-byte cue point naming the data chunk, with chunk and block starts of 0.
Bytes CuePoint(int id, int position, int sampleOffset) {
    return Le32(id) + Le32(position) + Text("data") + Le32(0) + Le32(0) + Le32(sampleOffset);
}

Bytes CueWave() {
    // The playlist, the label, the note and the labelled text refer back to these two ids.
    Bytes cues = Le32(2) + CuePoint(1, 0, 100) + CuePoint(0x6B726D31, 1, 2000);
    // Count 2, then per segment a cue id, a length and a repeat count, the order ShowSegment
    // reads; 2 stays under its limit of 32.
    Bytes playlist = Le32(2) + Le32(1) + Le32(100) + Le32(2) + Le32(0x6B726D31) + Le32(50) +
                     Le32(1);
    // Cue 1, a length of 1900, a four-character purpose, four 16-bit fields, then the text.
    Bytes labeled = Le32(1) + Le32(1900) + Text(" rgn") + Le16(1) + Le16(9) + Le16(1) +
                    Le16(1252) + Text("Region text");
    // The note's text ends in a zero byte kept by the string_view literal; the label's literal
    // carries none.
    return Riff("WAVE", {PcmFormat(1, 8000, 8), Chunk("cue ", cues), Chunk("plst", playlist),
                         List("adtl", {Chunk("labl", Le32(1) + Text("Intro")),
                                       Chunk("note", Le32(0x6B726D31) + Text("Loud part\0"sv)),
                                       Chunk("ltxt", labeled)}),
                         Chunk("data", Zeros(4))});
}

Bytes SamplerWave() {
    // Six 32-bit fields per loop: id, type, start, end, fraction, play count.
    Bytes loop = Le32(0) + Le32(0) + Le32(10) + Le32(90) + Le32(0) + Le32(0);
    Bytes reverse = Le32(1) + Le32(2) + Le32(20) + Le32(80) + Le32(0x80000000) + Le32(3);
    // By MmaIdText, the maker's top byte 1 keeps one code byte and the product's top byte 2 keeps
    // two; 22676 is 1e9 / 44100 rounded; the count 4 after the loop count matches the four bytes
    // after the loops.
    Bytes sampler = Le32(0x01000047) + Le32(0x02000001) + Le32(22676) + Le32(60) +
                    Le32(0x80000000) + Le32(25) + Bytes{5, 4, 3, 2} + Le32(2) + Le32(4) + loop +
                    reverse + Bytes{1, 2, 3, 4};
    // Seven single bytes; 0xFB read as a signed byte is -5.
    Bytes instrument = Bytes{60, 0xFB, 0x03, 0, 127, 1, 127};
    return Riff("WAVE", {PcmFormat(1, 44100, 16), Chunk("smpl", sampler),
                         Chunk("inst", instrument), Chunk("DISP", Le32(1) + Text("Shown text\0"sv)),
                         Chunk("data", Zeros(200))});
}

// The size field of 20 covers 4+2+2+4+4+4 bytes, up to and including the loop count; each loop
// then adds 16 bytes.
Bytes WaveSample(int loops) {
    Bytes sample = Le32(20) + Le16(60) + Le16(-5) + Le32(-655360) + Le32(3) + Le32(loops);
    // Each loop: its own size 16, type i, start 100, length 400.
    for (int i = 0; i < loops; ++i) sample = sample + Le32(16) + Le32(i) + Le32(100) + Le32(400);
    return Chunk("wsmp", sample);
}

Bytes Dls() {
    // Key and velocity ranges 0 to 127, then two 16-bit fields, 1 and 2.
    Bytes region = List("rgn ", {Chunk("rgnh", Le16(0) + Le16(127) + Le16(0) + Le16(127) +
                                                   Le16(1) + Le16(2)),
                                 WaveSample(1),
                                 Chunk("wlnk", Le16(1) + Le16(3) + Le32(2) + Le32(0))});
    // The bank word is written as 0 then 0x8000, so the 32-bit value has its top bit set.
    Bytes instrument = List("ins ", {Chunk("dlid", PcmGuid()),
                                     Chunk("insh", Le32(1) + Le16(0) + Le16(0x8000) + Le32(5)),
                                     List("lrgn", {region}),
                                     List("lart", {Chunk("art1", Le32(8) + Le32(0))}),
                                     Info()});
    // The pool's wave carries a wsmp with no loops.
    Bytes wave = List("wave", {PcmFormat(1, 22050, 16), WaveSample(0), Chunk("data", Zeros(6))});
    // colh's count 1 matches the one instrument in lins; ptbl has a header size of 8, a count of 2
    // and offsets 0 and 64.
    return Riff("DLS ", {Chunk("colh", Le32(1)), Chunk("vers", Le32(0x00010002) + Le32(3)),
                         Chunk("dlid", PcmGuid()), List("lins", {instrument}),
                         Chunk("ptbl", Le32(8) + Le32(2) + Le32(0) + Le32(64)),
                         List("wvpl", {wave}), Info()});
}

// A record of size bytes that begins with a 20-byte name; size must be at least 20.
Bytes Record(std::string_view name, std::size_t size) { return Name20(name) + Zeros(size - 20); }

// A 46-byte sample header: 20 + 5 x 4 + 1 + 1 + 2 + 2; for the EOS terminator, start and end 0
// give loop bounds 4 and -4.
Bytes SampleHeader(std::string_view name, int start, int end) {
    return Name20(name) + Le32(start) + Le32(end) + Le32(start + 4) + Le32(end - 4) +
           Le32(44100) + Byte(60) + Byte(-3) + Le16(0) + Le16(1);
}

Bytes SoundFont() {
    Bytes info = List("INFO", {Chunk("ifil", Le16(2) + Le16(1)), Chunk("isng", Text("EMU8000\0"sv)),
                               Chunk("INAM", Text("Seed bank\0"sv)), Chunk("irom", Text("ROM\0"sv)),
                               Chunk("iver", Le16(1) + Le16(0))});
    // Records are 38 bytes each; the second name starts with a control byte and EOP ends the list.
    Bytes presets = Record("Piano", 38) + Record("\x01Odd name", 38) + Record("EOP", 38);
    Bytes samples = SampleHeader("Piano C4", 0, 64) + SampleHeader("  Strings", 80, 160) +
                    SampleHeader("EOS", 0, 0);
    // Bag and generator chunks hold two 4-byte records, the modulator chunks one 10-byte record,
    // inst 22-byte records.
    return Riff("sfbk", {info, List("sdta", {Chunk("smpl", Zeros(200))}),
                         List("pdta", {Chunk("phdr", presets), Chunk("pbag", Zeros(8)),
                                       Chunk("pmod", Zeros(10)), Chunk("pgen", Zeros(8)),
                                       Chunk("inst", Record("Piano", 22) + Record("EOI", 22)),
                                       Chunk("ibag", Zeros(8)), Chunk("imod", Zeros(10)),
                                       Chunk("igen", Zeros(8)), Chunk("shdr", samples)})});
}

// A sampler program: key groups are containers without a type of their own.
Bytes KeyGroups() {
    // kgrp holds its chunks directly, with no list type before kloc.
    Bytes keyGroup = Chunk("kgrp", Chunk("kloc", Bytes{0, 0, 0, 0, 36, 96, 0, 0}) +
                                       Chunk("env1", Zeros(6)) +
                                       Chunk("zone", Text("SAMPLE01") + Zeros(8)));
    return Riff("APRG", {Chunk("prg ", Bytes{1, 0, 1, 0, 0, 0}), Chunk("out ", Zeros(8)),
                         keyGroup, keyGroup});
}

// A damaged WAVE: a size running past the end, an odd size, a negative one.
Bytes DamagedWave() {
    // The form's size of 4000 runs past the bytes written; JUNK declares an odd 3, LIST a negative
    // -3, and data claims 100000 while holding 4.
    return Text("RIFF") + Le32(4000) + Text("WAVE") + PcmFormat(1, 8000, 8) +
           RawChunk("JUNK", 3, Text("abc")) + RawChunk("LIST", -3, Text("INFO")) +
           RawChunk("data", 100000, Zeros(4));
}

// RF64 and BW64: sizes from ds64, a table entry for a chunk whose header says 0xFFFFFFFF.
Bytes Rf64Wave(std::string_view form) {
    // ds64's 64-bit sizes: form 112, data 16, sample count 8 (16 bytes of mono 16-bit), then one
    // table entry giving junk a size of 4; 112 is 4 + 48 + 24 + 12 + 24, the body's length.
    Bytes body = Text("WAVE") +
                 Chunk("ds64", Le32(112) + Le32(0) + Le32(16) + Le32(0) + Le32(8) + Le32(0) + Le32(1) +
                                   Text("junk") + Le32(4) + Le32(0)) +
                 PcmFormat(1, 8000, 16) + RawChunk("junk", 0xFFFFFFFF, Zeros(4)) +
                 RawChunk("data", 0xFFFFFFFF, Zeros(16));
    // Both forms share one body; the form's own size field also says 0xFFFFFFFF.
    return Text(form) + Le32(0xFFFFFFFF) + body;
}

// The stream state covers both a failed open and a failed write, so one check reports either.
bool WriteSeed(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 for wrong usage, 1 for a failed write.
    if (argc != 2) {
        std::fputs("usage: make_seeds DIRECTORY\n", stderr);
        return 2;
    }
    std::filesystem::path directory = argv[1];
    // Existing directories are left as they are, so a rerun overwrites seeds in place.
    std::filesystem::create_directories(directory / "files");
    std::filesystem::create_directories(directory / "windowed");
    std::vector<std::pair<std::string, Bytes>> seeds = {
        {"plain.wav", PlainWave()},     {"extensible.wav", ExtensibleWave()},
        {"adpcm.wav", AdpcmWave()},     {"cues.wav", CueWave()},
        {"sampler.wav", SamplerWave()}, {"collection.dls", Dls()},
        {"bank.sf2", SoundFont()},      {"program.akp", KeyGroups()},
        {"damaged.wav", DamagedWave()},
        {"rf64.wav", Rf64Wave("RF64")}, {"bw64.wav", Rf64Wave("BW64")},
        // The shapes of bench/hostile, small enough for the fuzzer's length limit.
        {"nested-lists.wav", hostile::NestedLists(300)},
        {"rf64-nested-ffffffff.wav", hostile::Rf64NestedPlaceholders(300)},
        {"repeated-fmt.wav", hostile::RepeatedFormats(100)},
        {"descending-pbag.sf2", hostile::DescendingBags(1000)},
        {"ptbl-nowhere.dls", hostile::PoolTableNowhere(1000)},
        {"zero-ids.wav", hostile::ZeroIds(500)},
        {"ds64-unused-entries.wav", hostile::Ds64UnusedEntries(200, 300)},
        {"control-texts.wav", hostile::ControlTexts(64)},
    };
    // Steps of 7 modulo 61 give 19 different windows for the 19 seeds: the first gets 7, so byte
    // 10 and, in report_file_fuzzer, a capacity of 1 + 10 % 64 = 11.
    int window = 0;
    for (const auto& [name, bytes] : seeds) {
        // Windows of 4 to 64 bytes, a different one for each seed.
        window = (window + 7) % 61;
        // Stops at the first failed write; seeds already written stay on disk.
        if (!WriteSeed(directory / "files" / name, bytes) ||
            !WriteSeed(directory / "windowed" / name, Byte(3 + window) + bytes)) {
            return 1;
        }
    }
    return 0;
}
