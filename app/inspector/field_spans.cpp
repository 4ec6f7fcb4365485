#include "app/inspector/field_spans.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/layouts/dls.h"
#include "core/layouts/riff.h"
#include "core/layouts/soundfont.h"
#include "core/layouts/wave.h"

namespace marlith::inspector {

namespace {

namespace riff = layouts::riff;
namespace wave = layouts::wave;
namespace sf = layouts::soundfont;
namespace dls = layouts::dls;

// A default-constructed FourCC; `Matches` treats it as matching any form, parent or ID.
constexpr FourCC Any{};
// Because zero means "to the end", no table entry can describe a field of size zero.
constexpr std::uint64_t ToEnd = 0; // a size that takes the rest of the body

// For a layout's fields, `offset` is from the start of the body; for record members, it is from
// the start of the record.
struct FixedField {
    std::string_view name;
    std::uint64_t offset;
    std::uint64_t size;
};

// Records repeat every `recordSize` bytes from `first` to the end of the body, and an item's place
// is computed from its position alone, not read from any count field in the chunk. With no
// members, only whole records can be named or found.
struct RecordList {
    std::string_view name;
    std::uint64_t first = 0; // of the first record, in the body
    std::uint64_t recordSize = 0;
    std::vector<FixedField> members;
};

// `form` is matched against the type of the file's outermost chunk, `parent` against the type of
// the containing chunk, and `id` against the chunk's own ID.
struct Layout {
    FourCC form;
    FourCC parent;
    FourCC id;
    std::vector<FixedField> fields;
    std::optional<RecordList> records;
};

// The fields in file order, with offsets in the chunk's body; the sizes are the
// formats' own, the record sizes those of core/layouts.
const std::vector<Layout>& Layouts() {
    // Order matters in two ways. First, `LayoutOf` takes the first match, so specific entries must
    // come before wildcard ones; for example sfbk/INFO/ifil gets wMajor and wMinor only because it
    // precedes the final Any/INFO/Any text entry. Second, `FieldAt` returns the first field
    // holding a byte, and a ToEnd field holds every byte from its offset on, so it must follow any
    // field placed after its offset. The two "inst" entries are told apart by form and parent.
    static const std::vector<Layout> layouts = {
        {"WAVE", "WAVE", "fmt ",
         {{"wFormatTag", 0, 2}, {"nChannels", 2, 2}, {"nSamplesPerSec", wave::SampleRateOffset, 4},
          {"nAvgBytesPerSec", 8, 4}, {"nBlockAlign", 12, 2}, {"wBitsPerSample", 14, 2},
          {"cbSize", wave::WaveFormatSize, 2}, {"wValidBitsPerSample", wave::WaveFormatExSize, 2},
          {"dwChannelMask", 20, 4}, {"SubFormat", 24, 16}},
         {}},
        {"WAVE", "WAVE", "fact", {{"dwSampleLength", 0, wave::FactSize}}, {}},
        {"WAVE", "WAVE", "bext",
         {{"Description", 0, 256}, {"Originator", 256, 32}, {"OriginatorReference", 288, 32},
          {"OriginationDate", 320, 10}, {"OriginationTime", 330, 8}, {"TimeReference", 338, 8}, {"Version", 346, 2},
          {"UMID", 348, wave::UmidSize}, {"LoudnessValue", 412, 2}, {"LoudnessRange", 414, 2},
          {"MaxTruePeakLevel", 416, 2}, {"MaxMomentaryLoudness", 418, 2}, {"MaxShortTermLoudness", 420, 2},
          {"CodingHistory", wave::BroadcastFixedSize, ToEnd}},
         {}},
        {"WAVE", "WAVE", "cart",
         {{"Version", 0, 4}, {"Title", 4, 64}, {"Artist", 68, 64}, {"CutID", 132, 64}, {"ClientID", 196, 64},
          {"Category", 260, 64}, {"Classification", 324, 64}, {"OutCue", 388, 64}, {"StartDate", 452, 10},
          {"StartTime", 462, 8}, {"EndDate", 470, 10}, {"EndTime", 480, 8}, {"ProducerAppID", 488, 64},
          {"ProducerAppVersion", 552, 64}, {"UserDef", 616, 64}, {"LevelReference", 680, 4},
          {"PostTimer", 684, 8 * wave::CartPostTimerCount}, {"URL", 1024, wave::CartUrlSize},
          {"TagText", wave::CartFixedSize, ToEnd}},
         {}},
        {"WAVE", "WAVE", "cue ",
         {{"dwCuePoints", 0, 4}},
         RecordList{"points", wave::CueHeaderSize, wave::CuePointSize,
                    {{"dwName", 0, 4}, {"dwPosition", 4, 4}, {"fccChunk", 8, 4}, {"dwChunkStart", 12, 4},
                     {"dwBlockStart", 16, 4}, {"dwSampleOffset", 20, 4}}}},
        {"WAVE", "adtl", "labl", {{"dwName", 0, 4}, {"text", wave::LabelFixedSize, ToEnd}}, {}},
        {"WAVE", "adtl", "note", {{"dwName", 0, 4}, {"text", wave::LabelFixedSize, ToEnd}}, {}},
        {"WAVE", "adtl", "ltxt",
         {{"dwName", 0, 4}, {"dwSampleLength", 4, 4}, {"dwPurpose", 8, 4},
          {"wCountry", wave::LabeledTextCountryOffset, 2}, {"wLanguage", 14, 2}, {"wDialect", 16, 2},
          {"wCodePage", 18, 2}, {"text", wave::LabeledTextFixedSize, ToEnd}},
         {}},
        {"WAVE", "WAVE", "smpl",
         {{"dwManufacturer", 0, 4}, {"dwProduct", 4, 4}, {"dwSamplePeriod", 8, 4}, {"dwMIDIUnityNote", 12, 4},
          {"dwMIDIPitchFraction", 16, 4}, {"dwSMPTEFormat", 20, 4}, {"dwSMPTEOffset", 24, 4},
          {"cSampleLoops", 28, 4}, {"cbSamplerData", 32, 4}},
         RecordList{"loops", wave::SamplerFixedSize, wave::SampleLoopSize,
                    {{"dwIdentifier", 0, 4}, {"dwType", 4, 4}, {"dwStart", 8, 4}, {"dwEnd", 12, 4},
                     {"dwFraction", 16, 4}, {"dwPlayCount", 20, 4}}}},
        {"WAVE", "WAVE", "inst",
         {{"bUnshiftedNote", 0, 1}, {"chFineTune", 1, 1}, {"chGain", 2, 1}, {"bLowNote", 3, 1}, {"bHighNote", 4, 1},
          {"bLowVelocity", 5, 1}, {"bHighVelocity", 6, 1}},
         {}},
        {"WAVE", "WAVE", "acid",
         {{"dwFlags", 0, 4}, {"wRootNote", 4, 2}, {"dwBeats", 12, 4}, {"wMeterDenominator", 16, 2},
          {"wMeterNumerator", 18, 2}, {"fTempo", 20, 4}},
         {}},
        {"WAVE", "WAVE", "PEAK",
         {{"dwVersion", 0, 4}, {"dwTimeStamp", 4, 4}},
         RecordList{"peak", wave::PeakHeaderSize, wave::PeakPositionSize, {{"value", 0, 4}, {"position", 4, 4}}}},
        {"WAVE", "WAVE", "iXML", {{"xml", 0, ToEnd}}, {}},
        {"WAVE", "WAVE", "axml", {{"xml", 0, ToEnd}}, {}},
        {Any, Any, "ds64",
         {{"riffSize", 0, 8}, {"dataSize", 8, 8}, {"sampleCount", 16, 8}, {"tableLength", riff::Ds64SizesSize, 4}},
         RecordList{"table", riff::Ds64FixedSize, riff::Ds64EntrySize, {{"chunkId", 0, 4}, {"chunkSize", 4, 8}}}},
        {Any, Any, "CSET",
         {{"wCodePage", 0, 2}, {"wCountryCode", 2, 2}, {"wLanguage", 4, 2}, {"wDialect", 6, 2}},
         {}},
        {"sfbk", "INFO", "ifil", {{"wMajor", 0, 2}, {"wMinor", 2, 2}}, {}},
        {"sfbk", "INFO", "iver", {{"wMajor", 0, 2}, {"wMinor", 2, 2}}, {}},
        {"sfbk", "pdta", "phdr", {},
         RecordList{"names", 0, sf::PresetHeaderSize,
                    {{"achPresetName", 0, sf::NameSize}, {"wPreset", 20, 2}, {"wBank", 22, 2}}}},
        {"sfbk", "pdta", "inst", {}, RecordList{"names", 0, sf::InstrumentHeaderSize, {}}},
        {"sfbk", "pdta", "shdr", {},
         RecordList{"names", 0, sf::SampleHeaderSize,
                    {{"achSampleName", 0, sf::NameSize}, {"dwStart", 20, 4}, {"dwEnd", 24, 4},
                     {"dwStartloop", 28, 4}, {"dwEndloop", 32, 4}, {"dwSampleRate", 36, 4},
                     {"byOriginalPitch", 40, 1}, {"chPitchCorrection", 41, 1},
                     {"wSampleLink", sf::SampleLinkOffset, 2}, {"sfSampleType", 44, 2}}}},
        {"DLS ", "DLS ", "colh", {{"cInstruments", 0, dls::CollectionHeaderSize}}, {}},
        {"DLS ", Any, "vers", {{"dwVersionMS", 0, 4}, {"dwVersionLS", 4, 4}}, {}},
        {"DLS ", "ins ", "insh", {{"cRegions", 0, 4}, {"ulBank", 4, 4}, {"ulInstrument", 8, 4}}, {}},
        {"DLS ", "DLS ", "ptbl", {{"cbSize", 0, 4}, {"cCues", 4, 4}},
         RecordList{"ulOffset", dls::PoolTableHeaderSize, dls::PoolCueSize, {}}},
        {"DLS ", Any, "wlnk",
         {{"fusOptions", 0, 2}, {"usPhaseGroup", 2, 2}, {"ulChannel", 4, 4}, {"ulTableIndex", 8, 4}},
         {}},
        {Any, "INFO", Any, {{"text", 0, ToEnd}}, {}},
    };
    return layouts;
}

bool Matches(FourCC wanted, FourCC given) { return wanted == Any || wanted == given; }

// Containers get no layout, because their bodies are other chunks. The search is linear over the
// table on every call.
const Layout* LayoutOf(const ChunkPlace& place) {
    if (!place.chunk || place.chunk->container) return nullptr;
    const auto& layouts = Layouts();
    auto found = std::find_if(layouts.begin(), layouts.end(), [&](const Layout& layout) {
        return Matches(layout.form, place.form) && Matches(layout.parent, place.parent) &&
               Matches(layout.id, place.chunk->id);
    });
    return found == layouts.end() ? nullptr : &*found;
}

// The field's bytes cut to the body; nothing when none of them are in it.
std::optional<ByteRange> InBody(const IndexedChunk& chunk, std::uint64_t offset, std::uint64_t size) {
    // The field is clipped to `size`, the true body size, not `storedSize`. For example, a body of
    // 10 bytes with a field at 8 of size 4 gives 2 bytes, and a field at 12 gives nothing. The
    // body starts right after the plain chunk header because only non-containers reach here.
    if (offset >= chunk.size) return std::nullopt;
    std::uint64_t left = chunk.size - offset;
    std::uint64_t taken = size == ToEnd ? left : std::min(size, left);
    return ByteRange{chunk.offset + riff::ChunkHeaderSize + offset, taken};
}

} // namespace

// A path naming the layout's record list with an item resolves inside that record. For example,
// cue item 2, member dwPosition, starts at CueHeaderSize + 2 * CuePointSize + 4 in the body. An
// empty member gives the whole record, and an unknown member gives nothing.
std::optional<ByteRange> FieldRange(const ChunkPlace& place, const FieldPath& path) {
    const Layout* layout = LayoutOf(place);
    if (!layout) return std::nullopt;
    const IndexedChunk& chunk = *place.chunk;
    if (layout->records && path.name == layout->records->name && path.item) {
        const RecordList& list = *layout->records;
        std::uint64_t record = list.first + *path.item * list.recordSize;
        if (path.member.empty()) return InBody(chunk, record, list.recordSize);
        for (const FixedField& member : list.members) {
            if (member.name == path.member) return InBody(chunk, record + member.offset, member.size);
        }
        return std::nullopt;
    }
    // An item number on a name that is not the record list matches no fixed field.
    if (path.item) return std::nullopt;
    for (const FixedField& field : layout->fields) {
        if (field.name == path.name) return InBody(chunk, field.offset, field.size);
    }
    return std::nullopt;
}

// The file offset is first turned into a body offset, and bytes outside the body (in the header or
// the pad byte) give nothing. Fixed fields are tried in table order before the records.
std::optional<FieldPath> FieldAt(const ChunkPlace& place, std::uint64_t offset) {
    const Layout* layout = LayoutOf(place);
    if (!layout) return std::nullopt;
    const IndexedChunk& chunk = *place.chunk;
    std::uint64_t body = chunk.offset + riff::ChunkHeaderSize;
    if (offset < body || offset - body >= chunk.size) return std::nullopt;
    std::uint64_t at = offset - body;
    for (const FixedField& field : layout->fields) {
        if (at >= field.offset && (field.size == ToEnd || at - field.offset < field.size)) {
            return FieldPath{std::string(field.name), std::nullopt, {}};
        }
    }
    // Records are counted from `first` by division. For example, at smpl body offset
    // SamplerFixedSize + SampleLoopSize + 9, the item is 1 and the offset within it is 9, which
    // falls in dwStart (8 to 12). A byte in a gap between members, or in a trailing partial
    // record, still gets an item number but no member.
    if (layout->records && at >= layout->records->first) {
        const RecordList& list = *layout->records;
        std::uint64_t item = (at - list.first) / list.recordSize;
        std::uint64_t within = (at - list.first) % list.recordSize;
        FieldPath path{std::string(list.name), static_cast<std::size_t>(item), {}};
        for (const FixedField& member : list.members) {
            if (within >= member.offset && within - member.offset < member.size) path.member = member.name;
        }
        return path;
    }
    return std::nullopt;
}

// `chunk` must be a valid position in `index.chunks`. The form is chunk 0's type, for example
// "WAVE". The top chunk has no parent, so its parent type is the default FourCC, which only
// wildcard parent entries match. For a kgrp parent, `type` holds its ID.
ChunkPlace PlaceOf(const ChunkIndex& index, std::uint32_t chunk) {
    ChunkPlace place;
    place.chunk = &index.chunks[chunk];
    if (!index.chunks.empty()) place.form = index.chunks[0].type;
    std::uint32_t parent = index.chunks[chunk].parent;
    place.parent = parent == NoChunk ? FourCC{} : index.chunks[parent].type;
    return place;
}

} // namespace marlith::inspector
