/*
 * Draws the file as rows of 16 bytes in a scroll area, reading from the ByteSource only the rows
 * in sight on each paint. firstRow_ is the true position. The vertical bar counts steps of
 * RowsPerStep rows, and UpdateScrollBar, GoTo and scrollContentsBy keep the two in agreement.
 * SetSource resets position and colours. SetChunk replaces the coloured parts and clears the
 * highlight, so a highlight must be set after it. Clicks are turned into offsets by OffsetAt and
 * passed to the byte-clicked handler.
 */
#include "app/inspector/hex_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <array>
#include <limits>

namespace marlith::inspector {

namespace {

// Columns of text: the offset (as many hex digits as the file's last offset needs, at
// least 8), a gap, the hex bytes (three columns each, one more after the eighth), a
// gap, the characters.
constexpr int MinOffsetDigits = 8;
// 16 × 3 + 1 = 49 columns.
constexpr int HexColumns = HexView::BytesPerRow * 3 + 1;

const QColor HeaderColour(200, 220, 255);
const QColor BodyColour(225, 245, 225);
const QColor PadColour(255, 225, 190);
const QColor HighlightColour(255, 235, 110);

} // namespace

HexView::HexView(QWidget* parent) : QAbstractScrollArea(parent) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    viewport()->setFont(font);
    QFontMetrics metrics(font);
    charWidth_ = metrics.horizontalAdvance(u'0');
    lineHeight_ = metrics.height();
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// With 8 offset digits, hex starts at column 10, characters at 10 + 49 + 1 = 60, and the row is 76
// columns. Byte 8 is at 10 + 24 + 1 = 35.
int HexView::HexStart() const { return offsetDigits_ + 2; }
int HexView::CharStart() const { return HexStart() + HexColumns + 1; }
int HexView::TotalColumns() const { return CharStart() + BytesPerRow; }
int HexView::HexColumnOf(int byte) const { return HexStart() + byte * 3 + (byte >= 8 ? 1 : 0); }

void HexView::SetSource(structure::ByteSource* source) {
    source_ = source;
    offsetDigits_ = MinOffsetDigits;
    if (source_ && source_->Length() > 0) {
        // The last offset sets the width. A length of 0x100000000 ends at FFFFFFFF, which needs 8
        // digits, while a length of 0x100000001 needs 9.
        offsetDigits_ = std::max<int>(MinOffsetDigits, QString::number(source_->Length() - 1, 16).size());
    }
    firstRow_ = 0;
    // The old chunk's parts and highlight do not apply to a new file.
    header_ = body_ = pad_ = highlight_ = std::nullopt;
    UpdateScrollBar();
    viewport()->update();
}

void HexView::SetChunk(std::optional<ByteRange> header, std::optional<ByteRange> body, std::optional<ByteRange> pad) {
    header_ = header;
    body_ = body;
    pad_ = pad;
    highlight_ = std::nullopt;
    viewport()->update();
}

void HexView::SetHighlight(std::optional<ByteRange> bytes) {
    highlight_ = bytes;
    viewport()->update();
}

std::uint64_t HexView::Rows() const {
    if (!source_) return 0;
    // Rounds up, so 17 bytes take 2 rows and an empty file takes none.
    return (source_->Length() + BytesPerRow - 1) / BytesPerRow;
}

// At least one row even in a viewport shorter than a line.
int HexView::VisibleRows() const { return std::max(1, viewport()->height() / lineHeight_); }

std::uint64_t HexView::RowsPerStep() const {
    // MaxSteps is 1073741823. Below that many rows a step is 1 row, and at exactly that many rows
    // it becomes 2.
    constexpr std::uint64_t MaxSteps = std::numeric_limits<int>::max() / 2;
    return Rows() / MaxSteps + 1;
}

void HexView::UpdateScrollBar() {
    std::uint64_t rows = Rows();
    std::uint64_t visible = static_cast<std::uint64_t>(VisibleRows());
    std::uint64_t lastFirst = rows > visible ? rows - visible : 0;
    QScrollBar* bar = verticalScrollBar();
    QSignalBlocker block(bar);
    // The range is the last possible first row in steps, rounded up. The bar's signals are
    // blocked, so setting its value does not reach scrollContentsBy and overwrite firstRow_.
    bar->setRange(0, static_cast<int>((lastFirst + RowsPerStep() - 1) / RowsPerStep()));
    bar->setPageStep(std::max(1, static_cast<int>(visible / RowsPerStep())));
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(firstRow_ / RowsPerStep()));
    QScrollBar* across = horizontalScrollBar();
    // Scrolling across is in pixels, and is 0 when the whole row fits.
    across->setRange(0, std::max(0, TotalColumns() * charWidth_ - viewport()->width()));
    across->setPageStep(viewport()->width());
}

void HexView::GoTo(std::uint64_t offset) {
    std::uint64_t rows = Rows();
    std::uint64_t visible = static_cast<std::uint64_t>(VisibleRows());
    std::uint64_t row = offset / BytesPerRow;
    // A few rows of what comes before, for context.
    row = row > 2 ? row - 2 : 0;
    std::uint64_t lastFirst = rows > visible ? rows - visible : 0;
    firstRow_ = std::min(row, lastFirst);
    UpdateScrollBar();
    viewport()->update();
}

