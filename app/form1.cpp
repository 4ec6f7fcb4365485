#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/directory_access.h"
#include "app/drive_list.h"
#include "app/file_names.h"
#include "app/find_dialog.h"
#include "app/input_blocker.h"
#include "app/inspector/inspectors.h"
#include "app/report_box.h"
#include "app/twips.h"
#include "core/file_patterns.h"
#include "report/walk.h"

#include "app/marlith.xpm"

namespace marlith {

namespace {

// Positions and sizes in twips, in the client area.
struct TwipsBox {
    int left, top, width, height;
};
constexpr int ClientWidthTwips = 9375;
constexpr int ClientHeightTwips = 6060;
constexpr TwipsBox File1Box{45, 60, 1995, 2430};
constexpr TwipsBox Dir1Box{45, 2670, 1995, 2790};
constexpr TwipsBox Drive1Box{45, 5490, 2000, 315};
constexpr TwipsBox Check1Box{255, 5835, 1665, 255};
constexpr TwipsBox Text1Box{2115, 60, 7200, 5940};
constexpr int Dir1IndentTwips = 150;

constexpr int FormGrey = 192;
constexpr double ControlPointSize = 8.25;

constexpr QStringView SaveFilter = u"Text files (*.txt);;All files (*)";

// How long the file list waits after a change to its folder before listing it again.
constexpr int FolderRefreshDelayMs = 200;

// The open dialog's filters: the file list's patterns, as the dialog separates them.
QString OpenFilter() {
    return "RIFF files (" + RiffFilesPattern().replace(';', ' ') + ");;All files (*)";
}

QFont ControlFont() {
    // MS Sans Serif where it exists; elsewhere a sans serif of its width, so that
    // every caption fits the layout: Arial, or its metric twin Liberation Sans on
    // Linux (fonts-liberation), or DejaVu Sans Condensed.
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                      "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(ControlPointSize);
    font.setWeight(QFont::Normal);
    return font;
}

// The key code as the handler knows it: Enter is 13, letters, digits and space keep
// their character code, other keys have no code here.
std::int16_t KeyCodeOf(const QKeyEvent& event) {
    int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return KeyCodeEnter;
    return key < 0x80 ? static_cast<std::int16_t>(key) : 0;
}

QAction* Separator(QObject* parent) {
    auto* separator = new QAction(parent);
    separator->setSeparator(true);
    return separator;
}

// What a drop may do to the dropped file: never a move, which lets the source
// delete it.
Qt::DropAction HarmlessDropAction(Qt::DropActions possible) {
    if (possible & Qt::CopyAction) return Qt::CopyAction;
    if (possible & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The local file of a drop, accepted as a copy or a link; empty when it cannot be.
std::filesystem::path AcceptDrop(QDropEvent& event) {
    const QList<QUrl> urls = event.mimeData()->urls();
    Qt::DropAction action = HarmlessDropAction(event.possibleActions());
    if (urls.isEmpty() || !urls.first().isLocalFile() || action == Qt::IgnoreAction) {
        event.ignore();
        return {};
    }
    event.setDropAction(action);
    event.accept();
    return LocalFilePath(urls.first());
}

} // namespace

QString RiffFilesPattern() {
    return QString::fromLatin1(RiffFilePattern.data(), static_cast<qsizetype>(RiffFilePattern.size()));
}

Form1::Form1(RepaintPacer::Clock repaintClock) : repaint_(std::move(repaintClock)) {
    CreateControls();
    CreateCommands();
    context_.window.AppendToCaption = [this](std::string_view note) {
        setWindowTitle(windowTitle() + QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size())));
    };
    context_.window.ShowReportSoFar = [this](const std::string&) { ShowReportSoFar(); };
    context_.lineSink = [this](std::string_view line) { text1_->AddLine(line); };
    context_.maxReportBytes = WindowMaxReportBytes;
    FillDriveList(*drive1_, drive1_->ReadVolumes());
    // As the system names it: Qt's current path loses the bytes of a name that are not UTF-8.
    std::error_code noCurrentDirectory;
    const std::filesystem::path current = std::filesystem::current_path(noCurrentDirectory);
    if (noCurrentDirectory || !MoveDir1(current)) MoveDir1(QDir::rootPath());
    Form_Load();
}

void Form1::CreateControls() {
    const double dpi = screen()->logicalDotsPerInch();
    auto place = [dpi](QWidget* control, TwipsBox box) {
        control->setGeometry(TwipsRect(box.left, box.top, box.width, box.height, dpi));
    };

    setWindowTitle("Marlith");
    setWindowIcon(QPixmap(marlith_icon));
    // A fixed dialog border: no resizing, no maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(ClientWidthTwips, dpi), TwipsToPixels(ClientHeightTwips, dpi));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(FormGrey, FormGrey, FormGrey));
    setPalette(grey);
    setFont(ControlFont());
    setAcceptDrops(true);

    file1_ = FileList(new QListWidget(this), RiffFilesPattern());
    file1_.View()->setObjectName("File1");
    place(file1_.View(), File1Box);
    QPalette white = file1_.View()->palette();
    white.setColor(QPalette::Base, Qt::white);
    file1_.View()->setPalette(white);
    file1_.View()->installEventFilter(this);
    connect(file1_.View(), &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });

