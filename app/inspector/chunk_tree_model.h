// The chunk tree as a Qt item model over the chunk index: no item object per chunk.
// Each container tells the view all its children at once, so that its scroll bar and
// the End key reach the last of them; a row's text is made when it comes into sight.
#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <memory>

#include "app/inspector/chunk_index.h"

namespace marlith::inspector {

class ChunkTreeModel : public QAbstractItemModel {
public:
    enum Column { IdColumn, TypeColumn, OffsetColumn, DecimalColumn, SizeColumn, FindingsColumn, ColumnCount };
    explicit ChunkTreeModel(std::shared_ptr<const ChunkIndex> index, QObject* parent = nullptr);

    const ChunkIndex& Index() const { return *index_; }
    // The chunk an index stands for.
    static std::uint32_t ChunkOf(const QModelIndex& index) { return static_cast<std::uint32_t>(index.internalId()); }
    // The model index of a chunk.
    QModelIndex IndexOf(std::uint32_t chunk) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int column, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ChunkIndex> index_;
    QFont fixed_;
};

// "0x1A2B": offsets in hex as the tree text writes them.
QString HexOffset(std::uint64_t offset);
// "1,234": numbers grouped as the tree text writes them.
QString Grouped(std::uint64_t value);
// "0.059 s", "61.500 s (0:01:01)": a duration in seconds, with the clock time from a
// minute on.
QString DurationText(double seconds);
// The colour of the worst severity among FindingMark bits.
QColor MarkColour(std::uint8_t marks);

} // namespace marlith::inspector
