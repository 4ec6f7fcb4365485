// "smpl" (sampler loops and tuning) and "inst" (key and velocity range) of a WAVE form.
#include <algorithm>
#include <cstdio>

#include "core/layouts/wave.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::wave::InstrumentSize;
using layouts::wave::SampleLoopSize;
using layouts::wave::SamplerFixedSize;

// dwSMPTEOffset: hours (signed), minutes, seconds and frames, one byte each from the top.
std::string SmpteText(std::uint32_t offset) {
    // The widest text, "-128:255:255:255", is 16 characters, so 24 bytes hold it with its
    // terminator.
    char text[24];
    // The top byte is cast to a signed byte, so 0xFF shows as hours -1. Example: 0x01020304 gives
    // "01:02:03:04".
    std::snprintf(text, sizeof text, "%02d:%02u:%02u:%02u", static_cast<std::int8_t>(offset >> 24),
                  (offset >> 16) & 0xFFu, (offset >> 8) & 0xFFu, offset & 0xFFu);
    return text;
}

} // namespace

void DecodeSampler(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    // The fixed fields are the nine 32-bit values read below; a shorter body is reported and
    // nothing is decoded.
    if (ReportTooShort(ctx, chunk, SamplerFixedSize, "smpl-too-short", "its fixed fields")) return;
    fields.Unsigned("dwManufacturer", body.U32());
    fields.Unsigned("dwProduct", body.U32());
    fields.Unsigned("dwSamplePeriod", body.U32());
    fields.Unsigned("dwMIDIUnityNote", body.U32());
    fields.Unsigned("dwMIDIPitchFraction", body.U32());
    fields.Unsigned("dwSMPTEFormat", body.U32());
    fields.Text("dwSMPTEOffset", SmpteText(body.U32()));
    std::uint32_t declared = body.U32();
    fields.Unsigned("cSampleLoops", declared);
    fields.Unsigned("cbSamplerData", body.U32());

    // Loops are read up to the smaller of cSampleLoops and the number of whole loop records left.
    // Example: cSampleLoops 3 with room for 2 gives an error and reads 2. Room for more than
    // declared reads only the declared count, with no report.
    std::uint64_t present = std::min<std::uint64_t>(declared, body.Remaining() / SampleLoopSize);
    if (present < declared) {
        ctx.Report(chunk, Severity::Error, "smpl-loop-count-mismatch",
                   "cSampleLoops is " + GroupedNumber(declared) + ", the chunk holds " +
                       GroupedNumber(body.Remaining() / SampleLoopSize) + " loops");
    }
    Value::List loops;
    // Each loop consumes six 32-bit fields, whether or not it is listed.
    for (std::uint64_t i = 0; i < present; ++i) {
        std::uint32_t id = body.U32();
        std::uint32_t type = body.U32();
        std::uint32_t start = body.U32();
        std::uint32_t end = body.U32();
        std::uint32_t fraction = body.U32();
        std::uint32_t playCount = body.U32();
        if (i < MaxListedRecords) {
            loops.push_back(Value{Fields{
                Unsigned("dwIdentifier", id),
                Unsigned("dwType", type),
                Unsigned("dwStart", start),
                Unsigned("dwEnd", end),
                Unsigned("dwFraction", fraction),
                Unsigned("dwPlayCount", playCount),
            }});
        }
        // Every loop read, listed or not, is kept in the form state with this chunk's offset, so
        // checks beyond this chunk see them all.
        ctx.form.wave.loops.push_back({id, start, end, chunk.offset});
    }
    fields.Add(Items("loops", std::move(loops)));
    ReportUnlisted(ctx, chunk, "loops", present);
}

void DecodeInstrument(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    // All seven fields are single bytes, read in order; a body too short for them is reported and
    // none is decoded.
    if (ReportTooShort(ctx, chunk, InstrumentSize, "inst-too-short", "its fields")) return;
    fields.Unsigned("bUnshiftedNote", body.U8());
    // Fine tune and gain are signed bytes, so a raw 0xFF shows as -1.
    fields.Add(Signed("chFineTune", static_cast<std::int8_t>(body.U8())));
    fields.Add(Signed("chGain", static_cast<std::int8_t>(body.U8())));
    fields.Unsigned("bLowNote", body.U8());
    fields.Unsigned("bHighNote", body.U8());
    fields.Unsigned("bLowVelocity", body.U8());
    fields.Unsigned("bHighVelocity", body.U8());
}

} // namespace marlith::structure
