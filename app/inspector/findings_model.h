// The file's findings as a table: severity, code, offset, message.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <memory>

#include "app/inspector/chunk_index.h"

namespace marlith::inspector {

class FindingsModel : public QAbstractTableModel {
public:
    enum Column { SeverityColumn, CodeColumn, OffsetColumn, MessageColumn, ColumnCount };

    explicit FindingsModel(std::shared_ptr<const ChunkIndex> index, QObject* parent = nullptr);

    const structure::Finding& FindingAt(int row) const { return index_->findings[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int column, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ChunkIndex> index_;
    QFont fixed_;
};

// "2 errors, 1 warning, no notes": the status line's count of the findings.
QString CountsText(const structure::FindingCounts& counts);

} // namespace marlith::inspector
