// The decoded fields of each chunk family, from generated files whose every value is known.
#include <gtest/gtest.h>

#include <bit>

#include "structure/form_bytes.h"

namespace marlith::test {
namespace {

// One row of a table of field checks: the built file, which chunk to look up in its walk, and the
// exact text that Shown must give for that chunk's fields.
struct FieldCase {
    const char* what;
    Bytes file;
    // Matched the way FieldWalk::Find names chunks: a leaf by its ID alone, such as "fmt ", and a
    // container by its ID plus its quoted type, such as "LIST 'INFO'" or "RIFF 'DLS '".
    const char* chunk;
    std::string fields; // as Shown writes them
    // Picks one of several chunks with the same name, counting from 0. No case in this file sets
    // it, so each case checks the first.
    int index = 0;
};

// Walks the file afresh for each case and compares the whole shown text, so an extra, missing or
// reordered field fails just as a wrong value does. A chunk that is not found shows as "(no chunk
// ...)", which fails against any expected text. An expected empty string means the chunk is there
// but yields no fields.
void ExpectFields(const FieldCase& c) {
    // Labels every failure below with the case's what, since all the cases share one loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FieldsOf(WalkFields(c.file), c.chunk, c.index), c.fields);
}

// bit_cast keeps the float's bit pattern, and Le32 then writes those bits little-endian, as a
// 32-bit float field lies in the file. The 0.5f and 120.0f below are written this way.
Bytes Float(float value) { return Le32(std::bit_cast<std::uint32_t>(value)); }

TEST(FieldValues, WaveFormatAndData) {
    Bytes unknownGuid;
    // Bytes 1 to 16 make a GUID with no known sub-format, so the decoder shows it as GUID text.
    // The bytes 01 02 03 04 appear as 04030201, each of the next two pairs is swapped the same
    // way, and the last eight bytes stay in file order.
    for (int i = 1; i <= 16; ++i) unknownGuid.push_back(static_cast<std::uint8_t>(i));
    // Worked numbers: PCM's nAvgBytesPerSec of 16000 is 8000 × an nBlockAlign of 2. In the
    // extensible case, nBlockAlign 24 is 6 channels × 4 bytes, the byte rate is 48000 × 24 =
    // 1152000, and mask 0x3F gives six names for the six channels. data's duration is frames over
    // the rate: 100 / 8000 = 0.0125, and 160 / 8000 = 0.02. data placed before fmt has no frame
    // size to count with, so it shows nothing. The compressed tag 7 takes its frames from fact.
    const FieldCase cases[] = {
        {"PCM", Wave(), "fmt ",
         "wFormatTag=1 formatName=\"PCM\" nChannels=1 nSamplesPerSec=8000 nAvgBytesPerSec=16000 nBlockAlign=2 "
         "wBitsPerSample=16"},
        {"extensible 5.1 float", Riff("WAVE", {Chunk("fmt ", ExtensibleBody(6, 48000, 32, 0x3F, 22, 3))}), "fmt ",
         "wFormatTag=65534 formatName=\"Extensible\" nChannels=6 nSamplesPerSec=48000 nAvgBytesPerSec=1152000 "
         "nBlockAlign=24 wBitsPerSample=32 cbSize=22 wValidBitsPerSample=32 dwChannelMask=[\"SPEAKER_FRONT_LEFT\", "
         "\"SPEAKER_FRONT_RIGHT\", \"SPEAKER_FRONT_CENTER\", \"SPEAKER_LOW_FREQUENCY\", \"SPEAKER_BACK_LEFT\", "
         "\"SPEAKER_BACK_RIGHT\"] SubFormat=\"IEEE float\""},
        {"extensible with a sub-format of no name, and a reserved speaker bit",
         Riff("WAVE", {Chunk("fmt ", FormatBody(0xFFFE, 2, 8000, 32000, 4, 16) + Le16(22) + Le16(16) + Le32(0x40004) +
                                         unknownGuid)}),
         "fmt ",
         "wFormatTag=65534 formatName=\"Extensible\" nChannels=2 nSamplesPerSec=8000 nAvgBytesPerSec=32000 "
         "nBlockAlign=4 wBitsPerSample=16 cbSize=22 wValidBitsPerSample=16 dwChannelMask=[\"SPEAKER_FRONT_CENTER\", "
         "\"bit 18\"] SubFormat=\"04030201-0605-0807-090a-0b0c0d0e0f10\""},
        {"data after fmt", Wave(), "data", "frames=100 duration=0.0125"},
        {"data before fmt knows no frames", Riff("WAVE", {Chunk("data", Zeros(200)), Chunk("fmt ", PcmFormat(1, 8000, 16))}),
         "data", ""},
        {"fact", Wave({Chunk("fact", Le32(100))}), "fact", "dwSampleLength=100"},
        {"data of a compressed format counts fact's frames",
         Riff("WAVE", {Chunk("fmt ", FormatBody(7, 1, 8000, 8000, 1, 8)), Chunk("fact", Le32(160)), Chunk("data", Zeros(160))}),
         "data", "frames=160 duration=0.02"},
        {"a chunk without a decoder", Wave({Chunk("xyzw", Zeros(4))}), "xyzw", ""},
    };
    // ExpectFields uses EXPECT rather than ASSERT, so one failing case does not stop the rest from
    // being checked.
    for (const FieldCase& c : cases) ExpectFields(c);
}

// bext at 12,000 frames, `between` other chunks, then fmt at 8 kHz.
Bytes BroadcastBeforeFormat(int between) {
    // bext comes first, ahead of fmt. The time shown for its TimeReference of 12000 frames
    // therefore depends on the walk finding fmt later in the form.
    std::vector<Bytes> chunks = {Chunk("bext", BroadcastBody(1, Zeros(64), 12000, ""))};
    // Each junk chunk is 10 bytes: 8 of header and 2 of body. With `between` of them, fmt is chunk
    // number between + 1 after bext, so 15 makes it the 16th and 16 makes it the 17th.
    for (int i = 0; i < between; ++i) chunks.push_back(Chunk("junk", Zeros(2)));
    chunks.push_back(Chunk("fmt ", PcmFormat(1, 8000, 16)));
    return Riff("WAVE", chunks);
}

TEST(FieldValues, BroadcastExtension) {
    Bytes umid;
    // UMID bytes 1 to 64. The version 2 case expects them back as one run of 128 hex digits, in
    // file order.
    for (int i = 1; i <= 64; ++i) umid.push_back(static_cast<std::uint8_t>(i));
    // Two days at 48 kHz: a time reference past 32 bits.
    constexpr std::int64_t TwoDays = std::int64_t{48000} * 86400 * 2;
    // Worked numbers: TwoDays is 48000 × 86400 × 2 = 8294400000, past the 4294967295 that a 32-bit
    // field holds. At the 48 kHz of the fmt that follows, it is 172800 seconds, shown as
    // 48:00:00.000. The version 1 cases use 12000 frames at 8 kHz, which is 1.5 seconds. In the
    // cut case, the form size 4 + 24 + 8 + 602 claims a full 602-byte bext, but only ten of its
    // bytes are in the file. When fmt is 17th, TimeReference stays and only TimeReferenceTime is
    // dropped.
    const FieldCase cases[] = {
        {"version 2 before fmt: the rate comes from the fmt that follows",
         Riff("WAVE", {Chunk("bext", BroadcastBody(2, umid, TwoDays, "A=PCM,F=48000\r\n")),
                       Chunk("fmt ", PcmFormat(2, 48000, 24)), Chunk("data", Zeros(6))}),
         "bext",
         "Description=\"Desc\" Originator=\"Orig\" OriginatorReference=\"Ref\" OriginationDate=\"2026-01-02\" "
         "OriginationTime=\"10:20:30\" TimeReference=8294400000 TimeReferenceTime=\"48:00:00.000\" Version=2 "
         "UMID=\"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20212223242526272829"
         "2a2b2c2d2e2f303132333435363738393a3b3c3d3e3f40\" LoudnessValue=-23 LoudnessRange=5 MaxTruePeakLevel=-1 "
         "MaxMomentaryLoudness=-18 MaxShortTermLoudness=-20 CodingHistory=\"A=PCM,F=48000\r\n\""},
        {"version 1: a zero UMID and no loudness",
         Wave({Chunk("bext", BroadcastBody(1, Zeros(64), 12000, ""))}), "bext",
         "Description=\"Desc\" Originator=\"Orig\" OriginatorReference=\"Ref\" OriginationDate=\"2026-01-02\" "
         "OriginationTime=\"10:20:30\" TimeReference=12000 TimeReferenceTime=\"00:00:01.500\" Version=1 "
         "CodingHistory=\"\""},
        {"cut by the end of the file before its fixed fields end: no field made up",
         Text("RIFF") + Le32(4 + 24 + 8 + 602) + Text("WAVE") + Chunk("fmt ", PcmFormat(1, 8000, 16)) +
             RawChunk("bext", 602, Text("0123456789")),
         "bext", ""},
        {"fmt the 16th chunk after bext: the look-ahead reaches it", BroadcastBeforeFormat(15), "bext",
         "Description=\"Desc\" Originator=\"Orig\" OriginatorReference=\"Ref\" OriginationDate=\"2026-01-02\" "
         "OriginationTime=\"10:20:30\" TimeReference=12000 TimeReferenceTime=\"00:00:01.500\" Version=1 "
         "CodingHistory=\"\""},
        {"fmt the 17th chunk after bext: too far to look, no time", BroadcastBeforeFormat(16), "bext",
         "Description=\"Desc\" Originator=\"Orig\" OriginatorReference=\"Ref\" OriginationDate=\"2026-01-02\" "
         "OriginationTime=\"10:20:30\" TimeReference=12000 Version=1 CodingHistory=\"\""},
    };
    for (const FieldCase& c : cases) ExpectFields(c);
}

TEST(FieldValues, XmlAndTexts) {
    // An iXML timestamp split into HI and LO words. HI 1 and LO 0 make 1 × 2^32 = 4294967296
    // samples since midnight.
    const std::string ixml =
        "<?xml version=\"1.0\"?><BWFXML><PROJECT>Film</PROJECT><SCENE>12A</SCENE><TAKE>3</TAKE><TAPE>T1</TAPE>"
        "<NOTE>ok</NOTE><SPEED><TIMECODE_RATE>25/1</TIMECODE_RATE><TIMECODE_FLAG>NDF</TIMECODE_FLAG>"
        "<TIMESTAMP_SAMPLE_RATE>48000</TIMESTAMP_SAMPLE_RATE>"
        "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>1</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>"
        "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>0</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO></SPEED></BWFXML>";
    // At a TIMESTAMP_SAMPLE_RATE of 48000, 4294967296 samples are 89478.485 seconds, or 24 h 51
    // min 18.485 s, so the time shown runs past 24 hours rather than wrapping. The nine NULs after
    // the XML are not in the xml field, and SPEED's children come back as a record in braces. The
    // Windows-1252 case's bytes are not valid UTF-8, and its expected text is their UTF-8 form. In
    // the CP1251 case, the code page comes from the CSET chunk placed before the list.
    const FieldCase cases[] = {
        {"iXML, NUL-padded", Wave({}, {Chunk("iXML", Text(ixml) + Zeros(9))}), "iXML",
         "xml=\"" + ixml +
             "\" PROJECT=\"Film\" SCENE=\"12A\" TAKE=\"3\" TAPE=\"T1\" NOTE=\"ok\" SPEED={TIMECODE_RATE=\"25/1\" "
             "TIMECODE_FLAG=\"NDF\" TIMESTAMP_SAMPLE_RATE=\"48000\" TIMESTAMP_SAMPLES_SINCE_MIDNIGHT=4294967296 "
             "TIMESTAMP=\"24:51:18.485\"}"},
        {"axml", Wave({}, {Chunk("axml", Text("<ebuCoreMain/>"))}), "axml", "xml=\"<ebuCoreMain/>\""},
        {"INFO in UTF-8", Wave({}, {List("INFO", {Chunk("INAM", Text("Caf\xC3\xA9") + Zeros(1))})}), "INAM",
         "text=\"Caf\xC3\xA9\" encoding=\"UTF-8\""},
        {"INFO in Windows-1252", Wave({}, {List("INFO", {Chunk("INAM", Text("Caf\xE9 \x80") + Zeros(1))})}), "INAM",
         "text=\"Caf\xC3\xA9 \xE2\x82\xAC\" encoding=\"Windows-1252\""},
        {"INFO after a CSET naming code page 1251",
         Wave({Chunk("CSET", Le16(1251) + Le16(7) + Le16(25) + Le16(0))},
              {List("INFO", {Chunk("IART", Text("\xCF\xF0\xE8") + Zeros(1))})}),
         "IART", "text=\"\xD0\x9F\xD1\x80\xD0\xB8\" encoding=\"CP1251\""},
        {"CSET", Wave({Chunk("CSET", Le16(1251) + Le16(7) + Le16(25) + Le16(0))}), "CSET",
         "wCodePage=1251 wCountryCode=7 wLanguage=25 wDialect=0"},
    };
    for (const FieldCase& c : cases) ExpectFields(c);
}

// XML past the 1 MiB a text shows is parsed whole: well-formed, it is not called
// malformed, and its values come from all of it; past what is parsed, it is not checked.
TEST(FieldValues, LongXmlIsParsedWhole) {
    // The NOTE padding sits ahead of TAKE, so TAKE can only be read from XML that lies past the
    // padding.
    auto ixmlOf = [](std::size_t padding) {
        return Wave({}, {Chunk("iXML", Text("<BWFXML><NOTE>" + std::string(padding, 'n') + "</NOTE><TAKE>7</TAKE></BWFXML>"))});
    };
    // 2 MiB of padding: more than the 1 MiB of text shown but within what is parsed. TAKE is still
    // found, and nothing is reported.
    FieldWalk whole = WalkFields(ixmlOf(2 * 1024 * 1024));
    EXPECT_TRUE(whole.findings.empty()) << Codes(whole.findings);
    EXPECT_EQ(FieldOf(whole, "iXML", "TAKE"), "\"7\"");
    EXPECT_EQ(FieldOf(whole, "iXML", "xml").size(), 1024 * 1024 + 2); // in quotes

    // 17 MiB: too long to parse, so TAKE is absent. No finding is made either, since XML past what
    // is parsed is not checked.
    FieldWalk unparsed = WalkFields(ixmlOf(17 * 1024 * 1024));
    EXPECT_TRUE(unparsed.findings.empty()) << Codes(unparsed.findings);
    EXPECT_EQ(FieldOf(unparsed, "iXML", "TAKE"), "(no field TAKE)");

    // An opening tag with no close, followed by 2 MiB of text that is within what is parsed. This
    // gives exactly one xml-malformed finding.
    FieldWalk malformed = WalkFields(Wave({}, {Chunk("iXML", Text("<BWFXML>" + std::string(2 * 1024 * 1024, 'n')))}));
    ASSERT_EQ(malformed.findings.size(), 1u);
    EXPECT_EQ(malformed.findings[0].code, "xml-malformed");
}

TEST(FieldValues, CuePointsLabelsAndSampler) {
    // One cue point at frame 25, and an adtl list whose labl and ltxt both name cue point 1. Both
    // therefore show position 25, taken from the cue chunk, since their own bytes carry no
    // position.
    const Bytes cueAndLabels =
        Wave({}, {CueChunk({25}), Adtl({Chunk("labl", Le32(1) + Text("Verse") + Zeros(1)), LabelText(1, 50, "Region")})});
    // acid's body: flags 0x03, root note 60, six zero bytes that no shown field covers, 8 beats, a
    // 4/4 meter, then a tempo of 120 as a float.
    const Bytes acid = Le32(0x03) + Le16(60) + Zeros(6) + Le32(8) + Le16(4) + Le16(4) + Float(120.0f);
    // The smpl chunk claiming 1000000 loops still shows only the one loop its bytes hold, with
    // cSampleLoops as written. In inst, 0xFE is a signed byte and shows as chFineTune -2. PEAK
    // holds one peak after its version and timestamp.
    const FieldCase cases[] = {
        {"cue", cueAndLabels, "cue ",
         "dwCuePoints=1 points=[{dwName=1 dwPosition=25 fccChunk=\"data\" dwChunkStart=0 dwBlockStart=0 "
         "dwSampleOffset=25}]"},
        {"labl carries its cue point's position", cueAndLabels, "labl", "dwName=1 position=25 text=\"Verse\""},
        {"ltxt", cueAndLabels, "ltxt",
         "dwName=1 position=25 dwSampleLength=50 dwPurpose=\"rgn \" wCountry=0 wLanguage=0 wDialect=0 wCodePage=0 "
         "text=\"Region\""},
        {"smpl", Wave({}, {SamplerChunk({{10, 90}})}), "smpl",
         "dwManufacturer=71 dwProduct=16 dwSamplePeriod=125000 dwMIDIUnityNote=60 dwMIDIPitchFraction=2147483648 "
         "dwSMPTEFormat=25 dwSMPTEOffset=\"01:02:03:04\" cSampleLoops=1 cbSamplerData=0 loops=[{dwIdentifier=0 "
         "dwType=0 dwStart=10 dwEnd=90 dwFraction=0 dwPlayCount=0}]"},
        {"smpl claiming more loops than it holds", Wave({}, {SamplerChunk({{10, 90}}, 1000000)}), "smpl",
         "dwManufacturer=71 dwProduct=16 dwSamplePeriod=125000 dwMIDIUnityNote=60 dwMIDIPitchFraction=2147483648 "
         "dwSMPTEFormat=25 dwSMPTEOffset=\"01:02:03:04\" cSampleLoops=1000000 cbSamplerData=0 loops=[{dwIdentifier=0 "
         "dwType=0 dwStart=10 dwEnd=90 dwFraction=0 dwPlayCount=0}]"},
        {"inst", Wave({}, {Chunk("inst", Bytes{60, 0xFE, 0x03, 0, 127, 1, 127})}), "inst",
         "bUnshiftedNote=60 chFineTune=-2 chGain=3 bLowNote=0 bHighNote=127 bLowVelocity=1 bHighVelocity=127"},
        {"acid", Wave({}, {Chunk("acid", acid)}), "acid",
         "dwFlags=[\"one-shot\", \"root-note-set\"] wRootNote=60 dwBeats=8 wMeterDenominator=4 wMeterNumerator=4 "
         "fTempo=120"},
        {"PEAK", Wave({}, {Chunk("PEAK", Le32(1) + Le32(1700000000) + Float(0.5f) + Le32(42))}), "PEAK",
         "dwVersion=1 dwTimeStamp=1700000000 peak=[{value=0.5 position=42}]"},
    };
    for (const FieldCase& c : cases) ExpectFields(c);
}

TEST(FieldValues, Cart) {
    // cart is built field by field: a 4-character version, seven 64-byte texts, two date and time
    // pairs, then three more 64-byte texts.
    Bytes cart = Text("0101");
    for (const char* text : {"Title", "Artist", "CUT1", "Client", "Cat", "Class", "Out"}) cart = cart + Padded(text, 64);
    cart = cart + Text("2026/01/01") + Text("00:00:00") + Text("2026/12/31") + Text("23:59:59");
    for (const char* text : {"App", "1.0", "User"}) cart = cart + Padded(text, 64);
    // LevelReference -12 and one post timer of usage SEC1 with value 48000. Then come 56 zero
    // bytes, room for seven more 8-byte timer entries, which PostTimer leaves out. After them are
    // 276 zero bytes that no field shows, a 1024-byte URL, and the tag text to the end of the
    // chunk.
    cart = cart + Le32(-12) + Text("SEC1") + Le32(48000) + Zeros(56) + Zeros(276) + Padded("http://x", 1024) + Text("tags");
    ExpectFields({"cart", Wave({}, {Chunk("cart", cart)}), "cart",
                  "Version=\"0101\" Title=\"Title\" Artist=\"Artist\" CutID=\"CUT1\" ClientID=\"Client\" Category=\"Cat\" "
                  "Classification=\"Class\" OutCue=\"Out\" StartDate=\"2026/01/01\" StartTime=\"00:00:00\" "
                  "EndDate=\"2026/12/31\" EndTime=\"23:59:59\" ProducerAppID=\"App\" ProducerAppVersion=\"1.0\" "
                  "UserDef=\"User\" LevelReference=-12 PostTimer=[{dwUsage=\"SEC1\" dwValue=48000}] URL=\"http://x\" "
                  "TagText=\"tags\""});
}

TEST(FieldValues, SoundFontAndDls) {
    // Each bank and collection is built once and shared by all of its cases below.
    const Bytes bank = SoundFontParts{}.Build();
    const Bytes collection = DlsParts{}.Build();
    // Worked numbers: vers's 65538 is 0x00010002 and 196612 is 0x00030004, and their 16-bit halves
    // give version 1.2.3.4. insh's ulBank of 2147483648 has only its top bit set, which shows as
    // drum=true with both bank bytes 0. The container rows use the "LIST 'type'" and "RIFF 'type'"
    // names. A fmt inside a DLS wave shows no WAVE fmt fields.
    const FieldCase cases[] = {
        {"ifil", bank, "ifil", "wMajor=2 wMinor=1"},
        {"isng through INFO", bank, "isng", "text=\"EMU8000\" encoding=\"UTF-8\""},
        {"smpl in sdta", bank, "smpl", "samplePoints=100"},
        {"phdr without EOP", bank, "phdr", "presets=1 names=[{achPresetName=\"Piano\" wPreset=0 wBank=0}]"},
        {"pbag", bank, "pbag", "records=2"},
        {"inst without EOI", bank, "inst", "instruments=1 names=[\"Piano I\"]"},
        {"shdr without EOS", bank, "shdr",
         "samples=1 names=[{achSampleName=\"Piano C4\" dwStart=0 dwEnd=80 dwStartloop=10 dwEndloop=70 "
         "dwSampleRate=22050 byOriginalPitch=60 chPitchCorrection=0 wSampleLink=0 sfSampleType=1}]"},
        {"colh", collection, "colh", "cInstruments=1"},
        {"vers", collection, "vers", "dwVersionMS=65538 dwVersionLS=196612 version=\"1.2.3.4\""},
        {"insh", collection, "insh",
         "cRegions=1 ulBank=2147483648 ulInstrument=0 bankMSB=0 bankLSB=0 drum=true program=0"},
        {"ptbl", collection, "ptbl", "cbSize=8 cCues=1 ulOffset=[0]"},
        {"wlnk", collection, "wlnk", "fusOptions=0 usPhaseGroup=0 ulChannel=1 ulTableIndex=0"},
        {"an instrument counts its regions", collection, "LIST 'ins '", "regions=1"},
        {"lins counts instruments", collection, "LIST 'lins'", "instruments=1"},
        {"wvpl counts waves", collection, "LIST 'wvpl'", "waves=1"},
        {"the collection sums up", collection, "RIFF 'DLS '", "instruments=1 instrumentsDeclared=1 regions=1 waves=1"},
        {"fmt of a DLS wave is not a WAVE form's", collection, "fmt ", ""},
    };
    for (const FieldCase& c : cases) ExpectFields(c);
}

} // namespace
} // namespace marlith::test
