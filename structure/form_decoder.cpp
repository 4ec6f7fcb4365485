// Dispatch of every chunk of a form to its decoder, and the form-wide checks at its end.
#include "structure/form_decoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "structure/fields/checks.h"
#include "structure/fields/decoders.h"

namespace marlith::structure {

namespace {

// A table entry's wildcard: any form, any parent or any ID.
constexpr FourCC Any{};

struct DecoderEntry {
    FourCC form;
    FourCC parent;
    FourCC id;
    ChunkDecoder decode;
};

// An entry for the chunk's own ID wins over one for any ID; among those, the first
// that matches the form and the parent decodes it, so specific entries come first.
constexpr std::array Decoders = {
    DecoderEntry{"WAVE", "WAVE", "fmt ", DecodeWaveFormat},
    DecoderEntry{"WAVE", "WAVE", "fact", DecodeFact},
    DecoderEntry{Any, Any, "ds64", DecodeDs64},
    DecoderEntry{"WAVE", "WAVE", "data", DecodeData},
    DecoderEntry{"WAVE", "WAVE", "bext", DecodeBroadcast},
    DecoderEntry{"WAVE", "WAVE", "iXML", DecodeIxml},
    DecoderEntry{"WAVE", "WAVE", "axml", DecodeAxml},
    DecoderEntry{"WAVE", "WAVE", "cue ", DecodeCue},
    DecoderEntry{"WAVE", "adtl", "labl", DecodeLabel},
    DecoderEntry{"WAVE", "adtl", "note", DecodeLabel},
    DecoderEntry{"WAVE", "adtl", "ltxt", DecodeLabelText},
    DecoderEntry{"WAVE", "WAVE", "smpl", DecodeSampler},
    DecoderEntry{"WAVE", "WAVE", "inst", DecodeInstrument},
    DecoderEntry{"WAVE", "WAVE", "acid", DecodeAcid},
    DecoderEntry{"WAVE", "WAVE", "cart", DecodeCart},
    DecoderEntry{"WAVE", "WAVE", "PEAK", DecodePeak},
    DecoderEntry{"sfbk", "INFO", "ifil", DecodeSoundFontVersion},
    DecoderEntry{"sfbk", "INFO", "iver", DecodeSoundFontVersion},
    DecoderEntry{"sfbk", "sdta", "smpl", DecodeSoundFontSamples},
    DecoderEntry{"sfbk", "sdta", "sm24", DecodeSoundFontSamples},
    DecoderEntry{"sfbk", "pdta", "phdr", DecodePresetHeaders},
    DecoderEntry{"sfbk", "pdta", "pbag", DecodeBags},
    DecoderEntry{"sfbk", "pdta", "pmod", DecodeGeneratorsOrModulators},
    DecoderEntry{"sfbk", "pdta", "pgen", DecodeGeneratorsOrModulators},
    DecoderEntry{"sfbk", "pdta", "inst", DecodeInstrumentHeaders},
    DecoderEntry{"sfbk", "pdta", "ibag", DecodeBags},
    DecoderEntry{"sfbk", "pdta", "imod", DecodeGeneratorsOrModulators},
    DecoderEntry{"sfbk", "pdta", "igen", DecodeGeneratorsOrModulators},
    DecoderEntry{"sfbk", "pdta", "shdr", DecodeSampleHeaders},
    DecoderEntry{"DLS ", "DLS ", "colh", DecodeCollectionHeader},
    DecoderEntry{"DLS ", Any, "vers", DecodeDlsVersion},
    DecoderEntry{"DLS ", "ins ", "insh", DecodeInstrumentHeader},
    DecoderEntry{"DLS ", "DLS ", "ptbl", DecodePoolTable},
    DecoderEntry{"DLS ", Any, "wlnk", DecodeWaveLink},
    DecoderEntry{Any, Any, "CSET", DecodeCharacterSet},
    DecoderEntry{Any, "INFO", Any, DecodeInfoText},
};

// The entries that can match chunks of one form: those for one ID sorted by it (in
// table order where IDs are equal), for a look-up in a few steps, and those for any ID.
struct FormDecoders {
    std::vector<DecoderEntry> byId;
    std::vector<DecoderEntry> anyId;
};

FormDecoders DecodersOfForm(FourCC form) {
    FormDecoders decoders;
    for (const DecoderEntry& entry : Decoders) {
        if (!(entry.form == Any || entry.form == form)) continue;
        (entry.id == Any ? decoders.anyId : decoders.byId).push_back(entry);
    }
    std::stable_sort(decoders.byId.begin(), decoders.byId.end(),
                     [](const DecoderEntry& a, const DecoderEntry& b) { return a.id.Key() < b.id.Key(); });
    return decoders;
}

bool ParentMatches(const DecoderEntry& entry, FourCC parent) { return entry.parent == Any || entry.parent == parent; }

ChunkDecoder FindDecoder(const FormDecoders& decoders, FourCC parent, FourCC id) {
    auto entry = std::lower_bound(decoders.byId.begin(), decoders.byId.end(), id.Key(),
                                  [](const DecoderEntry& e, std::uint32_t key) { return e.id.Key() < key; });
    for (; entry != decoders.byId.end() && entry->id == id; ++entry) {
        if (ParentMatches(*entry, parent)) return entry->decode;
    }
    for (const DecoderEntry& any : decoders.anyId) {
        if (ParentMatches(any, parent)) return any.decode;
    }
    return nullptr;
}

} // namespace

struct FormDecoder::State {
    ByteSource& source;
    FindingSink findings;
    FindingCounted counted;
    SampleRateAhead sampleRateAhead;
    FormState form;
    FormDecoders decoders; // those of the form's type
    bool fieldsWanted;
    // The decoder found last, as chunks of one ID often come in runs (INFO texts,
    // a list's records).
    FourCC lastParent{};
    FourCC lastId{};
    ChunkDecoder lastDecoder = nullptr;
    bool lastFound = false;

