#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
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
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/directory_access.h"
#include "app/drive_list.h"
#include "app/find_dialog.h"
#include "app/input_blocker.h"
#include "app/report_box.h"
#include "app/twips.h"
#include "report/walk.h"
#include "structure/tree_text.h"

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

constexpr QStringView OpenFilter = u"RIFF files (*.wav *.dls *.ak? *.sf2);;All files (*)";
constexpr QStringView SaveFilter = u"Text files (*.txt);;All files (*)";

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
QString AcceptDrop(QDropEvent& event) {
    const QList<QUrl> urls = event.mimeData()->urls();
    Qt::DropAction action = HarmlessDropAction(event.possibleActions());
    if (urls.isEmpty() || !urls.first().isLocalFile() || action == Qt::IgnoreAction) {
        event.ignore();
        return {};
    }
    event.setDropAction(action);
    event.accept();
    return urls.first().toLocalFile();
}

} // namespace

Form1::Form1() {
    CreateControls();
    CreateCommands();
    ctx.window.AppendToCaption = [this](std::string_view note) {
        setWindowTitle(windowTitle() + QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size())));
    };
    ctx.window.ShowReportSoFar = [this](const std::string&) { ShowReportSoFar(); };
    ctx.lineSink = [this](std::string_view line) { Text1->AddLine(line); };
    ctx.maxReportBytes = WindowMaxReportBytes;
    FillDriveList(*Drive1, Drive1->readVolumes());
    if (!MoveDir1(QDir::currentPath())) MoveDir1(QDir::rootPath());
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

    File1.view = new QListWidget(this);
    File1.view->setObjectName("File1");
    place(File1.view, File1Box);
    QPalette white = File1.view->palette();
    white.setColor(QPalette::Base, Qt::white);
    File1.view->setPalette(white);
    File1.pattern = RiffFilePattern.toString();
    File1.view->installEventFilter(this);
    connect(File1.view, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });

    Dir1.view = new QTreeWidget(this);
    Dir1.view->setObjectName("Dir1");
    place(Dir1.view, Dir1Box);
    Dir1.view->setHeaderHidden(true);
    Dir1.view->setRootIsDecorated(false);
    Dir1.view->setItemsExpandable(false);
    Dir1.view->setIndentation(TwipsToPixels(Dir1IndentTwips, dpi));
    // Every level stays open: an entry is opened by moving the list to it, so the
    // expand and collapse marks would only mislead.
    Dir1.view->setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    // Names are not cut short with "...", which can make two look the same: the list
    // scrolls sideways to the current entry, and each entry's tooltip names its path.
    Dir1.view->header()->setStretchLastSection(false);
    Dir1.view->setTextElideMode(Qt::ElideNone);
    Dir1.view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Dir1.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Enter, or a double-click (a single click where the desktop says so), opens a
    // directory.
    connect(Dir1.view, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* entry) { MoveDir1(EntryDirectory(*entry)); });

    Drive1 = new DriveList(this);
    Drive1->setObjectName("Drive1");
    place(Drive1, Drive1Box);
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });

    Check1 = new QCheckBox("Show all file types", this);
    Check1->setObjectName("Check1");
    place(Check1, Check1Box);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });

    Text1 = new ReportBox(this);
    Text1->setObjectName("Text1");
    place(Text1, Text1Box);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    // A file dropped on the report is viewed, not pasted.
    Text1->setAcceptDrops(false);
    Text1->viewport()->setAcceptDrops(false);

    setTabOrder(File1.view, Check1);
    setTabOrder(Check1, Dir1.view);
    setTabOrder(Dir1.view, Drive1);
    setTabOrder(Drive1, Text1);
    File1.view->setFocus();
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
    openAction = command("&Open...", {QKeySequence::Open}, [this] { ShowOpenDialog(); });
    saveAction = command("&Save report as...", {QKeySequence::Save}, [this] { ShowSaveDialog(); });
    findAction = command("&Find...", {QKeySequence::Find}, [this] { ShowFindDialog(); });
    findNextAction = command("Find &next", {QKeySequence(Qt::Key_F3)}, [this] { FindAgain(false); });
    findPreviousAction = command("Find p&revious", {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                                 [this] { FindAgain(true); });
    zoomInAction = command("Zoom &in", {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                           [this] { Text1->ZoomIn(); });
    zoomOutAction = command("Zoom o&ut", {QKeySequence::ZoomOut}, [this] { Text1->ZoomOut(); });
    zoomResetAction = command("&Normal size", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                              [this] { Text1->ZoomReset(); });
    structureAction = command("Show &structure", {QKeySequence(Qt::CTRL | Qt::Key_T)}, [this] { ToggleStructure(); });
    structureAction->setEnabled(false); // until a file is viewed

    // The report box's context menu, after its editing commands: finding in the
    // report; how the report is shown; the report as a file.
    Text1->addActions({findAction, findNextAction, findPreviousAction, Separator(this),
                       structureAction, zoomInAction, zoomOutAction, zoomResetAction, Separator(this),
                       openAction, saveAction});
}

void Form1::Form_Load() {
    // NewLine is CR LF from the start: the engine fixes it.
    Report& report = ctx.report;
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
    Text1->ShowReport(report.ReportText);
    Check1_Click();
}

void Form1::Check1_Click() {
    QString pattern = (Check1->checkState() == Qt::Checked ? AllFilesPattern : RiffFilePattern).toString();
    QString why;
    if (!SetFileListPattern(File1, pattern, why)) {
        Warn(QString("Cannot read the folder “%1”.").arg(File1.directory), why);
    }
}

void Form1::Drive1_Change() {
    // Windows' "X:" names the drive's current directory; a volume's current directory
    // is the one last shown on it in this run, or its root.
    QString root = CurrentDriveRoot(*Drive1);
    QString why;
    if (!VolumeIsReady(root, why)) {
        Warn(QString("Cannot read the volume “%1”.").arg(root), why);
        ShowDriveOf(*Drive1, Dir1.path);
        return;
    }
    MoveDir1(VolumeCurrentDirectory(Dir1, root));
}

void Form1::Dir1_Change() {
    QString why;
    if (!SetFileListDirectory(File1, Dir1.path, why)) {
        Warn(QString("Cannot read the folder “%1”.").arg(Dir1.path), why);
    }
}

void Form1::File1_KeyDown(std::int16_t keyCode, std::int16_t) {
    if (keyCode == KeyCodeEnter) File1_DblClick();
}

void Form1::File1_DblClick() {
    QString entry = EntryText(File1, SelectedIndex(File1));
    QString path = FullPath(File1.directory, entry);
    if (Busy) return;
    setWindowTitle(entry);
    viewedName = entry;
    viewedPath = path;
    showingStructure = false;
    structureAction->setText("Show &structure");
    structureAction->setEnabled(true);
    ReserveReport(path);
    Text1->Clear();
    Busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The window repaints during the walk; input given meanwhile is dropped, not
        // replayed once the walk is over.
        InputBlocker noInput;
        inputBlocker = &noInput;
        repaint.Restart();
        try {
            ReadRiffFile(ctx, FileSystemPath(path));
        } catch (const std::exception&) {
            // A step that fails is passed over: the pointer, Busy and the box are restored.
        }
        Text1->AddLineBreak();
        Text1->ShowAdded();
        noInput.ProcessEvents();
        inputBlocker = nullptr;
    }
    QApplication::restoreOverrideCursor();
    Busy = false;
}

