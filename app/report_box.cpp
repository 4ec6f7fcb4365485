#include "app/report_box.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <array>

#include "report/windows1252.h"

namespace marlith {

namespace {

constexpr char16_t LoneCarriageReturnPicture = u'\u240D';
constexpr char16_t LoneLineFeedPicture = u'\u240A';

// A text document spends microseconds on every paragraph, so a report of 200,000
// lines would take seconds to show as one paragraph per line. Lines are grouped into
// paragraphs joined by line separators, which show as line breaks and read back as
// "\n".
constexpr int LinesPerParagraph = 128;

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
    QString text = ReportDisplayText(report, withNewLine);
    int lineBreaks = 0;
    for (QChar& c : text) {
        if (c == u'\n' && ++lineBreaks % LinesPerParagraph != 0) c = QChar::LineSeparator;
    }
    box.setPlainText(text);

    // Lines are never wrapped, so each paragraph's line count is known now; telling
    // the document at once, rather than as each paragraph is first painted, makes the
    // scroll bar span the whole report from the start.
    QTextDocument& document = *box.document();
    for (QTextBlock paragraph = document.firstBlock(); paragraph.isValid(); paragraph = paragraph.next()) {
        bool last = paragraph == document.lastBlock();
        paragraph.setLineCount(last ? lineBreaks % LinesPerParagraph + 1 : LinesPerParagraph);
    }
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    emit layout.documentSizeChanged(layout.documentSize());
}

} // namespace marlith
