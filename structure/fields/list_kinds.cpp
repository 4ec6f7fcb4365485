#include "structure/fields/list_kinds.h"

#include <algorithm>
#include <string_view>

#include "structure/fields/damaged_id.h"

namespace marlith::structure {

namespace {

constexpr FourCC Wave("WAVE");
constexpr FourCC SoundFont("sfbk");
constexpr FourCC Dls("DLS ");

// An INFO text's ID: printable, and an 'I' first (a SoundFont's own are lower case:
// ifil, isng, irom, iver).
bool IsInfoText(FourCC formType, FourCC id) {
    char first = id.Chars()[0];
    return IsPrintableId(id) && (first == 'I' || (formType == SoundFont && first == 'i'));
}

// A list type of a form and the IDs its first chunk may have: the chunk that confirms
// a type one byte off it as damage, not a list of another kind.
struct ListKind {
    FourCC form;
    FourCC type;
    std::string_view firstChunks; // their IDs one after another; empty: an INFO text

    bool FirstChunkFits(FourCC id) const {
        if (firstChunks.empty()) return IsInfoText(form, id);
        for (std::size_t at = 0; at + 4 <= firstChunks.size(); at += 4) {
            if (firstChunks.substr(at, 4) == id.Chars()) return true;
        }
        return false;
    }
};

constexpr ListKind ListKinds[] = {
    {Wave, "INFO", ""},
    {Wave, "adtl", "lablnoteltxtfile"},
    {SoundFont, "INFO", "ifilisngINAMiromiverICRDIENGIPRDICOPICMTISFT"},
    {SoundFont, "sdta", "smplsm24"},
    {SoundFont, "pdta", "phdr"},
    {Dls, "INFO", ""},
    {Dls, "lins", "LIST"},
    {Dls, "wvpl", "LIST"},
    {Dls, "ins ", "inshdlidLIST"},
    {Dls, "lrgn", "LIST"},
    {Dls, "rgn ", "rgnh"},
    {Dls, "rgn2", "rgnh"},
    {Dls, "lart", "art1"},
    {Dls, "lar2", "art2"},
    {Dls, "wave", "fmt dlidwsmpdataLIST"},
};

bool IsOwnType(FourCC formType, FourCC type) {
    return std::any_of(std::begin(ListKinds), std::end(ListKinds),
                       [&](const ListKind& kind) { return kind.form == formType && kind.type == type; });
}

} // namespace

bool MayBeDamagedListType(FourCC formType, FourCC type) {
    if (IsOwnType(formType, type)) return false;
    return std::any_of(std::begin(ListKinds), std::end(ListKinds), [&](const ListKind& kind) {
        return kind.form == formType && OneByteOff(kind.type.Key() ^ type.Key());
    });
}

std::optional<bool> ListHolds(FourCC formType, FourCC type, FourCC id) {
    if (type == FourCC("INFO")) return IsInfoText(formType, id);
    if (formType == Wave && type == FourCC("adtl")) {
        return id == FourCC("labl") || id == FourCC("note") || id == FourCC("ltxt") || id == FourCC("file");
    }
    return std::nullopt;
}

std::optional<FourCC> ListTypeMeant(FourCC formType, FourCC type, FourCC firstChild) {
    if (IsOwnType(formType, type)) return std::nullopt;
    for (const ListKind& kind : ListKinds) {
        if (kind.form != formType || !OneByteOff(kind.type.Key() ^ type.Key())) continue;
        if (kind.FirstChunkFits(firstChild)) return kind.type;
    }
    return std::nullopt;
}

} // namespace marlith::structure
