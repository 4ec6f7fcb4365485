/*
 * Shows a RIFF file's chunk structure in one window: a background walk builds a ChunkIndex, and
 * WalkDone installs the tree, findings, map, summary and hex source from it. The constructor's
 * order matters: panes first, then the commands that refer to them, then the saved layout, then
 * the walk and the file watch. Choosing a chunk in the tree, map, hex view, findings or find bar
 * goes through SelectChunk and ShowChunk. ShowChunk uses the index's kept fields, or starts a
 * second background job to decode them; a byte clicked while that job runs is stored in
 * pendingByte_ and handled when the fields arrive. Exports and saved chunk bytes go through
 * QSaveFile, so a failed write leaves the target as it was.
 */
#include "app/inspector/inspector_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QDir>
#include <QFontDatabase>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSaveFile>
#include <QSettings>
#include <QShortcut>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/file_names.h"
#include "app/inspector/chunk_tree_model.h"
#include "app/inspector/field_codec.h"
#include "app/inspector/fields_pane.h"
#include "app/inspector/findings_model.h"
#include "app/inspector/hex_view.h"
#include "app/inspector/inspectors.h"
#include "app/inspector/map_strip.h"
#include "structure/json_writer.h"
#include "structure/text.h"
#include "structure/tree_text.h"

namespace marlith::inspector {

namespace {

// The progress bar runs from 0 to this many steps, so the walk's offset is shown as a share of the
// file length in thousandths.
constexpr int ProgressSteps = 1000;
// How long a message stays over the status line.
constexpr int MessageMs = 5000;
// How often the progress timer reads the walk's offset and the file's size.
constexpr int ProgressIntervalMs = 100;
// Ctrl+C copies at most this many bytes of a chunk as hex.
constexpr std::uint64_t MaxCopiedBytes = 64 * 1024;
// Bytes saved from a chunk are copied in blocks of this size.
constexpr std::size_t SaveBlock = 1 << 20;

// The path's bytes as the command line takes them.
std::string PathBytes(const std::filesystem::path& path) {
#if defined(_WIN32)
    // On Windows the UTF-16 path is turned into UTF-8 through QString; elsewhere the native byte
    // string is returned unchanged.
    return QString::fromStdU16String(path.u16string()).toStdString();
#else
    return path.native();
#endif
}

// The path to suggest for a file saved beside `path`: its name with `suffix`.
QString BesideFile(const std::filesystem::path& path, const QString& suffix) {
    // The suffix is added after the whole name, extension included, so an export of "take.wav" is
    // suggested as "take.wav.json".
    return QDir::toNativeSeparators(DisplayName(path)) + suffix;
}

// Writes what `write` hands its sink to `file` whole, or leaves the file as it was.
template <typename Write>
bool WriteFile(const QString& file, QString& whyNot, Write write) {
    // QSaveFile writes to a temporary file and puts it in place only on commit, which is what
    // keeps the old file whole when writing fails.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        whyNot = out.errorString();
        return false;
    }
    // Latches the first short write; after that the sink ignores further text, so a failed export
    // stops writing but still lets `write` run to its end.
    bool ok = true;
    write([&](std::string_view text) {
        if (ok && out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
            ok = false;
        }
    });
    // When a write has failed, commit is skipped and the QSaveFile discards its temporary file;
    // either way the error string explains why.
    if (!ok || !out.commit()) {
        whyNot = out.errorString();
        return false;
    }
    return true;
}

// Declared ahead because ValueHolds and FieldsHold call each other to search nested lists and
// records.
bool FieldsHold(const structure::Fields& fields, const QString& text);

// Searches a value at any depth: a list matches if any item does, a record if any of its fields
// does, and any other value if its shown text contains `text` as a case-insensitive substring.
bool ValueHolds(const structure::Value& value, const QString& text) {
    if (const auto* list = std::get_if<structure::Value::List>(&value.data)) {
        return std::any_of(list->begin(), list->end(), [&](const structure::Value& item) { return ValueHolds(item, text); });
    }
    if (const auto* record = std::get_if<structure::Value::Record>(&value.data)) return FieldsHold(*record, text);
    return FieldValueText(value).contains(text, Qt::CaseInsensitive);
}

bool FieldsHold(const structure::Fields& fields, const QString& text) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const structure::Field& field) { return ValueHolds(field.value, text); });
}

// The size of a window opened for the first time, at most this share of the screen.
constexpr int FirstWidth = 1200;
// Also the share used by FitOnScreen when a restored window is too large for the screen.
constexpr int FirstHeight = 800;
constexpr double FirstShareOfScreen = 0.9;

// The findings pane grows to show this many findings at once, up to a third of the
// height it shares with the panes above it.
constexpr int FindingRowsInSight = 8;

} // namespace

