/*
 * Shows a list of values as a table. SetList replaces the items and gathers one column per record
 * member name. data then finds each cell's member by that name in the row's record. A list without
 * records has one column titled "value" holding each item's own text.
 */
#include "app/inspector/record_table_model.h"

#include "app/inspector/fields_pane.h"

namespace marlith::inspector {

void RecordTableModel::SetList(structure::Value::List items) {
    beginResetModel();
    items_ = std::move(items);
    members_.clear();
    // The columns are the members of the records, in the order of the first that has them.
    for (const structure::Value& item : items_) {
        const auto* record = std::get_if<structure::Value::Record>(&item.data);
        if (!record) continue;
        for (const structure::Field& member : *record) {
            QString name = FieldNameText(member.name);
            if (!members_.contains(name)) members_ << name;
        }
    }
    endResetModel();
}

QString RecordTableModel::MemberOf(int column) const { return members_.value(column); }

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return members_.isEmpty() ? 1 : static_cast<int>(members_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const structure::Value& item = items_[static_cast<std::size_t>(index.row())];
    const auto* record = std::get_if<structure::Value::Record>(&item.data);
    // A plain item in a list that also holds records shows nothing, since every column names a
    // member.
    if (!record) return members_.isEmpty() ? FieldValueText(item) : QVariant();
    std::string wanted = members_.value(index.column()).toStdString();
    for (const structure::Field& member : *record) {
        // Members are scanned in order for each cell, so with repeated names the first one wins.
        if (member.name == wanted) return FieldValueText(member.value);
    }
    return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 0.
    if (orientation == Qt::Vertical) return section;
    return members_.isEmpty() ? QStringLiteral("value") : members_.value(section);
}

} // namespace marlith::inspector
