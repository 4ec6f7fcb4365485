// The commands beyond the browser: find, save the report, zoom, open a file.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolTip>
#include <QTextBlock>
#include <QtTest>

#include "app/find_dialog.h"
#include "app/inspector/inspector_window.h"
#include "app/inspector/inspectors.h"
#include "own_settings.h"
#include "window_fixture.h"

namespace marlith::test {

namespace {

// Reads the whole file; when it cannot be opened it returns a marker text instead, so a QCOMPARE
// against expected bytes fails showing that text rather than an empty array.
QByteArray FileBytes(const std::filesystem::path& path) {
    QFile file(Native(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

// The dialog of that name the window has open.
QFileDialog* OpenDialog(Form1& form, const char* name) {
    // Several children may carry the same object name, so only one that is visible counts as the
    // dialog now open.
    auto shown = [&]() -> QFileDialog* {
        for (QFileDialog* dialog : form.findChildren<QFileDialog*>(name)) {
            if (dialog->isVisible()) return dialog;
        }
        return nullptr;
    };
    // QTRY_VERIFY returns from its enclosing function on failure, so it sits in a void lambda and
    // OpenDialog can still return a pointer; after a timeout the test is already failed, shown()
    // yields nullptr, and each caller QVERIFYs the result.
    [&] { QTRY_VERIFY(shown()); }();
    return shown();
}

// A file whose report holds bytes the window shows differently from the report:
// controls, a CR LF inside a chunk ID, code page 1252.
Bytes OddFile() {
    // The chunk ID "a\r\nb" is four bytes with a CR LF in the middle, the first body holds a tab
    // and a control byte, and the INAM text ends in bytes above 0x7F.
    return Riff("WAVE", {Chunk("a\r\nb", Text("x\ty\x01")), List("INFO", {Chunk("INAM", Text("Caf\xe9 \x80\x81"))})});
}

} // namespace

// QTEST_MAIN runs each private slot in declaration order on one instance, so settings_ lives
// across every test here while each slot builds its own WindowOverFiles.
class CommandsTest : public QObject {
    Q_OBJECT
    OwnSettings settings_;

private slots:
    void FindInTheReport() {
        WindowOverFiles window;
        window.Write("song.wav", SmallWave());
        window.Browse();
        window.DoubleClick("song.wav");
        window.Activate();
        Form1& form = window.form;

        // Ctrl+F must create and show the find dialog; FindDialogOrNull is checked before it is
        // dereferenced below.
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(form.FindDialogOrNull() && form.FindDialogOrNull()->isVisible());
        FindDialog& find = *form.FindDialogOrNull();
        // The text of the report box's current selection, which each find step replaces with its
        // match.
        auto selected = [&] { return form.Text1()->textCursor().selectedText(); };
        // The report line the cursor is in; a paragraph of the box holds many.
        auto line = [&] {
            const QTextCursor cursor = form.Text1()->textCursor();
            const QString paragraph = cursor.block().text();
            // Counting the line separators before the cursor gives the line's index inside the
            // paragraph: with two separators before the cursor, index is 2 and section returns the
            // third line.
            const auto index = paragraph.left(cursor.positionInBlock()).count(QChar::LineSeparator);
            return paragraph.section(QChar::LineSeparator, index, index);
        };

        // "info" is in "LIST 'INFO' (information)" twice, whatever the case.
        find.Text()->setText("info");
        // Matching ignores case by default, so the first hit is the "INFO" in the type and the
        // second the "info" in "(information)"; Previous then goes back to the first.
        QTest::mouseClick(find.Next(), Qt::LeftButton);
        QCOMPARE(selected(), QString("INFO"));
        QTest::mouseClick(find.Next(), Qt::LeftButton);
        QCOMPARE(selected(), QString("info"));
        QTest::mouseClick(find.Previous(), Qt::LeftButton);
        QCOMPARE(selected(), QString("INFO"));

        // With the case, once; going round at the end says so.
        find.MatchCase()->setChecked(true);
        find.Text()->setText("INFO");
        // With case matched, the only hit is the one already selected, so the search has to go
        // round past the end and lands on the same "INFO", telling so in the status label.
        QVERIFY(form.FindInReport(false));
        QCOMPARE(find.Status()->text(), QString("Went on from the start."));
        QCOMPARE(selected(), QString("INFO"));

        // Not there: the cursor stays, the dialog says so.
        const int before = form.Text1()->textCursor().position();
        find.Text()->setText("Info");
        // "Info" with case matched occurs nowhere: the call returns false and leaves the cursor
        // where it was.
        QVERIFY(!form.FindInReport(false));
        QCOMPARE(form.Text1()->textCursor().position(), before);
        QVERIFY(find.Status()->text().contains("not in the report"));

        // F3 and Shift+F3, from the window as from the dialog: "RIFF 'WAVE' (wave
        // file)", then "<data> (waveform data".
        find.MatchCase()->setChecked(false);
        find.Text()->setText("wave");
        // Starting from the top of the report makes the first F3 hit the first "WAVE" of the
        // report.
        form.Text1()->moveCursor(QTextCursor::Start);
        // F3 is sent to the form, so the form must be the active window, not the dialog, for its
        // shortcut to fire.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F3);
        QCOMPARE(selected(), QString("WAVE"));
        QTest::keyClick(&form, Qt::Key_F3);
        QCOMPARE(selected(), QString("wave"));
        // The third F3 takes the "wave" of "waveform" on another line, which line() confirms.
        QTest::keyClick(&form, Qt::Key_F3);
        QCOMPARE(selected(), QString("wave"));
        QVERIFY(line().contains("waveform"));
        QTest::keyClick(&form, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(line().startsWith("RIFF"));
        // "RIFF 'WAVE' (" is 13 characters, so the selection starting at 13 shows that Shift+F3
        // came back to the "wave" of "(wave file)" on the report's very first line.
        QCOMPARE(form.Text1()->textCursor().selectionStart(), int(QString("RIFF 'WAVE' (").size()));

        // With the dialog closed, F3 says what the dialog would: near the report's cursor.
        find.close();
        find.Text()->setText("nowhere");
        // F3 after the dialog is closed still searches for the dialog's text; a miss must leave
        // this selection start untouched.
        const int kept = form.Text1()->textCursor().selectionStart();
        QTest::keyClick(&form, Qt::Key_F3);
        QCOMPARE(form.Text1()->textCursor().selectionStart(), kept);
        // The miss is reported in a tooltip, which shows asynchronously and is therefore polled
        // for.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("“nowhere” is not in the report."));
        find.Text()->setText("data");
        QTest::keyClick(&form, Qt::Key_F3);
        QCOMPARE(selected(), QString("data"));
        // A later hit must take the tooltip away again.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void ContextMenuOffersTheCommands() {
        WindowOverFiles window;
        Form1& form = window.form;
        // A mouse context-menu event at (20, 20) of the report box's viewport, with its global
        // position mapped from that same point.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), form.Text1()->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(form.Text1()->viewport(), &event);
        QMenu* menu = nullptr;
        // The menu is polled for as the active popup widget, since it appears after the event is
        // handled.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        const QList<QAction*> actions = menu->actions();
        for (QAction* command : {form.FindAction(), form.FindNextAction(), form.FindPreviousAction(), form.SaveAction(),
                                 form.ZoomInAction(), form.ZoomOutAction(), form.ZoomResetAction(), form.OpenAction()}) {
            // Every command must be in the menu; a failure names the missing action by its text.
            QVERIFY2(actions.contains(command), qPrintable(command->text()));
        }
        // The editing commands come first.
        QVERIFY(actions.indexOf(form.FindAction()) > 0);
        // Closing the popup keeps it from staying open over later tests.
        menu->close();
    }

    void CtrlTOpensTheInspectorOfTheFileViewed() {
        // QStandardPaths test mode points standard locations at test folders, so nothing the
        // inspector stores lands among the user's own.
        QStandardPaths::setTestModeEnabled(true);
        WindowOverFiles window;
        window.Write("odd.wav", OddFile());
        window.Write("song.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;
        QVERIFY(!form.StructureAction()->isEnabled()); // no file viewed yet
        window.DoubleClick("odd.wav");
        window.Activate();
        const QString report = BoxText(form);
        // The structure action must belong to the report box's actions, so its Ctrl+T shortcut
        // works from the box.
        QVERIFY(form.Text1()->actions().contains(form.StructureAction()));

        QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
        inspector::InspectorWindow* inspector = form.Inspectors().Find(Native(window.files.path() / "odd.wav"));
        QVERIFY(inspector);
        // The inspector reads the file in the background; up to 20 seconds are allowed for it to
        // finish.
        QTRY_VERIFY_WITH_TIMEOUT(!inspector->Loading(), 20000);
        QCOMPARE(inspector->Index()->chunks.size(), std::size_t{4}); // the form, the odd ID, LIST, INAM
        // The report box keeps the report.
        QCOMPARE(BoxText(form), report);

        // Once per file: again raises the same one; another file gets its own.
        form.activateWindow();
        QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
        auto inspectors = [] {
            int count = 0;
            // Every top-level QMainWindow, shown or hidden, counts as an inspector; the expected
            // counts of one and two hold only if the form itself is not one.
            for (QWidget* top : QApplication::topLevelWidgets()) count += qobject_cast<QMainWindow*>(top) != nullptr;
            return count;
        };
        QCOMPARE(inspectors(), 1);
        QCOMPARE(form.Inspectors().Find(Native(window.files.path() / "odd.wav")), inspector);
        window.DoubleClick("song.wav");
        // Triggering the action directly must open a second, separate inspector for the newly
        // viewed file.
        form.StructureAction()->trigger();
        inspector::InspectorWindow* song = form.Inspectors().Find(Native(window.files.path() / "song.wav"));
        QVERIFY(song && song != inspector);
        QCOMPARE(inspectors(), 2);
    }

    void ClosingTheWindowClosesItsInspectors() {
        QStandardPaths::setTestModeEnabled(true);
        WindowOverFiles window;
        window.Write("song.wav", SmallWave());
        window.Write("odd.wav", OddFile());
        window.Browse();
        Form1& form = window.form;
        // QPointer turns null when its window is destroyed, which is what the end of the test
        // waits for.
        QPointer<inspector::InspectorWindow> inspectors[2];
        for (int i = 0; i < 2; ++i) {
            window.DoubleClick(i == 0 ? "song.wav" : "odd.wav");
            form.StructureAction()->trigger();
            inspectors[i] = form.Inspectors().Find(Native(window.files.path() / (i == 0 ? "song.wav" : "odd.wav")));
            QVERIFY(inspectors[i] && inspectors[i]->isVisible());
        }
        form.close();
        // No window is left open, so the application's last window is closed.
        for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY2(!top->isVisible(), qPrintable(top->windowTitle()));
        // The inspectors are destroyed some time after being hidden, so their pointers are polled
        // until both are null.
        QTRY_VERIFY(!inspectors[0] && !inspectors[1]);
    }

    void SavedReportIsTheCommandLinesRawOutput() {
        WindowOverFiles window;
        const std::filesystem::path odd = window.files.path() / "odd.wav";
        window.Write("odd.wav", OddFile());
        window.Browse();
        window.DoubleClick("odd.wav");
        window.Activate();
        Form1& form = window.form;

        QProcess commandLine;
        // Runs the program named by MARLITH_REPORT with --raw over the same file, to give the
        // bytes the window's report is held against.
        commandLine.start(MARLITH_REPORT, {"--raw", Native(odd)});
        QVERIFY(commandLine.waitForFinished());
        const QByteArray raw = commandLine.readAllStandardOutput();
        // The CR LF of the chunk ID survives in the raw output, so the comparison below covers
        // bytes the window displays differently.
        QVERIFY(raw.contains("a\r\nb"));
        // The report the window holds must equal the command line's output byte for byte.
        QCOMPARE(QByteArray::fromStdString(form.Context().report.ReportText), raw);

        // Ctrl+S, and a name picked in the dialog.
        const std::filesystem::path saved = window.files.path() / "saved.txt";
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        QFileDialog* dialog = OpenDialog(form, "SaveDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(Native(saved));
        // accept is called through QDialog, where it is public; being virtual, it still runs the
        // file dialog's own accept.
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        QCOMPARE(FileBytes(saved), raw);
        // A successful save shows no message to the user.
        QCOMPARE(TakeMessages(form), QStringList());

        // Saved again over the same file: the file is replaced, not added to.
        QString why;
        // A second save to the same name must leave the same bytes, so the file is rewritten
        // rather than appended to.
        QVERIFY(form.SaveReport(Native(saved), why));
        QCOMPARE(FileBytes(saved), raw);
    }

    void FailedSaveSaysWhy() {
        WindowOverFiles window;
        window.Activate();
        Form1& form = window.form;
        // The directory "missing" is never created, so writing here must fail.
        const QString nowhere = Native(window.files.path() / "missing" / "report.txt");

        QString why;
        QVERIFY(!form.SaveReport(nowhere, why));
        // The reason given carries the system's own error text.
        QVERIFY2(why.contains("No such file or directory"), qPrintable(why));

        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        QFileDialog* dialog = OpenDialog(form, "SaveDialog");
        QVERIFY(dialog);
        // The signal is emitted directly, as a chosen name would be, so the form's handling of a
        // chosen name runs for a path in a directory that does not exist.
        emit dialog->fileSelected(nowhere);
        dialog->close();
        const QStringList messages = TakeMessages(form);
        // Exactly one message, naming both the path and the same reason SaveReport gave.
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(nowhere));
        QVERIFY(messages[0].contains(why));
    }

    void Zoom() {
        WindowOverFiles window;
        window.Activate();
        Form1& form = window.form;
        QPlainTextEdit& box = *form.Text1();
        const double normal = box.font().pointSizeF();
        auto size = [&] { return box.font().pointSizeF(); };

        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
        // Ctrl+Plus and Ctrl+= both zoom in one point each; three Ctrl+Minus from normal + 2 then
        // reach normal - 1, and Ctrl+0 restores the normal size.
        QCOMPARE(size(), normal + 1);
        QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(size(), normal + 2);
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(size(), normal - 1);
        QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(size(), normal);

        auto wheel = [&](int delta, Qt::KeyboardModifiers keys) {
            const QPointF at(30, 30);
            QWheelEvent event(at, box.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box.viewport(), &event);
        };
        // One wheel notch of 120 with Ctrl held zooms one point; two notches down from normal + 1
        // reach normal - 1.
        wheel(120, Qt::ControlModifier);
        QCOMPARE(size(), normal + 1);
        wheel(-120, Qt::ControlModifier);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(size(), normal - 1);
        wheel(120, Qt::NoModifier); // scrolls, no zoom
        QCOMPARE(size(), normal - 1);

        // Never too small to read; the window's own controls keep their font.
        for (int i = 0; i < 20; ++i) form.ZoomOutAction()->trigger();
        QVERIFY(size() >= 4);
        // Only the report box zooms; the file list keeps the normal size.
        QCOMPARE(form.File1().View()->font().pointSizeF(), normal);
    }

    void OpenDialogOpensAsADropDoes() {
        WindowOverFiles window;
        std::filesystem::create_directories(window.files.path() / "elsewhere");
        window.Write("elsewhere/song.sf2", SmallWave());
        window.Write("elsewhere/notes.txt", SmallWave());
        window.Activate();
        Form1& form = window.form;

        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        QFileDialog* dialog = OpenDialog(form, "OpenDialog");
        QVERIFY(dialog);
        // The open dialog starts in the folder being browsed.
        QCOMPARE(dialog->directory().absolutePath(), QDir(Native(window.files.path())).absolutePath());
        dialog->selectFile(Native(window.files.path() / "elsewhere" / "song.sf2"));
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        QCOMPARE(form.windowTitle(), QString("song.sf2"));
        QCOMPARE(form.Dir1().Path(), Native(window.files.path() / "elsewhere"));
        // song.sf2 holds the bytes of a small wave, so the report follows the content and not the
        // name; the browsed folder moves to the file's own folder.
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);

        // A type the RIFF pattern leaves out is listed once every type is, as for a drop.
        form.OpenAction()->trigger();
        dialog = OpenDialog(form, "OpenDialog");
        QVERIFY(dialog);
        dialog->selectFile(Native(window.files.path() / "elsewhere" / "notes.txt"));
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        QCOMPARE(form.windowTitle(), QString("notes.txt"));
        QVERIFY(form.Check1()->isChecked());
    }
};

} // namespace marlith::test

// QTEST_MAIN creates the application object and runs every private slot of CommandsTest.
QTEST_MAIN(marlith::test::CommandsTest)
#include "commands_test.moc"