// Shrinks each side that is longer than the room to 90% of the room and leaves a side that fits
// unchanged, then clamps the position so the window lies inside. With a width of 2000 and room of
// 1600 at left 0, the width becomes 1440 and the left edge is held between 0 and 160.
QRect FitOnScreen(QRect window, const QRect& available) {
    auto fit = [](int length, int room) { return length > room ? static_cast<int>(room * FirstShareOfScreen) : length; };
    window.setSize({fit(window.width(), available.width()), fit(window.height(), available.height())});
    window.moveLeft(std::clamp(window.left(), available.left(), available.left() + available.width() - window.width()));
    window.moveTop(std::clamp(window.top(), available.top(), available.top() + available.height() - window.height()));
    return window;
}

// Builds the summary line; an empty form gives "not a RIFF file", and the audio parts appear only
// when a format was read, with "channel" singular for exactly one. Duration is added only when
// known, and the byte length always comes last.
QString SummaryText(const ChunkIndex& index) {
    const FileSummary& summary = index.summary;
    QStringList parts;
    parts << (summary.form.empty() ? QStringLiteral("not a RIFF file") : QString::fromStdString(summary.form));
    if (!summary.format.empty()) {
        parts << QString::fromStdString(summary.format);
        parts << QString("%1 channel%2").arg(Grouped(summary.channels), summary.channels == 1 ? "" : "s");
        parts << Grouped(summary.sampleRate) + " Hz";
        parts << QString("%1 bits").arg(summary.bitsPerSample);
    }
    if (summary.duration) parts << DurationText(*summary.duration);
    parts << Grouped(index.length) + " bytes";
    return parts.join(", ");
}

// The two background jobs are separate so that cancelling a field decode never stops the walk of
// the whole file, and the reverse.
InspectorWindow::InspectorWindow(std::filesystem::path path, Inspectors& inspectors)
    : path_(std::move(path)), inspectors_(inspectors) {
    setObjectName("Inspector");
    setWindowTitle(DisplayName(path_.filename()) + " - Marlith inspector");
    setAcceptDrops(true);
    walk_ = new BackgroundWalk(this);
    decode_ = new BackgroundWalk(this);
    CreatePanes();
    CreateCommands();
    RestoreLayout();
    StartWalk();
    WatchFile();
}

InspectorWindow::~InspectorWindow() = default;

