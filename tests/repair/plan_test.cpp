// Each kind of damage on a small file built in code, alone and together: the bytes
// of OUT and OUT.rest, the codes of the changes, and the repair's promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/repair_promises.h"
#include "repair/apply_memory.h"
#include "repair/like_template.h"
#include "repair/plan.h"
#include "repair/unmended.h"
#include "structure/form_bytes.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

// Bytes that cannot pass for zeros or headers, so that a misplaced byte shows.
Bytes Audio(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// Stereo 16-bit PCM: 4-byte frames.
const Bytes Fmt = Chunk("fmt ", PcmFormat(2, 8000, 16));
const Bytes Data = Chunk("data", Audio(400));
const Bytes Good = Riff("WAVE", {Fmt, Data});

Bytes WaveBody(const std::vector<Bytes>& chunks) { return Text("WAVE") + Concat(chunks); }

// An RF64 form of `chunks` after a ds64 of the given sizes (and tableLength 0).
Bytes Ds64(std::uint64_t riffSize, std::uint64_t dataSize, std::uint64_t sampleCount) {
    return Chunk("ds64", Le64(riffSize) + Le64(dataSize) + Le64(sampleCount) + Le32(0));
}
Bytes Rf64(std::uint64_t riffSize, std::uint64_t dataSize, std::uint64_t sampleCount, const std::vector<Bytes>& chunks) {
    return RawChunk("RF64", 0xFFFFFFFF, WaveBody({Ds64(riffSize, dataSize, sampleCount)}) + Concat(chunks));
}
const Bytes Rf64Data = RawChunk("data", 0xFFFFFFFF, Audio(400));
// 4 + 36 + 24 + 408
constexpr std::uint64_t Rf64FormSize = 472;

// `form` with its size field set to `size`.
Bytes WithFormSize(Bytes form, std::int64_t size) {
    Bytes field = Le32(size);
    std::copy(field.begin(), field.end(), form.begin() + 4);
    return form;
}

// `bytes` with the byte at `at` made `value`.
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// A LIST 'INFO' of two items (28 bytes), its size as given.
const Bytes InfoBody = Text("INFO") + Chunk("INAM", Text("abcd")) + Chunk("ICMT", Text("xyz"));
const Bytes Info = Chunk("LIST", InfoBody);
Bytes InfoSized(std::int64_t size) { return RawChunk("LIST", size, InfoBody); }

// Mono IMA ADPCM: 256-byte blocks of 505 frames.
const Bytes ImaFmt = Chunk("fmt ", Le16(0x11) + Le16(1) + Le32(8000) + Le32(4055) + Le16(256) + Le16(4) + Le16(2) + Le16(505));

// Mono integer PCM at 8,000 Hz whose nBlockAlign is not its frame of bytes per sample.
Bytes MonoFmt(int bitsPerSample, int blockAlign) {
    int frame = (bitsPerSample + 7) / 8;
    return Chunk("fmt ", Le16(1) + Le16(1) + Le32(8000) + Le32(8000 * frame) + Le16(blockAlign) + Le16(bitsPerSample));
}
// 16-bit with nBlockAlign 3, 24-bit with nBlockAlign 4.
const Bytes Mono16Align3 = MonoFmt(16, 3);
const Bytes Mono24Align4 = MonoFmt(24, 4);

// Stereo 16-bit Ambisonic B-format PCM: WAVE_FORMAT_EXTENSIBLE whose data is PCM.
const Bytes AmbisonicFmt =
    Chunk("fmt ", Le16(0xFFFE) + Le16(2) + Le32(8000) + Le32(32000) + Le16(4) + Le16(16) + Le16(22) + Le16(16) +
                      Le32(3) + Bytes{0x01, 0, 0, 0, 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0, 0, 0});

// `file` with the size of its LIST of type `type` set to `size`.
Bytes WithListSize(Bytes file, std::string_view type, std::int64_t size) {
    Bytes header = Text("LIST");
    for (auto at = file.begin(); (at = std::search(at, file.end(), header.begin(), header.end())) != file.end(); ++at) {
        if (Bytes(at + 8, at + 12) != Text(type)) continue;
        Bytes field = Le32(size);
        std::copy(field.begin(), field.end(), at + 4);
        break;
    }
    return file;
}

// `file` with `bytes` put in before the first `id`, every size left as it was.
Bytes PutInBefore(Bytes file, std::string_view id, const Bytes& bytes) {
    Bytes idBytes = Text(id);
    auto at = std::search(file.begin(), file.end(), idBytes.begin(), idBytes.end());
    file.insert(at, bytes.begin(), bytes.end());
    return file;
}

struct Case {
    const char* name;
    Bytes in;
    Bytes out;
    Bytes rest;
    std::vector<std::string> codes; // of the changes, in order
    bool anyOrder = false;          // `codes` are among the changes, in any order
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> Cases() {
    Bytes audio399 = Audio(399);
    Bytes audio402 = Audio(402);
    Bytes audio600 = Audio(600);
    Bytes audio89 = Audio(89);
    Bytes withList = Riff("WAVE", {Fmt, Data, Info});
    Bytes bank = SoundFontParts().Build();
    Bytes dls = DlsParts().Build();
    Bytes extensible = Riff("WAVE", {Chunk("fmt ", ExtensibleBody(2, 8000, 16, 0x3)), Data});
    Bytes ima = Riff("WAVE", {Chunk("fmt ", FormatBody(0x11, 1, 8000, 4055, 256, 4) + Le16(2) + Le16(505)),
                              Chunk("fact", Le32(505)), Chunk("data", Zeros(256))});
    return {
        {"FormSizeZero", RawChunk("RIFF", 0, WaveBody({Fmt, Data})), Good, {}, {"riff-size-placeholder"}},
        {"InterruptedRecording",
         RawChunk("RIFF", 0xFFFFFFFF, WaveBody({Fmt, RawChunk("data", 0xFFFFFFFF, Audio(400))})), Good, {},
         {"riff-size-placeholder", "size-placeholder"}},
        {"HeaderWrittenFirstAudioAfterForm", RawChunk("RIFF", 36, WaveBody({Fmt, RawChunk("data", 0)})) + Audio(400),
         Good, {}, {"riff-size-placeholder", "size-placeholder"}},
        {"FormSizeTooLarge", RawChunk("RIFF", 100000, WaveBody({Fmt, Data})), Good, {}, {"riff-size-too-large"}},
        {"FormSizeTooSmall", RawChunk("RIFF", 28, WaveBody({Fmt, Data})), Good, {}, {"riff-size-too-small"}},
        {"CutInsideAFrame", RawChunk("RIFF", 436, WaveBody({Fmt, RawChunk("data", 400, audio399)})),
         Riff("WAVE", {Fmt, Chunk("data", Audio(396))}), Bytes(audio399.begin() + 396, audio399.end()),
         {"riff-size-too-large", "chunk-truncated", "data-partial-block"}},
        {"DataNotWholeFrames", Riff("WAVE", {Fmt, Chunk("data", audio402)}), Good,
         Bytes(audio402.begin() + 400, audio402.end()), {"size-updated", "data-partial-block", "data-partial-block"}},
        {"OddDataCutKeepsItsZeroPadInRest", Riff("WAVE", {Fmt, Chunk("data", Audio(401))}), Good, {Audio(401)[400], 0},
         {"size-updated", "data-partial-block", "data-partial-block", "size-updated"}},
        {"TrailingBytes", Good + Text("garbage!"), Good, Text("garbage!"), {"trailing-bytes"}},
        // IDs one byte off: renamed, then fmt put before data by a second plan.
        {"DataIdDamaged", Riff("WAVE", {Fmt, Chunk("dat\x01", Audio(400))}), Good, {}, {"chunk-id-damaged"}},
        {"ListIdDamaged", Riff("WAVE", {Fmt, Data, Chunk("LiST", Bytes(Info.begin() + 8, Info.end()))}), withList, {},
         {"chunk-id-damaged"}},
        {"InfoIdDamaged", Riff("WAVE", {Fmt, Data, Chunk("LIST", Text("INFO") + Chunk("InAM", Text("abcd")) + Chunk("ICMT", Text("xyz")))}),
         withList, {}, {"info-id-damaged"}},
        {"ListTypeDamaged", Riff("WAVE", {Fmt, Data, Chunk("LIST", Text("INfO") + Bytes(InfoBody.begin() + 4, InfoBody.end()))}),
         withList, {}, {"list-type-damaged"}},
        {"BextIdDamaged", Riff("WAVE", {Fmt, Chunk("be6t", BroadcastBody(2, Zeros(64), 0, "")), Data}),
         Riff("WAVE", {Fmt, Chunk("bext", BroadcastBody(2, Zeros(64), 0, "")), Data}), {}, {"chunk-id-damaged"}},
        {"FmtIdOverwritten", Riff("WAVE", {Chunk("Qz7!", PcmFormat(2, 8000, 16)), Data}), Good, {}, {"chunk-id-damaged"}},
        {"DataIdOverwritten", Riff("WAVE", {Fmt, Chunk("Xq9z", Audio(400))}), Good, {}, {"chunk-id-damaged"}},
        {"FmtIdDamagedAfterData", Riff("WAVE", {Data, Chunk("fmT ", PcmFormat(2, 8000, 16))}), Good, {},
         {"chunk-id-damaged", "fmt-after-data"}, true},
        // Bytes put in before data, the form's size left as it was: they go, and the
        // size is right again.
        {"BytesPutInBeforeData", RawChunk("RIFF", 4 + 24 + 408, WaveBody({Fmt, Zeros(4), Data})), Good, Zeros(4),
         {"resynchronised"}},
        {"PadByteMissing", RawChunk("RIFF", 4 + 24 + 11 + 408, WaveBody({Fmt, RawChunk("xtra", 3, Text("abc")), Data})),
         Riff("WAVE", {Fmt, Chunk("xtra", Text("abc")), Data}), {}, {"size-updated", "pad-byte-missing"}},
        {"PadByteMissingInList",
         RawChunk("RIFF", 4 + 24 + 23 + 408,
                  WaveBody({Fmt, RawChunk("LIST", 15, Text("INFO") + RawChunk("INAM", 3, Text("abc"))), Data})),
         Riff("WAVE", {Fmt, List("INFO", {Chunk("INAM", Text("abc"))}), Data}), {},
         {"size-updated", "size-updated", "pad-byte-missing"}},
        {"FmtAfterData", Riff("WAVE", {Data, Fmt}), Good, {}, {"fmt-after-data"}},
        {"FactCountWrong", Riff("WAVE", {Fmt, Chunk("fact", Le32(7)), Data}),
         Riff("WAVE", {Fmt, Chunk("fact", Le32(100)), Data}), {}, {"fact-frames-mismatch"}},
        {"Ds64IdDamaged", WithByte(Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), 13, 'S'),
         Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), {}, {"chunk-id-damaged"}},
        {"Rf64SizesLeftAtZero", Rf64(0, 0, 0, {Fmt, Rf64Data}), Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), {},
         {"riff-size-placeholder", "size-placeholder", "fact-frames-mismatch"}},
        {"Rf64WithoutDs64", RawChunk("RF64", 0xFFFFFFFF, WaveBody({Fmt, Rf64Data})),
         Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), {}, {"ds64-missing"}},
        {"Rf64ShortDs64",
         RawChunk("RF64", 0xFFFFFFFF, WaveBody({Chunk("ds64", Le64(468) + Le64(400) + Le64(100)), Fmt, Rf64Data})),
         Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), {}, {"ds64-short", "size-updated"}},
        {"EverythingAtOnce",
         RawChunk("RIFF", 0,
                  WaveBody({Chunk("data", audio402), Chunk("fact", Le32(0)), Fmt, RawChunk("xtra", 3, Text("abc"))})),
         Riff("WAVE", {Fmt, Data, Chunk("fact", Le32(100)), Chunk("xtra", Text("abc"))}),
         Bytes(audio402.begin() + 400, audio402.end()),
         {"riff-size-placeholder", "data-partial-block", "fact-frames-mismatch", "fmt-after-data", "pad-byte-missing"},
         true},
        // A LIST whose size is wrong takes the size of its items; data after it stays.
        {"ListSizeTwoTooLarge", Riff("WAVE", {Fmt, InfoSized(30), Data}), Riff("WAVE", {Fmt, Info, Data}), {},
         {"list-size-too-large"}},
        {"ListSizeOneTooLarge", Riff("WAVE", {Fmt, InfoSized(29), Data}), Riff("WAVE", {Fmt, Info, Data}), {},
         {"list-size-too-large"}},
        // In RF64 too, where data's size is ds64's.
        {"Rf64ListSizeTooLarge", Rf64(Rf64FormSize + 36, 400, 100, {Fmt, InfoSized(40), Rf64Data}),
         Rf64(Rf64FormSize + 36, 400, 100, {Fmt, Info, Rf64Data}), {}, {"list-size-too-large"}},
        {"ListSizeZero", Riff("WAVE", {Fmt, InfoSized(0), Data}), Riff("WAVE", {Fmt, Info, Data}), {},
         {"size-updated"}},
        // Not a streaming writer's placeholder: they leave one in data alone.
        {"ListSizePlaceholder", Riff("WAVE", {Fmt, InfoSized(0xFFFFFFFF), Data}), Riff("WAVE", {Fmt, Info, Data}), {},
         {"chunk-past-parent"}},
        {"FactSizeOneTooLarge", Riff("WAVE", {Fmt, RawChunk("fact", 5, Le32(100)), Data}),
         Riff("WAVE", {Fmt, Chunk("fact", Le32(100)), Data}), {}, {"chunk-size-too-large"}},
        {"ListTooSmallForItsLastItem", Riff("WAVE", {Fmt, InfoSized(26), Data}), Riff("WAVE", {Fmt, Info, Data}), {},
         {"list-size-too-small"}},
        // data's size swallows the LIST's header: data ends where the header starts.
        {"DataSizeEightTooLargeBeforeList", Riff("WAVE", {Fmt, RawChunk("data", 408, Audio(400)), Info}), withList, {},
         {"chunk-size-too-large"}},
        // Cut inside the LIST's type: no room for one, so the LIST goes whole.
        {"CutInsideTrailingListType",
         Bytes(withList.begin(), withList.begin() + 44 + 400 + 10), Good,
         Text("LIST") + Le32(28) + Text("IN"), {"riff-size-too-large", "list-too-small"}},
        {"FmtAfterPlaceholderData",
         RawChunk("RIFF", 0xFFFFFFFF, WaveBody({RawChunk("data", 0xFFFFFFFF, Audio(400)), Fmt})), Good, {},
         {"riff-size-placeholder", "size-placeholder", "fmt-after-data"}},
        // ds64's dataSize is what the file holds, data's 32-bit size a stray value.
        {"Rf64DataSizeConflict", Rf64(Rf64FormSize, 400, 100, {Fmt, RawChunk("data", 123, Audio(400))}),
         Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), {}, {"data-size-conflict"}},
        {"ImaAdpcmCutKeepsNoFrameCountPastItsBlocks",
         Riff("WAVE", {ImaFmt, Chunk("fact", Le32(1515)), Chunk("data", audio600)}),
         Riff("WAVE", {ImaFmt, Chunk("fact", Le32(1010)), Chunk("data", Audio(512))}),
         Bytes(audio600.begin() + 512, audio600.end()),
         {"size-updated", "fact-frames-mismatch", "data-partial-block", "data-partial-block"}},
        // Bytes put in before a list's last text, before or after data, every size left:
        // they go, and the file is as it was.
        {"BytesPutInsideAListBeforeData", PutInBefore(Riff("WAVE", {Fmt, Info, Data}), "ICMT", Zeros(4)),
         Riff("WAVE", {Fmt, Info, Data}), Zeros(4), {"resynchronised"}},
        {"BytesPutInsideAListAfterData", PutInBefore(Riff("WAVE", {Fmt, Data, Info}), "ICMT", Zeros(4)),
         Riff("WAVE", {Fmt, Data, Info}), Zeros(4), {"resynchronised"}},
        // A fmt size of 18 that leaves out IMA ADPCM's wSamplesPerBlock, which follows.
        {"FmtSizeShortOfItsExtraFields",
         Riff("WAVE", {RawChunk("fmt ", 18, Bytes(ImaFmt.begin() + 8, ImaFmt.end())), Chunk("data", Audio(512))}),
         Riff("WAVE", {ImaFmt, Chunk("data", Audio(512))}), {}, {"fmt-size-too-small"}},
        // A ds64 after bytes that make no chunk is the form's once they are out: it is
        // used in place, with its sizes set, and no second one is written; so is a JUNK.
        {"Rf64Ds64AfterStrayBytes",
         RawChunk("RF64", 0xFFFFFFFF, WaveBody({Zeros(8), Ds64(Rf64FormSize, 400, 100), Fmt, Rf64Data})),
         Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), Zeros(8), {"resynchronised", "ds64-missing"}},
        {"Rf64Ds64AfterStrayBytesSizesWrong",
         RawChunk("RF64", 0xFFFFFFFF, WaveBody({Zeros(8), Ds64(0, 0, 0), Fmt, Rf64Data})),
         Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), Zeros(8),
         {"resynchronised", "ds64-missing", "ds64-missing", "size-placeholder", "fact-frames-mismatch"}},
        {"Rf64JunkAfterStrayBytes",
         RawChunk("RF64", 0xFFFFFFFF, WaveBody({Zeros(8), Chunk("JUNK", Zeros(28)), Fmt, Rf64Data})),
         Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), Zeros(8), {"resynchronised", "ds64-missing"}},
        // PCM is framed by nChannels x bytes per sample, as readers and the walk frame it,
        // whatever nBlockAlign says: no whole frame is cut, and the counts stay.
        {"Rf64BlockAlignNotTheFrame",
         Rf64(0, 80, 40, {Mono16Align3, RawChunk("data", 0xFFFFFFFF, Audio(80))}),
         Rf64(152, 80, 40, {Mono16Align3, RawChunk("data", 0xFFFFFFFF, Audio(80))}), {}, {"riff-size-placeholder"}},
        {"BlockAlignNotTheFrame", RawChunk("RIFF", 0, WaveBody({Mono24Align4, Chunk("data", Audio(87))})),
         Riff("WAVE", {Mono24Align4, Chunk("data", Audio(87))}), {}, {"riff-size-placeholder"}},
        {"AmbisonicPcmCutInAFrame", Riff("WAVE", {AmbisonicFmt, Chunk("data", Audio(402))}),
         Riff("WAVE", {AmbisonicFmt, Chunk("data", Audio(400))}), Bytes(audio402.begin() + 400, audio402.end()),
         {"size-updated", "data-partial-block", "data-partial-block"}},
        {"BlockAlignNotTheFrameCutInAFrame", Riff("WAVE", {Mono24Align4, Chunk("data", Audio(89))}),
         Riff("WAVE", {Mono24Align4, Chunk("data", Audio(87))}), Bytes(audio89.begin() + 87, audio89.end()),
         {"size-updated", "data-partial-block", "data-partial-block"}},
        {"BlockAlignNotTheFrameFactCountsFrames",
         RawChunk("RIFF", 0, WaveBody({Mono16Align3, Chunk("fact", Le32(7)), Chunk("data", Audio(80))})),
         Riff("WAVE", {Mono16Align3, Chunk("fact", Le32(40)), Chunk("data", Audio(80))}), {},
         {"riff-size-placeholder", "fact-frames-mismatch"}},
        // Data whole in nBlockAlign's blocks, and a count of them: the walk takes neither
        // for damage (the wrong field of fmt is the cause), nor does the repair.
        {"BlockAlignNotTheFrameDataWholeInItsBlocks",
         RawChunk("RIFF", 0, WaveBody({Mono24Align4, Chunk("fact", Le32(22)), Chunk("data", Audio(88))})),
         Riff("WAVE", {Mono24Align4, Chunk("fact", Le32(22)), Chunk("data", Audio(88))}), {}, {"riff-size-placeholder"}},
        // A bank's LIST sizes come from the chunks they hold, up to the next list of the form.
        {"SoundFontPresetListSizeZero", WithListSize(bank, "pdta", 0), bank, {}, {"size-updated"}},
        {"SoundFontSampleListTooSmall", WithListSize(bank, "sdta", 112), bank, {}, {"list-size-too-small"}},
        {"SoundFontSampleListTooLarge", WithListSize(bank, "sdta", 232), bank, {}, {"list-size-too-large"}},
        {"DlsWavePoolSizeZero", WithListSize(dls, "wvpl", 0), dls, {}, {"size-updated"}},
        {"DlsWavePoolTooSmall", WithListSize(dls, "wvpl", 10), dls, {}, {"list-size-too-small"}},
        {"SoundFontFormSize", WithFormSize(SoundFontParts().Build(), 0), SoundFontParts().Build(), {},
         {"riff-size-placeholder"}},
        {"DlsFormSize", WithFormSize(DlsParts().Build(), 0xFFFFFFFF), DlsParts().Build(), {}, {"riff-size-placeholder"}},
        {"SoundFontListIdDamaged", ListRenamed(bank, "pdta", "LISt"), bank, {}, {"chunk-id-damaged"}},
        {"SoundFontVersionIdDamaged", With<SoundFontParts>([](auto& p) { p.ifil = Chunk("ifiL", Le16(2) + Le16(1)); }).Build(),
         bank, {}, {"chunk-id-damaged"}},
        {"SoundFontSampleIdDamaged", With<SoundFontParts>([](auto& p) { p.sdta = {Chunk("smpL", Zeros(200))}; }).Build(),
         bank, {}, {"chunk-id-damaged"}},
        {"DlsNestedListIdDamaged", ListRenamed(dls, "rgn ", "lIST"), dls, {}, {"chunk-id-damaged"}},
        {"FmtTagDamaged", WithByte(Good, 20, 0x09), Good, {}, {"fmt-tag-damaged"}},
        {"ImaAdpcmFmtTagDamaged", WithByte(ima, 21, 0x01), ima, {}, {"fmt-tag-damaged"}},
        {"ExtensibleFmtTagDamaged", WithByte(extensible, 21, 0x3D), extensible, {}, {"fmt-tag-damaged"}},
        {"ExtensibleSubFormatDamaged", WithByte(extensible, 20 + 24 + 9, 0xAB), extensible, {}, {"fmt-subformat-damaged"}},
        // A form type damaged: given back where the form's chunks tell which it is.
        {"WaveFormTypeDamaged", WithByte(Good, 11, 'F'), Good, {}, {"form-type-damaged"}},
        {"WaveFormTypeZeroed", WithByte(WithByte(WithByte(WithByte(Good, 8, 0), 9, 0), 10, 0), 11, 0), Good, {},
         {"form-type-damaged"}},
        {"SoundFontFormTypeDamaged", WithByte(bank, 11, 'K'), bank, {}, {"form-type-damaged"}},
        {"DlsFormTypeDamaged", WithByte(dls, 10, 'X'), dls, {}, {"form-type-damaged"}},
    };
}

