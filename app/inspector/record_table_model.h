// A list field as a table: one row per item, one column per member of its records (or
// one column of values), however many items it holds.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "structure/model.h"

namespace marlith::inspector {

class RecordTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetList(structure::Value::List items);
    // The member a column shows; empty for a list of plain values.
    QString MemberOf(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    structure::Value::List items_;
    QStringList members_;
};

} // namespace marlith::inspector