    ChunkDecoder DecoderOf(FourCC parentType, FourCC id) {
        if (!lastFound || id != lastId || parentType != lastParent) {
            lastDecoder = FindDecoder(decoders, parentType, id);
            lastParent = parentType;
            lastId = id;
            lastFound = true;
        }
        return lastDecoder;
    }

    DecodeContext Context(FourCC parentType) {
        return {source, form, findings, counted, sampleRateAhead, parentType, fieldsWanted};
    }
};

FormDecoder::FormDecoder(ByteSource& source, FourCC formType, FindingSink findings, FindingCounted counted,
                         SampleRateAhead sampleRateAhead, const Ds64* ds64, bool fieldsWanted)
    : state_(std::make_unique<State>(State{source, std::move(findings), std::move(counted), std::move(sampleRateAhead),
                                           FormState{}, DecodersOfForm(formType), fieldsWanted})) {
    state_->form.formType = formType;
    state_->form.ds64 = ds64;
    // For fact, which defers to it; also where ds64's ID is damaged, and the ds64 decoder
    // never sees it.
    if (ds64 != nullptr) state_->form.wave.ds64SampleCount = ds64->sampleCount;
}

FormDecoder::~FormDecoder() = default;

void FormDecoder::Enter(const Chunk& container, FourCC parentType) {
    DecodeContext ctx = state_->Context(parentType);
    EnterContainer(ctx, container);
}

void FormDecoder::Leaf(const Chunk& chunk, FourCC parentType, FieldSink& fields) {
    DecodeContext ctx = state_->Context(parentType);
    NoteLeaf(ctx, chunk);
    if (ChunkDecoder decode = state_->DecoderOf(parentType, chunk.id)) decode(ctx, chunk, fields);
}

void FormDecoder::Leave(Chunk& container) {
    DecodeContext ctx = state_->Context(Any);
    LeaveContainer(ctx, container);
}

void FormDecoder::Finish(Chunk& form) {
    DecodeContext ctx = state_->Context(Any);
    FinishForm(ctx, form);
}

} // namespace marlith::structure