std::vector<std::string> CodesOf(const repair::Plan& plan) {
    std::vector<std::string> codes;
    for (const repair::Change& change : plan.changes) codes.push_back(change.code);
    return codes;
}

class Repairs : public ::testing::TestWithParam<Case> {};

TEST_P(Repairs, GiveTheExpectedBytesAndKeepTheirPromises) {
    const Case& c = GetParam();
    structure::ByteSource source = structure::ByteSource::FromMemory(c.in);
    repair::Plan plan = repair::PlanRepair(source);
    ASSERT_FALSE(plan.cannot) << *plan.cannot;
    repair::RepairedBytes repaired = repair::ApplyInMemory(plan, source);
    EXPECT_EQ(repaired.out, c.out);
    EXPECT_EQ(repaired.rest, c.rest);
    std::vector<std::string> codes = CodesOf(plan);
    if (c.anyOrder) {
        for (const std::string& code : c.codes) EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    } else {
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_TRUE(plan.Needed());
    std::optional<std::string> broken = fuzz::BrokenRepairPromise(c.in);
    EXPECT_FALSE(broken) << *broken;
}

INSTANTIATE_TEST_SUITE_P(Damage, Repairs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// Files that need nothing: the plan is IN itself, and nothing is said but notes.
TEST(Repair, LeavesGoodFilesAlone) {
    const std::vector<Bytes> good = {
        Good,
        Good + Text("ID3\x04") + Zeros(20),
        Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}),
        Riff("WAVE", {Fmt, Chunk("xtra", Text("abc")) /* a zero pad byte */, Data}),
        SoundFontParts().Build(),
        DlsParts().Build(),
    };
    for (const Bytes& in : good) {
        structure::ByteSource source = structure::ByteSource::FromMemory(in);
        repair::Plan plan = repair::PlanRepair(source);
        ASSERT_FALSE(plan.cannot);
        EXPECT_FALSE(plan.Needed()) << (plan.changes.empty() ? "" : plan.changes.front().message);
        EXPECT_TRUE(std::all_of(plan.changes.begin(), plan.changes.end(), [](const repair::Change& c) { return c.note; }));
    }
}

