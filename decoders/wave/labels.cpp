#include "decoders/wave/labels.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "report/preview.h"

namespace marlith {

namespace {

constexpr std::int64_t LabelHeaderSize = 4;
constexpr std::int64_t LabeledTextHeaderSize = 20;

// Country, language, dialect and code page of a labeled text: read past, not shown.
constexpr std::int64_t LanguageFieldsWidth = 8;

// A text length taken from a declared size. It is worked out in 64 bits, since a
// size near -2^31 would wrap in 32; any negative length previews nothing at all,
// so holding it at the lowest 32-bit value changes nothing.
std::int32_t TextLength(std::int32_t size, std::int64_t headerSize) {
    std::int64_t length = static_cast<std::int64_t>(size) - headerSize;
    return static_cast<std::int32_t>(
        std::max<std::int64_t>(length, std::numeric_limits<std::int32_t>::min()));
}

// The four purpose characters without their leading spaces; other characters,
// trailing spaces included, stay as read.
std::string_view PurposeText(const FourCC& purpose) {
    std::string_view text(purpose.data(), purpose.size());
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

} // namespace

void ShowLabel(WalkContext& ctx, std::int32_t size) {
    std::int32_t cuePointId = ReadInt32(ctx.file);
    Indent(ctx.report);
    Append(ctx.report, IdText(cuePointId), ": ");
    PreviewBytes(ctx, TextLength(size, LabelHeaderSize));
}

void ShowLabeledText(WalkContext& ctx, std::int32_t size) {
    RiffFile& file = ctx.file;
    std::int32_t cuePointId = ReadInt32(file);
    std::int32_t sampleLength = ReadInt32(file);
    FourCC purpose = ReadId(file);
    Skip(file, LanguageFieldsWidth);

    Report& report = ctx.report;
    Indent(report);
    Append(report, IdText(cuePointId), ": ", sampleLength, " samples as ", PurposeText(purpose),
           " ");
    if (size > LabeledTextHeaderSize) {
        PreviewBytes(ctx, TextLength(size, LabeledTextHeaderSize));
    } else {
        Append(report, NewLine);
    }
}

} // namespace marlith