    dir1_ = DirectoryList(new QTreeWidget(this));
    dir1_.View()->setObjectName("Dir1");
    place(dir1_.View(), Dir1Box);
    dir1_.View()->setHeaderHidden(true);
    dir1_.View()->setRootIsDecorated(false);
    dir1_.View()->setItemsExpandable(false);
    dir1_.View()->setIndentation(TwipsToPixels(Dir1IndentTwips, dpi));
    // Every level stays open: an entry is opened by moving the list to it, so the
    // expand and collapse marks would only mislead.
    dir1_.View()->setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    // Names are not cut short with "...", which can make two look the same: the list
    // scrolls sideways to the current entry, and each entry's tooltip names its path.
    dir1_.View()->header()->setStretchLastSection(false);
    dir1_.View()->setTextElideMode(Qt::ElideNone);
    dir1_.View()->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    dir1_.View()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Enter, or a double-click (a single click where the desktop says so), opens a
    // directory.
    connect(dir1_.View(), &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* entry) { MoveDir1(EntryDirectoryPath(*entry)); });

    drive1_ = new DriveList(this);
    drive1_->setObjectName("Drive1");
    place(drive1_, Drive1Box);
    connect(drive1_, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });

    check1_ = new QCheckBox("Show all file types", this);
    check1_->setObjectName("Check1");
    place(check1_, Check1Box);
    connect(check1_, &QCheckBox::toggled, this, [this] { Check1_Click(); });

    text1_ = new ReportBox(this);
    text1_->setObjectName("Text1");
    place(text1_, Text1Box);
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setTabChangesFocus(true);
    // A file dropped on the report is viewed, not pasted.
    text1_->setAcceptDrops(false);
    text1_->viewport()->setAcceptDrops(false);

    setTabOrder(file1_.View(), check1_);
    setTabOrder(check1_, dir1_.View());
    setTabOrder(dir1_.View(), drive1_);
    setTabOrder(drive1_, text1_);
    file1_.View()->setFocus();

    folderWatcher_ = new QFileSystemWatcher(this);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(FolderRefreshDelayMs);
    connect(folderWatcher_, &QFileSystemWatcher::directoryChanged, refreshTimer_, [this] { refreshTimer_->start(); });
    connect(refreshTimer_, &QTimer::timeout, this, [this] { RefreshFile1(); });
}

void Form1::WatchFile1Folder() {
    const QString folder = QFile::decodeName(file1_.DirectoryPath().c_str());
    if (folderWatcher_->directories() == QStringList{folder}) return;
    if (!folderWatcher_->directories().isEmpty()) folderWatcher_->removePaths(folderWatcher_->directories());
    folderWatcher_->addPath(folder);
}

void Form1::RefreshFile1() {
    if (busy_) {
        refreshTimer_->start();
        return;
    }
    // A folder that can no longer be read keeps the list it had: no message comes
    // unasked.
    QString why;
    RefreshFileList(file1_, why);
}