TEST(Repair, NonZeroPadByteIsKeptWithANote) {
    Bytes in = Riff("WAVE", {Fmt, RawChunk("xtra", 3, Text("abc") + Bytes{0x55}), Data});
    structure::ByteSource source = structure::ByteSource::FromMemory(in);
    repair::Plan plan = repair::PlanRepair(source);
    ASSERT_EQ(plan.changes.size(), 1u);
    EXPECT_EQ(plan.changes[0].code, "pad-byte-non-zero");
    EXPECT_TRUE(plan.changes[0].note);
    EXPECT_FALSE(plan.Needed());
}

// In a SoundFont only the form and LIST sizes change; a leaf cut short is reported.
TEST(Repair, SoundFontLeavesAreReportedNotChanged) {
    Bytes bank = SoundFontParts().Build();
    Bytes cut(bank.begin(), bank.end() - 10); // the file ends inside shdr
    structure::ByteSource source = structure::ByteSource::FromMemory(cut);
    repair::Plan plan = repair::PlanRepair(source);
    ASSERT_FALSE(plan.cannot);
    repair::RepairedBytes repaired = repair::ApplyInMemory(plan, source);
    ASSERT_EQ(repaired.out.size(), cut.size());
    EXPECT_TRUE(repaired.rest.empty());
    auto shdrNote = std::find_if(plan.changes.begin(), plan.changes.end(),
                                 [](const repair::Change& c) { return c.note && c.message.starts_with("'shdr'"); });
    EXPECT_NE(shdrNote, plan.changes.end());
    // shdr's own header is as it was; the form's and pdta's sizes now end with the file.
    EXPECT_EQ(Bytes(repaired.out.begin() + 4, repaired.out.begin() + 8), Le32(static_cast<std::int64_t>(cut.size() - 8)));
    EXPECT_FALSE(fuzz::BrokenRepairPromise(cut));
}

