// "cart": the broadcast cart chunk of AES46 (CartChunk), its text fields and post timers.
#include <algorithm>

#include "core/layouts/wave.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/text_encoding.h"

namespace marlith::structure {

namespace {

using layouts::wave::CartFixedSize;
using layouts::wave::CartPostTimerCount;
using layouts::wave::CartReservedSize;
using layouts::wave::CartTextSize;
using layouts::wave::CartUrlSize;

} // namespace

// When ReportTooShort returns true, nothing is added. Otherwise every field is read in file order,
// so reordering any line here shifts all the fields after it.
void DecodeCart(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (ReportTooShort(ctx, chunk, CartFixedSize, "cart-too-short", "its fixed fields")) return;
    fields.Add(FixedTextField(body, "Version", 4));
    // These seven texts are each CartTextSize bytes and lie one after another, so this list's
    // order must match the layout.
    for (FieldName name : {FieldName("Title"), FieldName("Artist"), FieldName("CutID"), FieldName("ClientID"),
                           FieldName("Category"), FieldName("Classification"), FieldName("OutCue")}) {
        fields.Add(FixedTextField(body, name, CartTextSize));
    }
    // Dates are 10 bytes wide and times are 8.
    fields.Add(FixedTextField(body, "StartDate", 10));
    fields.Add(FixedTextField(body, "StartTime", 8));
    fields.Add(FixedTextField(body, "EndDate", 10));
    fields.Add(FixedTextField(body, "EndTime", 8));
    for (FieldName name : {FieldName("ProducerAppID"), FieldName("ProducerAppVersion"), FieldName("UserDef")}) {
        fields.Add(FixedTextField(body, name, CartTextSize));
    }
    // LevelReference is read as a signed 32-bit value, not an unsigned one.
    fields.Add(Signed("LevelReference", body.I32()));
    // Every one of the CartPostTimerCount slots is read, each as a 4-byte usage and then a 32-bit
    // value, so the cursor ends past all of them.
    Value::List timers;
    for (std::size_t i = 0; i < CartPostTimerCount; ++i) {
        std::string usage = Utf8Text(body.FixedText(4));
        std::uint32_t value = body.U32();
        // Unused timers are all zero.
        if (usage.empty() && value == 0) continue;
        // A timer is kept when its usage text is not empty or its value is not zero. Skipped slots
        // leave no gap, so a record's place in the list need not be its slot number.
        timers.push_back(Value{FieldList(Text("dwUsage", std::move(usage)), Unsigned("dwValue", value))});
    }
    fields.Add(Items("PostTimer", std::move(timers)));
    // The reserved bytes are skipped so that the URL is read at its place in the layout.
    body.Skip(CartReservedSize);
    fields.Add(FixedTextField(body, "URL", CartUrlSize));
    // TagText is the rest of the body, capped at MaxTextBytes.
    fields.Add(FixedTextField(body, "TagText", std::min(body.Remaining(), MaxTextBytes)));
}

} // namespace marlith::structure