void Form1::CreateCommands() {
    auto command = [this](const QString& text, QList<QKeySequence> keys, auto handler) {
        auto* action = new QAction(text, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
        return action;
    };
    openAction_ = command("&Open...", {QKeySequence::Open}, [this] { ShowOpenDialog(); });
    saveAction_ = command("&Save report as...", {QKeySequence::Save}, [this] { ShowSaveDialog(); });
    findAction_ = command("&Find...", {QKeySequence::Find}, [this] { ShowFindDialog(); });
    findNextAction_ = command("Find &next", {QKeySequence(Qt::Key_F3)}, [this] { FindAgain(false); });
    findPreviousAction_ = command("Find p&revious", {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                                  [this] { FindAgain(true); });
    zoomInAction_ = command("Zoom &in", {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                            [this] { text1_->ZoomIn(); });
    zoomOutAction_ = command("Zoom o&ut", {QKeySequence::ZoomOut}, [this] { text1_->ZoomOut(); });
    zoomResetAction_ = command("&Normal size", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                               [this] { text1_->ZoomReset(); });
    inspectors_ = new inspector::Inspectors(this);
    structureAction_ = command("&Inspect structure", {QKeySequence(Qt::CTRL | Qt::Key_T)}, [this] { InspectStructure(); });
    structureAction_->setEnabled(false); // until a file is viewed

    // The report box's context menu, after its editing commands: finding in the
    // report; how the report is shown; the report as a file.
    text1_->addActions({findAction_, findNextAction_, findPreviousAction_, Separator(this),
                        structureAction_, zoomInAction_, zoomOutAction_, zoomResetAction_, Separator(this),
                        openAction_, saveAction_});
}

void Form1::Form_Load() {
    // NewLine is CR LF from the start: the engine fixes it.
    Report& report = context_.report;
    report.ReportText.clear();
    AppendLine(report, "Marlith");
    AppendLine(report);
    AppendLine(report, "This program lets you see the structure of RIFF files");
    AppendLine(report, "including WAV, DLS and SF2 files. It also decodes");
    AppendLine(report, "some of common chunks found in these files.");
    AppendLine(report);
    AppendLine(report, "--");
    AppendLine(report, "Written by the Marlith developers, with C++20 and Qt 6.");
    AppendLine(report, "Marlith only reads your files; it never changes them.");
    AppendLine(report, "Open a file with a double-click or Enter, or drop it here.");
    text1_->ShowReport(report.ReportText);
    Check1_Click();
}

void Form1::Check1_Click() {
    QString pattern = check1_->checkState() == Qt::Checked ? AllFilesPattern.toString() : RiffFilesPattern();
    QString why;
    if (!SetFileListPattern(file1_, pattern, why)) {
        Warn(QString("Cannot read the folder “%1”.").arg(file1_.Directory()), why);
        return;
    }
    WatchFile1Folder();
}

void Form1::Drive1_Change() {
    // Windows' "X:" names the drive's current directory; a volume's current directory
    // is the one last shown on it in this run, or its root.
    QString root = CurrentDriveRoot(*drive1_);
    QString why;
    if (!VolumeIsReady(root, why)) {
        Warn(QString("Cannot read the volume “%1”.").arg(root), why);
        ShowDriveOf(*drive1_, dir1_.Path());
        return;
    }
    MoveDir1(VolumeCurrentDirectory(dir1_, root));
}

void Form1::Dir1_Change() {
    QString why;
    if (!SetFileListDirectory(file1_, dir1_.DirectoryPath(), why)) {
        Warn(QString("Cannot read the folder “%1”.").arg(dir1_.Path()), why);
        return;
    }
    WatchFile1Folder();
}

void Form1::File1_KeyDown(std::int16_t keyCode, std::int16_t) {
    if (keyCode == KeyCodeEnter) File1_DblClick();
}

void Form1::File1_DblClick() {
    const int selected = SelectedIndex(file1_);
    QString entry = EntryText(file1_, selected);
    // Opened by the name's bytes, which its text may not hold.
    std::filesystem::path path = FullPath(file1_.DirectoryPath(), EntryName(file1_, selected));
    if (busy_) return;
    setWindowTitle(entry);
    viewedName_ = entry;
    viewedPath_ = path;
    structureAction_->setEnabled(true);
    ReserveReport(path);
    text1_->Clear();
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The window repaints during the walk; input given meanwhile is dropped, not
        // replayed once the walk is over.
        InputBlocker noInput;
        inputBlocker_ = &noInput;
        repaint_.Restart();
        try {
            ReadRiffFile(context_, path);
        } catch (const std::exception&) {
            // A step that fails is passed over: the pointer, Busy and the box are restored.
        }
        text1_->AddLineBreak();
        text1_->ShowAdded();
        noInput.ProcessEvents();
        inputBlocker_ = nullptr;
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

void Form1::ReserveReport(const std::filesystem::path& path) {
    // The last report's memory goes back first.
    context_.report.ReportText = std::string();
    // The report's largest size follows from the file's length. Reserving it takes
    // address space only, pages come as the lines are written, and spares the copies
    // a growing string makes of a long report.
    std::error_code noLength;
    const auto length = static_cast<std::int64_t>(std::filesystem::file_size(path, noLength));
    if (noLength) return;
    const std::int64_t largest = std::min(MaxReportBytesPerFileByte * length + ReportAllowance, context_.maxReportBytes);
    try {
        context_.report.ReportText.reserve(static_cast<std::size_t>(largest));
    } catch (const std::exception&) {
        // Without the address space it grows as it goes.
    }
}

void Form1::ShowReportSoFar() {
    if (!repaint_.Due()) return;
    text1_->ShowAdded();
    if (inputBlocker_) inputBlocker_->ProcessEvents();
    repaint_.Restart();
}

bool Form1::MoveDir1(const QString& directory) { return MoveDir1(FileSystemPath(directory)); }

bool Form1::MoveDir1(const std::filesystem::path& directory) {
    const std::filesystem::path previous = dir1_.DirectoryPath();
    QString why;
    if (!SetDirectoryPath(dir1_, directory, why)) {
        Warn(QString("Cannot read the folder “%1”.").arg(QDir::toNativeSeparators(DisplayName(directory))), why);
        ShowDriveOf(*drive1_, dir1_.Path());
        return false;
    }
    ShowDriveOf(*drive1_, dir1_.Path());
    QString volume = DriveRootOf(*drive1_, dir1_.Path());
    if (!volume.isEmpty()) NoteVolumeDirectory(dir1_, volume);
    if (dir1_.DirectoryPath() != previous) Dir1_Change();
    return true;
}

void Form1::OpenFromOutside(const QString& path) { OpenFromOutside(FileSystemPath(path)); }

void Form1::OpenFromOutside(const std::filesystem::path& path) {
    std::error_code noStatus;
    const std::filesystem::file_status status = std::filesystem::status(path, noStatus);
    const std::filesystem::path file = CleanAbsolutePath(path);
    if (std::filesystem::is_directory(status)) {
        MoveDir1(file);
        return;
    }
    QString cannotOpen = QString("Cannot open “%1”.").arg(QDir::toNativeSeparators(DisplayName(path)));
    if (!std::filesystem::exists(status)) {
        Warn(cannotOpen, QString("There is no such file."));
        return;
    }
    const std::filesystem::path previous = dir1_.DirectoryPath();
    if (!MoveDir1(file.parent_path())) return;
    // The same directory: list the files that came since it was last listed.
    if (dir1_.DirectoryPath() == previous) Dir1_Change();
    // A file of another type is listed once every type is.
    if (!SelectFile(file1_, file.filename()) && check1_->checkState() != Qt::Checked) {
        check1_->setChecked(true);
    }
    if (!SelectFile(file1_, file.filename())) {
        Warn(cannotOpen, QString("The file list does not show hidden files or anything but files."));
        return;
    }
    File1_DblClick();
}

bool Form1::SaveReport(const QString& path, QString& whyNot) {
    // Written to a new file that replaces the old one only when complete.
    QSaveFile file(path);
    const std::string& report = context_.report.ReportText;
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(report.data(), static_cast<qint64>(report.size())) != static_cast<qint64>(report.size()) ||
        !file.commit()) {
        whyNot = file.errorString();
        return false;
    }
    return true;
}

void Form1::ShowOpenDialog() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Open"), dir1_.Path(), OpenFilter());
    dialog->setObjectName("OpenDialog");
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) { OpenFromOutside(file); });
    dialog->open();
}