void InspectorWindow::CreatePanes() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    summary_ = new QLabel(central);
    summary_->setObjectName("Summary");
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);
    map_ = new MapStrip(central);
    map_->setObjectName("Map");
    // A click on the map strip is handled like Go to offset: the chunk holding the byte is
    // selected and the byte highlighted.
    map_->OnOffsetClicked([this](std::uint64_t offset) { GoToOffset(offset); });
    layout->addWidget(map_);

    outer_ = new QSplitter(Qt::Vertical, central);
    outer_->setObjectName("OuterSplitter");
    layout->addWidget(outer_, 1);
    across_ = new QSplitter(Qt::Horizontal, outer_);
    across_->setObjectName("AcrossSplitter");

    tree_ = new QTreeView(across_);
    tree_->setObjectName("ChunkTree");
    tree_->setUniformRowHeights(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    right_ = new QSplitter(Qt::Vertical, across_);
    right_->setObjectName("RightSplitter");
    fields_ = new FieldsPane(right_);
    fields_->setObjectName("Fields");
    // Highlights the chosen field's bytes, and scrolls the hex view only when their first byte
    // lies outside the rows now in sight. The visible span is the viewport height divided by the
    // line height, in rows, times BytesPerRow bytes from the first visible offset.
    fields_->OnFieldChosen([this](const FieldPath&, std::optional<ByteRange> bytes) {
        hex_->SetHighlight(bytes);
        if (bytes) {
            std::uint64_t first = hex_->FirstVisibleOffset();
            std::uint64_t rows = static_cast<std::uint64_t>(hex_->viewport()->height() / hex_->fontMetrics().height());
            if (bytes->start < first || bytes->start >= first + rows * HexView::BytesPerRow) hex_->GoTo(bytes->start);
        }
    });
    hex_ = new HexView(right_);
    hex_->setObjectName("Hex");
    hex_->OnByteClicked([this](std::uint64_t offset) { ByteClicked(offset); });

    findings_ = new QTableView(outer_);
    findings_->setObjectName("Findings");
    findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
    findings_->setSelectionMode(QAbstractItemView::SingleSelection);
    findings_->horizontalHeader()->setStretchLastSection(true);
    findings_->verticalHeader()->hide();
    findings_->verticalHeader()->setDefaultSectionSize(findings_->fontMetrics().height() + 4);
    // Both a click and keyboard activation show the finding; the selection model's currentChanged,
    // connected in WalkDone, covers the arrow keys.
    connect(findings_, &QTableView::clicked, this, [this](const QModelIndex& index) { FindingClicked(index.row()); });
    connect(findings_, &QTableView::activated, this, [this](const QModelIndex& index) { FindingClicked(index.row()); });

    // The tree gets two parts of the width for the right side's three, and the panes above get
    // four parts of the height for the findings' one.
    across_->setStretchFactor(0, 2);
    across_->setStretchFactor(1, 3);
    outer_->setStretchFactor(0, 4);
    outer_->setStretchFactor(1, 1);
    // Once the user drags this splitter, FitFindingsPane leaves the findings height alone; the
    // flag is also saved with the layout.
    connect(outer_, &QSplitter::splitterMoved, this, [this] { findingsSizedByUser_ = true; });
    setCentralWidget(central);

    status_ = new QLabel(this);
    status_->setObjectName("Status");
    statusBar()->addWidget(status_, 1);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, ProgressSteps);
    progress_->setMaximumWidth(240);
    statusBar()->addPermanentWidget(progress_);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Cancel");
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    statusBar()->addPermanentWidget(cancel_);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(ProgressIntervalMs);
    // The file size is read again on every tick; when it cannot be read or is zero, 1 is used so
    // the division never fails. An offset of 3,000,000 in a 12,000,000-byte file shows as 250 of
    // 1000.
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        std::error_code noLength;
        std::uint64_t length = std::filesystem::file_size(path_, noLength);
        if (noLength || length == 0) length = 1;
        progress_->setValue(static_cast<int>(walk_->Offset() * ProgressSteps / length));
    });

    // A single-shot timer with no delay gathers the many expand and scroll signals of one
    // event-loop pass into one WidenTreeColumns call.
    columnsTimer_ = new QTimer(this);
    columnsTimer_->setSingleShot(true);
    columnsTimer_->setInterval(0);
    connect(columnsTimer_, &QTimer::timeout, this, [this] { WidenTreeColumns(); });
    // As other rows come into sight (a branch expanded, the tree scrolled or made
    // taller), the columns widen for their IDs, at any depth, and their numbers.
    // The timer alone is named: the scroll bar may change as the window's base is
    // destroyed, after the rest of it.
    auto fitLater = [timer = columnsTimer_] { timer->start(); };
    connect(tree_, &QTreeView::expanded, columnsTimer_, fitLater);
    connect(tree_->verticalScrollBar(), &QScrollBar::valueChanged, columnsTimer_, fitLater);
    connect(tree_->verticalScrollBar(), &QScrollBar::rangeChanged, columnsTimer_, fitLater);

    findBar_ = new QToolBar("Find", this);
    findBar_->setObjectName("FindBar");
    findBox_ = new QLineEdit(findBar_);
    findBox_->setObjectName("FindBox");
    findBox_->setPlaceholderText("Find a chunk ID or a field value");
    findBar_->addWidget(findBox_);
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { FindNextAndSay(); });
    // Closed by its button or Escape, it gives its row back to the panes.
    findClose_ = findBar_->addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), "Close the find bar",
                                     this, [this] { CloseFindBar(); });
    findClose_->setObjectName("CloseFindBar");
    // Escape closes the bar only while the focus is inside it, so it does not take Escape from the
    // other panes.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { CloseFindBar(); });
    addToolBar(Qt::TopToolBarArea, findBar_);
    findBar_->hide();
}

void InspectorWindow::CreateCommands() {
    // Each action is added to its menu and to the window itself, so its shortcut works anywhere in
    // the window.
    auto command = [this](QMenu* menu, const QString& text, QKeySequence key, auto handler) {
        auto* action = new QAction(text, this);
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        menu->addAction(action);
        addAction(action);
        return action;
    };
    QMenu* file = menuBar()->addMenu("&File");
    command(file, "Export structure as &JSON...", {}, [this] { AskExport(true); });
    command(file, "Export structure as &tree text...", {}, [this] { AskExport(false); });
    command(file, "&Save chunk bytes...", QKeySequence::Save, [this] { AskSaveChunk(); });
    command(file, "&Reload", QKeySequence::Refresh, [this] { Reload(); });
    file->addSeparator();
    command(file, "&Close", QKeySequence::Close, [this] { close(); });
    QMenu* edit = menuBar()->addMenu("&Edit");
    command(edit, "&Copy", QKeySequence::Copy, [this] { QApplication::clipboard()->setText(CopyText()); });
    // Kept so the same three actions can be put on the fields panes' context menus below.
    const QList<QAction*> fieldCopies = {
        command(edit, "Copy field &value", {}, [this] { QApplication::clipboard()->setText(fields_->ValueText()); }),
        command(edit, "Copy field &offset", {}, [this] { QApplication::clipboard()->setText(fields_->OffsetText()); }),
        command(edit, "Copy field &path", {}, [this] { QApplication::clipboard()->setText(fields_->PathText()); }),
    };
    edit->addSeparator();
    // Selecting the old text lets a new search be typed over it at once.
    command(edit, "&Find...", QKeySequence::Find, [this] {
        findBar_->show();
        findBox_->setFocus();
        findBox_->selectAll();
    });
    command(edit, "Find &next", QKeySequence(Qt::Key_F3), [this] { FindNextAndSay(); });
    command(edit, "&Go to offset...", QKeySequence(Qt::CTRL | Qt::Key_G), [this] { AskOffset(); });
    // The fields' own copy commands, on their context menu.
    for (QWidget* pane : {static_cast<QWidget*>(fields_->Tree()), static_cast<QWidget*>(fields_->Table())}) {
        pane->setContextMenuPolicy(Qt::ActionsContextMenu);
        pane->addActions(fieldCopies);
    }
}

