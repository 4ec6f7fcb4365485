#include "report/decoders/wave/wave_chunks.h"

#include <algorithm>
#include <string_view>

#include "core/layouts/wave.h"
#include "report/preview.h"

namespace marlith {

namespace {

using layouts::wave::LabelFixedSize;
using layouts::wave::LabeledTextCountryOffset;
using layouts::wave::LabeledTextFixedSize;

// Country, language, dialect and code page of a labeled text: read past, not shown.
constexpr std::int64_t LanguageFieldsWidth = LabeledTextFixedSize - LabeledTextCountryOffset;

// The four purpose characters without their leading spaces; other characters,
// trailing spaces included, stay as read.
std::string_view PurposeText(const FourCC& purpose) {
    std::string_view text = purpose.Chars();
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

} // namespace

void ShowLabel(WalkContext& ctx, std::int32_t size) {
    std::int32_t cuePointId = ctx.file.ReadInt32();
    Indent(ctx.report);
    Append(ctx.report, IdText(cuePointId), ": ");
    PreviewBytes(ctx, BytesAfterHeader(size, LabelFixedSize));
}

void ShowLabeledText(WalkContext& ctx, std::int32_t size) {
    RiffFile& file = ctx.file;
    std::int32_t cuePointId = file.ReadInt32();
    std::int32_t sampleLength = file.ReadInt32();
    FourCC purpose = file.ReadId();
    file.Skip(LanguageFieldsWidth);

    Report& report = ctx.report;
    Indent(report);
    Append(report, IdText(cuePointId), ": ", sampleLength, " samples as ", PurposeText(purpose),
           " ");
    if (size > static_cast<std::int64_t>(LabeledTextFixedSize)) {
        PreviewBytes(ctx, BytesAfterHeader(size, LabeledTextFixedSize));
    } else {
        Append(report, NewLine);
    }
}

} // namespace marlith
