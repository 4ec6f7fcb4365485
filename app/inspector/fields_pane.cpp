/*
 * Shows a chunk's decoded fields as a tree above a stacked detail that holds either a read-only
 * text view or a record table. ShowFields stores the fields, place and chunk path, rebuilds the
 * tree and opens the first list field in the table. Each tree item stores its FieldPath in custom
 * data roles. Choosing a tree item or a table row rebuilds that path, resolves it against the
 * stored fields, records it as the chosen path and passes it to the OnFieldChosen handler with its
 * FieldRange. The copy texts read that chosen path, and ShowFields and ShowNote reset it.
 */
#include "app/inspector/fields_pane.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "app/inspector/chunk_tree_model.h"
#include "app/inspector/record_table_model.h"

namespace marlith::inspector {

namespace {

using structure::Field;
using structure::Value;

// Lists this long or shorter get an item per entry in the tree as well as the table.
constexpr std::size_t ListedInTree = 256;

// Roles on column 0 of each tree item hold the three parts of its FieldPath. They start at
// Qt::UserRole so they do not collide with Qt's own roles, and PathOf reads them back.
enum ItemRole { NameRole = Qt::UserRole, ItemIndexRole, MemberRole };

// A tree cell shows only the first line of a text, marking the cut: "a\nb" becomes "a …". Text
// with no newline comes back unchanged.
QString OneLine(const QString& text) {
    qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end) + QStringLiteral(" …");
}

// The value as the pane shows it: a duration as time, as the summary shows it; every
// other value as FieldValueText gives it, which is also what Copy takes.
QString ShownValueText(std::string_view name, const Value& value) {
    // The time form is used only when the value holds a double and the name is "duration". A
    // duration of any other type goes through FieldValueText.
    const auto* seconds = std::get_if<double>(&value.data);
    if (seconds && name == "duration") return DurationText(*seconds);
    return FieldValueText(value);
}

// A null parent puts the item at the top of the tree. A missing item index is stored as an invalid
// QVariant, so PathOf can tell "no item" from item 0. The value is named by the member when there
// is one, so a record member called duration also shows as time.
QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& name, const Value& value,
                         const FieldPath& path) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, name);
    item->setText(1, OneLine(ShownValueText(path.member.empty() ? path.name : path.member, value)));
    item->setData(0, NameRole, QString::fromStdString(path.name));
    item->setData(0, ItemIndexRole, path.item ? QVariant(static_cast<qulonglong>(*path.item)) : QVariant());
    item->setData(0, MemberRole, QString::fromStdString(path.member));
    return item;
}

// Inverse of AddItem's role data: an invalid index variant leaves `item` empty.
FieldPath PathOf(const QTreeWidgetItem* item) {
    FieldPath path;
    path.name = item->data(0, NameRole).toString().toStdString();
    QVariant index = item->data(0, ItemIndexRole);
    if (index.isValid()) path.item = static_cast<std::size_t>(index.toULongLong());
    path.member = item->data(0, MemberRole).toString().toStdString();
    return path;
}

// Each field gets a top-level item. A record gets one child per member. A list gets one "[i]"
// child per entry, and any entry that is a record gets its members beneath it.
void AddField(QTreeWidget* tree, const Field& field) {
    FieldPath path{std::string(field.name), std::nullopt, {}};
    QTreeWidgetItem* item = AddItem(nullptr, tree, FieldNameText(field.name), field.value, path);
    if (const auto* record = std::get_if<Value::Record>(&field.value.data)) {
        for (const Field& member : *record) {
            FieldPath memberPath{std::string(field.name), std::nullopt, std::string(member.name)};
            AddItem(item, tree, FieldNameText(member.name), member.value, memberPath);
        }
    }
    const auto* list = std::get_if<Value::List>(&field.value.data);
    // A list of 256 entries is expanded, but one of 257 gets no children and can only be browsed
    // in the table.
    if (!list || list->size() > ListedInTree) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        QTreeWidgetItem* entry =
            AddItem(item, tree, QString("[%1]").arg(i), (*list)[i], {std::string(field.name), i, {}});
        if (const auto* record = std::get_if<Value::Record>(&(*list)[i].data)) {
            for (const Field& member : *record) {
                FieldPath memberPath{std::string(field.name), i, std::string(member.name)};
                AddItem(entry, tree, FieldNameText(member.name), member.value, memberPath);
            }
        }
    }
}