void Form1::ReserveReport(const QString& path) {
    // The last report's memory goes back first.
    ctx.report.ReportText = std::string();
    // The report's largest size follows from the file's length. Reserving it takes
    // address space only, pages come as the lines are written, and spares the copies
    // a growing string makes of a long report.
    std::error_code noLength;
    const auto length = static_cast<std::int64_t>(std::filesystem::file_size(FileSystemPath(path), noLength));
    if (noLength) return;
    const std::int64_t largest = std::min(MaxReportBytesPerFileByte * length + ReportAllowance, ctx.maxReportBytes);
    try {
        ctx.report.ReportText.reserve(static_cast<std::size_t>(largest));
    } catch (const std::exception&) {
        // Without the address space it grows as it goes.
    }
}

void Form1::ShowReportSoFar() {
    if (!repaint.Due()) return;
    Text1->ShowAdded();
    if (inputBlocker) inputBlocker->ProcessEvents();
    repaint.Restart();
}

bool Form1::MoveDir1(const QString& directory) {
    QString previous = Dir1.path;
    QString why;
    if (!SetDirectoryPath(Dir1, directory, why)) {
        Warn(QString("Cannot read the folder “%1”.").arg(QDir::toNativeSeparators(directory)), why);
        ShowDriveOf(*Drive1, Dir1.path);
        return false;
    }
    ShowDriveOf(*Drive1, Dir1.path);
    QString volume = DriveRootOf(*Drive1, Dir1.path);
    if (!volume.isEmpty()) Dir1.lastVisited[volume] = Dir1.path;
    if (Dir1.path != previous) Dir1_Change();
    return true;
}