void Form1::InspectStructure() {
    if (viewedPath_.empty()) return;
    inspectors_->Open(viewedPath_);
}

void Form1::ShowSaveDialog() {
    const QString name = (viewedName_.isEmpty() ? QStringLiteral("report") : viewedName_) + ".txt";
    auto* dialog = new QFileDialog(this, QStringLiteral("Save report as"), QDir(dir1_.Path()).filePath(name),
                                   SaveFilter.toString());
    dialog->setObjectName("SaveDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        QString why;
        if (!SaveReport(file, why)) {
            Warn(QString("Cannot save the report to “%1”.").arg(QDir::toNativeSeparators(file)), why);
        }
    });
    dialog->open();
}

void Form1::ShowFindDialog() {
    if (!findDialog_) {
        findDialog_ = new FindDialog(this);
        findDialog_->addActions({findNextAction_, findPreviousAction_});
        connect(findDialog_->Next(), &QPushButton::clicked, this, [this] { FindInReport(false); });
        connect(findDialog_->Previous(), &QPushButton::clicked, this, [this] { FindInReport(true); });
    }
    // What is selected in the report is what the user most likely looks for.
    const QString selected = text1_->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) &&
        !selected.contains(QChar::LineSeparator)) {
        findDialog_->Text()->setText(selected);
    }
    findDialog_->Status()->clear();
    findDialog_->Text()->selectAll();
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
    findDialog_->Text()->setFocus();
}

