// The window's layout, and browsing drives, directories and files.
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "app/drive_list.h"
#include "app/inspector/inspector_window.h"
#include "app/inspector/inspectors.h"
#include "app/twips.h"
#include "own_settings.h"
#include "window_fixture.h"

namespace marlith::test {

// Qt Test runs each private slot as one case; a slot named with "_data" fills the table of rows
// that the slot of the same name without it runs once per row. The settings_ member lives as long
// as the test object, so it spans every case.
class BrowseTest : public QObject {
    Q_OBJECT
    OwnSettings settings_;

private slots:
    // Each control's geometry must equal its twips rectangle converted at the form's own screen
    // density, and the form must have one fixed size with no maximize button.
    void LayoutInTwips() {
        WindowOverFiles window;
        Form1& form = window.form;
        // The expected rectangles are converted with the dots per inch of the screen the form is
        // on, so the comparison holds on normal and HiDPI screens alike.
        const double dpi = form.screen()->logicalDotsPerInch();
        struct Placed {
            QWidget* control;
            QRect twips;
        };
        // Each entry is x, y, width and height in twips. For example, the file list's width of
        // 1995 twips is 1995 × 96 / 1440 = 133 pixels at 96 dpi.
        for (const Placed& placed : {Placed{form.File1().View(), {45, 60, 1995, 2430}},
                                     Placed{form.Dir1().View(), {45, 2670, 1995, 2790}},
                                     Placed{form.Drive1(), {45, 5490, 2000, 315}},
                                     Placed{form.Check1(), {255, 5835, 1665, 255}},
                                     Placed{form.Text1(), {2115, 60, 7200, 5940}}}) {
            const QRect& t = placed.twips;
            QCOMPARE(placed.control->geometry(), TwipsRect(t.x(), t.y(), t.width(), t.height(), dpi));
        }
        // At 96 dpi the form is 9375 × 96 / 1440 = 625 pixels wide and 6060 × 96 / 1440 = 404
        // pixels high.
        QCOMPARE(form.size(), QSize(TwipsToPixels(9375, dpi), TwipsToPixels(6060, dpi)));
        // An equal minimum and maximum size leaves the user no way to resize the window.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        // There are 1440 twips to an inch, so one inch at 96 dpi is exactly 96 pixels.
        QCOMPARE(TwipsToPixels(1440, 96), 96);
        // 1995 × 192 / 1440 = 266, which is twice the 133 pixels that the same width gives at 96
        // dpi.
        QCOMPARE(TwipsToPixels(1995, 192), 266); // twice as many pixels on a HiDPI screen
        QCOMPARE(form.Check1()->text(), QString("Show all file types"));
        QVERIFY(!form.Check1()->isChecked());
        // With both scroll bars always shown and wrapping off, long lines in the text pane scroll
        // sideways instead of folding.
        QVERIFY(form.Text1()->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
        QVERIFY(form.Text1()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
        QVERIFY(form.Text1()->lineWrapMode() == QPlainTextEdit::NoWrap);
        // The text pane is checked to be editable, not read-only.
        QVERIFY(!form.Text1()->isReadOnly());
    }

    // Focus must start on the file list, and the tab order must visit the five controls in the
    // order of the list built below.
    void FocusOrderStartsAtTheFileList() {
        WindowOverFiles window;
        Form1& form = window.form;
        // The application has no focus widget until the window is active, so the check waits for
        // activation first.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.File1().View());

        const QList<QWidget*> controls{form.File1().View(), form.Check1(), form.Dir1().View(), form.Drive1(), form.Text1()};
        QList<QWidget*> order;
        // The loop follows the focus chain once around, from the file list back to it. It keeps
        // only the five controls, so scroll bars and other widgets in the chain do not count.
        QWidget* next = form.File1().View();
        do {
            if (controls.contains(next)) order << next;
            next = next->nextInFocusChain();
        } while (next != form.File1().View());
        // The expected order is file list, check box, directory list, drive list, text pane.
        QCOMPARE(order, controls);
    }

    // FullPath must join a directory and an entry with exactly one separator, and must add none
    // after a root that already ends in one.
    void OneSeparatorAfterARoot_data() {
        const QString separator = QDir::separator();
        // The root is in native form, so it already ends in its separator, "/" on Unix for
        // example.
        const QString root = QDir::toNativeSeparators(QDir::rootPath());
        const QString dir = root + "music";
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << root << "a.wav" << root + "a.wav";
        QTest::newRow("directory") << dir << "a.wav" << dir + separator + "a.wav";
        // An empty entry still gets the separator after an ordinary directory.
        QTest::newRow("no entry") << dir << "" << dir + separator;
        // After a root, an empty entry adds nothing, so the result is the root itself.
        QTest::newRow("no entry in root") << root << "" << root;
    }

    void OneSeparatorAfterARoot() {
        QFETCH(QString, directory);
        QFETCH(QString, entry);
        QFETCH(QString, path);
        QCOMPARE(FullPath(directory, entry), path);
    }

    // After moving to the root, the directory list, the file list and the tree's top item all hold
    // the root with its single trailing separator, not two.
    void RootDirectoryKeepsItsOneSeparator() {
        WindowOverFiles window;
        Form1& form = window.form;
        QVERIFY(form.MoveDir1(QDir::rootPath()));
        const QString root = QDir::toNativeSeparators(QDir::rootPath());
        QCOMPARE(form.Dir1().Path(), root);
        QCOMPARE(form.File1().Directory(), root);
        QCOMPARE(form.Dir1().View()->topLevelItem(0)->text(0), root);
    }

    // The tree shows the current directory with its direct subdirectories as children; the hidden
    // one is left out.
    void DirectoryListShowsThePathAndTheSubdirectories() {
        WindowOverFiles window;
        // create_directories makes "b" and "b/inner" in one call.
        std::filesystem::create_directories(window.files.path() / "b" / "inner");
        std::filesystem::create_directories(window.files.path() / "A");
        std::filesystem::create_directories(window.files.path() / ".hidden");
        window.Write("b/in_b.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;

        // The current item is the browsed directory, shown by its last path component.
        QTreeWidgetItem* current = form.Dir1().View()->currentItem();
        QCOMPARE(current->text(0), Native(window.files.path().filename()));
        // There are only two children: ".hidden" is not listed, and "inner" sits under "b", not
        // here.
        QCOMPARE(current->childCount(), 2);
        QCOMPARE(current->child(0)->text(0), QString("A"));
        QCOMPARE(current->child(1)->text(0), QString("b"));

        // Opening an entry moves both lists; the entry of a parent goes back up.
        emit form.Dir1().View()->itemActivated(current->child(1), 0);
        // Emitting itemActivated does what a double-click or Enter on the entry does, so both the
        // directory list and the file list move into "b".
        QCOMPARE(form.Dir1().Path(), Native(window.files.path() / "b"));
        QCOMPARE(form.File1().Directory(), form.Dir1().Path());
        QCOMPARE(Entries(form.File1()), QStringList{"in_b.wav"});
        // Activating the parent of the current item goes back up one level.
        emit form.Dir1().View()->itemActivated(form.Dir1().View()->currentItem()->parent(), 0);
        QCOMPARE(form.Dir1().Path(), Native(window.files.path()));
        // No wave file was written in the top folder, so its file list is empty.
        QVERIFY(form.File1().View()->count() == 0);
    }

    // Files made or removed in the folder show in the list by themselves; the selected
    // file stays selected.
    void FileListFollowsItsFolder() {
        WindowOverFiles window;
        window.Write("a.wav", SmallWave());
        window.Write("c.wav", SmallWave());
        window.Browse();
        FileList& list = window.form.File1();
        // "c.wav" is selected before the folder changes, so the check below can see that the
        // selection survives the refresh.
        QVERIFY(SelectEntry(list, "c.wav"));

        window.Write("b.wav", SmallWave());
        std::filesystem::remove(window.files.path() / "a.wav");
        // The list refreshes from the event loop, not at once, so this polls for up to 5000 ms
        // until the new file shows and the removed one is gone.
        QTRY_COMPARE_WITH_TIMEOUT(Entries(list), (QStringList{"b.wav", "c.wav"}), 5000);
        // The selection still names "c.wav" after the list was rebuilt around it.
        QCOMPARE(EntryText(list, SelectedIndex(list)), QString("c.wav"));
    }

    void UnreadableDirectoryKeepsTheLists() {
        WindowOverFiles window;
        window.Write("kept.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;
        const QString before = form.Dir1().Path();
        const QString gone = Native(window.files.path() / "gone");

        // MoveDir1 returns false for a directory that does not exist.
        QVERIFY(!form.MoveDir1(gone));
        // TakeMessages collects what the form reported. There must be exactly one message, naming
        // the path and giving the system's text for a missing file.
        QStringList messages = TakeMessages(form);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(gone));
        QVERIFY(messages[0].contains("No such file or directory"));
        // After the failure, the directory list, the file list's directory and its entries are all
        // as they were.
        QCOMPARE(form.Dir1().Path(), before);
        QCOMPARE(form.File1().Directory(), before);
        QCOMPARE(Entries(form.File1()), QStringList{"kept.wav"});
    }

    // Each volume remembers the last directory shown on it. Picking a volume that cannot be read
    // changes nothing and reports one message.
    void DriveChange() {
        WindowOverFiles window;
        Form1& form = window.form;
        const std::filesystem::path a = window.files.path() / "a";
        const std::filesystem::path b = window.files.path() / "b";
        std::filesystem::create_directories(b / "deeper");
        std::filesystem::create_directories(a);
        window.Write("a/on_a.wav", SmallWave());
        window.Write("b/on_b.wav", SmallWave());
        window.Write("b/deeper/deep.wav", SmallWave());
        // Two directories stand in for two volumes; a third volume has gone away.
        const QString gone = Native(window.files.path() / "gone");
        // Each volume is a path with a label; the third has an empty label and a path that was
        // never created.
        FillDriveList(*form.Drive1(), {{Native(a), "A"}, {Native(b), "B"}, {gone, ""}});
        QVERIFY(form.MoveDir1(Native(a)));
        // A drive entry reads as the path followed by its label in brackets.
        QCOMPARE(form.Drive1()->currentText(), Native(a) + " [A]");

        // A volume not visited yet: its root.
        form.Drive1()->setCurrentIndex(1);
        // Changing the combo's index alone moves the directory list and the file list to that
        // volume's root.
        QCOMPARE(form.Dir1().Path(), Native(b));
        QCOMPARE(form.File1().Directory(), Native(b));
        QCOMPARE(Entries(form.File1()), QStringList{"on_b.wav"});

        // Back to a volume: the directory last shown on it.
        QVERIFY(form.MoveDir1(Native(b / "deeper")));
        // The move into "deeper" was made on volume b, so leaving b now records "deeper" as its
        // last directory.
        form.Drive1()->setCurrentIndex(0);
        QCOMPARE(form.Dir1().Path(), Native(a));
        QCOMPARE(Entries(form.File1()), QStringList{"on_a.wav"});
        // Coming back to b restores "deeper", not b's root.
        form.Drive1()->setCurrentIndex(1);
        QCOMPARE(form.Dir1().Path(), Native(b / "deeper"));
        QCOMPARE(Entries(form.File1()), QStringList{"deep.wav"});

        // A volume that cannot be read: a message, and everything stays.
        form.Drive1()->setCurrentIndex(2);
        // The missing volume gives exactly one message.
        QCOMPARE(TakeMessages(form).size(), 1);
        QCOMPARE(form.Dir1().Path(), Native(b / "deeper"));
        QCOMPARE(form.File1().Directory(), Native(b / "deeper"));
        // The combo's index reverts to b, so the list still matches the directory shown.
        QCOMPARE(form.Drive1()->currentIndex(), 1);
    }

    void DrivePickedWithTheMouse() {
        WindowOverFiles window;
        Form1& form = window.form;
        const std::filesystem::path a = window.files.path() / "a";
        const std::filesystem::path b = window.files.path() / "b";
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);
        window.Write("a/on_a.wav", SmallWave());
        window.Write("b/on_b.wav", SmallWave());
        // Two directories stand in for two volumes; the list is read again as it opens.
        const std::vector<Volume> volumes{{Native(a), "A"}, {Native(b), "B"}};
        // The reader returns the same two volumes each time, so re-reading the list as it opens
        // keeps both rows in place.
        form.Drive1()->SetVolumeReader([&] { return volumes; });
        // The list is filled once up front as well, so it has entries before the popup is first
        // opened.
        FillDriveList(*form.Drive1(), volumes);
        QVERIFY(form.MoveDir1(Native(a)));
        // The window is activated so that mouse clicks reach it and focus changes are real.
        window.Activate();

        // A file clicked first, so that the drive list takes the focus from the mouse.
        QListWidget& files = *form.File1().View();
        // The click lands on the centre of the first file's row.
        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, files.visualItemRect(files.item(0)).center());
        QCOMPARE(QApplication::focusWidget(), &files);

        // A click on the combo opens its popup.
        QTest::mouseClick(form.Drive1(), Qt::LeftButton);
        QAbstractItemView& popup = *form.Drive1()->view();
        QTRY_VERIFY(popup.isVisible());
        // The popup takes no release within a double-click's time of opening.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // This is the centre of the second row, volume b.
        const QPoint second = popup.visualRect(popup.model()->index(1, 0)).center();
        QTest::mouseClick(popup.viewport(), Qt::LeftButton, {}, second);
        // Choosing a row closes the popup.
        QTRY_VERIFY(!popup.isVisible());
        QTest::qWait(50); // the focus coming back to the list

        // Picking with the mouse must raise no message, even though the focus moves from the file
        // list to the drive list and back.
        QCOMPARE(TakeMessages(form), QStringList());
        QCOMPARE(form.Drive1()->currentIndex(), 1);
        QCOMPARE(form.Dir1().Path(), Native(b));
        QCOMPARE(Entries(form.File1()), QStringList{"on_b.wav"});
    }

    // In a deep tree, the current entry and its parent stay visible, as many ancestors as fit are
    // shown above it, and the name is not cut off sideways.
    void DirectoryListKeepsTheCurrentEntryAndItsParentsInView() {
        WindowOverFiles window;
        std::filesystem::path deep = window.files.path();
        // Thirty nested directories are named "level 0" to "level 29".
        for (int level = 0; level < 30; ++level) deep /= "level " + std::to_string(level);
        // The "child" directory gives the deepest level an entry below it in the tree.
        std::filesystem::create_directories(deep / "child");
        const QString startDirectory = QDir::currentPath();
        // The second form is built while the working directory is the deep one, so it opens there.
        QVERIFY(QDir::setCurrent(Native(deep)));
        Form1 openedThere; // from its first showing on
        // The working directory is restored right after construction; the form has already taken
        // its start directory.
        QVERIFY(QDir::setCurrent(startDirectory));
        openedThere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&openedThere));

