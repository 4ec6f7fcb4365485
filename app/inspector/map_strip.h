// The whole file to scale as a strip: a band per chunk in the colour of its kind
// (audio, metadata, padding), the bytes no chunk holds and those after the form in
// colours of their own, a tick where a finding is, and a frame round the selection.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/inspector/chunk_index.h"

namespace marlith::inspector {

// What a band shows.
enum class BandKind { Container, Audio, Metadata, Padding, Gap, Trailing };
BandKind KindOf(const ChunkIndex& index, std::uint32_t chunk);
QColor BandColour(BandKind kind);

class MapStrip : public QWidget {
public:
    explicit MapStrip(QWidget* parent = nullptr);

    void SetIndex(std::shared_ptr<const ChunkIndex> index);
    void SetSelection(std::optional<std::uint32_t> chunk);
    // Called with the offset of the byte under a click.
    void OnOffsetClicked(std::function<void(std::uint64_t)> handler) { clicked_ = std::move(handler); }
    // The offset at an x position of the strip, and the x of an offset.
    std::uint64_t OffsetAt(int x) const;
    int XOf(std::uint64_t offset) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The bands drawn once per size, so that a selection repaints only its frame.
    void DrawBands();

    std::shared_ptr<const ChunkIndex> index_;
    std::optional<std::uint32_t> selected_;
    QImage bands_;
    std::function<void(std::uint64_t)> clicked_;
};

} // namespace marlith::inspector