std::uint64_t HexView::FirstVisibleOffset() const { return firstRow_ * BytesPerRow; }

// Ignores the pixel deltas and works from the bar's value. With a step of 2 and firstRow_ 5, a
// value of 2 keeps row 5, while a value of 3 moves to row 6. Across scrolling needs only the
// repaint, since paintEvent reads that bar itself.
void HexView::scrollContentsBy(int, int) {
    std::uint64_t step = RowsPerStep();
    std::uint64_t value = static_cast<std::uint64_t>(verticalScrollBar()->value());
    // Within a step of rows the view keeps its row, so that arrows move by one row.
    if (firstRow_ / step != value) firstRow_ = value * step;
    viewport()->update();
}

// A resize changes both the visible rows and the width, so both ranges change.
void HexView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

// The highlight wins over header, header over body, and body over pad. An invalid colour means no
// fill.
QColor HexView::Background(std::uint64_t offset) const {
    if (highlight_ && highlight_->Holds(offset)) return HighlightColour;
    if (header_ && header_->Holds(offset)) return HeaderColour;
    if (body_ && body_->Holds(offset)) return BodyColour;
    if (pad_ && pad_->Holds(offset)) return PadColour;
    return {};
}

void HexView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    if (!source_) return;
    painter.translate(-horizontalScrollBar()->value(), 0);
    // One more row than fits is read, so a partly visible last row is drawn. Painting stops at the
    // bytes actually read, which can be short at the file's end.
    const int rows = VisibleRows() + 1;
    std::uint64_t first = firstRow_ * BytesPerRow;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rows) * BytesPerRow);
    std::size_t got = source_->ReadAt(first, bytes);
    const int ascent = painter.fontMetrics().ascent();
    const QColor text = palette().text().color();
    const QColor faint = palette().placeholderText().color();
    for (int r = 0; r < rows; ++r) {
        std::size_t rowStart = static_cast<std::size_t>(r) * BytesPerRow;
        if (rowStart >= got) break;
        int y = r * lineHeight_;
        std::uint64_t offset = first + rowStart;
        painter.setPen(faint);
        painter.drawText(0, y + ascent, QString("%1").arg(offset, offsetDigits_, 16, QChar('0')).toUpper());
        for (int b = 0; b < BytesPerRow && rowStart + static_cast<std::size_t>(b) < got; ++b) {
            std::uint64_t at = offset + static_cast<std::uint64_t>(b);
            std::uint8_t byte = bytes[rowStart + static_cast<std::size_t>(b)];
            QColor background = Background(at);
            int hexX = HexColumnOf(b) * charWidth_;
            int charX = (CharStart() + b) * charWidth_;
            if (background.isValid()) {
                // The gap after a byte is coloured too when the next byte is in the same part.
                bool joined = b + 1 < BytesPerRow && Background(at + 1) == background;
                // When bytes 7 and 8 share a colour, the fill spans HexColumnOf(8) −
                // HexColumnOf(7) = 4 columns, covering the double gap. The last byte of a row is
                // never joined.
                int width = (joined ? (HexColumnOf(b + 1) - HexColumnOf(b)) : 2) * charWidth_;
                painter.fillRect(hexX, y, width, lineHeight_, background);
                painter.fillRect(charX, y, charWidth_, lineHeight_, background);
            }
            painter.setPen(text);
            painter.drawText(hexX, y + ascent, QString("%1").arg(byte, 2, 16, QChar('0')).toUpper());
            // Only ASCII 0x20 to 0x7E is shown as itself. Every other byte is a faint dot.
            bool printable = byte >= 0x20 && byte < 0x7F;
            painter.setPen(printable ? text : faint);
            painter.drawText(charX, y + ascent, printable ? QString(QChar(byte)) : QStringLiteral("."));
        }
    }
}

std::optional<std::uint64_t> HexView::OffsetAt(QPoint point) const {
    if (!source_ || point.y() < 0) return std::nullopt;
    // The column counts from the text's left edge, not the viewport's. A point on the gap between
    // hex pairs matches no byte.
    int column = (point.x() + horizontalScrollBar()->value()) / charWidth_;
    int byte = -1;
    if (column >= CharStart() && column < CharStart() + BytesPerRow) {
        byte = column - CharStart();
    } else {
        for (int b = 0; b < BytesPerRow; ++b) {
            if (column >= HexColumnOf(b) && column < HexColumnOf(b) + 2) byte = b;
        }
    }
    if (byte < 0) return std::nullopt;
    std::uint64_t offset = (firstRow_ + static_cast<std::uint64_t>(point.y() / lineHeight_)) * BytesPerRow +
                           static_cast<std::uint64_t>(byte);
    // A point past the last byte of the file gives no offset.
    if (offset >= source_->Length()) return std::nullopt;
    return offset;
}

void HexView::mousePressEvent(QMouseEvent* event) {
    std::optional<std::uint64_t> offset = OffsetAt(event->position().toPoint());
    if (offset && byteClicked_) byteClicked_(*offset);
}

void HexView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home: GoTo(0); return;
    // The offset past the last row is clamped by GoTo to the last full page. The other keys move
    // the bar, whose steps can each be several rows.
    case Qt::Key_End: GoTo(Rows() * BytesPerRow); return;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace marlith::inspector
