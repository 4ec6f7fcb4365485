// The inspector: one file's structure in a resizable window. The chunk tree, the
// selected chunk's fields and bytes, the findings and a map of the file, kept in step:
// choosing a chunk, a field, a byte, a finding or a place on the map selects the same
// thing everywhere.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/inspector/background_walk.h"
#include "app/inspector/chunk_index.h"
#include "structure/byte_source.h"

class QAction;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QToolBar;
class QTreeView;

namespace marlith::inspector {

class ChunkTreeModel;
class FieldsPane;
class FindingsModel;
class HexView;
class Inspectors;
class MapStrip;

class InspectorWindow : public QMainWindow {
public:
    // Starts walking the file at once; `inspectors` opens the files dropped on it.
    InspectorWindow(std::filesystem::path path, Inspectors& inspectors);
    ~InspectorWindow() override;

    // The file, as the file system names it.
    const std::filesystem::path& Path() const { return path_; }
    bool Loading() const { return walk_->Running(); }
    // The index, once the walk is done.
    const ChunkIndex* Index() const { return index_.get(); }
    void Cancel();
    // Reads the file again, keeping in sight the chunk selected where one still starts
    // at its offset.
    void Reload();

    void SelectChunk(std::uint32_t chunk);
    std::optional<std::uint32_t> SelectedChunk() const { return selected_; }
    // Whether the selected chunk's fields are being decoded again.
    bool DecodingFields() const { return decode_->Running(); }
    // Shows the byte at `offset` and selects the chunk that holds it.
    void GoToOffset(std::uint64_t offset);
    // The next chunk after the selection whose ID, type or a field value holds `text`,
    // going round at the end; false when none does.
    bool FindNext(const QString& text);

    bool ExportJson(const QString& file, QString& whyNot);
    bool ExportTree(const QString& file, QString& whyNot);
    bool SaveChunkBytes(const QString& file, QString& whyNot);
    // What Ctrl+C copies from the pane with the focus.
    QString CopyText();

    QTreeView* Tree() const { return tree_; }
    FieldsPane* Fields() const { return fields_; }
    HexView* Hex() const { return hex_; }
    QTableView* FindingsView() const { return findings_; }
    MapStrip* Map() const { return map_; }
    QLabel* Summary() const { return summary_; }
    QLabel* Status() const { return status_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLineEdit* FindBox() const { return findBox_; }
    QToolBar* FindBar() const { return findBar_; }
    // The find bar's close button.
    QAction* CloseFindBarAction() const { return findClose_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreatePanes();
    void CreateCommands();
    void StartWalk();
    void WalkDone(std::shared_ptr<ChunkIndex> index, const QString& whyNot);
    void ShowChunk(std::uint32_t chunk);
    // Widens the tree's columns to what the rows in sight need; never narrows them.
    void WidenTreeColumns();
    // Makes the findings pane tall enough for its first rows, unless the user has sized it.
    void FitFindingsPane();
    void ShowFields(std::uint32_t chunk, structure::Fields fields);
    void ByteClicked(std::uint64_t offset);
    void FindingClicked(int row);
    void AskOffset();
    // Finds the find box's text; says so when it is not there.
    void FindNextAndSay();
    // A passing message over the status line, which comes back after it.
    void Say(const QString& message);
    void CloseFindBar();
    void AskExport(bool json);
    void AskSaveChunk();
    void RestoreLayout();
    void SaveLayout() const;
    // Watches the file, so that a change on disk is told while an older reading is shown.
    void WatchFile();
    // The counts of chunks and findings, and a change on disk since the file was read.
    QString StatusText() const;

    std::filesystem::path path_;
    Inspectors& inspectors_;
    std::shared_ptr<const ChunkIndex> index_;
    std::optional<structure::ByteSource> bytes_; // the hex view's own reader
    std::optional<std::uint32_t> selected_;
    std::optional<std::uint64_t> pendingByte_; // a byte clicked while its chunk's fields decode
    std::optional<std::uint64_t> reselectAt_;  // the offset of the chunk selected before a reload
    bool changedOnDisk_ = false; // since the walk shown started
    QFileSystemWatcher* watcher_ = nullptr;

    BackgroundWalk* walk_ = nullptr;
    BackgroundWalk* decode_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QTimer* columnsTimer_ = nullptr; // widens the tree's columns once the rows in sight change

    QSplitter* outer_ = nullptr; // panes above, findings below
    bool findingsSizedByUser_ = false; // the user dragged outer_'s handle, here or before
    QSplitter* across_ = nullptr; // tree beside fields and bytes
    QSplitter* right_ = nullptr;  // fields above bytes
    QTreeView* tree_ = nullptr;
    ChunkTreeModel* treeModel_ = nullptr;
    FieldsPane* fields_ = nullptr;
    HexView* hex_ = nullptr;
    QTableView* findings_ = nullptr;
    FindingsModel* findingsModel_ = nullptr;
    MapStrip* map_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QToolBar* findBar_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QAction* findClose_ = nullptr;
};

// `window` moved, and made smaller where it is larger, so that it lies within `available`.
QRect FitOnScreen(QRect window, const QRect& available);

// "RIFF 'WAVE', PCM, 2 channels, 44,100 Hz, 16 bits, 3.25 s, 574,012 bytes".
QString SummaryText(const ChunkIndex& index);

} // namespace marlith::inspector
