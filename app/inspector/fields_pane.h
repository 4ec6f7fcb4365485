// The decoded fields of the selected chunk, every one whole: a tree of the fields, a
// table of the records of the list chosen in it, and the whole text of the text chosen
// (XML indented).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/inspector/field_spans.h"
#include "structure/model.h"

class QPlainTextEdit;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace marlith::inspector {

class RecordTableModel;

class FieldsPane : public QWidget {
public:
    explicit FieldsPane(QWidget* parent = nullptr);
    ~FieldsPane() override;

    // Shows the fields of the chunk at `place`, named `chunkPath` in copied paths.
    void ShowFields(structure::Fields fields, const ChunkPlace& place, const QString& chunkPath);
    // Shows `note` in place of fields (decoding, no chunk).
    void ShowNote(const QString& note);
    // Chooses the field, or the record of a list, as a click on it would.
    bool SelectField(const FieldPath& path);
    std::optional<FieldPath> SelectedField() const;
    // Called when a field is chosen, with its bytes when it has any.
    void OnFieldChosen(std::function<void(const FieldPath&, std::optional<ByteRange>)> handler) {
        chosen_ = std::move(handler);
    }

    // What the copy commands copy: the chosen field's value, its offset, its path.
    QString ValueText() const;
    QString OffsetText() const;
    QString PathText() const;

    QTreeWidget* Tree() const { return tree_; }
    QTableView* Table() const { return table_; }
    QPlainTextEdit* Text() const { return text_; }

private:
    void Choose(QTreeWidgetItem* item);
    void ChooseRecord(int row);
    void ShowList(const structure::Field& field);

    QTreeWidget* tree_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QTableView* table_ = nullptr;
    RecordTableModel* records_ = nullptr;
    std::string listName_; // the list field the table shows
    structure::Fields fields_;
    ChunkPlace place_;
    QString chunkPath_;
    std::optional<FieldPath> chosenPath_;
    std::function<void(const FieldPath&, std::optional<ByteRange>)> chosen_;
};

// A value as the fields pane shows it, whole: numbers in full, texts as they are,
// a list by its count, a record by its members.
QString FieldValueText(const structure::Value& value);
// A field's name (ASCII, as the decoders give them) as Qt text.
inline QString FieldNameText(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}
// XML indented two spaces a level; the text as it is when it does not parse.
QString IndentedXml(const QString& xml);

} // namespace marlith::inspector