// The walk's result and its error text live in one shared pair, written by the work function and
// read by the done function, which hands them to WalkDone. Clearing changedOnDisk_ here means a
// change that happens during this reading is reported again.
void InspectorWindow::StartWalk() {
    status_->setText("Reading " + DisplayName(path_.filename()) + "...");
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    progressTimer_->start();
    changedOnDisk_ = false;
    auto outcome = std::make_shared<std::pair<std::shared_ptr<ChunkIndex>, std::string>>();
    std::filesystem::path file = path_;
    walk_->Start(
        [outcome, file](WalkProgress& progress) {
            std::optional<ChunkIndex> index = BuildChunkIndex(file, progress, outcome->second);
            if (index) outcome->first = std::make_shared<ChunkIndex>(std::move(*index));
        },
        [this, outcome] { WalkDone(outcome->first, QString::fromStdString(outcome->second)); });
}

// Does nothing when no walk runs, so the button cannot overwrite the status of a finished reading.
void InspectorWindow::Cancel() {
    if (!walk_->Running()) return;
    walk_->Cancel();
    progressTimer_->stop();
    progress_->hide();
    cancel_->hide();
    status_->setText("Cancelled: the structure was not read.");
}

// The saved reselect offset is taken and cleared first, so a failed reload does not carry it into
// a later one. On failure the earlier index and models stay as they were and only the status and
// the fields note change.
void InspectorWindow::WalkDone(std::shared_ptr<ChunkIndex> index, const QString& whyNot) {
    progressTimer_->stop();
    progress_->hide();
    cancel_->hide();
    std::optional<std::uint64_t> reselectAt = std::exchange(reselectAt_, std::nullopt);
    if (!index) {
        status_->setText("Cannot read the file: " + whyNot);
        fields_->ShowNote(status_->text());
        return;
    }
    index_ = index;
    // Cleared because chunk numbers and a waiting byte click refer to the earlier reading; without
    // this ShowChunk could skip a chunk whose number is unchanged.
    selected_.reset();
    pendingByte_.reset();
    std::string why;
    // When the file cannot be opened for bytes, the hex view gets no source, and copying and
    // saving chunk bytes are refused later.
    bytes_ = structure::ByteSource::OpenFile(index_->path, why);
    hex_->SetSource(bytes_ ? &*bytes_ : nullptr);

    // A reload's models take the place of the earlier reading's.
    std::unique_ptr<QAbstractItemModel> oldTree(std::exchange(treeModel_, new ChunkTreeModel(index_, this)));
    std::unique_ptr<QItemSelectionModel> oldTreeSelection(tree_->selectionModel());
    tree_->setModel(treeModel_);
    tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Column widths come from the rows in sight only, however many rows there are.
    tree_->header()->setResizeContentsPrecision(0);
    // The root is expanded and the columns sized once; later rows coming into sight widen them
    // through columnsTimer_.
    tree_->expand(treeModel_->index(0, 0));
    for (int column = 0; column < ChunkTreeModel::ColumnCount; ++column) tree_->resizeColumnToContents(column);
    // Connected anew on each reading, since the selection model is new and the old one goes with
    // its connection.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) ShowChunk(ChunkTreeModel::ChunkOf(current));
    });
    std::unique_ptr<QAbstractItemModel> oldFindings(std::exchange(findingsModel_, new FindingsModel(index_, this)));
    std::unique_ptr<QItemSelectionModel> oldFindingsSelection(findings_->selectionModel());
    findings_->setModel(findingsModel_);
    // The keys move the current finding: it is shown as a click shows it.
    connect(findings_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) FindingClicked(current.row());
            });
    findings_->resizeColumnToContents(FindingsModel::SeverityColumn);
    findings_->resizeColumnToContents(FindingsModel::CodeColumn);
    findings_->resizeColumnToContents(FindingsModel::OffsetColumn);
    // Sized after the new model is set, since the wanted height depends on its row count.
    FitFindingsPane();
    map_->SetIndex(index_);
    summary_->setText(SummaryText(*index_));
    status_->setText(StatusText());
    if (index_->chunks.empty()) {
        fields_->ShowNote("The file has no RIFF structure; see the findings.");
        return;
    }
    // After a reload the chunk at the same offset is chosen again when ChunkAt finds one;
    // otherwise, and on a first reading, chunk 0 is shown.
    SelectChunk(reselectAt ? index_->ChunkAt(*reselectAt).value_or(0) : 0);
}

