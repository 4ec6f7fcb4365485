// Start-up, file patterns and the viewing of one file.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>
#include <QtTest>

#include "app/report_box.h"
#include "report/walk.h"
#include "window_fixture.h"

namespace marlith::test {

class ViewTest : public QObject {
    Q_OBJECT

private slots:
    void StartupTextAndCaption() {
        WindowOverFiles window;
        Form1& form = window.form;
        QCOMPARE(form.windowTitle(), QString("Marlith"));

        QStringList lines = BoxText(form).split('\n');
        QCOMPARE(lines.size(), 11); // ten lines, each ending in a line break
        QCOMPARE(lines.mid(0, 7), QStringList({"Marlith", "", "This program lets you see the structure of RIFF files",
                                               "including WAV, DLS and SF2 files. It also decodes",
                                               "some of common chunks found in these files.", "", "--"}));
        for (const QString& credit : lines.mid(7, 3)) QVERIFY(!credit.trimmed().isEmpty());
        QCOMPARE(lines.last(), QString()); // no line break after the start-up text's own

        // The box shows ReportText as it is, CR LF line ends included.
        QCOMPARE(ReportDisplayText(form.ctx.report.ReportText, false), BoxText(form));
        QVERIFY(form.ctx.report.ReportText.starts_with("Marlith\r\n\r\nThis program"));
        QVERIFY(form.ctx.report.ReportText.ends_with(".\r\n"));
        QCOMPARE(form.File1.pattern, RiffFilePattern.toString());
    }

    void TwoPatterns() {
        WindowOverFiles window;
        for (const char* name : {"a.wav", "B.WAV", "c.dls", "d.ak1", "e.akp", "f.sf2", "g.txt", "h",
                                 "i.wav.bak", "j.ak", ".hidden.wav"}) {
            window.Write(name, SmallWave());
        }
        std::filesystem::create_directory(window.files.path() / "sub.wav");
        window.Browse();
        Form1& form = window.form;

        const QStringList riffFiles{"a.wav", "B.WAV", "c.dls", "d.ak1", "e.akp", "f.sf2"};
        QCOMPARE(Entries(form.File1), riffFiles);

        QTest::mouseClick(form.Check1, Qt::LeftButton);
        QCOMPARE(form.File1.pattern, AllFilesPattern.toString());
        QCOMPARE(Entries(form.File1), QStringList({"a.wav", "B.WAV", "c.dls", "d.ak1", "e.akp",
                                                   "f.sf2", "g.txt", "h", "i.wav.bak", "j.ak"}));

        QTest::mouseClick(form.Check1, Qt::LeftButton);
        QCOMPARE(form.File1.pattern, RiffFilePattern.toString());
        QCOMPARE(Entries(form.File1), riffFiles);
    }

