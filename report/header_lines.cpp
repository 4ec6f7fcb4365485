#include "report/header_lines.h"

#include <algorithm>
#include <string_view>

namespace marlith {

namespace {

struct Description {
    FourCC id;
    std::string_view text;
};

constexpr Description ListTypes[] = {
    {MakeId("adtl"), "associated text"},
    {MakeId("DLS "), "downloadable sounds file"},
    {MakeId("INFO"), "information"},
    {MakeId("ins "), "instrument"},
    {MakeId("lart"), "articulation settings"},
    {MakeId("lins"), "instrument list"},
    {MakeId("lrgn"), "region list"},
    {MakeId("pdta"), "preset, instrument & sample header data"},
    {MakeId("rgn "), "region"},
    {MakeId("sdta"), "sample data"},
    {MakeId("sfbk"), "sound font"},
    {MakeId("WAVE"), "wave file"},
    {MakeId("wave"), "embedded wave file"},
    {MakeId("wvpl"), "waveform pool"},
};

// "data" and "smpl" build their description from the size and are handled apart.
constexpr Description ChunkIds[] = {
    {MakeId("adtl"), "cue point information"},
    {MakeId("art1"), "DLS level 1 articulation"},
    {MakeId("art2"), "DLS level 2 articulation"},
    {MakeId("cue "), "cue points"},
    {MakeId("colh"), "collection header"},
    {MakeId("DISP"), "displayable object"},
    {MakeId("dlid"), "unique ID"},
    {MakeId("fact"), "waveform length"},
    {MakeId("fmt "), "format description"},
    {MakeId("ifil"), "version"},
    {MakeId("insh"), "instrument header"},
    {MakeId("inst"), "instrument settings"},
    {MakeId("IARL"), "archival location"},
    {MakeId("IART"), "artist name"},
    {MakeId("ibag"), "instrument index"},
    {MakeId("ICMS"), "comissioned by"},
    {MakeId("ICMT"), "comments"},
    {MakeId("ICOP"), "copyright"},
    {MakeId("ICRD"), "creation date"},
    {MakeId("ICRP"), "cropping"},
    {MakeId("IDIM"), "dimensions"},
    {MakeId("IDIT"), "digitization time"},
    {MakeId("IDPI"), "dots per inch"},
    {MakeId("IENG"), "engineer"},
    {MakeId("igen"), "instrument generators"},
    {MakeId("IGNR"), "genre"},
    {MakeId("IKEY"), "keywords"},
    {MakeId("ILGT"), "lightness"},
    {MakeId("IMED"), "source medium"},
    {MakeId("imod"), "instrument modulators"},
    {MakeId("INAM"), "title"},
    {MakeId("IPLT"), "palette"},
    {MakeId("IPRD"), "associated product"},
    {MakeId("irom"), "sound ROM"},
    {MakeId("ISBJ"), "subject description"},
    {MakeId("ISFT"), "software used"},
    {MakeId("ISHP"), "sharpness"},
    {MakeId("ISMP"), "SMPTE start time"},
    {MakeId("isng"), "target sound engine"},
    {MakeId("ISRC"), "supplied by"},
    {MakeId("ISRF"), "source format"},
    {MakeId("ITCH"), "recording technician"},
    {MakeId("iver"), "sound ROM version"},
    {MakeId("JUNK"), "obsolete data"},
    {MakeId("labl"), "text label"},
    {MakeId("ltxt"), "region description"},
    {MakeId("note"), "text comment"},
    {MakeId("PAD "), "padding for sector alignment"},
    {MakeId("PEAK"), "peak positions"},
    {MakeId("pbag"), "preset index"},
    {MakeId("phdr"), "preset headers"},
    {MakeId("pgen"), "preset generators"},
    {MakeId("pmod"), "preset modulators"},
    {MakeId("ptbl"), "waveform pool table"},
    {MakeId("plst"), "playlist"},
    {MakeId("rgnh"), "region parameters"},
    {MakeId("shdr"), "sample headers"},
    {MakeId("tlst"), "trigger list"},
    {MakeId("vers"), "version"},
    {MakeId("wlnk"), "link to waveform data"},
    {MakeId("wsmp"), "sample parameters"},
};

template <std::size_t N>
const Description* Find(const Description (&table)[N], FourCC id) {
    auto found = std::find_if(std::begin(table), std::end(table),
                              [&](const Description& row) { return SameId(row.id, id); });
    return found == std::end(table) ? nullptr : found;
}

std::string_view Chars(const FourCC& id) { return {id.data(), id.size()}; }

// The description from the table, or the size in bytes when the table has none.
void AppendDescription(Report& report, const Description* row, std::int32_t size) {
    if (row) {
        Append(report, row->text);
    } else {
        Append(report, size, " bytes");
    }
}

} // namespace

void ListHeaderLine(Report& report, FourCC id, std::int32_t size, FourCC type) {
    Indent(report);
    Append(report, Chars(id), " '", Chars(type), "' (");
    AppendDescription(report, Find(ListTypes, type), size);
    Append(report, ")", NewLine);
}

void ChunkHeaderLine(Report& report, FourCC id, std::int32_t size, FourCC parentType) {
    Indent(report);
    Append(report, "<", Chars(id), "> (");
    if (SameId(id, MakeId("data"))) {
        Append(report, "waveform data - ", size, " bytes");
    } else if (SameId(id, MakeId("smpl"))) {
        if (SameId(parentType, MakeId("sdta"))) {
            Append(report, "sample data - ", size, " bytes");
        } else {
            Append(report, "sample parameters");
        }
    } else {
        AppendDescription(report, Find(ChunkIds, id), size);
    }
    Append(report, ")", NewLine);
}

} // namespace marlith
