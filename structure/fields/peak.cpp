// "PEAK": the peak envelope summary some editors write, one peak per channel.
#include <algorithm>

#include "core/layouts/wave.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::wave::PeakHeaderSize;
using layouts::wave::PeakPositionSize;

} // namespace

// A missing fmt does not stop decoding; the peaks are then read without a channel count to trim
// them to.
void DecodePeak(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    // The header holds dwVersion and dwTimeStamp; a shorter body is reported and nothing else is
    // decoded.
    if (ReportTooShort(ctx, chunk, PeakHeaderSize, "peak-too-short", "its header")) return;
    fields.Unsigned("dwVersion", body.U32());
    fields.Unsigned("dwTimeStamp", body.U32());
    // Only whole peak records are counted, so trailing bytes too few for a record are ignored.
    std::uint64_t present = body.Remaining() / PeakPositionSize;
    if (ctx.form.wave.format) {
        std::uint16_t channels = ctx.form.wave.format->channels;
        if (present < channels) {
            ctx.Report(chunk, Severity::Warning, "peak-channel-count-mismatch",
                       "PEAK holds " + GroupedNumber(present) + " peaks for " + GroupedNumber(channels) +
                           " channels");
        }
        // Fewer peaks than channels raises a warning, but extra peaks past the channel count are
        // dropped without a report.
        present = std::min<std::uint64_t>(present, channels);
    }
    Value::List peaks;
    for (std::uint64_t i = 0; i < present; ++i) {
        float value = body.F32();
        std::uint32_t position = body.U32();
        // Every peak is read so that the reader moves past it, but only the first MaxListedRecords
        // are listed; ReportUnlisted accounts for the rest.
        if (i < MaxListedRecords) peaks.push_back(Value{Fields{Real("value", value), Unsigned("position", position)}});
    }
    fields.Add(Items("peak", std::move(peaks)));
    ReportUnlisted(ctx, chunk, "peaks", present);
}

} // namespace marlith::structure