// Linear search that returns the first match, so a repeated name always resolves to the earlier
// field.
const Field* FindField(const structure::Fields& fields, const std::string& name) {
    for (const Field& field : fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

// The value a path names among the fields.
const Value* ValueAt(const structure::Fields& fields, const FieldPath& path) {
    // Resolves in up to three steps: the named field, then the item'th entry when `item` is set,
    // then the named member when `member` is set. A step fails and yields null when the value is
    // not a list, the index is past the end, the value is not a record, or no member has that
    // name.
    const Field* field = FindField(fields, path.name);
    if (!field) return nullptr;
    const Value* value = &field->value;
    if (path.item) {
        const auto* list = std::get_if<Value::List>(&value->data);
        if (!list || *path.item >= list->size()) return nullptr;
        value = &(*list)[*path.item];
    }
    if (!path.member.empty()) {
        const auto* record = std::get_if<Value::Record>(&value->data);
        const Field* member = record ? FindField(*record, path.member) : nullptr;
        return member ? &member->value : nullptr;
    }
    return value;
}

} // namespace

// Text for each alternative: bools as true or false, integers in full, doubles to 15 significant
// digits, strings unchanged, and lists by their count ("[1 item]", otherwise plural). Records
// become "{name value, …}", each member recursing and cut to its first line.
QString FieldValueText(const Value& value) {
    return std::visit(
        [](const auto& data) -> QString {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                return data ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
                return QString::number(data);
            } else if constexpr (std::is_same_v<T, double>) {
                return QString::number(data, 'g', 15);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return QString::fromStdString(data);
            } else if constexpr (std::is_same_v<T, Value::List>) {
                return QString("[%1 item%2]").arg(Grouped(data.size()), data.size() == 1 ? "" : "s");
            } else {
                QStringList members;
                for (const Field& member : data) {
                    members << FieldNameText(member.name) + " " + OneLine(FieldValueText(member.value));
                }
                return "{" + members.join(", ") + "}";
            }
        },
        value.data);
}

// Copies the XML token by token to a writer that lays it out itself. Any parse error returns the
// input untouched. Otherwise the writer's leading and trailing whitespace is trimmed.
QString IndentedXml(const QString& xml) {
    QXmlStreamReader reader(xml);
    QString indented;
    QXmlStreamWriter writer(&indented);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    while (!reader.atEnd()) {
        reader.readNext();
        // Whitespace between elements is the writer's to lay out.
        if (reader.isWhitespace()) continue;
        writer.writeCurrentToken(reader);
    }
    return reader.hasError() ? xml : indented.trimmed();
}

// The tree sits above the stacked detail in a vertical splitter. A change of current tree item
// runs Choose, and a change of current table row runs ChooseRecord.
FieldsPane::FieldsPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("FieldsSplitter");
    layout->addWidget(splitter);

    tree_ = new QTreeWidget(splitter);
    tree_->setObjectName("FieldsTree");
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({"Field", "Value"});
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->setUniformRowHeights(true);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { Choose(item); });

    detail_ = new QStackedWidget(splitter);
    text_ = new QPlainTextEdit(detail_);
    text_->setObjectName("FieldText");
    text_->setReadOnly(true);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    detail_->addWidget(text_);
    table_ = new QTableView(detail_);
    table_->setObjectName("RecordTable");
    // The model is parented to the table, so it is destroyed with it.
    records_ = new RecordTableModel(table_);
    table_->setModel(records_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are the font height plus 4 pixels, keeping long record lists compact.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    detail_->addWidget(table_);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Clearing the table's list can report an invalid current index, which must not
                // become a choice.
                if (current.isValid()) ChooseRecord(current.row());
            });
    // The tree takes three fifths of any extra height and the detail two fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
}

FieldsPane::~FieldsPane() = default;

void FieldsPane::ShowFields(structure::Fields fields, const ChunkPlace& place, const QString& chunkPath) {
    fields_ = std::move(fields);
    place_ = place;
    chunkPath_ = chunkPath;
    chosenPath_.reset();
    // With the tree's signals blocked, clearing and refilling it does not run Choose, so the
    // handler is not called during a rebuild.
    QSignalBlocker block(tree_);
    tree_->clear();
    for (const Field& field : fields_) AddField(tree_, field);
    if (fields_.empty()) {
        text_->setPlainText(QStringLiteral("(no decoded fields)"));
    } else {
        text_->clear();
    }
    // The table is emptied first, so a chunk with no list field does not keep the previous chunk's
    // records.
    records_->SetList({});
    listName_.clear();
    detail_->setCurrentWidget(text_);
    // A chunk whose fields are mostly a list shows the list at once.
    for (const Field& field : fields_) {
        if (std::holds_alternative<Value::List>(field.value.data)) {
            ShowList(field);
            break;
        }
    }
}

