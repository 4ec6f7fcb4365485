// The window's layout, and browsing drives, directories and files.
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

#include "app/drive_list.h"
#include "app/twips.h"
#include "window_fixture.h"

namespace marlith::test {

class BrowseTest : public QObject {
    Q_OBJECT

private slots:
    void LayoutInTwips() {
        WindowOverFiles window;
        Form1& form = window.form;
        const double dpi = form.screen()->logicalDotsPerInch();
        struct Placed {
            QWidget* control;
            QRect twips;
        };
        for (const Placed& placed : {Placed{form.File1.view, {45, 60, 1995, 2430}},
                                     Placed{form.Dir1.view, {45, 2670, 1995, 2790}},
                                     Placed{form.Drive1, {45, 5490, 2000, 315}},
                                     Placed{form.Check1, {255, 5835, 1665, 255}},
                                     Placed{form.Text1, {2115, 60, 7200, 5940}}}) {
            const QRect& t = placed.twips;
            QCOMPARE(placed.control->geometry(), TwipsRect(t.x(), t.y(), t.width(), t.height(), dpi));
        }
        QCOMPARE(form.size(), QSize(TwipsToPixels(9375, dpi), TwipsToPixels(6060, dpi)));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(TwipsToPixels(1440, 96), 96);
        QCOMPARE(TwipsToPixels(1995, 192), 266); // twice as many pixels on a HiDPI screen
        QCOMPARE(form.Check1->text(), QString("Show all file types"));
        QVERIFY(!form.Check1->isChecked());
        QVERIFY(form.Text1->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
        QVERIFY(form.Text1->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
        QVERIFY(form.Text1->lineWrapMode() == QPlainTextEdit::NoWrap);
        QVERIFY(!form.Text1->isReadOnly());
    }

    void FocusOrderStartsAtTheFileList() {
        WindowOverFiles window;
        Form1& form = window.form;
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.File1.view);

        const QList<QWidget*> controls{form.File1.view, form.Check1, form.Dir1.view, form.Drive1, form.Text1};
        QList<QWidget*> order;
        QWidget* next = form.File1.view;
        do {
            if (controls.contains(next)) order << next;
            next = next->nextInFocusChain();
        } while (next != form.File1.view);
        QCOMPARE(order, controls);
    }

    void OneSeparatorAfterARoot_data() {
        const QString separator = QDir::separator();
        const QString root = QDir::toNativeSeparators(QDir::rootPath());
        const QString dir = root + "music";
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << root << "a.wav" << root + "a.wav";
        QTest::newRow("directory") << dir << "a.wav" << dir + separator + "a.wav";
        QTest::newRow("no entry") << dir << "" << dir + separator;
        QTest::newRow("no entry in root") << root << "" << root;
    }

    void OneSeparatorAfterARoot() {
        QFETCH(QString, directory);
        QFETCH(QString, entry);
        QFETCH(QString, path);
        QCOMPARE(FullPath(directory, entry), path);
    }

    void RootDirectoryKeepsItsOneSeparator() {
        WindowOverFiles window;
        Form1& form = window.form;
        QVERIFY(form.MoveDir1(QDir::rootPath()));
        const QString root = QDir::toNativeSeparators(QDir::rootPath());
        QCOMPARE(form.Dir1.path, root);
        QCOMPARE(form.File1.directory, root);
        QCOMPARE(form.Dir1.view->topLevelItem(0)->text(0), root);
    }

    void DirectoryListShowsThePathAndTheSubdirectories() {
        WindowOverFiles window;
        std::filesystem::create_directories(window.files.path() / "b" / "inner");
        std::filesystem::create_directories(window.files.path() / "A");
        std::filesystem::create_directories(window.files.path() / ".hidden");
        window.Write("b/in_b.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;

        QTreeWidgetItem* current = form.Dir1.view->currentItem();
        QCOMPARE(current->text(0), Native(window.files.path().filename()));
        QCOMPARE(current->childCount(), 2);
        QCOMPARE(current->child(0)->text(0), QString("A"));
        QCOMPARE(current->child(1)->text(0), QString("b"));

        // Opening an entry moves both lists; the entry of a parent goes back up.
        emit form.Dir1.view->itemActivated(current->child(1), 0);
        QCOMPARE(form.Dir1.path, Native(window.files.path() / "b"));
        QCOMPARE(form.File1.directory, form.Dir1.path);
        QCOMPARE(Entries(form.File1), QStringList{"in_b.wav"});
        emit form.Dir1.view->itemActivated(form.Dir1.view->currentItem()->parent(), 0);
        QCOMPARE(form.Dir1.path, Native(window.files.path()));
        QVERIFY(form.File1.view->count() == 0);
    }

    void UnreadableDirectoryKeepsTheLists() {
        WindowOverFiles window;
        window.Write("kept.wav", SmallWave());
        window.Browse();
        Form1& form = window.form;
        const QString before = form.Dir1.path;
        const QString gone = Native(window.files.path() / "gone");

        QVERIFY(!form.MoveDir1(gone));
        QStringList messages = TakeMessages(form);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(gone));
        QVERIFY(messages[0].contains("No such file or directory"));
        QCOMPARE(form.Dir1.path, before);
        QCOMPARE(form.File1.directory, before);
        QCOMPARE(Entries(form.File1), QStringList{"kept.wav"});
    }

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
        FillDriveList(*form.Drive1, {{Native(a), "A"}, {Native(b), "B"}, {gone, ""}});
        QVERIFY(form.MoveDir1(Native(a)));
        QCOMPARE(form.Drive1->currentText(), Native(a) + " [A]");

        // A volume not visited yet: its root.
        form.Drive1->setCurrentIndex(1);
        QCOMPARE(form.Dir1.path, Native(b));
        QCOMPARE(form.File1.directory, Native(b));
        QCOMPARE(Entries(form.File1), QStringList{"on_b.wav"});

        // Back to a volume: the directory last shown on it.
        QVERIFY(form.MoveDir1(Native(b / "deeper")));
        form.Drive1->setCurrentIndex(0);
        QCOMPARE(form.Dir1.path, Native(a));
        QCOMPARE(Entries(form.File1), QStringList{"on_a.wav"});
        form.Drive1->setCurrentIndex(1);
        QCOMPARE(form.Dir1.path, Native(b / "deeper"));
        QCOMPARE(Entries(form.File1), QStringList{"deep.wav"});

        // A volume that cannot be read: a message, and everything stays.
        form.Drive1->setCurrentIndex(2);
        QCOMPARE(TakeMessages(form).size(), 1);
        QCOMPARE(form.Dir1.path, Native(b / "deeper"));
        QCOMPARE(form.File1.directory, Native(b / "deeper"));
        QCOMPARE(form.Drive1->currentIndex(), 1);
    }

