// Form1, the viewer window: a file browser on the left, the report on the right.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "app/directory_list.h"
#include "app/file_list.h"
#include "report/walk_context.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace marlith {

// The key code of Enter, as the file list's key-down handler receives it.
inline constexpr std::int16_t KeyCodeEnter = 13;

// The two file patterns of the file list.
inline constexpr QStringView RiffFilePattern = u"*.wav;*.dls;*.ak?;*.sf2";
inline constexpr QStringView AllFilesPattern = u"*.*";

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

    // Views a file named from outside the file list (the command line, a drop) as if
    // it had been double-clicked in its directory; a directory is browsed to.
    void OpenFromOutside(const QString& path);

    // Moves the directory list, and so the file list, to `directory`. One that cannot
    // be read gets a message box and changes nothing.
    bool MoveDir1(const QString& directory);

    FileList File1;
    DirectoryList Dir1;
    QComboBox* Drive1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;

    bool Busy = false;
    // The walk's report, file and window operations; ReportText lives here.
    WalkContext ctx;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    // A message box with what went wrong and the system's reason.
    void Warn(const QString& what, const QString& why);
    void ShowReportSoFar(const std::string& reportSoFar);

    QElapsedTimer sinceReportShown;
};

} // namespace marlith