    void EnterEqualsDoubleClick() {
        WindowOverFiles window;
        window.Write("first.wav", SmallWave());
        window.Write("second.wav", Riff("WAVE", {Chunk("data", Zeros(2))}));
        window.Browse();
        Form1& form = window.form;

        window.DoubleClick("second.wav");
        QCOMPARE(form.windowTitle(), QString("second.wav"));
        QString byDoubleClick = BoxText(form);
        QCOMPARE(byDoubleClick, QString("RIFF 'WAVE' (wave file)\n"
                                        "        <data> (waveform data - 2 bytes)\n\n"));

        window.DoubleClick("first.wav");
        QCOMPARE(form.windowTitle(), QString("first.wav"));

        // Any other key leaves the view alone; Enter of either keyboard block views.
        SelectEntry(form.File1, "second.wav");
        QTest::keyClick(form.File1.view, Qt::Key_Space);
        QCOMPARE(form.windowTitle(), QString("first.wav"));
        QTest::keyClick(form.File1.view, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(form.windowTitle(), QString("second.wav"));
        QCOMPARE(BoxText(form), byDoubleClick);

        SelectEntry(form.File1, "first.wav");
        QTest::keyClick(form.File1.view, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(form.windowTitle(), QString("first.wav"));
    }

    void CaptionNotesAndTheBoxAfterViewing() {
        struct Case {
            const char* name;
            Bytes bytes;
            const char* caption;
        };
        const std::vector<Case> cases{
            {"good.wav", SmallWave(), "good.wav"},
            {"junk.wav", Text("JUNK") + Le32(4) + Text("WAVE"), "junk.wav - Not a RIFF file!"},
            {"empty.wav", {}, "empty.wav - Not a RIFF file!"},
            {"riff.wav", Text("riff") + Le32(4) + Text("WAVE"), "riff.wav - Not a RIFF file!"},
            {"long.wav", RawChunk("RIFF", 1000, Text("WAVE") + Chunk("data", Zeros(2))),
             "long.wav - RIFF length error!"},
            {"zero.wav", RawChunk("RIFF", 0, Text("WAVE") + Chunk("data", Zeros(2))),
             "zero.wav - RIFF length error!"},
            {"again.wav", SmallWave(), "again.wav"}, // a fresh caption, no note left over
        };
        WindowOverFiles window;
        for (const Case& c : cases) window.Write(c.name, c.bytes);
        window.Browse();
        Form1& form = window.form;

        for (const Case& c : cases) {
            window.DoubleClick(c.name);
            QCOMPARE(form.windowTitle(), QString(c.caption));
            // One line break more than the report: a report that is empty shows one.
            QCOMPARE(BoxText(form), ReportDisplayText(form.ctx.report.ReportText, false) + '\n');
            QVERIFY(!form.Busy);
            QVERIFY(!QApplication::overrideCursor());
        }
        QCOMPARE(form.ctx.report.ReportText, SmallWaveReport);
        QCOMPARE(BoxText(form).count('\n'), 6);
    }

    void NoSelectionViewsTheDirectory() {
        WindowOverFiles window;
        Form1& form = window.form;
        QVERIFY(form.File1.view->count() == 0);
        QTest::keyClick(form.File1.view, Qt::Key_Return);
        QCOMPARE(form.windowTitle(), QString(" - Not a RIFF file!"));
        QCOMPARE(BoxText(form), QString("\n"));

        window.Write("song.wav", SmallWave());
        window.Browse(); // listing afresh leaves nothing selected
        QCOMPARE(SelectedIndex(form.File1), -1);
        form.File1_KeyDown(KeyCodeEnter, 0);
        QCOMPARE(form.windowTitle(), QString(" - Not a RIFF file!"));
        QCOMPARE(BoxText(form), QString("\n"));
    }

    void BusyRefusesASecondView() {
        WindowOverFiles window;
        window.Write("first.wav", SmallWave());
        window.Write("second.wav", Riff("WAVE", {Chunk("data", Zeros(2))}));
        window.Browse();
        Form1& form = window.form;

        // A second view asked for from inside the walk, as a reentrant event would.
        auto show = form.ctx.window.ShowReportSoFar;
        bool busyDuringWalk = false;
        bool busyPointerDuringWalk = false;
        form.ctx.window.ShowReportSoFar = [&](const std::string& soFar) {
            busyDuringWalk = form.Busy;
            const QCursor* pointer = QApplication::overrideCursor();
            busyPointerDuringWalk = pointer && pointer->shape() == Qt::WaitCursor;
            SelectEntry(form.File1, "second.wav");
            form.File1_DblClick();
            show(soFar);
        };
        window.DoubleClick("first.wav");

        QVERIFY(busyDuringWalk);
        QVERIFY(busyPointerDuringWalk);
        QCOMPARE(form.windowTitle(), QString("first.wav"));
        QCOMPARE(form.ctx.report.ReportText, SmallWaveReport);
        QVERIFY(!form.Busy);
        QVERIFY(!QApplication::overrideCursor());

        // Once the view is over, the next one goes ahead.
        form.ctx.window.ShowReportSoFar = show;
        form.File1_DblClick();
        QCOMPARE(form.windowTitle(), QString("second.wav"));
    }

    void LongWalkRepaintsAtMostEvery100Ms() {
        constexpr int Chunks = 12;
        constexpr int MsPerChunk = 25;
        WindowOverFiles window;
        std::vector<Bytes> chunks(Chunks, Chunk("data", Zeros(2)));
        window.Write("slow.wav", Riff("WAVE", chunks));
        window.Browse();
        Form1& form = window.form;

        struct Update {
            qint64 atMs;
            QString text;
        };
        std::vector<Update> updates;
        QElapsedTimer clock;
        auto show = form.ctx.window.ShowReportSoFar;
        form.ctx.window.ShowReportSoFar = [&](const std::string& soFar) {
            QThread::msleep(MsPerChunk);
            QString before = BoxText(form);
            show(soFar);
            if (BoxText(form) != before) updates.push_back({clock.elapsed(), BoxText(form)});
        };
        clock.start();
        window.DoubleClick("slow.wav");

        QVERIFY(!updates.empty());
        QVERIFY(updates.front().atMs >= 100);
        for (std::size_t i = 1; i < updates.size(); ++i) {
            QVERIFY(updates[i].atMs - updates[i - 1].atMs >= 100);
        }
        QVERIFY(updates.size() <= static_cast<std::size_t>(clock.elapsed() / 100));
        QString final = BoxText(form);
        for (const Update& update : updates) QVERIFY(final.startsWith(update.text));
        QCOMPARE(final.count('\n'), Chunks + 2);
    }

    void ScrollBarSpansALongReport() {
        constexpr int Chunks = 1000;
        WindowOverFiles window;
        std::vector<Bytes> chunks(Chunks, Chunk("abcd", Text("text")));
        window.Write("long.wav", Riff("WAVE", chunks));
        window.Browse();
        Form1& form = window.form;
        window.DoubleClick("long.wav");

        // The form's line, two per chunk and the window's extra line break.
        QCOMPARE(BoxText(form).count('\n'), 1 + 2 * Chunks + 1);
        QCOMPARE(form.Text1->document()->lineCount(), 1 + 2 * Chunks + 2);
        QScrollBar& scroll = *form.Text1->verticalScrollBar();
        const int visibleLines = scroll.pageStep();
        QVERIFY(scroll.maximum() >= 2 * Chunks - visibleLines);

        scroll.setValue(scroll.maximum());
        form.Text1->repaint();
        QTextCursor lastLine = form.Text1->cursorForPosition(form.Text1->viewport()->rect().bottomLeft() - QPoint(-2, 20));
        QVERIFY(lastLine.blockNumber() == form.Text1->document()->blockCount() - 1);
    }

    void ReportShownAsUnicode_data() {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("withNewLine");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << false << QString("a\nb\n");
        QTest::newRow("with NewLine") << QByteArray("a\r\n") << true << QString("a\n\n");
        QTest::newRow("empty with NewLine") << QByteArray() << true << QString("\n");
        QTest::newRow("code page") << QByteArray("\x80\x85\x99\x9f\xa0\xe9\xff") << false
                                   << QString::fromUtf16(u"\u20ac\u2026\u2122\u0178\u00a0\u00e9\u00ff");
        QTest::newRow("undefined codes") << QByteArray("\x81\x8d\x8f\x90\x9d") << false
                                         << QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d");
        QTest::newRow("lone LF") << QByteArray("<a\nb>\r\n") << false << QString::fromUtf16(u"<a\u240ab>\n");
        QTest::newRow("lone CR") << QByteArray("<a\rb>\r\n") << false << QString::fromUtf16(u"<a\u240db>\n");
        QTest::newRow("CR before CR LF") << QByteArray("x\r\r\n") << false << QString::fromUtf16(u"x\u240d\n");
        QTest::newRow("CR at the end") << QByteArray("x\r") << true << QString::fromUtf16(u"x\u240d\n");
        QTest::newRow("NUL and tab") << QByteArray("a\0\tb", 4) << false << QString::fromUtf16(u"a\u0000\tb", 4);
    }

    void ReportShownAsUnicode() {
        QFETCH(QByteArray, report);
        QFETCH(bool, withNewLine);
        QFETCH(QString, shown);
        QCOMPARE(ReportDisplayText(std::string_view(report.constData(), report.size()), withNewLine), shown);
    }
};

} // namespace marlith::test

QTEST_MAIN(marlith::test::ViewTest)
#include "view_test.moc"