// Where two readings of the file hold, or none, a repair would be a guess.
TEST(Repair, RefusesDataSizesThatDisagreeWithoutAnAnswer) {
    const Bytes both = Rf64(Rf64FormSize + 8, 408, 102, {Fmt, RawChunk("data", 400, Audio(400)), Chunk("xtra", {})});
    const Bytes neither = Rf64(Rf64FormSize, 300, 75, {Fmt, RawChunk("data", 123, Audio(400))});
    for (const Bytes& in : {both, neither}) {
        structure::ByteSource source = structure::ByteSource::FromMemory(in);
        repair::Plan plan = repair::PlanRepair(source);
        ASSERT_TRUE(plan.cannot);
        EXPECT_NE(plan.cannot->find("ds64's dataSize"), std::string::npos) << *plan.cannot;
    }
}

// A later pass whose plan writes over a header the first pass brought together from
// bytes apart cannot be joined to it: the plan says so, and a repair of OUT mends the
// rest (found by the repair fuzzer: fmt's size over a LIST that bytes moved out of the
// way put inside it).
TEST(Repair, APlanThatALaterPassCannotJoinSaysSo) {
    const Bytes in = Text("RF64") + Bytes{0xFF, 0xFF, 0x7F, 0xFF} + Text("WAVEds64(") + Zeros(3) + Bytes{0x70} + Zeros(7) +
                     Bytes{0x10} + Zeros(7) + Bytes{0x08} + Zeros(7) + Bytes{0x10, 0x73, 0x74, 0x00} + Text("junk") +
                     Bytes{0x04} + Zeros(7) + Text("fmt +") + Zeros(3) +
                     Bytes{0x01, 0x04, 0x00, 0x0C, 0x00, 0xF4, 0x01, 0x07, 0x00} + Text("smp") + Bytes{0xFF} + Zeros(3) +
                     Bytes{0x01, 0x00, 0x01, 0x00} + Text("damage") + Zeros(4) + Text("LISTD") + Zeros(3) +
                     Text("ININAM") + Bytes{0x0A, 0x00} + Text("data") + Bytes{0xFF, 0xFF, 0xFF, 0xFF} + Zeros(5) +
                     Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x24, 0x60, 0x00, 0x00} + Text("env1") +
                     Bytes{0x06} + Zeros(9) + Text("zon%") + Bytes{0x10} + Zeros(4) + Bytes{0x02, 0x00, 0x00} +
                     Text("LE01") + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    structure::ByteSource source = structure::ByteSource::FromMemory(in);
    repair::Plan plan = repair::PlanRepair(source);
    ASSERT_FALSE(plan.cannot) << *plan.cannot;
    EXPECT_FALSE(plan.settled);
    repair::RepairedBytes first = repair::ApplyInMemory(plan, source);
    structure::ByteSource out = structure::ByteSource::FromMemory(first.out);
    repair::Plan again = repair::PlanRepair(out);
    EXPECT_TRUE(again.Needed());
    EXPECT_FALSE(fuzz::BrokenRepairPromise(in));
}

