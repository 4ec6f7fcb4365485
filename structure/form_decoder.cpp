// Dispatch of every chunk of a form to its decoder, and the form-wide checks at its end.
#include "structure/form_decoder.h"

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

// The first entry that matches a chunk decodes it, so specific entries come before
// wildcards.
constexpr std::array Decoders = {
    DecoderEntry{"WAVE", "WAVE", "fmt ", DecodeWaveFormat},
    DecoderEntry{"WAVE", "WAVE", "fact", DecodeFact},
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

// The entries that can match chunks of one form, in table order.
std::vector<DecoderEntry> DecodersOfForm(FourCC form) {
    std::vector<DecoderEntry> entries;
    for (const DecoderEntry& entry : Decoders) {
        if (entry.form == Any || entry.form == form) entries.push_back(entry);
    }
    return entries;
}

ChunkDecoder FindDecoder(const std::vector<DecoderEntry>& entries, FourCC parent, FourCC id) {
    for (const DecoderEntry& entry : entries) {
        // Nearly every entry differs from the chunk by its ID: that test goes first.
        if (!(entry.id == Any || entry.id == id)) continue;
        if (entry.parent == Any || entry.parent == parent) return entry.decode;
    }
    return nullptr;
}

} // namespace

struct FormDecoder::State {
    ByteSource& source;
    FindingSink findings;
    FormState form;
    std::vector<DecoderEntry> decoders; // those of the form's type
};

FormDecoder::FormDecoder(ByteSource& source, FourCC formType, FindingSink findings)
    : state_(std::make_unique<State>(State{source, std::move(findings), FormState{}, DecodersOfForm(formType)})) {
    state_->form.formType = formType;
}

FormDecoder::~FormDecoder() = default;

void FormDecoder::Enter(const Chunk& container, FourCC parentType) {
    DecodeContext ctx{state_->source, state_->form, state_->findings, parentType};
    EnterContainer(ctx, container);
}

void FormDecoder::Leaf(Chunk& chunk, FourCC parentType) {
    DecodeContext ctx{state_->source, state_->form, state_->findings, parentType};
    NoteOnceOnly(ctx, chunk);
    if (ChunkDecoder decode = FindDecoder(state_->decoders, parentType, chunk.id)) decode(ctx, chunk);
}

void FormDecoder::Leave(Chunk& container) {
    DecodeContext ctx{state_->source, state_->form, state_->findings, Any};
    LeaveContainer(ctx, container);
}

void FormDecoder::Finish(Chunk& form) {
    DecodeContext ctx{state_->source, state_->form, state_->findings, Any};
    FinishForm(ctx, form);
}

} // namespace marlith::structure
