/*
 * Presents the chunk index to Qt views as a tree without one object per row. Each model index
 * carries the chunk's position in `index_->chunks` as its internal id. `index()` finds children
 * through `ChunkIndex::Child`, and `parent()` goes back through the chunk's `parent` and `row`
 * fields. The only top-level row is chunk 0, the outermost form. `data()` builds each column's
 * text only when the view asks for it, and the free helpers below format offsets, numbers,
 * durations and severity colours for the tree and for other views.
 */
#include "app/inspector/chunk_tree_model.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>
#include <algorithm>
#include <climits>

#include "structure/text.h"

namespace marlith::inspector {

namespace {

// The top chunk's `parent` is `NoChunk`, so comparing against this value tells `parent()` when to
// return the invisible root.
constexpr quintptr NoParent = NoChunk;

// Names are joined from worst to mildest, and no bits give an empty string; for example
// MarkError|MarkNote gives "error, note".
QString MarksText(std::uint8_t marks) {
    QStringList names;
    if (marks & MarkError) names << "error";
    if (marks & MarkWarning) names << "warning";
    if (marks & MarkNote) names << "note";
    return names.join(", ");
}

} // namespace

QString HexOffset(std::uint64_t offset) { return "0x" + QString::number(offset, 16).toUpper(); }

QString Grouped(std::uint64_t value) { return QString::fromStdString(structure::GroupedNumber(value)); }

QString DurationText(double seconds) {
    auto whole = static_cast<std::uint64_t>(seconds);
    QString text = QString::number(seconds, 'f', 3) + " s";
    if (whole >= 60) {
        text += QString(" (%1:%2:%3)")
                    .arg(whole / 3600)
                    .arg(whole / 60 % 60, 2, 10, QChar('0'))
                    .arg(whole % 60, 2, 10, QChar('0'));
    }
    return text;
}

// The first bit tested wins, so errors outrank warnings; with neither bit set, including no bits
// at all, the note colour is returned.
QColor MarkColour(std::uint8_t marks) {
    if (marks & MarkError) return QColor(190, 20, 20);
    if (marks & MarkWarning) return QColor(170, 110, 0);
    return QColor(30, 90, 170);
}

ChunkTreeModel::ChunkTreeModel(std::shared_ptr<const ChunkIndex> index, QObject* parent)
    : QAbstractItemModel(parent), index_(std::move(index)), fixed_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

// At the root only row 0 exists and it stands for chunk 0; below a container, the row is turned
// into a chunk through the container's contiguous run in `children`. A row past `childCount` gives
// an invalid index.
QModelIndex ChunkTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount) return {};
    if (!parent.isValid()) {
        if (row != 0 || index_->chunks.empty()) return {};
        return createIndex(row, column, quintptr{0});
    }
    std::uint32_t container = ChunkOf(parent);
    if (static_cast<std::uint32_t>(row) >= index_->chunks[container].childCount) return {};
    return createIndex(row, column, quintptr{index_->Child(container, static_cast<std::uint32_t>(row))});
}

// The parent's own row comes from its stored `row` field, so no search among siblings is needed,
// and column 0 is used as Qt requires for parents.
QModelIndex ChunkTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    std::uint32_t parent = index_->chunks[ChunkOf(child)].parent;
    if (parent == NoParent) return {};
    return createIndex(static_cast<int>(index_->chunks[parent].row), 0, quintptr{parent});
}

// `childCount` is 32-bit unsigned while Qt rows are `int`, so the count is clamped to INT_MAX
// rather than turning negative.
int ChunkTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return index_->chunks.empty() ? 0 : 1;
    if (parent.column() != 0) return 0;
    return static_cast<int>(std::min<std::uint32_t>(index_->chunks[ChunkOf(parent)].childCount, INT_MAX));
}

int ChunkTreeModel::columnCount(const QModelIndex&) const { return ColumnCount; }

bool ChunkTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !index_->chunks.empty();
    return parent.column() == 0 && index_->chunks[ChunkOf(parent)].childCount > 0;
}

Qt::ItemFlags ChunkTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // Spares the view looking up whether a chunk without children is expanded.
    if (index.isValid() && index_->chunks[ChunkOf(index)].childCount == 0) flags |= Qt::ItemNeverHasChildren;
    return flags;
}

// Gives column 0 of a chunk, so a caller can select or scroll to it by its position in the index;
// an out-of-range position gives an invalid index.
QModelIndex ChunkTreeModel::IndexOf(std::uint32_t chunk) const {
    if (chunk >= index_->chunks.size()) return {};
    return createIndex(static_cast<int>(index_->chunks[chunk].row), 0, quintptr{chunk});
}

QVariant ChunkTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const IndexedChunk& chunk = index_->chunks[ChunkOf(index)];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case IdColumn: return QString::fromStdString(structure::ChunkIdText(chunk.id));
        case TypeColumn:
            return chunk.typed ? QString::fromStdString(structure::ChunkIdText(chunk.type)) : QString();
        case OffsetColumn: return HexOffset(chunk.offset);
        case DecimalColumn: return Grouped(chunk.offset);
        // When the header's size differs from the true size, both are shown, for example "1,000
        // (stored 1,200)".
        case SizeColumn: {
            QString size = Grouped(chunk.size);
            if (chunk.storedSize != chunk.size) size += " (stored " + Grouped(chunk.storedSize) + ")";
            return size;
        }
        case FindingsColumn: {
            QString text = MarksText(chunk.marks);
            // Own findings come first and those of inner chunks follow, for example "warning;
            // inside: error".
            if (chunk.innerMarks) text += (text.isEmpty() ? "" : "; ") + QString("inside: ") + MarksText(chunk.innerMarks);
            return text;
        }
        }
    }
    // The colour uses the chunk's own and inner marks together, so a container with only a warning
    // of its own shows red when an error lies inside it.
    if (role == Qt::ForegroundRole && index.column() == FindingsColumn && (chunk.marks | chunk.innerMarks)) {
        return QBrush(MarkColour(chunk.marks | chunk.innerMarks));
    }
    // Every column but Findings shows IDs and numbers, so they get the fixed-width system font to
    // line up.
    if (role == Qt::FontRole && index.column() != FindingsColumn) {
        return fixed_;
    }
    if (role == Qt::TextAlignmentRole && (index.column() == DecimalColumn || index.column() == SizeColumn)) {
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant ChunkTreeModel::headerData(int column, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (column) {
    case IdColumn: return QStringLiteral("ID");
    case TypeColumn: return QStringLiteral("Type");
    case OffsetColumn: return QStringLiteral("Offset");
    case DecimalColumn: return QStringLiteral("Offset (decimal)");
    case SizeColumn: return QStringLiteral("Size");
    case FindingsColumn: return QStringLiteral("Findings");
    }
    return {};
}

} // namespace marlith::inspector