        // Both cases are checked: a form moved into the deep directory, and a form that opened
        // there.
        for (Form1* form : {&window.form, &openedThere}) {
            // The || skips MoveDir1 for the form that already started in the deep directory.
            QVERIFY(form == &openedThere || form->MoveDir1(Native(deep)));
            QTreeWidget& view = *form->Dir1().View();
            QTreeWidgetItem* current = view.currentItem();
            // EntryDirectory gives the full directory an item stands for.
            QCOMPARE(EntryDirectory(*current), Native(deep));
            const QRect shown = view.viewport()->rect();
            const QRect row = view.visualItemRect(current);
            // A row counts as in view when its top and bottom both fall inside the viewport.
            auto inView = [&](const QRect& entry) { return entry.top() >= 0 && entry.bottom() <= shown.bottom(); };
            QVERIFY(inView(row));
            QVERIFY(inView(view.visualItemRect(current->parent())));
            // As many parents as fit: no whole row fits below the current entry.
            QVERIFY(row.bottom() + row.height() > shown.bottom());
            // Sideways, its whole name shows, however deep it is indented.
            const int nameWidth = view.sizeHintForIndex(view.currentIndex()).width();
            // On failure the message shows where the name starts and ends against the viewport
            // width.
            QVERIFY2(row.left() >= 0 && row.left() + nameWidth <= shown.width(),
                     qPrintable(QString("name from %1 to %2 in %3").arg(row.left()).arg(row.left() + nameWidth).arg(shown.width())));
        }

