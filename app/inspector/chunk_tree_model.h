// The chunk tree as a Qt item model over the chunk index: no item object per chunk;
// a container's children are handed to the view in batches as it scrolls to them.
#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <memory>
#include <unordered_map>

#include "app/inspector/chunk_index.h"

namespace marlith::inspector {

class ChunkTreeModel : public QAbstractItemModel {
public:
    enum Column { IdColumn, TypeColumn, OffsetColumn, DecimalColumn, SizeColumn, FindingsColumn, ColumnCount };
    // Children handed to the view at a time.
    static constexpr std::uint32_t Batch = 4096;

    explicit ChunkTreeModel(std::shared_ptr<const ChunkIndex> index, QObject* parent = nullptr);

    const ChunkIndex& Index() const { return *index_; }
    // The chunk an index stands for.
    static std::uint32_t ChunkOf(const QModelIndex& index) { return static_cast<std::uint32_t>(index.internalId()); }
    // The model index of a chunk, its siblings up to it handed to the view first.
    QModelIndex IndexOf(std::uint32_t chunk);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::uint32_t Fetched(std::uint32_t container) const;
    void FetchUpTo(std::uint32_t container, std::uint32_t rows);

    std::shared_ptr<const ChunkIndex> index_;
    std::unordered_map<std::uint32_t, std::uint32_t> fetched_; // rows the view has of each container
    QFont fixed_;
};

// "0x1A2B": offsets in hex as the tree text writes them.
QString HexOffset(std::uint64_t offset);
// "1,234": numbers grouped as the tree text writes them.
QString Grouped(std::uint64_t value);
// The colour of the worst severity among FindingMark bits.
QColor MarkColour(std::uint8_t marks);

} // namespace marlith::inspector
