// Form1, the viewer window: a file browser on the left, the report on the right.
#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/directory_list.h"
#include "app/file_list.h"
#include "app/repaint_pacer.h"
#include "report/walk_context.h"

class QAction;
class QCheckBox;
class QFileSystemWatcher;
class QTimer;

namespace marlith {

class DriveList;
namespace inspector {
class Inspectors;
}
class FindDialog;
class InputBlocker;
class ReportBox;

// The key code of Enter, as the file list's key-down handler receives it.
inline constexpr std::int16_t KeyCodeEnter = 13;

// The two file patterns of the file list: the names Marlith reads, and every file.
QString RiffFilesPattern();
inline constexpr QStringView AllFilesPattern = u"*.*";

// The window holds at most this much report; the walk stops there with a note.
inline constexpr std::int64_t WindowMaxReportBytes = std::int64_t{512} << 20;

class Form1 : public QWidget {
public:
    // Creates the controls and raises Form_Load; the lists start at the process's
    // current directory. The repaints during a walk are paced by `repaintClock`.
    explicit Form1(RepaintPacer::Clock repaintClock = ElapsedTimerClock());

    void Form_Load();
    void Check1_Click();
    void Drive1_Change();
    void Dir1_Change();
    void File1_DblClick();
    void File1_KeyDown(std::int16_t keyCode, std::int16_t shift);

    // Views a file named from outside the file list (the command line, a drop, the
    // open dialog) as if it had been double-clicked in its directory; a directory is
    // browsed to.
    void OpenFromOutside(const QString& path);
    void OpenFromOutside(const std::filesystem::path& path);

    // Moves the directory list, and so the file list, to `directory`. One that cannot
    // be read gets a message box and changes nothing.
    bool MoveDir1(const QString& directory);
    bool MoveDir1(const std::filesystem::path& directory);

    // Writes the report's bytes (ReportText) to `path`; if that fails, the reason.
    bool SaveReport(const QString& path, QString& whyNot);

    // Finds the find dialog's text in the report box from its cursor on, going round
    // at the end; false when the report does not hold it.
    bool FindInReport(bool backward);

    // The controls, by their names on the form.
    FileList& File1() { return file1_; }
    const FileList& File1() const { return file1_; }
    DirectoryList& Dir1() { return dir1_; }
    const DirectoryList& Dir1() const { return dir1_; }
    DriveList* Drive1() { return drive1_; }
    const DriveList* Drive1() const { return drive1_; }
    QCheckBox* Check1() { return check1_; }
    const QCheckBox* Check1() const { return check1_; }
    ReportBox* Text1() { return text1_; }
    const ReportBox* Text1() const { return text1_; }

    // Whether a file is being viewed (a walk runs).
    bool Busy() const { return busy_; }
    // The walk's report, file and window operations; ReportText lives here.
    WalkContext& Context() { return context_; }
    const WalkContext& Context() const { return context_; }

    // Commands of the keyboard and of the report box's context menu.
    QAction* OpenAction() { return openAction_; }
    QAction* SaveAction() { return saveAction_; }
    QAction* FindAction() { return findAction_; }
    QAction* FindNextAction() { return findNextAction_; }
    QAction* FindPreviousAction() { return findPreviousAction_; }
    QAction* ZoomInAction() { return zoomInAction_; }
    QAction* ZoomOutAction() { return zoomOutAction_; }
    QAction* ZoomResetAction() { return zoomResetAction_; }
    QAction* StructureAction() { return structureAction_; }
    // The inspectors Ctrl+T opens, one per file.
    inspector::Inspectors& Inspectors() { return *inspectors_; }
    // Null until the find dialog is first asked for.
    FindDialog* FindDialogOrNull() { return findDialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window's closing ends the program: its inspectors close with it.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateCommands();
    void ShowOpenDialog();
    void ShowSaveDialog();
    void ShowFindDialog();
    void FindAgain(bool backward);
    // Opens the inspector of the file last viewed, or raises it.
    void InspectStructure();
    // A message box with what went wrong and the system's reason.
    void Warn(const QString& what, const QString& why);
    void ShowReportSoFar();
    // Empties ReportText and makes room for the report of the file at `path`.
    void ReserveReport(const std::filesystem::path& path);
    // Watches the folder File1 lists, so that files made or removed there show at once.
    void WatchFile1Folder();
    // Lists File1's folder again, once no file is being read.
    void RefreshFile1();

    FileList file1_;
    DirectoryList dir1_;
    DriveList* drive1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    ReportBox* text1_ = nullptr;

    bool busy_ = false;
    WalkContext context_;
    QFileSystemWatcher* folderWatcher_ = nullptr;
    QTimer* refreshTimer_ = nullptr; // gathers a burst of changes to the folder into one listing

    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* findNextAction_ = nullptr;
    QAction* findPreviousAction_ = nullptr;
    QAction* zoomInAction_ = nullptr;
    QAction* zoomOutAction_ = nullptr;
    QAction* zoomResetAction_ = nullptr;
    QAction* structureAction_ = nullptr; // opens the inspector
    FindDialog* findDialog_ = nullptr;   // made when first asked for

    RepaintPacer repaint_;
    InputBlocker* inputBlocker_ = nullptr; // set while a walk runs
    QString viewedName_; // the file last viewed, for the name the report is saved under
    std::filesystem::path viewedPath_; // and where it is
    inspector::Inspectors* inspectors_ = nullptr;
};

} // namespace marlith