        // A path that fits is shown from its top.
        Form1& form = window.form;
        // The top directory's path is short enough to fit, so the tree is not scrolled.
        QVERIFY(form.MoveDir1(Native(window.files.path())));
        // A scroll value of 0 means the tree is shown from its first row.
        QCOMPARE(form.Dir1().View()->verticalScrollBar()->value(), 0);

        // Every entry names its directory in full, since long names are cut short.
        QVERIFY(form.MoveDir1(Native(deep.parent_path())));
        // Every item in the tree is visited, and its tooltip must equal its full directory.
        int entries = 0;
        for (QTreeWidgetItemIterator it(form.Dir1().View()); *it; ++it, ++entries) {
            QCOMPARE((*it)->toolTip(0), EntryDirectory(**it));
        }
        // The tree holds levels 0 to 28, level 29 below the current entry, and the entries above
        // the temporary folder, so it has more than 30 items.
        QVERIFY(entries > 30);
    }

    // One row keeps the desktop font (0 means unchanged); the other raises it to 16 points.
    void EveryCaptionFitsItsControl_data() {
        QTest::addColumn<double>("desktopPointSize");
        QTest::newRow("desktop font") << 0.0;
        QTest::newRow("larger desktop font") << 16.0;
    }

    void EveryCaptionFitsItsControl() {
        QFETCH(double, desktopPointSize);
        const QFont desktopFont = QApplication::font();
        // Only a positive size replaces the application font.
        if (desktopPointSize > 0) {
            QFont larger = desktopFont;
            larger.setPointSizeF(desktopPointSize);
            QApplication::setFont(larger);
        }
        // The window is built under the possibly larger font, which is then restored at once so
        // later cases start from the desktop font.
        WindowOverFiles window;
        QApplication::setFont(desktopFont);
        // An eight-and-three name gives the file list a typical short entry to measure.
        window.Write("20240101.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;
        // One drive entry gives the combo some current text to measure.
        FillDriveList(*form.Drive1(), {{"/media/usb", "MUSIC"}});

        // Every control shows the window's small font, whatever the desktop's.
        const QFontInfo controlFont(form.font());
        // The form's font is 8.25 points whatever the application font was at construction.
        QCOMPARE(controlFont.pointSizeF(), 8.25);
        // Each of the five controls has the form's font family and size.
        for (QWidget* control : std::initializer_list<QWidget*>{form.File1().View(), form.Dir1().View(), form.Drive1(), form.Check1(), form.Text1()}) {
            QCOMPARE(QFontInfo(control->font()).family(), controlFont.family());
            QCOMPARE(QFontInfo(control->font()).pointSizeF(), 8.25);
        }

        QCheckBox& check = *form.Check1();
        QStyleOptionButton checkOption;
        // The style is asked for the check box's contents rectangle given its real text, and the
        // caption's advance and height must fit inside it.
        checkOption.initFrom(&check);
        checkOption.text = check.text();
        const QRect caption = check.style()->subElementRect(QStyle::SE_CheckBoxContents, &checkOption, &check);
        QFontMetrics checkFont(check.font());
        QVERIFY2(checkFont.horizontalAdvance(check.text()) <= caption.width(),
                 qPrintable(QString("%1 wide in %2").arg(checkFont.horizontalAdvance(check.text())).arg(caption.width())));
        QVERIFY(checkFont.height() <= caption.height());

        QComboBox& drives = *form.Drive1();
        QStyleOptionComboBox comboOption;
        comboOption.initFrom(&drives);
        // frame is set so the edit field rectangle matches a framed combo box.
        comboOption.frame = true;
        comboOption.currentText = drives.currentText();
        // The combo's current text must fit the style's edit field in both width and height.
        const QRect field = drives.style()->subControlRect(QStyle::CC_ComboBox, &comboOption, QStyle::SC_ComboBoxEditField, &drives);
        QFontMetrics driveFont(drives.font());
        QVERIFY(driveFont.horizontalAdvance(drives.currentText()) <= field.width());
        QVERIFY2(driveFont.height() <= field.height(), qPrintable(QString("%1 high in %2").arg(driveFont.height()).arg(field.height())));

        // An eight-and-three file name and the directory entries fit their rows.
        QListWidget& files = *form.File1().View();
        // The first file row must be wide and tall enough for its text in the list's font.
        const QRect fileRow = files.visualItemRect(files.item(0));
        QFontMetrics fileFont(files.font());
        QVERIFY(fileFont.horizontalAdvance(files.item(0)->text()) <= fileRow.width());
        QVERIFY(fileFont.height() <= fileRow.height());
        QTreeWidget& directories = *form.Dir1().View();
        QFontMetrics directoryFont(directories.font());
        // The current directory row must be at least one line of the tree's font high.
        QVERIFY(directoryFont.height() <= directories.visualItemRect(directories.currentItem()).height());
    }

    // Opening a file named from outside moves to its folder, selects it, reads it and sets the
    // caption. A missing file gives one message and leaves the caption as it was.
    void FileNamedAtStartIsViewed() {
        WindowOverFiles window;
        window.Write("other.wav", SmallWave());
        window.Write("song.riff", SmallWave());
        Form1& form = window.form;
        // The form starts at the root, so the move to the file's folder is visible.
        QVERIFY(form.MoveDir1(QDir::rootPath()));

        // A type the RIFF pattern leaves out: every type is listed, so it can be selected.
        form.OpenFromOutside(Native(window.files.path() / "song.riff"));
        // The directory list has moved to the folder that holds the file.
        QCOMPARE(form.Dir1().Path(), Native(window.files.path()));
        // Because ".riff" is outside the pattern, the check box is switched on so that the file
        // can appear and be selected.
        QVERIFY(form.Check1()->isChecked());
        QCOMPARE(EntryText(form.File1(), SelectedIndex(form.File1())), QString("song.riff"));
        // The caption is the file name.
        QCOMPARE(form.windowTitle(), QString("song.riff"));
        // The report text is the one SmallWave gives, so the file was read.
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);

        // The missing file gives exactly one message.
        form.OpenFromOutside(Native(window.files.path() / "missing.wav"));
        QCOMPARE(TakeMessages(form).size(), 1);
        // The caption still names the file opened before.
        QCOMPARE(form.windowTitle(), QString("song.riff"));
    }

