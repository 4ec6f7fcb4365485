// The bytes of the file as offsets, hex and characters, sixteen to a row. Only the rows
// in sight are read and painted, so a 6 GiB chunk scrolls to its end reading a few
// pages. The selected chunk's header, body and pad byte have colours of their own, and
// a field's bytes can be highlighted.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <optional>

#include "app/inspector/field_spans.h"
#include "structure/byte_source.h"

namespace marlith::inspector {

class HexView : public QAbstractScrollArea {
public:
    static constexpr int BytesPerRow = 16;

    explicit HexView(QWidget* parent = nullptr);

    // The file to show, and the offset of the first row in sight (row-aligned).
    void SetSource(structure::ByteSource* source);
    // The chunk whose parts are coloured: its header (ID, size, list type), body and pad.
    void SetChunk(std::optional<ByteRange> header, std::optional<ByteRange> body, std::optional<ByteRange> pad);
    void SetHighlight(std::optional<ByteRange> bytes);
    // Scrolls so that the row holding `offset` is in sight, near the top.
    void GoTo(std::uint64_t offset);
    std::uint64_t FirstVisibleOffset() const;
    // Called with the offset of a byte clicked.
    void OnByteClicked(std::function<void(std::uint64_t)> handler) { byteClicked_ = std::move(handler); }
    // The offset of the byte at a point of the viewport, if a byte is there.
    std::optional<std::uint64_t> OffsetAt(QPoint point) const;
    std::optional<ByteRange> Highlight() const { return highlight_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::uint64_t Rows() const;
    int VisibleRows() const;
    void UpdateScrollBar();
    // Scroll bar units are rows, or groups of rows when a file has more rows than an
    // int can count.
    std::uint64_t RowsPerStep() const;
    QColor Background(std::uint64_t offset) const;
    int HexStart() const;
    int CharStart() const;
    int TotalColumns() const;
    int HexColumnOf(int byte) const;

    structure::ByteSource* source_ = nullptr;
    std::uint64_t firstRow_ = 0;
    std::optional<ByteRange> header_, body_, pad_, highlight_;
    std::function<void(std::uint64_t)> byteClicked_;
    int offsetDigits_ = 8;
    int charWidth_ = 8;
    int lineHeight_ = 16;
};

} // namespace marlith::inspector