void Form1::FindAgain(bool backward) {
    if (!findDialog_ || findDialog_->Text()->text().isEmpty()) {
        ShowFindDialog();
        return;
    }
    const bool found = FindInReport(backward);
    // With the dialog closed its status cannot be seen: what it says shows beside the
    // report's cursor instead, with a beep when the text is not there.
    if (findDialog_->isVisible()) return;
    const QString status = findDialog_->Status()->text();
    if (!found) QApplication::beep();
    if (status.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QRect cursor = text1_->cursorRect();
    QToolTip::showText(text1_->viewport()->mapToGlobal(cursor.bottomLeft()), status, text1_);
}

bool Form1::FindInReport(bool backward) {
    if (!findDialog_) return false;
    const QString wanted = findDialog_->Text()->text();
    if (wanted.isEmpty()) return false;
    QTextDocument::FindFlags flags;
    if (backward) flags |= QTextDocument::FindBackward;
    if (findDialog_->MatchCase()->isChecked()) flags |= QTextDocument::FindCaseSensitively;

    findDialog_->Status()->clear();
    if (text1_->find(wanted, flags)) return true;
    // Round from the other end.
    const QTextCursor before = text1_->textCursor();
    text1_->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    if (text1_->find(wanted, flags)) {
        findDialog_->Status()->setText(backward ? QStringLiteral("Went on from the end.")
                                                : QStringLiteral("Went on from the start."));
        return true;
    }
    text1_->setTextCursor(before);
    findDialog_->Status()->setText(QString("“%1” is not in the report.").arg(wanted));
    return false;
}

void Form1::Warn(const QString& what, const QString& why) {
    // Window-modal but not blocking: the handler that ran into the problem ends first.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Marlith"), what, QMessageBox::Ok, this);
    box->setInformativeText(why);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == file1_.View() && event->type() == QEvent::KeyPress) {
        File1_KeyDown(KeyCodeOf(static_cast<QKeyEvent&>(*event)), 0);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only now does the directory list know how many entries it shows.
    KeepCurrentInView(*dir1_.View());
}

void Form1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // With no window left open, the application quits.
    if (event->isAccepted()) inspectors_->CloseAll();
}

void Form1::dragEnterEvent(QDragEnterEvent* event) { AcceptDrop(*event); }

void Form1::dragMoveEvent(QDragMoveEvent* event) { AcceptDrop(*event); }

void Form1::dropEvent(QDropEvent* event) {
    std::filesystem::path file = AcceptDrop(*event);
    if (!file.empty()) OpenFromOutside(file);
}

} // namespace marlith