    // Names whose bytes are not UTF-8 (Latin-1 names from old disks) are listed with
    // those bytes read as Windows-1252, as marlith-report shows them, and opened by
    // their bytes: two names that show alike (Latin-1 and UTF-8) are still two files.
    void NamesNotInUtf8AreListedAndOpened() {
        // Two files have names that differ in bytes but show alike: one is a RIFF wave, the other
        // plain text.
        WindowOverFiles window;
        window.Write("caf\xE9.wav", SmallWave());
        window.Write("caf\xC3\xA9.wav", Text("not RIFF"));
        // With the same bytes as the first name, the ".txt" file is listed only when all types are
        // shown.
        window.Write("caf\xE9.txt", SmallWave());
        std::filesystem::create_directories(window.files.path() / "caf\xE9" "dir");
        window.Write("caf\xE9" "dir/in.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;
        // This is the text that both differing names show as.
        const QString cafe = QString::fromUtf16(u"caf\u00E9");

        // The two ".wav" entries show identically, and the ".txt" file is hidden by the pattern.
        QCOMPARE(Entries(form.File1()), QStringList({cafe + ".wav", cafe + ".wav"}));
        form.Check1()->setChecked(true);
        // With all types shown, the ".txt" entry joins the list, sorted first.
        QCOMPARE(Entries(form.File1()), QStringList({cafe + ".txt", cafe + ".wav", cafe + ".wav"}));
        form.Check1()->setChecked(false);

        // Each entry opens its own file; the caption shows the entry's text.
        QStringList captions;
        // Each of the two rows is opened with Enter. Which row holds which file is not fixed, so
        // the captions are gathered, marked when the report is the wave's, and sorted.
        for (int row = 0; row < 2; ++row) {
            form.File1().View()->setCurrentRow(row);
            form.File1_KeyDown(KeyCodeEnter, 0);
            captions << form.windowTitle();
            if (form.Context().report.ReportText == SmallWaveReport) captions.last() += " (read)";
        }
        captions.sort();
        // One entry read the wave; the other was opened as its own file, which is not RIFF, so the
        // caption says so.
        QCOMPARE(captions, QStringList({cafe + ".wav (read)", cafe + ".wav - Not a RIFF file!"}));
        QCOMPARE(TakeMessages(form), QStringList());

        QTreeWidgetItem* current = form.Dir1().View()->currentItem();
        // The only subdirectory is the one with the Latin-1 name, shown with é.
        QCOMPARE(current->childCount(), 1);
        QCOMPARE(current->child(0)->text(0), cafe + "dir");
        // Activating it must open the directory by its real bytes, with no error message.
        emit form.Dir1().View()->itemActivated(current->child(0), 0);
        QCOMPARE(TakeMessages(form), QStringList());
        QCOMPARE(form.Dir1().Path(), Native(window.files.path()) + QDir::separator() + cafe + "dir");
        QCOMPARE(form.File1().Directory(), form.Dir1().Path());
        QCOMPARE(Entries(form.File1()), QStringList{"in.wav"});
        // DoubleClick opens the entry named by its shown text.
        window.DoubleClick("in.wav");
        QCOMPARE(form.windowTitle(), QString("in.wav"));
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);
    }

