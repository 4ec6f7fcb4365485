// The texts of LIST 'INFO' (INAM, IART, ICMT...) and "CSET", which names their code page.
#include <algorithm>

#include "core/layouts/riff.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/damaged_id.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/text_encoding.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

[[gnu::cold]] [[gnu::noinline]] void CheckInfoId(DecodeContext& ctx, const Chunk& chunk) {
    if (std::optional<FourCC> meant = InfoIdOneByteOff(chunk.id)) {
        ctx.Report(chunk, Severity::Warning, "info-id-damaged",
                   "'" + ChunkIdText(chunk.id) + "' is one byte off the INFO text '" + ChunkIdText(*meant) +
                       "': readers that go by the ID do not find the text");
    }
}

// Apart from DecodeInfoText, whose checks of a million texts then cost no more than a
// call: this part keeps the room its reader and text take.
[[gnu::noinline]] void DecodeTextFields(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::span<const std::uint8_t> bytes = body.FixedText(std::min(body.Remaining(), MaxTextBytes));
    if (std::optional<std::string_view> text = TextAsItStands(bytes, ctx.form.codePage)) {
        fields.Text("text", *text);
        fields.Text("encoding", Utf8Encoding);
        return;
    }
    DecodedText text = DecodeText(bytes, ctx.form.codePage);
    fields.Text("text", std::move(text.text));
    fields.Text("encoding", std::move(text.encoding));
}

} // namespace

void DecodeInfoText(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    if (!InfoShaped(chunk.id)) [[unlikely]] CheckInfoId(ctx, chunk);
    if (ctx.fieldsWanted) DecodeTextFields(ctx, chunk, fields); // else the texts are checked for nothing
}

void DecodeCharacterSet(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (ReportTooShort(ctx, chunk, layouts::riff::CharacterSetSize, "cset-too-short", "its fields")) {
        return;
    }
    // Read in file order: the arguments of a call are evaluated in any order.
    std::uint16_t codePage = body.U16();
    std::uint16_t country = body.U16();
    std::uint16_t language = body.U16();
    std::uint16_t dialect = body.U16();
    fields.Unsigned("wCodePage", codePage);
    fields.Unsigned("wCountryCode", country);
    fields.Unsigned("wLanguage", language);
    fields.Unsigned("wDialect", dialect);
    ctx.form.codePage = codePage;
}

} // namespace marlith::structure