// Lists in lists, each under an ID one byte off LIST: as the walk reads a damaged list
// as one chunk, each pass finds the next. Past the passes a repair makes, the plan says
// it is not settled, and a repair of OUT goes on (found by the repair fuzzer).
TEST(Repair, AnIdGivenBackAtEveryLevelLeavesThePlanUnsettled) {
    Bytes list = Chunk("abcd", Text("xy"));
    for (int level = 0; level < 12; ++level) list = Chunk("LISU", Text("nest") + list);
    const Bytes in = Riff("WAVE", {Fmt, Data, list});
    structure::ByteSource source = structure::ByteSource::FromMemory(in);
    repair::Plan plan = repair::PlanRepair(source);
    ASSERT_FALSE(plan.cannot) << *plan.cannot;
    EXPECT_FALSE(plan.settled);
    EXPECT_FALSE(fuzz::BrokenRepairPromise(in));
}

// Headers read where a size went wrong, as a fuzzer finds them: whatever OUT holds, the
// promises hold (no byte but a size overwritten, nothing to repair in OUT again).
TEST(Repair, KeepsItsPromisesOnFuzzFindings) {
    const Bytes ds64 = Le64(Rf64FormSize) + Le64(400) + Le64(100) + Le32(0);
    const Bytes rows[] = {
        // An ID one byte off data's, with a placeholder size: renamed, and its size set.
        RawChunk("RIFF", 0xFFFFFFFF, WaveBody({Fmt, RawChunk("d~ta", 0xFFFFFFFF, Audio(139))})),
        // A file cut in a LIST item whose size is four ID characters.
        RawChunk("RIFF", 5000, WaveBody({Fmt, RawChunk("LIST", 10, Text("INFO") + RawChunk("INAM", 0x43434343, Text("abc"))),
                                         Data})),
        // ds64's own size 0xFFFFFFFF: rewritten, and said so.
        RawChunk("RF64", 0xFFFFFFFF, WaveBody({RawChunk("ds64", 0xFFFFFFFF, ds64), Fmt, Rf64Data})),
        // ds64's dataSize short of a placeholder data followed by fmt.
        Rf64(0, 100, 0, {Rf64Data, Fmt}),
        // A JUNK right after the form type whose "size" is the ID ds64: a misread
        // header, no place for ds64 to be written over; nor is a ds64 after stray bytes
        // whose size is four ID characters.
        RawChunk("BW64", 0xFFFFFFFF, WaveBody({Text("JUNK") + Text("ds64") + ds64, Fmt, Rf64Data})),
        RawChunk("RF64", 0xFFFFFFFF, WaveBody({Text("JUNK") + Text("ds64") + Zeros(36), Fmt, Rf64Data})),
        RawChunk("RF64", 0xFFFFFFFF, WaveBody({Zeros(8), Text("ds64") + Text("abcd") + ds64, Fmt, Rf64Data})),
        // A kgrp cut by the file in a DLS list too small for its type: read again from
        // its chunks, it is a container there too, as the walk reads it.
        Text("RIFF") + Le32(526) + Text("DLS ") + Text("LIST") + Le32(1) + Text("INFO") + Text("kgrp") + Bytes{0x00} + Text("SSs"),
        // A SoundFont cut in its last list's last chunk: OUT's list size is odd, its last
        // chunk still cut by the file, not running into a pad byte the form holds.
        RawChunk("RIFF", 738, Text("sfbk") + RawChunk("LIST", 424, Text("pdta") + RawChunk("phdr", 114, Zeros(113)))),
        // A form's odd size one short of its last chunk, a byte after it: the size is
        // mended whatever follows, so that OUT reads as IN did.
        Text("RIFF") + Le32(11) + Text("NFOk") + Text("grpI") + Le32(0) + Text("I"),
        // data whose 32-bit size is four ID characters beside ds64's dataSize, which the
        // walk takes: the size is misread, not a field to set.
        RawChunk("RF64", 0xFFFFFFFF, WaveBody({Chunk("ds64", Le64(4 + 36 + 24 + 408) + Le64(400) + Le64(100) + Le32(0)),
                                               Fmt, Text("data") + Text("note") + Audio(400)})),
        // A form's odd size one short, the last bytes read as a chunk only when passed
        // over as the walk does not: once the bytes after the form are moved out, the
        // size stands as it did.
        Text("RIFF") + Le32(21) + Zeros(4) + Text("\"dIS") + Le32(2900) + Bytes{0x00} + Text("INFO") + Le32(1) +
            Text("\"d\"\"d"),
        // A DLS list too small for its last chunk (whose size repair leaves in this form),
        // the form's chunks after it ending with a list too large: the first list is
        // mended with the last, not in a second repair.
        Riff("DLS ", {Chunk("colh", Le32(0)),
                      RawChunk("LIST", 14, Text("INFO") + Chunk("ICMT", Text("ab") + Bytes{1, 2, 3, 4, 5, 6})),
                      Chunk("vers", Zeros(8)), RawChunk("LIST", 40, Text("INFO") + Chunk("INAM", Text("abcd")))}),
        // An RF64 form other than WAVE without ds64, its data of size 0xFFFFFFFF kept
        // as it is: the ds64 repair writes gives data the size it had, not 0.
        RawChunk("RF64", 1234, Text("ABCD") + RawChunk("data", 0xFFFFFFFF, Text("edLI") + Le32(0) + Text("kgrp") + Text("ed_s"))),
        // An RF64 form without ds64: data's 0xFFFFFFFF after a chunk whose pad byte is not
        // zero reads as a header there, as it will once repair has written ds64.
        Text("RF64") + Le32(0x006C77FF) + Bytes{0} + Text("wvp") + Bytes{0} + Text("S0") + Bytes{0x9A} + Le32(1) +
            Bytes{0xFF} + Text("data") + Le32(0xFFFFFFFF) + Text("sLSTDdss"),
        // A form's odd size one short, its chunk after two bytes put in judged against
        // that byte, not against the end of the file a byte further on.
        Text("RIFF") + Le32(13) + Bytes{0x00, 0x36, 0x00, 0xD0} + Text("`WAVET") + Zeros(5),
        // A byte put in before a DLS list's chunk is seen only where the chunks after it
        // fill the list: a list that runs past its end, as repair's own reading leaves it
        // there, is no such evidence.
        Text("RIFF") + Le32(526) + Text("DLS LIST") + Le32(0) + Text("eeedsICMT") + Zeros(4) + Text("LIST") + Zeros(3) +
            Text("eeeds"),
        // A form's odd size one short, bytes that make no chunk before the last chunk:
        // the chunk the chain goes on at must fit the byte past the form, not the file.
        Text("RIFF") + Le32(23) + Zeros(5) + Text("RIFF") + Le32(12) + Zeros(3) + Text("SRIs") + Le32(0) + Bytes{0, 1},
        // The same, the chain going on after a list's last chunk: that chunk is judged
        // against the byte past the form too.
        Text("RIFF") + Le32(53) + Text("hr") + Zeros(2) + Text("LIST") + Le32(38) + Text("eeds'") + Zeros(3) + Le32(10) +
            Text("make_seee_seeed ") + Le32(10) + Text("make") + Bytes{5, 0} + Text("eseds"),
        // A list found too small, whose odd new size repair writes without the pad byte
        // (outside WAVE): a chunk right after it, where the pad byte would be, is the
        // form's, and the size stands.
        Text("RIFF") + Le32(0x0120534C) + Zeros(4) + Text("LIST") + Le32(20) + Text("wSke_sSFT") + Le32(10) +
            Text("STeedsTeedsSFT") + Le32(1) + Text("|"),
        // An odd form one short whose last list, its size set by repair, would be
        // followed into its chunks for the byte past the form.
        Text("RIFF") + Le32(33) + Text("Finy") + Bytes{0} + Text("iney") + Le32(0) + Text("LISTF") + Bytes{0} +
            Text("inery") + Bytes{0, 0} + Text("nery") + Le32(0),
        // A list of odd size whose pad byte is missing, before the last chunk of a form
        // one short: the chain reads the missing pad byte as the walk does.
        Text("RIFF") + Le32(33) + Text("LI") + Zeros(2) + Text("LIST") + Le32(10) + Text("lLIS") + Bytes{0} + Text("tbST") +
            Zeros(4) + Text("ptbl") + Zeros(5),
        // A list too small, made odd, its pad byte missing before chunks that end in a
        // list cut by the file: its new size stands.
        Text("RIFFRIFF'") + Bytes{0} + Text("dsLIST") + Le32(20) + Text("zzer") + Bytes{0} + Text("ISFT") + Le32(10) +
            Text("ma") + Bytes{8} + Text("STRSTRT") + Text("RSTR") + Le32(0) + Text("LISTRSlS"),
        // A fmt cut to an odd size by the end of the form, one short of its extra
        // fields: the zero pad byte repair puts after it is no extra field.
        Text("RIFF") + Le32(0x284) + Text("WAVEdata") + Le32(0xFFFFFFFF) + Text("fmt ") +
            Bytes{0x28, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0, 2, 0, 0, 6, 0, 0, 0, 2, 0, 0},
        // An RF64 form of another type whose second LIST runs past its parent only once
        // the first has its size: OUT is planned again, and the second set too.
        Text("RF64") + Bytes{0xFF} + Text("wlnkAVEds64(") + Bytes{0, 0, 0, 0x13, 0, 0x04} + Zeros(5) + Bytes{0x05} + Zeros(7) +
            Bytes{0x08} + Text("1xx<") + Bytes{0x02} + Zeros(14) + Text("spt") + Bytes{0} + Text("data,") + Zeros(4) +
            Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x1C} + Text("LISTD") + Bytes{0} + Text("TsessessI") +
            Bytes{0xD9, 0xC9, 0x18, 0x00, 0x70, 0x60, 0x00, 0x00, 0x54, 0x0A, 0, 0, 0} + Text("make_seedsLISTD") + Bytes{0} +
            Text("Tsesss"),
        // A BW64 data whose ID is one byte off: given back in a pass of its own, so that
        // ds64, written by the next, gives the data it then is its size.
        Text("BW64") + Le32(0xFFFFFFFF) + Text("WAVEfmt ") + Le32(16) + Bytes{0x40, 0x01, 0x00, 0x01} + Text("uxeb") +
            Bytes{0x80} + Text("junk") + Bytes{0x00, 0x10, 0x00} + Text("datxxxx") + Zeros(2),
        // A fmt whose ID is one byte off, cut by the file: the next pass may read its
        // header otherwise, and the ID's bytes it keeps are still the ones given back.
        Text("RIFF") + Le32(140) + Text("WAVEfmt~ ") + Bytes{0x10, 0, 0, 0, 0x01, 0x54, 0x0A, 0, 0, 0} + Text("maku_seeds"),
        // A BW64 data whose ID is one byte off, given back, would have a 32-bit size and
        // ds64's that disagree with no way to tell which holds: it is left as found.
        Text("BW64") + Le32(0xFFFFFFFF) + Text("WAVEds64") + Le32(40) + Le64(0x000B000000000070) + Le64(16) +
            Le64(0x0100000000000008) + Zeros(3) + Text("junk") + Le32(4) + Bytes{0x9E, 0x9E, 0x9E, 0x9E, 0x9E} +
            Text("fmt ") + Le32(16) + Bytes{0x40, 0x01, 0x00, 0x01, 0x00, 0x1F, 0x00, 0x00} + Text("FVAW") +
            Bytes{0x02, 0x00, 0x10, 0x00} + Text("datk") + Le32(4),
        // A BW64 data whose 32-bit size is four ID characters (misread, moved to
        // OUT.rest) before another data: ds64's dataSize is the one OUT keeps.
        Text("BW64") + Le32(0xFFFFFFFF) + Text("WAVEds64") + Le32(40) + Le64(0x000B000000000070) + Le64(16) +
            Le64(0x9E00000100000000) + Bytes{0x7E, 0xFF, 0xFF, 0xFF, 0xFF} + Text("fmt ") + Le32(18) + Zeros(3) +
            Text("fmt ") + Le32(16) + Bytes{0x78, 0x78, 0x01} + Text("xx|x") + Bytes{0, 0, 0x80, 0x3E, 0, 0x6A, 0x75, 0, 0} +
            Text("dataLISTds64R") + Zeros(3) + Text("Re text") + Bytes{0} + Text("data") + Le32(13) + Bytes{0x78, 0x78, 0x01} +
            Text("xx|x") + Bytes{0, 0, 0x80, 0x3E, 0, 0x6A, 0x75},
        // A BW64 whose fmt and data IDs are damaged and which has no ds64: a pass for
        // each ID given back, one for ds64, and one that sets ds64's fields, inside the
        // ds64 an earlier pass put in.
        Text("BW64") + Le32(0xFFFFFFFF) + Text("WAVE") + Bytes{0} + Text("pmf") + Le32(16) +
            Bytes{0x01, 0x00, 0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00} +
            Text("wkmp") + Bytes{0x14} + Text("ve-no-data") + Zeros(3) + Text("HNFO?") +
            Bytes{0x07, 0, 0, 0, 0, 0, 0x02, 0x02, 0xE8, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0x07, 0, 0} + Text("?BW64") +
            Bytes{0xFF, 0, 0, 0x54, 0x80} + Text("wave-no-data") + Zeros(3) + Text("HNFO?") + Bytes{0x07, 0, 0, 0, 0, 0},
        // A ds64 whose ID is one byte off, given back in a pass of its own: the next
        // sets its fields, which are then a ds64's.
        Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVEds)4") + Bytes{0x28, 0xD9, 0, 0, 0, 0x70} + Zeros(5) + Text("RIFF") +
            Zeros(6) + Bytes{0x9A} + Zeros(4) + Bytes{0x03} + Zeros(4) + Text("jXML") + Zeros(4),
        // A list whose last text lost a byte, before a chunk of an unknown form that
        // starts in the list's last byte: the list ends there, at an odd size, and is not
        // then read as one short of its last text.
        Text("RF64!") + Bytes{0xFF, 0xFF, 0xFF, 0x57, 0x65, 0x00, 0x00} + Text("LISTD") + Zeros(3) + Text("INFOINAM") +
            Bytes{0x0A} + Zeros(3) + Text("Seed titleICMT") + Bytes{0x13} + Zeros(3) + Text("made fsdtahe fuzzer") +
            Bytes{0x00} + Text("ISFT") + Bytes{0x0A} + Zeros(3) + Text("make_seedsNFT") + Bytes{0x0A} + Zeros(3) +
            Text("make_seeds"),
        // A list type that cannot be given back until the rest is repaired: it is given
        // back then, as a repair of OUT would.
        Text("RF64!") + Bytes{0xFF, 0xFF, 0xFF} + Text("WAVEds65(") + Zeros(3) + Bytes{0x70, 0x00, 0x00, 0xFF, 0xFF, 0xFF} +
            Zeros(10) + Text("efmt ") + Bytes{0x10} + Zeros(4) +
            Bytes{0x22, 0x56, 0x00, 0x2C, 0x00, 0x02, 0x00, 0xFB, 0xFF, 0x00, 0x00, 0x03} + Zeros(3) + Text("data") +
            Bytes{0x06} + Zeros(3) + Bytes{0x60, 0x30, 0x00, 0x00, 0x93, 0x8B} + Text("LISTD") + Zeros(3) + Text("INF") +
            Bytes{0x00, 0x00} + Text("ISFT") + Bytes{0x0A} + Zeros(3) + Text("make_seeds"),
        // A list under an ID one byte off 'LIST' 200 lists deep, holding 100 more: given
        // back, the lists nest too deep to repair, so every ID is left as it was found.
        [] {
            Bytes inner = List("nest", {});
            for (int depth = 0; depth < 100; ++depth) inner = List("nest", {inner});
            Bytes file = Chunk("LISa", Bytes(inner.begin() + 8, inner.end()));
            for (int depth = 0; depth < 200; ++depth) file = List("nest", {file});
            return Riff("DLS ", {file});
        }(),
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        std::optional<std::string> broken = fuzz::BrokenRepairPromise(rows[i]);
        EXPECT_FALSE(broken) << "row " << i << ": " << *broken;
    }
}

