// Form1, the viewer window: a file browser on the left, the report on the right.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "app/directory_list.h"
#include "app/file_list.h"
#include "app/repaint_pacer.h"
#include "report/walk_context.h"

class QAction;
class QCheckBox;

namespace marlith {

class DriveList;
class FindDialog;
class InputBlocker;
class ReportBox;

// The key code of Enter, as the file list's key-down handler receives it.
inline constexpr std::int16_t KeyCodeEnter = 13;

// The two file patterns of the file list.
inline constexpr QStringView RiffFilePattern = u"*.wav;*.dls;*.ak?;*.sf2";
inline constexpr QStringView AllFilesPattern = u"*.*";

// The window holds at most this much report; the walk stops there with a note.
inline constexpr std::int64_t WindowMaxReportBytes = std::int64_t{512} << 20;

class Form1 : public QWidget {
public:
    // Creates the controls and raises Form_Load; the lists start at the process's
    // current directory.
    Form1();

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

    // Moves the directory list, and so the file list, to `directory`. One that cannot
    // be read gets a message box and changes nothing.
    bool MoveDir1(const QString& directory);

    // Writes the report's bytes (ReportText) to `path`; if that fails, the reason.
    bool SaveReport(const QString& path, QString& whyNot);

    // Finds the find dialog's text in the report box from its cursor on, going round
    // at the end; false when the report does not hold it.
    bool FindInReport(bool backward);

    FileList File1;
    DirectoryList Dir1;
    DriveList* Drive1 = nullptr;
    QCheckBox* Check1 = nullptr;
    ReportBox* Text1 = nullptr;

    bool Busy = false;
    // The walk's report, file and window operations; ReportText lives here.
    WalkContext ctx;

    // Commands of the keyboard and of the report box's context menu.
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* findAction = nullptr;
    QAction* findNextAction = nullptr;
    QAction* findPreviousAction = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* zoomResetAction = nullptr;
    QAction* structureAction = nullptr; // "Show structure" / "Show report"
    FindDialog* findDialog = nullptr; // made when first asked for

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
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
    // Shows the structure of the file last viewed in place of its report, or the
    // report again.
    void ToggleStructure();
    // A message box with what went wrong and the system's reason.
    void Warn(const QString& what, const QString& why);
    void ShowReportSoFar();
    // Empties ReportText and makes room for the report of the file at `path`.
    void ReserveReport(const QString& path);

    RepaintPacer repaint;
    InputBlocker* inputBlocker = nullptr; // set while a walk runs
    QString viewedName; // the file last viewed, for the name the report is saved under
    QString viewedPath; // and where it is
    bool showingStructure = false;
};

} // namespace marlith
