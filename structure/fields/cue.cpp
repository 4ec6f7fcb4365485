// "cue " points, and the labels, notes and labelled texts of LIST 'adtl' that name them.
#include <algorithm>

#include "core/layouts/wave.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"
#include "structure/fields/text_encoding.h"

namespace marlith::structure {

namespace {

using layouts::wave::CueHeaderSize;
using layouts::wave::CuePointSize;
using layouts::wave::LabeledTextFixedSize;

// The position of the cue point a label names, when the cue chunk came first.
void AddCuePosition(DecodeContext& ctx, FieldSink& fields, std::uint32_t cueId) {
    // Only points recorded by a cue chunk decoded earlier are found, so a label decoded before the
    // cue chunk gets no position field.
    if (const WaveFacts::CuePoint* point = ctx.form.wave.FindCue(cueId)) {
        fields.Unsigned("position", point->position);
    }
}

} // namespace

// dwCuePoints is read first. Then as many whole points as the body holds are read, listed and, for
// the form's first cue chunk, recorded.
void DecodeCue(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (ReportTooShort(ctx, chunk, CueHeaderSize, "cue-too-short", "dwCuePoints")) return;
    std::uint32_t declared = body.U32();
    fields.Unsigned("dwCuePoints", declared);
    // The declared count is capped at the number of whole points that fit. For example, with
    // 24-byte points (the six reads below), a declared 5 with 100 bytes left gives 4, since 100 /
    // 24 = 4, and an error is reported.
    std::uint64_t present = std::min<std::uint64_t>(declared, body.Remaining() / CuePointSize);
    if (present < declared) {
        ctx.Report(chunk, Severity::Error, "cue-count-mismatch",
                   "dwCuePoints is " + GroupedNumber(declared) + ", the chunk holds " +
                       GroupedNumber(body.Remaining() / CuePointSize) + " points");
    }
    WaveFacts& wave = ctx.form.wave;
    // Only the first cue chunk of the form fills cuePoints and cueIndex. A later cue chunk is
    // still listed but is not recorded.
    bool first = !wave.cueSeen;
    wave.cueSeen = true;
    Value::List points;
    for (std::uint64_t i = 0; i < present; ++i) {
        std::uint32_t id = body.U32();
        std::uint32_t position = body.U32();
        FourCC fccChunk = body.Id();
        std::uint32_t chunkStart = body.U32();
        std::uint32_t blockStart = body.U32();
        std::uint32_t sampleOffset = body.U32();
        // The listing stops at MaxListedRecords, but every present point is still read. This keeps
        // the cue table whole, and ReportUnlisted is given the full count.
        if (i < MaxListedRecords) {
            points.push_back(Value{Fields{
                Unsigned("dwName", id),
                Unsigned("dwPosition", position),
                Text("fccChunk", ChunkIdText(fccChunk)),
                Unsigned("dwChunkStart", chunkStart),
                Unsigned("dwBlockStart", blockStart),
                Unsigned("dwSampleOffset", sampleOffset),
            }});
        }
        // In uncompressed data the offset within `data` is the frame; elsewhere the
        // play-order position is all there is.
        std::uint64_t frame = fccChunk == FourCC("data") ? sampleOffset : position;
        if (first) {
            // The index is taken before push_back, so it is the position of the point about to be
            // appended.
            wave.cueIndex.emplace(id, wave.cuePoints.size());
            wave.cuePoints.push_back({id, frame, chunk.offset, position});
        }
    }
    fields.Add(Items("points", std::move(points)));
    ReportUnlisted(ctx, chunk, "cue points", present);
}

// There is no length check. A body too short for dwName reads it as zero, and the text is then
// empty.
void DecodeLabel(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::uint32_t cueId = body.U32();
    fields.Unsigned("dwName", cueId);
    AddCuePosition(ctx, fields, cueId);
    fields.Text("text", Utf8Text(body.FixedText(std::min(body.Remaining(), MaxTextBytes))));
    // A labl or note entry has no length, so it is recorded with sample length 0. The chunk's ID
    // tells which kind of entry it is.
    ctx.form.wave.labels.push_back({chunk.id, cueId, 0, chunk.offset});
}

void DecodeLabelText(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    // The fixed fields are 20 bytes: three 32-bit fields and four 16-bit ones.
    if (ReportTooShort(ctx, chunk, LabeledTextFixedSize, "ltxt-too-short", "its fixed fields")) return;
    std::uint32_t cueId = body.U32();
    std::uint32_t sampleLength = body.U32();
    FourCC purpose = body.Id();
    std::uint16_t country = body.U16();
    std::uint16_t language = body.U16();
    std::uint16_t dialect = body.U16();
    std::uint16_t codePage = body.U16();
    fields.Unsigned("dwName", cueId);
    AddCuePosition(ctx, fields, cueId);
    fields.Unsigned("dwSampleLength", sampleLength);
    fields.Text("dwPurpose", ChunkIdText(purpose));
    fields.Unsigned("wCountry", country);
    fields.Unsigned("wLanguage", language);
    fields.Unsigned("wDialect", dialect);
    fields.Unsigned("wCodePage", codePage);
    // Any text after the fixed fields is decoded with the chunk's own wCodePage, where labl and
    // note texts go through Utf8Text.
    if (body.Remaining() > 0) {
        DecodedText text = DecodeText(body.FixedText(std::min(body.Remaining(), MaxTextBytes)), codePage);
        fields.Text("text", std::move(text.text));
    }
    // Unlike a label, this entry carries the length that the chunk gives.
    ctx.form.wave.labels.push_back({chunk.id, cueId, sampleLength, chunk.offset});
}

} // namespace marlith::structure