// Every fixture above: each byte of IN is in OUT or OUT.rest, and the bytes a new
// value replaced were size fields.
TEST(Repair, AccountsForEveryByteOfEveryFixture) {
    std::vector<Bytes> fixtures;
    for (const Case& c : Cases()) fixtures.push_back(c.in);
    for (const Bytes& in : {Good, Riff("WAVE", {Fmt, RawChunk("xtra", 3, Text("abc") + Bytes{0x55}), Data}),
                            SoundFontParts().Build(), DlsParts().Build()}) {
        fixtures.push_back(in);
    }
    for (const Bytes& in : fixtures) {
        structure::ByteSource source = structure::ByteSource::FromMemory(in);
        repair::Plan plan = repair::PlanRepair(source);
        if (plan.cannot) continue;
        std::optional<std::uint64_t> lost = fuzz::ByteLeftOut(plan);
        EXPECT_FALSE(lost) << "byte " << *lost << " of a " << in.size() << "-byte fixture";
        std::optional<std::uint64_t> overwritten = fuzz::ByteOverwritten(plan, source);
        EXPECT_FALSE(overwritten) << "byte " << *overwritten << " of a " << in.size() << "-byte fixture";
        // OUT.rest holds IN's bytes, range after range.
        repair::RepairedBytes repaired = repair::ApplyInMemory(plan, source);
        Bytes expected;
        for (const repair::RestRange& range : plan.rest) expected = expected + source.Bytes(range.source, range.length);
        EXPECT_EQ(repaired.rest, expected);
    }
}

