#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTreeWidget>
#include <exception>

#include "app/directory_access.h"
#include "app/drive_list.h"
#include "app/report_box.h"
#include "app/twips.h"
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

// Stored with the layout and replaced by Form_Load before the window is shown.
constexpr QStringView LayoutPattern = u"*.wav;*.dls";

// Showing the report after every chunk would make a long walk quadratic.
constexpr qint64 ReportRepaintIntervalMs = 100;

// Shift state bits of the key-down handler.
constexpr std::int16_t ShiftBit = 1;
constexpr std::int16_t ControlBit = 2;
constexpr std::int16_t AltBit = 4;

QFont ControlFont() {
    // MS Sans Serif, or a sans serif of about its width where it is missing.
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                      "Nimbus Sans"});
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

std::int16_t ShiftStateOf(const QKeyEvent& event) {
    Qt::KeyboardModifiers modifiers = event.modifiers();
    std::int16_t state = 0;
    if (modifiers & Qt::ShiftModifier) state |= ShiftBit;
    if (modifiers & Qt::ControlModifier) state |= ControlBit;
    if (modifiers & Qt::AltModifier) state |= AltBit;
    return state;
}

} // namespace

Form1::Form1() {
    CreateControls();
    ctx.window.AppendToCaption = [this](std::string_view note) {
        setWindowTitle(windowTitle() + QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size())));
    };
    ctx.window.ShowReportSoFar = [this](const std::string& reportSoFar) {
        ShowReportSoFar(reportSoFar);
    };
    FillDriveList(*Drive1, ReadyVolumes());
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
    File1.pattern = LayoutPattern.toString();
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
    // Enter, or a double-click (a single click where the desktop says so), opens a
    // directory.
    connect(Dir1.view, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* entry) { MoveDir1(EntryDirectory(*entry)); });

    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    place(Drive1, Drive1Box);
    Drive1->installEventFilter(this);
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });

    Check1 = new QCheckBox("Show all file types", this);
    Check1->setObjectName("Check1");
    place(Check1, Check1Box);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });

    Text1 = new QPlainTextEdit(this);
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
    ShowInReportBox(*Text1, report.ReportText, false);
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
    ctx.report.ReportText.clear();
    Busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sinceReportShown.start();
    try {
        ReadRiffFile(ctx, FileSystemPath(path));
    } catch (const std::exception&) {
        // A step that fails is passed over: the pointer, Busy and the box are restored.
    }
    QApplication::restoreOverrideCursor();
    Busy = false;
    ShowInReportBox(*Text1, ctx.report.ReportText, true);
}

void Form1::ShowReportSoFar(const std::string& reportSoFar) {
    // Repaint only: the walk runs inside File1_DblClick and takes no input.
    if (sinceReportShown.elapsed() < ReportRepaintIntervalMs) return;
    ShowInReportBox(*Text1, reportSoFar, false);
    Text1->repaint();
    sinceReportShown.start();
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

void Form1::Warn(const QString& what, const QString& why) {
    // Window-modal but not blocking: the handler that ran into the problem ends first.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Marlith"), what, QMessageBox::Ok, this);
    box->setInformativeText(why);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == File1.view && event->type() == QEvent::KeyPress) {
        auto& key = static_cast<QKeyEvent&>(*event);
        File1_KeyDown(KeyCodeOf(key), ShiftStateOf(key));
    } else if (watched == Drive1 && event->type() == QEvent::FocusIn) {
        // Volumes come and go: the list is read again each time it gets the focus.
        FillDriveList(*Drive1, ReadyVolumes());
        ShowDriveOf(*Drive1, Dir1.path);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    OpenFromOutside(urls.first().toLocalFile());
}

} // namespace marlith
