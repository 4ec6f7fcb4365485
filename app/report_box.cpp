#include "app/report_box.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstdint>

#include "report/display_text.h"
#include "report/report_text.h"

namespace marlith {

namespace {

// A text document spends microseconds on every paragraph, so a report of 200,000
// lines would take seconds to show as one paragraph per line. Lines are grouped into
// paragraphs joined by line separators, which show as line breaks and read back as
// "\n".
constexpr qint64 LinesPerParagraph = 128;

// Lines taken between two repaints go to the document once this many characters
// wait: a fast walk would otherwise hold a second copy of much of the report.
constexpr qsizetype MaxPendingCharacters = qsizetype{1} << 20;

constexpr int MinZoomSteps = -4;
constexpr int MaxZoomSteps = 40;

// DisplayChar gives characters of the Basic Multilingual Plane only: Windows-1252,
// the control pictures and U+FFFD.
const std::array<char16_t, 256>& DisplayTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> unicodeOf{};
        for (std::size_t byte = 0; byte < unicodeOf.size(); ++byte) {
            unicodeOf[byte] = static_cast<char16_t>(DisplayChar(static_cast<std::uint8_t>(byte)));
        }
        return unicodeOf;
    }();
    return table;
}

void AppendDisplayed(QString& text, std::string_view bytes) {
    const std::array<char16_t, 256>& unicodeOf = DisplayTable();
    const qsizetype at = text.size();
    text.resize(at + static_cast<qsizetype>(bytes.size()));
    QChar* out = text.data() + at;
    for (char byte : bytes) *out++ = QChar(unicodeOf[static_cast<std::uint8_t>(byte)]);
}

} // namespace

QString DisplayLine(std::string_view line) {
    QString text;
    AppendDisplayed(text, line);
    return text;
}

ReportBox::ReportBox(QWidget* parent) : QPlainTextEdit(parent) {
    reportDocument_ = NewDocument();
    setDocument(reportDocument_);
}

QTextDocument* ReportBox::NewDocument() {
    auto* document = new QTextDocument(&documents_);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(font());
    return document;
}

void ReportBox::Clear() {
    pending_.clear();
    lineBreaks_ = 0;
    setPlainText(QString());
}

void ReportBox::AddLine(std::string_view line) {
    const bool ended = line.ends_with(LineEnd::Text);
    if (ended) line.remove_suffix(LineEnd::Text.size());
    AppendDisplayed(pending_, line);
    if (ended) AddLineBreak();
    if (pending_.size() >= MaxPendingCharacters) AddToDocument();
}

void ReportBox::AddLineBreak() {
    ++lineBreaks_;
    pending_ += lineBreaks_ % LinesPerParagraph == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
}

void ReportBox::AddToDocument() {
    if (pending_.isEmpty()) return;
    QTextDocument& document = *this->document();
    const int firstChanged = document.blockCount() - 1;
    {
        // Told of a new size, the box lays out its last paragraph to set the scroll
        // bar; once per repaint is enough.
        const QSignalBlocker untilShown(document.documentLayout());
        // The report is no edit of the user's to undo; recording it would keep a copy.
        document.setUndoRedoEnabled(false);
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        end.insertText(pending_);
        document.setUndoRedoEnabled(true);
    }
    pending_.resize(0);

    // Lines are never wrapped, so each paragraph's line count is known now; telling
    // the document at once, rather than as each paragraph is first painted, makes the
    // scroll bar span the whole report from the start.
    const QTextBlock last = document.lastBlock();
    for (QTextBlock paragraph = document.findBlockByNumber(firstChanged); paragraph.isValid();
         paragraph = paragraph.next()) {
        const qint64 lines = paragraph == last ? lineBreaks_ % LinesPerParagraph + 1 : LinesPerParagraph;
        paragraph.setLineCount(static_cast<int>(lines));
    }
}

void ReportBox::ShowAdded() {
    AddToDocument();
    QAbstractTextDocumentLayout& layout = *document()->documentLayout();
    emit layout.documentSizeChanged(layout.documentSize());
    emit layout.update();
}

void ReportBox::ShowReport(std::string_view report) {
    Clear();
    while (!report.empty()) {
        const std::size_t end = report.find(LineEnd::Text);
        const std::size_t length = end == std::string_view::npos ? report.size() : end + LineEnd::Text.size();
        AddLine(report.substr(0, length));
        report.remove_prefix(length);
    }
    ShowAdded();
}

void ReportBox::ZoomIn() { Zoom(zoomSteps_ + 1); }
void ReportBox::ZoomOut() { Zoom(zoomSteps_ - 1); }
void ReportBox::ZoomReset() { Zoom(0); }

void ReportBox::Zoom(int steps) {
    zoomSteps_ = std::clamp(steps, MinZoomSteps, MaxZoomSteps);
    QFont zoomed = parentWidget() ? parentWidget()->font() : font();
    zoomed.setPointSizeF(zoomed.pointSizeF() + zoomSteps_);
    setFont(zoomed);
}

void ReportBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addActions(actions());
    menu->popup(event->globalPos());
}

void ReportBox::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta > 0) ZoomIn();
    if (delta < 0) ZoomOut();
    event->accept();
}

} // namespace marlith