TEST(Repair, RefusesWhatIsNoRiffFile) {
    for (const Bytes& in : {Text("hello, world"), Bytes{}, Text("RIFF")}) {
        structure::ByteSource source = structure::ByteSource::FromMemory(in);
        repair::Plan plan = repair::PlanRepair(source);
        EXPECT_TRUE(plan.cannot);
    }
}

// Only header bytes overwritten: the repair can be made in IN itself.
TEST(Repair, SaysWhenItOnlyOverwrites) {
    struct Row {
        Bytes in;
        bool overwritesOnly;
    };
    const Row rows[] = {
        {RawChunk("RIFF", 0, WaveBody({Fmt, RawChunk("data", 0xFFFFFFFF, Audio(400))})), true},
        {Riff("WAVE", {Fmt, Chunk("fact", Le32(7)), Data}), true},
        {Good + Text("xx"), false},                 // bytes left out
        {Riff("WAVE", {Data, Fmt}), false},         // a chunk moved
        {RawChunk("RF64", 0xFFFFFFFF, WaveBody({Fmt, Rf64Data})), false}, // ds64 inserted
    };
    for (const Row& row : rows) {
        structure::ByteSource source = structure::ByteSource::FromMemory(row.in);
        EXPECT_EQ(repair::PlanRepair(source).OverwritesOnly(), row.overwritesOnly);
    }
}