// A decode still running belongs to the old index, so it is stopped; the selected chunk is
// remembered by offset because its number may change.
void InspectorWindow::Reload() {
    decode_->Cancel();
    if (selected_ && index_) reselectAt_ = index_->chunks[*selected_].offset;
    StartWalk();
}

// Gives the chunk count and finding counts, followed by the changed-on-disk note when it applies;
// with no index only the note remains.
QString InspectorWindow::StatusText() const {
    QString text = index_ ? Grouped(index_->chunks.size()) + " chunks; " + CountsText(index_->counts) : QString();
    if (changedOnDisk_) text += (text.isEmpty() ? "" : " — ") + QString("the file has changed on disk: Reload (F5) reads it again");
    return text;
}

// The path is decoded to a QString once and captured, so the same string is used to test and to
// re-add the watch.
void InspectorWindow::WatchFile() {
    watcher_ = new QFileSystemWatcher(this);
    const QString watched = QFile::decodeName(path_.c_str());
    watcher_->addPath(watched);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this, watched] {
        // A file saved by renaming another over it is watched no more: watched again.
        if (!watcher_->files().contains(watched) && std::filesystem::exists(path_)) watcher_->addPath(watched);
        // Only the first change since the last reading updates the status; later ones add nothing.
        if (changedOnDisk_) return;
        changedOnDisk_ = true;
        // While a walk runs the status shows its progress text; WalkDone puts the counts and the
        // note there when it finishes.
        if (!Loading()) status_->setText(StatusText());
    });
}

// Grows the findings pane to fit up to eight rows plus the header, frame and any horizontal scroll
// bar, but never above a third of the shared height and never below its present size. With a
// header of 24, rows of 20, three findings and a frame of 1, the wanted height is 86; with 600
// shared and 50 now, the pane becomes 86 and the panes above 514.
void InspectorWindow::FitFindingsPane() {
    int rows = std::min(findingsModel_->rowCount(), FindingRowsInSight);
    QList<int> sizes = outer_->sizes();
    // Nothing changes after the user has sized the pane, when there are no findings, or when the
    // splitter does not hold exactly two panes.
    if (findingsSizedByUser_ || rows == 0 || sizes.size() != 2) return;
    int wanted = findings_->horizontalHeader()->height() + rows * findings_->verticalHeader()->defaultSectionSize() +
                 2 * findings_->frameWidth();
    // A scroll bar across takes a row's room when the messages are wider than the pane.
    if (findings_->horizontalScrollBar()->isVisible()) wanted += findings_->horizontalScrollBar()->height();
    int total = sizes[0] + sizes[1];
    int findings = std::clamp(wanted, sizes[1], std::max(sizes[1], total / 3));
    outer_->setSizes({total - findings, findings});
}

void InspectorWindow::WidenTreeColumns() {
    if (!treeModel_) return;
    // The tree's own hint (public on its base) counts each row's indentation.
    const QAbstractItemView& view = *tree_;
    // The last column takes the rest of the width.
    for (int column = 0; column + 1 < ChunkTreeModel::ColumnCount; ++column) {
        // Columns only grow here: a column the user made wider than its contents keeps its width.
        int wanted = std::max(view.sizeHintForColumn(column), tree_->header()->sectionSizeHint(column));
        if (wanted > tree_->columnWidth(column)) tree_->setColumnWidth(column, wanted);
    }
}

// A chunk number outside the index is ignored; before the first reading there is no model and
// nothing happens.
void InspectorWindow::SelectChunk(std::uint32_t chunk) {
    if (!treeModel_ || chunk >= index_->chunks.size()) return;
    QModelIndex index = treeModel_->IndexOf(chunk);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    // The same chunk again: setCurrentIndex says nothing, but the caller wants it shown.
    if (selected_ != chunk) ShowChunk(chunk);
}