    // A form started inside a directory whose name is not UTF-8 shows that directory and its files
    // with no message.
    void StartsInADirectoryNamedNotInUtf8() {
        TempDir files;
        const std::filesystem::path there = files.path() / "caf\xE9" "dir";
        std::filesystem::create_directories(there);
        files.Write("caf\xE9" "dir/in.wav", SmallWave());
        const std::filesystem::path startDirectory = std::filesystem::current_path();
        // The working directory is changed only for the form's construction and then put back.
        std::filesystem::current_path(there);
        Form1 form;
        std::filesystem::current_path(startDirectory);

        QCOMPARE(TakeMessages(form), QStringList());
        // The path shows the Latin-1 byte as é after the temporary folder.
        QCOMPARE(form.Dir1().Path(), Native(files.path()) + QDir::separator() + QString::fromUtf16(u"caf\u00E9dir"));
        QCOMPARE(Entries(form.File1()), QStringList{"in.wav"});
    }

    // Named from outside: the command line gives the name's bytes.
    void FileNamedNotInUtf8FromOutside() {
        WindowOverFiles window;
        // Write returns the full path of the file it made, with the name's bytes intact.
        const std::filesystem::path file = window.files.Write("caf\xE9.riff", SmallWave());
        Form1& form = window.form;
        // Starting at the root makes the move to the file's folder visible.
        QVERIFY(form.MoveDir1(QDir::rootPath()));

        // OpenFromOutside is given a std::filesystem::path, so the name's bytes reach it
        // unchanged.
        form.OpenFromOutside(file);
        QCOMPARE(TakeMessages(form), QStringList());
        // DirectoryPath is compared as a filesystem path, so the folder must match byte for byte.
        QCOMPARE(form.File1().DirectoryPath(), window.files.path());
        QCOMPARE(form.windowTitle(), QString::fromUtf16(u"caf\u00E9.riff"));
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);

