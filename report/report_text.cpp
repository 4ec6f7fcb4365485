#include "report/report_text.h"

#include <cmath>

namespace marlith {

namespace {

void HandOut(Report& report, std::string_view line) {
    if (report.sink) (*report.sink)(line);
    if (report.keepText) {
        report.lineStart = report.ReportText.size();
    } else {
        report.ReportText.clear();
        report.lineStart = 0;
    }
}

} // namespace

void AppendPiece(Report& report, LineEnd) {
    AppendPiece(report, LineEnd::Text);
    HandOut(report, std::string_view(report.ReportText).substr(report.lineStart));
}

void FlushPartialLine(Report& report) {
    if (LineBegun(report)) HandOut(report, std::string_view(report.ReportText).substr(report.lineStart));
}

std::string IdText(std::int32_t id) {
    std::string text = "#";
    // Large values are taken to be four characters, stored lowest byte first.
    if (id > 100000000) {
        auto value = static_cast<std::uint32_t>(id);
        for (int i = 0; i < 4; ++i) {
            auto byte = static_cast<unsigned char>(value >> (8 * i));
            text += byte < 31 ? ' ' : static_cast<char>(byte);
        }
    } else {
        text += std::to_string(id);
    }
    return text;
}

std::string FormatDecimals(double value, int decimals) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (std::isnan(value)) return "nan";

    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;

    // Split the magnitude into its whole part and exact fraction, then scale the
    // fraction keeping the rounding error of the product (fma gives it exactly), so
    // that a tie is recognised on the exact value of the double, never on a product
    // that rounding happened to land on .5.
    double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    double fraction = magnitude - whole;
    double product = fraction * scale;
    double productError = std::fma(fraction, scale, -product);
    double digits = std::floor(product);
    double rest = product - digits;
    if (rest > 0.5 || (rest == 0.5 && productError >= 0)) digits += 1;
    if (digits >= scale) {
        digits -= scale;
        whole += 1;
    }

    char wholeText[320];
    auto wholeEnd = std::to_chars(wholeText, wholeText + sizeof wholeText, whole,
                                  std::chars_format::fixed, 0).ptr;
    std::string decimalsText = std::to_string(static_cast<long long>(digits));

    std::string text;
    if (value < 0 && (whole > 0 || digits > 0)) text += '-';
    text.append(wholeText, wholeEnd);
    if (decimals > 0) {
        text += '.';
        text.append(static_cast<std::size_t>(decimals) - decimalsText.size(), '0');
        text += decimalsText;
    }
    return text;
}

} // namespace marlith