// Returns at once for the chunk already shown, which stops the loop between the tree's
// currentChanged and SelectChunk.
void InspectorWindow::ShowChunk(std::uint32_t chunk) {
    if (selected_ == chunk) return;
    selected_ = chunk;
    const IndexedChunk& indexed = index_->chunks[chunk];
    // The 8 bytes skipped are the chunk ID and size that start every chunk.
    std::uint64_t bodyStart = indexed.offset + 8;
    std::uint64_t headerSize = indexed.HeaderSize();
    std::optional<ByteRange> pad;
    // The pad byte, when present, lies just after the body, so it is marked separately from header
    // and body.
    if (indexed.padding == structure::Padding::Present || indexed.padding == structure::Padding::NonZero) {
        pad = ByteRange{bodyStart + indexed.size, 1};
    }
    // For a typed chunk the first four body bytes are part of the header and are left out of the
    // body. The header range is capped at 8 plus the size: with a header size of 12 and a size of
    // 2, the header range is 10 bytes and the body range 0.
    std::uint64_t bodyShown = indexed.typed ? indexed.size - std::min<std::uint64_t>(4, indexed.size) : indexed.size;
    hex_->SetChunk(ByteRange{indexed.offset, std::min(headerSize, 8 + indexed.size)},
                   ByteRange{indexed.offset + headerSize, bodyShown}, pad);
    hex_->GoTo(indexed.offset);
    map_->SetSelection(chunk);

    // Fields the index kept are shown at once, and a decode still running for another chunk is
    // stopped.
    if (std::optional<structure::Fields> kept = index_->KeptFields(chunk)) {
        decode_->Cancel();
        ShowFields(chunk, std::move(*kept));
        return;
    }
    fields_->ShowNote("Decoding the fields...");
    // The decoded fields are shared between the work function and the done function; the result is
    // shown only if the same chunk is still selected, so a later selection always wins.
    auto fields = std::make_shared<structure::Fields>();
    std::filesystem::path file = index_->path;
    std::uint64_t offset = indexed.offset;
    bool container = indexed.container;
    decode_->Start([fields, file, offset, container](WalkProgress& progress) {
        *fields = DecodeFieldsAt(file, offset, container, progress);
    },
                   [this, fields, chunk] {
                       if (selected_ == chunk) ShowFields(chunk, std::move(*fields));
                   });
}

// A byte click that waited for this decode is replayed now that the fields to select from are
// shown.
void InspectorWindow::ShowFields(std::uint32_t chunk, structure::Fields fields) {
    fields_->ShowFields(std::move(fields), PlaceOf(*index_, chunk), QString::fromStdString(index_->PathOf(chunk)));
    if (pendingByte_) {
        std::uint64_t offset = *pendingByte_;
        pendingByte_.reset();
        ByteClicked(offset);
    }
}

// Selects the chunk holding the byte, then the field covering it; when neither a field path nor
// the pane's selection succeeds, the single byte is highlighted instead.
void InspectorWindow::ByteClicked(std::uint64_t offset) {
    if (!index_) return;
    std::optional<std::uint32_t> holder = index_->ChunkHolding(offset);
    if (!holder) return;
    SelectChunk(*holder);
    // SelectChunk may just have started a decode, so the click is stored and ShowFields replays
    // it.
    if (decode_->Running()) {
        pendingByte_ = offset;
        return;
    }
    std::optional<FieldPath> field = FieldAt(PlaceOf(*index_, *holder), offset);
    if (!field || !fields_->SelectField(*field)) hex_->SetHighlight(ByteRange{offset, 1});
}

// Shows where a finding points: at a chunk's start its 8-byte header is highlighted; elsewhere the
// bytes from the offset up to the next chunk's start, or the file's end, are highlighted.
void InspectorWindow::FindingClicked(int row) {
    if (!findingsModel_ || row < 0) return;
    std::uint64_t offset = findingsModel_->FindingAt(row).offset;
    std::optional<std::uint32_t> chunk = index_->ChunkHolding(offset);
    if (chunk) SelectChunk(*chunk);
    hex_->GoTo(offset);
    if (chunk && index_->chunks[*chunk].offset == offset) {
        hex_->SetHighlight(ByteRange{offset, 8});
        return;
    }
    // Bytes no chunk holds (after the form, skipped by a resynchronisation): up to the
    // next chunk or the end of the file.
    std::uint64_t end = index_->length;
    // upper_bound needs the chunks ordered by offset. A finding at 1000 with the next chunk at
    // 1040 highlights 40 bytes; an offset at or past the end still highlights 1 byte.
    auto next = std::upper_bound(index_->chunks.begin(), index_->chunks.end(), offset,
                                 [](std::uint64_t at, const IndexedChunk& c) { return at < c.offset; });
    if (next != index_->chunks.end()) end = next->offset;
    hex_->SetHighlight(ByteRange{offset, std::max<std::uint64_t>(1, end - std::min(end, offset))});
}

void InspectorWindow::GoToOffset(std::uint64_t offset) {
    if (!index_) return;
    if (std::optional<std::uint32_t> chunk = index_->ChunkHolding(offset)) SelectChunk(*chunk);
    hex_->GoTo(offset);
    hex_->SetHighlight(ByteRange{offset, 1});
}

// The dialog starts with the first visible offset in hex. Commas are dropped and a leading 0x
// means hex, so "1,024" and "0x400" both give 1024; offsets at or past the file length are refused
// with a message.
void InspectorWindow::AskOffset() {
    if (!index_) return;
    bool ok = false;
    QString text = QInputDialog::getText(this, "Go to offset", "Offset (decimal, or hex with 0x):", QLineEdit::Normal,
                                         HexOffset(hex_->FirstVisibleOffset()), &ok);
    if (!ok) return;
    text = text.trimmed().remove(u',');
    std::uint64_t offset = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toULongLong(&ok, 16)
                                                                      : text.toULongLong(&ok, 10);
    if (!ok || offset >= index_->length) {
        Say(QString("“%1” is no offset in this file").arg(text));
        return;
    }
    GoToOffset(offset);
}

