#include "app/report_box.h"

#include <QPlainTextEdit>
#include <array>

#include "report/windows1252.h"

namespace marlith {

namespace {

constexpr char16_t LoneCarriageReturnPicture = u'\u240D';
constexpr char16_t LoneLineFeedPicture = u'\u240A';

} // namespace

QString ReportDisplayText(std::string_view report, bool withNewLine) {
    std::array<char16_t, 256> unicodeOf;
    for (std::size_t byte = 0; byte < unicodeOf.size(); ++byte) {
        // Windows-1252 lies wholly in the Basic Multilingual Plane.
        unicodeOf[byte] = static_cast<char16_t>(Windows1252ToUnicode(static_cast<std::uint8_t>(byte)));
    }
    unicodeOf['\r'] = LoneCarriageReturnPicture;
    unicodeOf['\n'] = LoneLineFeedPicture;

    QString text(static_cast<qsizetype>(report.size()) + (withNewLine ? 1 : 0), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype length = 0;
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
            out[length++] = u'\n';
            ++i;
        } else {
            out[length++] = unicodeOf[static_cast<std::uint8_t>(report[i])];
        }
    }
    if (withNewLine) out[length++] = u'\n';
    text.truncate(length);
    return text;
}

void ShowInReportBox(QPlainTextEdit& box, std::string_view report, bool withNewLine) {
    box.setPlainText(ReportDisplayText(report, withNewLine));
}

} // namespace marlith