    void FileNamedAtStartIsViewed() {
        WindowOverFiles window;
        window.Write("other.wav", SmallWave());
        window.Write("song.riff", SmallWave());
        Form1& form = window.form;
        QVERIFY(form.MoveDir1(QDir::rootPath()));

        // A type the RIFF pattern leaves out: every type is listed, so it can be selected.
        form.OpenFromOutside(Native(window.files.path() / "song.riff"));
        QCOMPARE(form.Dir1.path, Native(window.files.path()));
        QVERIFY(form.Check1->isChecked());
        QCOMPARE(EntryText(form.File1, SelectedIndex(form.File1)), QString("song.riff"));
        QCOMPARE(form.windowTitle(), QString("song.riff"));
        QCOMPARE(form.ctx.report.ReportText, SmallWaveReport);

        form.OpenFromOutside(Native(window.files.path() / "missing.wav"));
        QCOMPARE(TakeMessages(form).size(), 1);
        QCOMPARE(form.windowTitle(), QString("song.riff"));
    }

    void DroppedFileIsViewed() {
        WindowOverFiles window;
        window.Write("dropped.wav", SmallWave());
        Form1& form = window.form;
        QVERIFY(form.MoveDir1(QDir::rootPath()));

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(Native(window.files.path() / "dropped.wav"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);

        QCOMPARE(form.windowTitle(), QString("dropped.wav"));
        QCOMPARE(form.ctx.report.ReportText, SmallWaveReport);
        QCOMPARE(form.File1.directory, Native(window.files.path()));
    }
};

} // namespace marlith::test

QTEST_MAIN(marlith::test::BrowseTest)
#include "browse_test.moc"