// Whether OUT would play is read from the plan's own bytes: damage the plan mends is
// no reason, damage it leaves is; the promises check the walk of OUT agrees.
TEST(Repair, ForeseesWhetherOutPlays) {
    // A JUNK whose size only ds64's table gives, before fmt.
    Bytes tableDs64 = Chunk("ds64", Le64(502) + Le64(400) + Le64(100) + Le32(1) + Text("JUNK") + Le64(10));
    Bytes tableSized = RawChunk("RF64", 0xFFFFFFFF, WaveBody({tableDs64, RawChunk("JUNK", 0xFFFFFFFF, Zeros(10)), Fmt, Rf64Data}));
    struct Row {
        const char* name;
        Bytes in;
        const char* reason; // a part of it; null when OUT plays
    };
    const Row rows[] = {
        {"good", Good, nullptr},
        {"fmt after data, form size 0", WithFormSize(Riff("WAVE", {Data, Fmt}), 0), nullptr},
        {"RF64", Rf64(Rf64FormSize, 400, 100, {Fmt, Rf64Data}), nullptr},
        {"RF64 with a chunk sized in ds64's table", tableSized, nullptr},
        {"SoundFont", SoundFontParts().Build(), nullptr},
        {"no fmt", Riff("WAVE", {Data}), "no fmt chunk before its data"},
        {"fmt too short", Riff("WAVE", {Chunk("fmt ", Bytes(Fmt.begin() + 8, Fmt.begin() + 20)), Data}), "fmt holds 12 bytes"},
        {"fmt zeroed", Riff("WAVE", {Chunk("fmt ", Zeros(16)), Data}), "nBlockAlign 0: none may be 0"},
        {"no data", Riff("WAVE", {Fmt}), "no data chunk"},
        {"the form type alone", RawChunk("RIFF", 0, Text("WAVE")), "neither a fmt nor a data chunk"},
        {"cut in data's header", WithFormSize(Riff("WAVE", {Fmt}) + Text("data"), 4036), "no data chunk"},
    };
    for (const Row& row : rows) {
        structure::ByteSource source = structure::ByteSource::FromMemory(row.in);
        repair::Plan plan = repair::PlanRepair(source);
        ASSERT_FALSE(plan.cannot) << row.name << ": " << *plan.cannot;
        std::optional<repair::NotPlayable> foreseen = repair::WhyNotPlayable(plan, source);
        if (row.reason) {
            ASSERT_TRUE(foreseen) << row.name;
            EXPECT_NE(foreseen->reason.find(row.reason), std::string::npos) << row.name << ": " << foreseen->reason;
        } else {
            EXPECT_FALSE(foreseen) << row.name << ": " << foreseen->reason;
        }
        std::optional<std::string> broken = fuzz::BrokenRepairPromise(row.in);
        EXPECT_FALSE(broken) << row.name << ": " << *broken;
    }
}

} // namespace
} // namespace marlith::test

namespace marlith::test {
namespace {

// --like GOOD: the header of a good file for one that lost its own.
TEST(RepairLike, GivesGoodsHeaderToAFileThatLostItsOwn) {
    structure::ByteSource goodSource = structure::ByteSource::FromMemory(Good);
    std::string whyNot;
    std::optional<repair::LikeTemplate> like = repair::ReadLikeTemplate(goodSource, whyNot);
    ASSERT_TRUE(like) << whyNot;
    Bytes zeroed = Good;
    std::fill(zeroed.begin(), zeroed.begin() + 44, 0);
    Bytes fmtZeroed = Riff("WAVE", {Chunk("fmt ", Zeros(16)), Data});
    Bytes raw = Audio(402);
    struct Row {
        const char* name;
        Bytes in;
        Bytes out;
        Bytes rest;
    };
    const Row rows[] = {
        {"header zeroed", zeroed, Good, Zeros(44)},
        {"raw audio", raw, Good, Bytes(raw.begin() + 400, raw.end())},
        {"fmt zeroed", fmtZeroed, Good, Chunk("fmt ", Zeros(16))},
        {"good already", Good, Good, {}},
    };
    for (const Row& row : rows) {
        structure::ByteSource source = structure::ByteSource::FromMemory(row.in);
        repair::Plan plan = repair::PlanRepair(source, &*like);
        ASSERT_FALSE(plan.cannot) << row.name << ": " << *plan.cannot;
        repair::RepairedBytes repaired = repair::ApplyInMemory(plan, source);
        EXPECT_EQ(repaired.out, row.out) << row.name;
        EXPECT_EQ(repaired.rest, row.rest) << row.name;
        EXPECT_FALSE(fuzz::ByteLeftOut(plan)) << row.name;
        EXPECT_FALSE(repair::WhyNotPlayable(plan, source)) << row.name;
    }
}

TEST(RepairLike, RefusesATemplateWithoutFormat) {
    for (const Bytes& bad : {Text("no riff"), Riff("WAVE", {Data}), SoundFontParts().Build()}) {
        structure::ByteSource source = structure::ByteSource::FromMemory(bad);
        std::string whyNot;
        EXPECT_FALSE(repair::ReadLikeTemplate(source, whyNot));
        EXPECT_FALSE(whyNot.empty());
    }
}

} // namespace
} // namespace marlith::test
