/*
 * Builds the header line for each chunk and list. Two switch tables map a FourCC key to a
 * description, and AppendDescription falls back to the size in bytes where a table has no entry.
 * List lines are described by their list type and chunk lines by their ID, with "data" and "smpl"
 * handled before the table. Lookups are case-sensitive, so "WAVE" and "wave" get different text,
 * and "adtl" reads differently as a list type and as a chunk ID.
 */
#include "report/header_lines.h"

#include <string_view>

namespace marlith {

namespace {

// The list-type table.
std::string_view ListTypeDescription(FourCC id) {
    // Case labels need constant keys, and a second case with the same four characters would not
    // compile. An entry returning empty text would be shown as a size instead.
    switch (id.Key()) {
    case KeyOf("adtl"): return "associated text";
    case KeyOf("DLS "): return "downloadable sounds file";
    case KeyOf("INFO"): return "information";
    case KeyOf("ins "): return "instrument";
    case KeyOf("lart"): return "articulation settings";
    case KeyOf("lins"): return "instrument list";
    case KeyOf("lrgn"): return "region list";
    case KeyOf("pdta"): return "preset, instrument & sample header data";
    case KeyOf("rgn "): return "region";
    case KeyOf("sdta"): return "sample data";
    case KeyOf("sfbk"): return "sound font";
    case KeyOf("WAVE"): return "wave file";
    case KeyOf("wave"): return "embedded wave file";
    case KeyOf("wvpl"): return "waveform pool";
    // An empty view tells AppendDescription that the table has no entry.
    default: return {};
    }
}

// The chunk-ID table.
std::string_view ChunkIdDescription(FourCC id) {
    switch (id.Key()) {
    case KeyOf("adtl"): return "cue point information";
    case KeyOf("art1"): return "DLS level 1 articulation";
    case KeyOf("art2"): return "DLS level 2 articulation";
    case KeyOf("cue "): return "cue points";
    case KeyOf("colh"): return "collection header";
    case KeyOf("DISP"): return "displayable object";
    case KeyOf("dlid"): return "unique ID";
    case KeyOf("fact"): return "waveform length";
    case KeyOf("fmt "): return "format description";
    case KeyOf("ifil"): return "version";
    case KeyOf("insh"): return "instrument header";
    case KeyOf("inst"): return "instrument settings";
    case KeyOf("IARL"): return "archival location";
    case KeyOf("IART"): return "artist name";
    case KeyOf("ibag"): return "instrument index";
    case KeyOf("ICMS"): return "comissioned by";
    case KeyOf("ICMT"): return "comments";
    case KeyOf("ICOP"): return "copyright";
    case KeyOf("ICRD"): return "creation date";
    case KeyOf("ICRP"): return "cropping";
    case KeyOf("IDIM"): return "dimensions";
    case KeyOf("IDIT"): return "digitization time";
    case KeyOf("IDPI"): return "dots per inch";
    case KeyOf("IENG"): return "engineer";
    case KeyOf("igen"): return "instrument generators";
    case KeyOf("IGNR"): return "genre";
    case KeyOf("IKEY"): return "keywords";
    case KeyOf("ILGT"): return "lightness";
    case KeyOf("IMED"): return "source medium";
    case KeyOf("imod"): return "instrument modulators";
    case KeyOf("INAM"): return "title";
    case KeyOf("IPLT"): return "palette";
    case KeyOf("IPRD"): return "associated product";
    case KeyOf("irom"): return "sound ROM";
    case KeyOf("ISBJ"): return "subject description";
    case KeyOf("ISFT"): return "software used";
    case KeyOf("ISHP"): return "sharpness";
    case KeyOf("ISMP"): return "SMPTE start time";
    case KeyOf("isng"): return "target sound engine";
    case KeyOf("ISRC"): return "supplied by";
    case KeyOf("ISRF"): return "source format";
    case KeyOf("ITCH"): return "recording technician";
    case KeyOf("iver"): return "sound ROM version";
    case KeyOf("JUNK"): return "obsolete data";
    case KeyOf("labl"): return "text label";
    case KeyOf("ltxt"): return "region description";
    case KeyOf("note"): return "text comment";
    case KeyOf("PAD "): return "padding for sector alignment";
    case KeyOf("PEAK"): return "peak positions";
    case KeyOf("pbag"): return "preset index";
    case KeyOf("phdr"): return "preset headers";
    case KeyOf("pgen"): return "preset generators";
    case KeyOf("pmod"): return "preset modulators";
    case KeyOf("ptbl"): return "waveform pool table";
    case KeyOf("plst"): return "playlist";
    case KeyOf("rgnh"): return "region parameters";
    case KeyOf("shdr"): return "sample headers";
    case KeyOf("tlst"): return "trigger list";
    case KeyOf("vers"): return "version";
    case KeyOf("wlnk"): return "link to waveform data";
    case KeyOf("wsmp"): return "sample parameters";
    default: return {};
    }
}

// The description from the table, or the size in bytes when the table has none.
void AppendDescription(Report& report, std::string_view description, std::int32_t size) {
    // Empty text is what selects the fallback: an unknown ID with a size of 12 shows "12 bytes".
    if (!description.empty()) {
        Append(report, description);
    } else {
        Append(report, size, " bytes");
    }
}

} // namespace

// Only the type picks the description, and the size is shown only when the type is unknown. ID
// LIST with type WAVE gives "LIST 'WAVE' (wave file)".
void ListHeaderLine(Report& report, FourCC id, std::int32_t size, FourCC type) {
    Indent(report);
    Append(report, id.Chars(), " '", type.Chars(), "' (");
    AppendDescription(report, ListTypeDescription(type), size);
    Append(report, ")", NewLine);
}

// The parent type matters only for smpl. The size appears for data, for smpl inside sdta, and for
// unknown IDs.
void ChunkHeaderLine(Report& report, FourCC id, std::int32_t size, FourCC parentType) {
    Indent(report);
    Append(report, "<", id.Chars(), "> (");
    // "data" always shows its size, even though it is not in the chunk table.
    if (id == "data") {
        Append(report, "waveform data - ", size, " bytes");
    } else if (id == "smpl") {
        // Inside an sdta list this ID is raw sample data and shows its size; anywhere else it is
        // read as sample parameters.
        if (parentType == "sdta") {
            Append(report, "sample data - ", size, " bytes");
        } else {
            Append(report, "sample parameters");
        }
    } else {
        // Every other ID goes through the table, falling back to the size when the table lacks it.
        AppendDescription(report, ChunkIdDescription(id), size);
    }
    Append(report, ")", NewLine);
}

} // namespace marlith
