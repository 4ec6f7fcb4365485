// The texts of LIST 'INFO' (INAM, IART, ICMT...) and "CSET", which names their code page.
#include <algorithm>

#include "core/layouts/riff.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/text_encoding.h"

namespace marlith::structure {

void DecodeInfoText(DecodeContext& ctx, Chunk& chunk) {
    if (!ctx.fieldsWanted) return; // the texts are checked for nothing
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    DecodedText text = DecodeText(body.FixedText(std::min(body.Remaining(), MaxTextBytes)), ctx.form.codePage);
    chunk.fields.push_back(Text("text", std::move(text.text)));
    chunk.fields.push_back(Text("encoding", std::move(text.encoding)));
}

void DecodeCharacterSet(DecodeContext& ctx, Chunk& chunk) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (ReportTooShort(ctx, chunk, layouts::riff::CharacterSetSize, "cset-too-short", "its fields")) {
        return;
    }
    // Read in file order: the arguments of a call are evaluated in any order.
    std::uint16_t codePage = body.U16();
    std::uint16_t country = body.U16();
    std::uint16_t language = body.U16();
    std::uint16_t dialect = body.U16();
    chunk.fields = {Unsigned("wCodePage", codePage), Unsigned("wCountryCode", country), Unsigned("wLanguage", language),
                    Unsigned("wDialect", dialect)};
    ctx.form.codePage = codePage;
}

} // namespace marlith::structure