// place_ and chunkPath_ are left as they were, so PathText still returns the previous chunk's path
// after a note.
void FieldsPane::ShowNote(const QString& note) {
    fields_.clear();
    chosenPath_.reset();
    QSignalBlocker block(tree_);
    tree_->clear();
    records_->SetList({});
    listName_.clear();
    text_->setPlainText(note);
    detail_->setCurrentWidget(text_);
}

void FieldsPane::ShowList(const Field& field) {
    // std::get throws std::bad_variant_access unless the field holds a list, so every caller
    // checks for a list first.
    records_->SetList(std::get<Value::List>(field.value.data));
    listName_ = std::string(field.name);
    detail_->setCurrentWidget(table_);
}

// The detail changes only for a path without an item. A list field opens in the table. Anything
// else, including a member of a record field, shows its whole text, indented when the top-level
// field is named xml. List entries and their members leave the detail as it is, but every choice
// is still recorded and reported with its range.
void FieldsPane::Choose(QTreeWidgetItem* item) {
    if (!item) return;
    FieldPath path = PathOf(item);
    chosenPath_ = path;
    // The lookup uses the field name alone, so a member path follows its field's branch.
    if (const Value* value = ValueAt(fields_, {path.name, std::nullopt, {}}); value && !path.item) {
        if (std::holds_alternative<Value::List>(value->data)) {
            ShowList(*FindField(fields_, path.name));
        } else {
            const Value* chosen = ValueAt(fields_, path);
            QString text = chosen ? ShownValueText(path.member.empty() ? path.name : path.member, *chosen) : QString();
            text_->setPlainText(path.name == "xml" ? IndentedXml(text) : text);
            detail_->setCurrentWidget(text_);
        }
    }
    if (chosen_) chosen_(path, FieldRange(place_, path));
}

// The table's row is the item index in the list it shows, and the path names no member.
void FieldsPane::ChooseRecord(int row) {
    FieldPath path{listName_, static_cast<std::size_t>(row), {}};
    chosenPath_ = path;
    if (chosen_) chosen_(path, FieldRange(place_, path));
}

// A path into a list opens that list if needed and makes the row current, which reports the choice
// through ChooseRecord. Any other path selects the top-level tree item of that name, which reports
// it through Choose. Qt emits nothing when the item or row is already current, so no handler call
// follows then. Returns false for an unknown name or an index past the list's end.
bool FieldsPane::SelectField(const FieldPath& path) {
    if (!FindField(fields_, path.name)) return false;
    const auto* list = std::get_if<Value::List>(&FindField(fields_, path.name)->value.data);
    if (list && path.item) {
        if (*path.item >= list->size()) return false;
        if (listName_ != path.name) ShowList(*FindField(fields_, path.name));
        detail_->setCurrentWidget(table_);
        QModelIndex record = records_->index(static_cast<int>(*path.item), 0);
        table_->setCurrentIndex(record);
        table_->scrollTo(record);
        return true;
    }
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        if (PathOf(item).name == path.name) {
            tree_->setCurrentItem(item);
            tree_->scrollToItem(item);
            return true;
        }
    }
    return false;
}

std::optional<FieldPath> FieldsPane::SelectedField() const { return chosenPath_; }

// Copies FieldValueText, not the shown text, so a duration copies as its number. The result is
// empty when nothing is chosen or the path no longer resolves.
QString FieldsPane::ValueText() const {
    if (!chosenPath_) return {};
    const Value* value = ValueAt(fields_, *chosenPath_);
    return value ? FieldValueText(*value) : QString();
}

// Empty when nothing is chosen or the field has no bytes of its own.
QString FieldsPane::OffsetText() const {
    if (!chosenPath_) return {};
    std::optional<ByteRange> range = FieldRange(place_, *chosenPath_);
    return range ? HexOffset(range->start) : QString();
}

// For chunk path "P" and chosen path {"points", 3, "dwPosition"}, the result is "P:
// points[3].dwPosition". With nothing chosen it is just "P".
QString FieldsPane::PathText() const {
    if (!chosenPath_) return chunkPath_;
    QString path = chunkPath_ + ": " + QString::fromStdString(chosenPath_->name);
    if (chosenPath_->item) path += QString("[%1]").arg(*chosenPath_->item);
    if (!chosenPath_->member.empty()) path += "." + QString::fromStdString(chosenPath_->member);
    return path;
}

} // namespace marlith::inspector
