// "bext": the broadcast audio extension of EBU Tech 3285, versions 0 to 2.
#include <algorithm>

#include "core/layouts/wave.h"
#include "core/text/hex.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/number_text.h"
#include "structure/fields/text_encoding.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::wave::BroadcastFixedSize;
using layouts::wave::BroadcastReservedSize;
using layouts::wave::LoudnessSize;
using layouts::wave::UmidSize;

// From this version on, the five loudness fields are read. A higher version gets a warning and is
// read with this version's layout.
constexpr std::uint16_t LoudnessVersion = 2;

// The value is stored as a signed 16-bit count of hundredths. For example, -2300 becomes -23.0.
Field Loudness(BodyReader& body, FieldName name) {
    return Real(name, body.I16() / 100.0);
}

} // namespace

// The fields are read strictly in file order, because each read moves the shared cursor. The fixed
// texts are 256, 32, 32, 10 and 8 bytes wide.
void DecodeBroadcast(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (ReportTooShort(ctx, chunk, BroadcastFixedSize, "bext-too-short", "its fixed fields")) return;
    fields.Add(FixedTextField(body, "Description", 256));
    fields.Add(FixedTextField(body, "Originator", 32));
    fields.Add(FixedTextField(body, "OriginatorReference", 32));
    fields.Add(FixedTextField(body, "OriginationDate", 10));
    fields.Add(FixedTextField(body, "OriginationTime", 8));
    // TimeReference is two 32-bit words, low word first. For example, low 0x10 and high 1 give
    // 0x100000010, which is 4294967312.
    std::uint64_t low = body.U32();
    std::uint64_t timeReference = low | std::uint64_t{body.U32()} << 32;
    fields.Unsigned("TimeReference", timeReference);
    // A clock time is added only when the form's sample rate is known and is not zero.
    if (std::optional<std::uint32_t> rate = SampleRateOfForm(ctx, chunk); rate && *rate != 0) {
        fields.Text("TimeReferenceTime", TimeOfFrames(timeReference, *rate));
    }
    std::uint16_t version = body.U16();
    fields.Unsigned("Version", version);
    if (version > LoudnessVersion && chunk.size >= BroadcastFixedSize) {
        ctx.Report(chunk, Severity::Warning, "bext-version-unknown",
                   "bext Version is " + GroupedNumber(version) + "; EBU Tech 3285 defines versions 0, 1 and 2 (the "
                   "fields are read as version 2's)");
    }
    // The UMID is shown only when some byte is not zero, so an all-zero UMID adds no field.
    std::vector<std::uint8_t> umid = body.Bytes(UmidSize);
    if (std::any_of(umid.begin(), umid.end(), [](std::uint8_t b) { return b != 0; })) {
        fields.Text("UMID", LowerHexText(umid));
    }
    // Versions 0 and 1 skip the loudness bytes, so that the reserved bytes and CodingHistory are
    // found at the same offset as in version 2.
    if (version >= LoudnessVersion) {
        fields.Add(Loudness(body, "LoudnessValue"));
        fields.Add(Loudness(body, "LoudnessRange"));
        fields.Add(Loudness(body, "MaxTruePeakLevel"));
        fields.Add(Loudness(body, "MaxMomentaryLoudness"));
        fields.Add(Loudness(body, "MaxShortTermLoudness"));
    } else {
        body.Skip(LoudnessSize);
    }
    body.Skip(BroadcastReservedSize);
    // CodingHistory is the rest of the body, capped at MaxTextBytes and cut at its first NUL.
    fields.Text("CodingHistory", Utf8Text(body.FixedText(std::min(body.Remaining(), MaxTextBytes))));
}

} // namespace marlith::structure