// Searches each chunk once, starting after the selected one and wrapping round, so the selected
// chunk is tried last: with five chunks and chunk 3 selected, the order is 4, 0, 1, 2, 3. A chunk
// matches on its name or, when its fields were kept, on any field value.
bool InspectorWindow::FindNext(const QString& text) {
    if (!index_ || text.isEmpty() || index_->chunks.empty()) return false;
    const auto count = static_cast<std::uint32_t>(index_->chunks.size());
    std::uint32_t start = selected_ ? *selected_ + 1 : 0;
    for (std::uint32_t step = 0; step < count; ++step) {
        std::uint32_t chunk = (start + step) % count;
        const IndexedChunk& indexed = index_->chunks[chunk];
        bool found = QString::fromStdString(ChunkName(indexed)).contains(text, Qt::CaseInsensitive);
        // Fields too large to keep are left out: finding in them would walk the file again.
        if (!found && indexed.hasFields) {
            std::optional<structure::Fields> fields = index_->KeptFields(chunk);
            found = fields && FieldsHold(*fields, text);
        }
        if (found) {
            SelectChunk(chunk);
            return true;
        }
    }
    return false;
}

// A hit clears any earlier "not found" message; an empty search says nothing.
void InspectorWindow::FindNextAndSay() {
    const QString text = findBox_->text();
    if (FindNext(text)) {
        statusBar()->clearMessage();
    } else if (!text.isEmpty()) {
        Say(QString("“%1” is not found").arg(text));
    }
}

void InspectorWindow::Say(const QString& message) {
    // Shown over the status line for a while: the counts come back after it.
    statusBar()->showMessage(message, MessageMs);
}

// The tree takes the focus so the keyboard keeps working after the bar is gone.
void InspectorWindow::CloseFindBar() {
    findBar_->hide();
    tree_->setFocus();
}

// Opens the file again from its path instead of using the index, so the export reflects the file's
// present contents.
bool InspectorWindow::ExportJson(const QString& file, QString& whyNot) {
    std::string why;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(path_, why);
    if (!source) {
        whyNot = QString::fromStdString(why);
        return false;
    }
    return WriteFile(file, whyNot, [&](const structure::TextSink& sink) {
        structure::WriteFileJson(*source, PathBytes(path_), sink);
    });
}

bool InspectorWindow::ExportTree(const QString& file, QString& whyNot) {
    std::string why;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(path_, why);
    if (!source) {
        whyNot = QString::fromStdString(why);
        return false;
    }
    // Every item of long lists: an export is read at leisure, not on a terminal.
    return WriteFile(file, whyNot,
                     [&](const structure::TextSink& sink) { structure::WriteTree(*source, sink, {.full = true}); });
}

bool InspectorWindow::SaveChunkBytes(const QString& file, QString& whyNot) {
    if (!selected_ || !bytes_) {
        whyNot = "no chunk is selected";
        return false;
    }
    const IndexedChunk& chunk = index_->chunks[*selected_];
    return WriteFile(file, whyNot, [&](const structure::TextSink& sink) {
        std::vector<std::uint8_t> block;
        for (std::uint64_t at = chunk.offset; at < chunk.End(); at += SaveBlock) {
            block = bytes_->Bytes(at, static_cast<std::size_t>(std::min<std::uint64_t>(SaveBlock, chunk.End() - at)));
            if (block.empty()) break;
            sink(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
        }
    });
}

// What Copy takes depends on the focus: the field value or selected text in the fields pane, a
// finding as "offset: severity: code: message", or hex bytes in the hex view. Anywhere else it
// takes a line naming the selected chunk's path, offset and size.
QString InspectorWindow::CopyText() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == fields_->Tree() || focus == fields_->Table()) return fields_->ValueText();
    if (focus == fields_->Text()) return fields_->Text()->textCursor().selectedText();
    if (focus == findings_ && findingsModel_ && findings_->currentIndex().isValid()) {
        const structure::Finding& finding = findingsModel_->FindingAt(findings_->currentIndex().row());
        return QString("%1: %2: %3: %4")
            .arg(finding.offset)
            .arg(QString::fromUtf8(structure::SeverityName(finding.severity)), QString::fromStdString(finding.code),
                 QString::fromStdString(finding.message));
    }
    if (!selected_ || !index_) return {};
    const IndexedChunk& chunk = index_->chunks[*selected_];
    if (focus == hex_ && bytes_) {
        // Copies the highlighted bytes, or the whole chunk when none are highlighted, at most 64
        // KiB of them, as upper-case hex pairs separated by spaces.
        ByteRange range = hex_->Highlight().value_or(ByteRange{chunk.offset, chunk.End() - chunk.offset});
        std::vector<std::uint8_t> bytes =
            bytes_->Bytes(range.start, static_cast<std::size_t>(std::min(range.size, MaxCopiedBytes)));
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
            .toHex(' ')
            .toUpper();
    }
    return QString("%1 at %2 (%3): %4 bytes")
        .arg(QString::fromStdString(index_->PathOf(*selected_)), HexOffset(chunk.offset), Grouped(chunk.offset),
             Grouped(chunk.size));
}

