/*
 * Draws the whole file as a strip scaled to the widget's width. SetIndex and resizeEvent repaint
 * the chunk bands, gaps, trailing bytes and finding ticks into the cached image bands_, sized to
 * the width. paintEvent only copies that image and frames the selected chunk, so a change of
 * selection redraws no bands. A click turns its x into a file offset through OffsetAt and hands it
 * to the handler set by OnOffsetClicked.
 */
#include "app/inspector/map_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/inspector/chunk_tree_model.h"

namespace marlith::inspector {

namespace {

constexpr int StripHeight = 28;
constexpr int TickHeight = 6;

bool IsPadding(FourCC id) {
    return id == FourCC("JUNK") || id == FourCC("junk") || id == FourCC("PAD ") || id == FourCC("pad ") ||
           id == FourCC("FLLR") || id == FourCC("filr");
}

} // namespace

// Kinds are tested in order: a container first, then padding IDs, then audio. "data" is audio
// under any parent, but "smpl" and "sm24" are audio only under a parent of type "sdta". A chunk
// without a parent compares against an empty FourCC, so only "data" can be audio there; everything
// else is metadata.
BandKind KindOf(const ChunkIndex& index, std::uint32_t chunk) {
    const IndexedChunk& c = index.chunks[chunk];
    if (c.container) return BandKind::Container;
    if (IsPadding(c.id)) return BandKind::Padding;
    FourCC parent = c.parent == NoChunk ? FourCC{} : index.chunks[c.parent].type;
    bool audio = c.id == FourCC("data") || ((c.id == FourCC("smpl") || c.id == FourCC("sm24")) && parent == FourCC("sdta"));
    return audio ? BandKind::Audio : BandKind::Metadata;
}

QColor BandColour(BandKind kind) {
    switch (kind) {
    case BandKind::Container: return QColor(200, 200, 210);
    case BandKind::Audio: return QColor(90, 160, 90);
    case BandKind::Metadata: return QColor(80, 130, 210);
    case BandKind::Padding: return QColor(170, 170, 170);
    case BandKind::Gap: return QColor(235, 235, 235);
    case BandKind::Trailing: return QColor(120, 80, 60);
    }
    return {};
}

MapStrip::MapStrip(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(StripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize MapStrip::sizeHint() const { return {600, StripHeight}; }

void MapStrip::SetIndex(std::shared_ptr<const ChunkIndex> index) {
    index_ = std::move(index);
    selected_.reset();
    DrawBands();
    update();
}

void MapStrip::SetSelection(std::optional<std::uint32_t> chunk) {
    selected_ = chunk;
    update();
}

// The result is proportional to x. For example, with a width of 600 and a length of 1,200,000, x =
// 300 gives 600,000. x is clamped to the strip first, so a click past either edge gives the first
// or last pixel's offset; without an index or a width the result is 0.
std::uint64_t MapStrip::OffsetAt(int x) const {
    if (!index_ || width() <= 0) return 0;
    x = std::clamp(x, 0, width() - 1);
    return static_cast<std::uint64_t>(static_cast<double>(x) / width() * static_cast<double>(index_->length));
}

// This is the inverse of OffsetAt, with an empty file giving 0. The end offset maps to width(),
// one past the last pixel, which is why band widths are taken as right minus left.
int MapStrip::XOf(std::uint64_t offset) const {
    if (!index_ || index_->length == 0) return 0;
    return static_cast<int>(static_cast<double>(offset) / static_cast<double>(index_->length) * width());
}

void MapStrip::resizeEvent(QResizeEvent*) { DrawBands(); }

void MapStrip::DrawBands() {
    if (!index_ || width() <= 0) {
        bands_ = {};
        return;
    }
    bands_ = QImage(width(), StripHeight, QImage::Format_RGB32);
    bands_.fill(BandColour(BandKind::Gap));
    QPainter painter(&bands_);
    const int bandTop = TickHeight;
    const int bandHeight = StripHeight - TickHeight;
    // The form's children and theirs drawn over their containers, so that what no chunk
    // holds inside a list shows as the list. A chunk within a pixel already drawn is
    // left out, so a million chunks cost a pass, not a million fills.
    const double scale = static_cast<double>(width()) / static_cast<double>(std::max<std::uint64_t>(1, index_->length));
    // lastX is the last pixel the previous band covered. For example, with a width of 600 and a
    // length of 6,000,000 the scale is 0.0001. A 20-byte chunk at 1,000,050 then has left 100 and
    // right 101, and it is skipped when the previous band ended on pixel 100.
    int lastX = -1;
    // Chunk 0 is taken as the form; bytes past its end are painted in the trailing colour. With no
    // chunks, formEnd is 0, so a non-empty file shows as trailing throughout.
    std::uint64_t formEnd = index_->chunks.empty() ? 0 : index_->chunks[0].End();
    for (std::uint32_t i = 0; i < index_->chunks.size(); ++i) {
        const IndexedChunk& chunk = index_->chunks[i];
        int left = static_cast<int>(static_cast<double>(chunk.offset) * scale);
        int right = std::max(left + 1, static_cast<int>(static_cast<double>(chunk.End()) * scale));
        if (right - left <= 1 && left == lastX) continue;
        painter.fillRect(left, bandTop, right - left, bandHeight, BandColour(KindOf(*index_, i)));
        lastX = right - 1;
    }
    if (formEnd < index_->length) {
        int left = XOf(formEnd);
        painter.fillRect(left, bandTop, std::max(1, width() - left), bandHeight, BandColour(BandKind::Trailing));
    }
    int lastTick = -1;
    // Only a tick on the same x as the one just drawn is skipped, so unsorted findings may repaint
    // a pixel. Severity picks the mark colour.
    for (const structure::Finding& finding : index_->findings) {
        int x = XOf(finding.offset);
        if (x == lastTick) continue;
        std::uint8_t mark = finding.severity == structure::Severity::Error     ? MarkError
                            : finding.severity == structure::Severity::Warning ? MarkWarning
                                                                               : MarkNote;
        painter.fillRect(x, 0, 2, TickHeight, MarkColour(mark));
        lastTick = x;
    }
}

void MapStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (bands_.isNull()) return;
    painter.drawImage(0, 0, bands_);
    // The frame is at least 3 pixels wide so that a tiny chunk stays visible. It is inset by one
    // pixel so that the 2-pixel pen stays within the band area.
    if (selected_ && index_ && *selected_ < index_->chunks.size()) {
        const IndexedChunk& chunk = index_->chunks[*selected_];
        int left = XOf(chunk.offset);
        int right = std::max(left + 3, XOf(chunk.End()));
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(left, TickHeight, right - left, StripHeight - TickHeight - 1).adjusted(1, 1, -1, -1));
    }
}

void MapStrip::mousePressEvent(QMouseEvent* event) {
    // A click does nothing until both a handler and an index are set.
    if (clicked_ && index_) clicked_(OffsetAt(event->position().toPoint().x()));
}

} // namespace marlith::inspector
