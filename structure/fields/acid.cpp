// "acid": the loop and tempo data that ACID-style loop editors keep in a WAVE form.
#include <array>

#include "core/layouts/wave.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"

namespace marlith::structure {

namespace {

using layouts::wave::AcidSize;

// Pairs one bit of dwFlags with the name that is listed for it.
struct FlagName {
    std::uint32_t bit;
    const char* name;
};
// The order here is the order in which the names appear in the dwFlags list.
constexpr std::array AcidFlags = {
    FlagName{0x01, "one-shot"}, FlagName{0x02, "root-note-set"}, FlagName{0x04, "stretch"},
    FlagName{0x08, "disk-based"}, FlagName{0x10, "high-octave"},
};

// Each set bit found in the table adds its name, and any other bit adds nothing. For example,
// flags 0x21 give only "one-shot".
Value::List FlagNames(std::uint32_t flags) {
    Value::List names;
    for (const FlagName& flag : AcidFlags) {
        if (flags & flag.bit) names.push_back(Value{std::string(flag.name)});
    }
    return names;
}

} // namespace

// When ReportTooShort returns true, no field is added. Otherwise the fixed layout is read in file
// order.
void DecodeAcid(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (ReportTooShort(ctx, chunk, AcidSize, "acid-too-short", "its fields")) return;
    std::uint32_t flags = body.U32();
    std::uint16_t rootNote = body.U16();
    body.Skip(6); // two reserved fields
    std::uint32_t beats = body.U32();
    std::uint16_t denominator = body.U16();
    std::uint16_t numerator = body.U16();
    // The tempo is the bits of a little-endian float, read through U32.
    float tempo = body.F32();
    // dwFlags is a list of names, so it is added as a Field, not through Unsigned.
    fields.Add(Items("dwFlags", FlagNames(flags)));
    fields.Unsigned("wRootNote", rootNote);
    fields.Unsigned("dwBeats", beats);
    fields.Unsigned("wMeterDenominator", denominator);
    fields.Unsigned("wMeterNumerator", numerator);
    fields.Add(Real("fTempo", tempo));
}

} // namespace marlith::structure