// A cancelled dialog returns an empty name and nothing is written; a failed write is reported with
// the reason from WriteFile.
void InspectorWindow::AskExport(bool json) {
    if (!index_) return;
    QString suggested = BesideFile(path_, json ? ".json" : ".tree.txt");
    QString file = QFileDialog::getSaveFileName(this, json ? "Export as JSON" : "Export as tree text", suggested,
                                                json ? "JSON (*.json);;All files (*)" : "Text (*.txt);;All files (*)");
    if (file.isEmpty()) return;
    QString why;
    if (!(json ? ExportJson(file, why) : ExportTree(file, why))) {
        QMessageBox::warning(this, "Marlith", QString("Cannot write “%1”.").arg(file) + "\n" + why);
    }
}

void InspectorWindow::AskSaveChunk() {
    if (!selected_) return;
    // Trimmed so that an ID with trailing spaces, such as "fmt ", gives a name like ".fmt.bin".
    QString name = QString::fromStdString(structure::ChunkIdText(index_->chunks[*selected_].id)).trimmed();
    QString file = QFileDialog::getSaveFileName(this, "Save chunk bytes", BesideFile(path_, "." + name + ".bin"));
    if (file.isEmpty()) return;
    QString why;
    if (!SaveChunkBytes(file, why)) {
        QMessageBox::warning(this, "Marlith", QString("Cannot write “%1”.").arg(file) + "\n" + why);
    }
}

// A window with no saved geometry opens centred at 1200 by 800, or at 90% of the screen where that
// is smaller. A restored window that is not maximized or full screen is grown to at least its
// minimum size hint and brought within the screen less the frame margins saved with it. Without
// saved margins, only a title bar's height at the top is allowed for.
void InspectorWindow::RestoreLayout() {
    QSettings settings("Marlith", "Marlith");
    settings.beginGroup("Inspector");
    if (!restoreGeometry(settings.value("geometry").toByteArray())) {
        // In the middle of the screen, with room around it for the frame.
        const QRect available = screen()->availableGeometry();
        QRect first({}, QSize(FirstWidth, FirstHeight).boundedTo(available.size() * FirstShareOfScreen));
        first.moveCenter(available.center());
        setGeometry(first);
    } else if (!isMaximized() && !isFullScreen()) {
        // Saved on another screen, or on a larger one: brought back whole, with its
        // frame, onto this one.
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QList<QVariant> saved = settings.value("frame").toList();
        const QMargins frame = saved.size() == 4 ? QMargins(saved[0].toInt(), saved[1].toInt(), saved[2].toInt(), saved[3].toInt())
                                                 : QMargins(0, titleBar, 0, 0);
        QRect restored = geometry();
        restored.setSize(restored.size().expandedTo(minimumSizeHint()));
        setGeometry(FitOnScreen(restored, screen()->availableGeometry().marginsRemoved(frame)));
    }
    // The splitter states are restored after the window size, and the user-sized flag with them,
    // so FitFindingsPane knows whether to act.
    outer_->restoreState(settings.value("outer").toByteArray());
    across_->restoreState(settings.value("across").toByteArray());
    right_->restoreState(settings.value("right").toByteArray());
    findingsSizedByUser_ = settings.value("findingsSizedByUser", false).toBool();
}

// Saves the margins as left, top, right and bottom, the order RestoreLayout reads them back in.
void InspectorWindow::SaveLayout() const {
    QSettings settings("Marlith", "Marlith");
    settings.beginGroup("Inspector");
    settings.setValue("geometry", saveGeometry());
    // What the window manager's frame takes around the window, for the next restore.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    settings.setValue("frame", QList<QVariant>{inner.left() - outer.left(), inner.top() - outer.top(),
                                               outer.right() - inner.right(), outer.bottom() - inner.bottom()});
    settings.setValue("outer", outer_->saveState());
    settings.setValue("across", across_->saveState());
    settings.setValue("right", right_->saveState());
    settings.setValue("findingsSizedByUser", findingsSizedByUser_);
}

// Both background jobs are cancelled on close, after the layout is saved.
void InspectorWindow::closeEvent(QCloseEvent* event) {
    SaveLayout();
    walk_->Cancel();
    decode_->Cancel();
    QMainWindow::closeEvent(event);
}

// Only a drag whose first URL is a local file is accepted; other drags are left unaccepted.
void InspectorWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

// Only the first URL is opened, and in a new inspector window through inspectors_, not in this
// one.
void InspectorWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    std::filesystem::path file = LocalFilePath(urls.first());
    // After the drop is done, so that the new window is not raised under the old.
    QMetaObject::invokeMethod(this, [this, file] { inspectors_.Open(file); }, Qt::QueuedConnection);
}

} // namespace marlith::inspector