void Form1::OpenFromOutside(const QString& path) {
    QFileInfo file(path);
    if (file.isDir()) {
        MoveDir1(file.absoluteFilePath());
        return;
    }
    QString cannotOpen = QString("Cannot open “%1”.").arg(QDir::toNativeSeparators(path));
    if (!file.exists()) {
        Warn(cannotOpen, QString("There is no such file."));
        return;
    }
    QString previous = Dir1.path;
    if (!MoveDir1(file.absolutePath())) return;
    // The same directory: list the files that came since it was last listed.
    if (Dir1.path == previous) Dir1_Change();
    // A file of another type is listed once every type is.
    if (!SelectEntry(File1, file.fileName()) && Check1->checkState() != Qt::Checked) {
        Check1->setChecked(true);
    }
    if (!SelectEntry(File1, file.fileName())) {
        Warn(cannotOpen, QString("The file list does not show hidden files or anything but files."));
        return;
    }
    File1_DblClick();
}

bool Form1::SaveReport(const QString& path, QString& whyNot) {
    // Written to a new file that replaces the old one only when complete.
    QSaveFile file(path);
    const std::string& report = ctx.report.ReportText;
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(report.data(), static_cast<qint64>(report.size())) != static_cast<qint64>(report.size()) ||
        !file.commit()) {
        whyNot = file.errorString();
        return false;
    }
    return true;
}

void Form1::ShowOpenDialog() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Open"), Dir1.path, OpenFilter.toString());
    dialog->setObjectName("OpenDialog");
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) { OpenFromOutside(file); });
    dialog->open();
}

void Form1::ToggleStructure() {
    if (Busy || viewedPath.isEmpty()) return;
    showingStructure = !showingStructure;
    if (showingStructure) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Text1->ShowInstead(QString::fromStdString(structure::StructureTreeText(FileSystemPath(viewedPath))));
        QApplication::restoreOverrideCursor();
    } else {
        Text1->ShowReportAgain();
    }
    structureAction->setText(showingStructure ? "Show &report" : "Show &structure");
}

void Form1::ShowSaveDialog() {
    const QString name = (viewedName.isEmpty() ? QStringLiteral("report") : viewedName) + ".txt";
    auto* dialog = new QFileDialog(this, QStringLiteral("Save report as"), QDir(Dir1.path).filePath(name),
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
    if (!findDialog) {
        findDialog = new FindDialog(this);
        findDialog->addActions({findNextAction, findPreviousAction});
        connect(findDialog->next, &QPushButton::clicked, this, [this] { FindInReport(false); });
        connect(findDialog->previous, &QPushButton::clicked, this, [this] { FindInReport(true); });
    }
    // What is selected in the report is what the user most likely looks for.
    const QString selected = Text1->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) &&
        !selected.contains(QChar::LineSeparator)) {
        findDialog->text->setText(selected);
    }
    findDialog->status->clear();
    findDialog->text->selectAll();
    findDialog->show();
    findDialog->raise();
    findDialog->activateWindow();
    findDialog->text->setFocus();
}

void Form1::FindAgain(bool backward) {
    if (!findDialog || findDialog->text->text().isEmpty()) {
        ShowFindDialog();
        return;
    }
    FindInReport(backward);
}

bool Form1::FindInReport(bool backward) {
    if (!findDialog) return false;
    const QString wanted = findDialog->text->text();
    if (wanted.isEmpty()) return false;
    QTextDocument::FindFlags flags;
    if (backward) flags |= QTextDocument::FindBackward;
    if (findDialog->matchCase->isChecked()) flags |= QTextDocument::FindCaseSensitively;

    findDialog->status->clear();
    if (Text1->find(wanted, flags)) return true;
    // Round from the other end.
    const QTextCursor before = Text1->textCursor();
    Text1->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    if (Text1->find(wanted, flags)) {
        findDialog->status->setText(backward ? QStringLiteral("Went on from the end.")
                                             : QStringLiteral("Went on from the start."));
        return true;
    }
    Text1->setTextCursor(before);
    findDialog->status->setText(QString("“%1” is not in the report.").arg(wanted));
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
    if (watched == File1.view && event->type() == QEvent::KeyPress) {
        File1_KeyDown(KeyCodeOf(static_cast<QKeyEvent&>(*event)), 0);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only now does the directory list know how many entries it shows.
    KeepCurrentInView(*Dir1.view);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) { AcceptDrop(*event); }

void Form1::dragMoveEvent(QDragMoveEvent* event) { AcceptDrop(*event); }

void Form1::dropEvent(QDropEvent* event) {
    QString file = AcceptDrop(*event);
    if (!file.isEmpty()) OpenFromOutside(file);
}

} // namespace marlith