        // The structure action opens an inspector window for the current file, which Find then
        // looks up by its path.
        form.StructureAction()->trigger();
        inspector::InspectorWindow* inspector = form.Inspectors().Find(file);
        QVERIFY(inspector);
        // The inspector loads in the background, so this polls for up to 20 seconds until loading
        // ends.
        QTRY_VERIFY_WITH_TIMEOUT(!inspector->Loading(), 20000);
        QVERIFY(inspector->Index());
        QCOMPARE(inspector->Index()->chunks.size(), std::size_t{4}); // the form, data, LIST, INAM
        QCOMPARE(inspector->windowTitle(), QString::fromUtf16(u"caf\u00E9.riff - Marlith inspector"));
        // Closing the inspector ends this case without leaving its window open.
        inspector->close();
    }

    // Control characters in a name are shown as their pictures: the list keeps one
    // line per file, and the caption one line.
    void ControlCharactersInNamesShowAsPictures() {
        // A line feed and a tab are written inside file names.
        WindowOverFiles window;
        window.Write("two\nlines.wav", SmallWave());
        window.Write("tab\there.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;
        // U+240A and U+2409 are the Unicode control pictures for line feed and horizontal tab.
        const QString twoLines = QString::fromUtf16(u"two\u240Alines.wav");
        // The list is sorted, so the "tab" entry comes before the "two" entry.
        QCOMPARE(Entries(form.File1()), QStringList({QString::fromUtf16(u"tab\u2409here.wav"), twoLines}));
        // DoubleClick finds the entry by its shown text, and the file still opens by its real
        // bytes.
        window.DoubleClick(twoLines);
        QCOMPARE(form.windowTitle(), twoLines);
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);
    }

    void DropsAreTakenAsCopies_data() {
        // The proposed action is the desktop's default one: a move with Shift held.
        QTest::addColumn<int>("possible");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("taken"); // IgnoreAction: refused
        // When copying is allowed, it is taken even though Shift proposes a move.
        QTest::newRow("copy or move, move proposed") << int(Qt::CopyAction | Qt::MoveAction) << true << int(Qt::CopyAction);
        QTest::newRow("copy or move") << int(Qt::CopyAction | Qt::MoveAction) << false << int(Qt::CopyAction);
        QTest::newRow("copy only") << int(Qt::CopyAction) << false << int(Qt::CopyAction);
        // With no copy on offer, a link is taken rather than the proposed move.
        QTest::newRow("link or move, move proposed") << int(Qt::LinkAction | Qt::MoveAction) << true << int(Qt::LinkAction);
        // A drop that can only move is refused.
        QTest::newRow("move only") << int(Qt::MoveAction) << true << int(Qt::IgnoreAction);
    }

    // A file dropped on the form is opened, but the drop is accepted only as a copy or, failing
    // that, a link, never as a move.
    void DropsAreTakenAsCopies() {
        QFETCH(int, possible);
        QFETCH(bool, shift);
        QFETCH(int, taken);
        WindowOverFiles window;
        window.Write("dropped.wav", SmallWave());
        Form1& form = window.form;
        QVERIFY(form.MoveDir1(QDir::rootPath()));

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(Native(window.files.path() / "dropped.wav"))});
        // The row's int is turned back into the flag type the events take.
        const auto actions = Qt::DropActions(possible);
        const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QDragEnterEvent enter(QPoint(10, 10), actions, &files, Qt::LeftButton, keys);
        // With Shift held, the event must propose a move, which is the case each Shift row is
        // built on.
        if (shift) QCOMPARE(enter.proposedAction(), Qt::MoveAction);
        // sendEvent delivers the events at once, so the results can be checked straight after.
        QApplication::sendEvent(&form, &enter);
        QDropEvent drop(QPointF(10, 10), actions, &files, Qt::LeftButton, keys);
        QApplication::sendEvent(&form, &drop);

        // A refused drop leaves both events unaccepted and the caption at the window's default.
        if (taken == Qt::IgnoreAction) {
            QVERIFY(!enter.isAccepted());
            QVERIFY(!drop.isAccepted());
            QCOMPARE(form.windowTitle(), QString("Marlith"));
            return;
        }
        QVERIFY(enter.isAccepted());
        // Both the enter and the drop events carry the action the form chose.
        QCOMPARE(int(enter.dropAction()), taken);
        QVERIFY(drop.isAccepted());
        QCOMPARE(int(drop.dropAction()), taken);
        QCOMPARE(form.windowTitle(), QString("dropped.wav"));
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);
        // The file list moves to the folder of the dropped file.
        QCOMPARE(form.File1().Directory(), Native(window.files.path()));
    }
};

} // namespace marlith::test

// QTEST_MAIN makes the application object and runs every private slot of the class.
QTEST_MAIN(marlith::test::BrowseTest)
#include "browse_test.moc"
