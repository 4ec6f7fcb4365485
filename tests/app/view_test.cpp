// Start-up, file patterns and the viewing of one file.
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QtTest>

#include "app/repaint_pacer.h"
#include "app/report_box.h"
#include "own_settings.h"
#include "report/display_text.h"
#include "report/walk.h"
#include "window_fixture.h"

namespace marlith::test {

// Exercises the main window and its report box: tests write RIFF files into a WindowOverFiles
// directory, list them with Browse, view one by double-click or Enter, and compare the caption,
// the form context's ReportText and the box's text. Several tests swap the context's
// ShowReportSoFar for a wrapper that calls the saved original. The wrapper acts in the middle of a
// walk: posting input, advancing the fake clock, or asking for a second view. Other tests drive
// ReportBox and RepaintPacer directly, without a file. The OwnSettings member points QSettings at
// a temporary directory for as long as the test object lives.
class ViewTest : public QObject {
    Q_OBJECT
    OwnSettings settings_;

private slots:
    void StartupTextAndCaption() {
        WindowOverFiles window;
        Form1& form = window.form;
        QCOMPARE(form.windowTitle(), QString("Marlith"));

        // BoxText is split on LF, so every line, including the last, is checked separately.
        QStringList lines = BoxText(form).split('\n');
        QCOMPARE(lines.size(), 11); // ten lines, each ending in a line break
        QCOMPARE(lines.mid(0, 7), QStringList({"Marlith", "", "This program lets you see the structure of RIFF files",
                                               "including WAV, DLS and SF2 files. It also decodes",
                                               "some of common chunks found in these files.", "", "--"}));
        // The three entries after the "--" separator are credits; only their presence is checked,
        // not their wording.
        for (const QString& credit : lines.mid(7, 3)) QVERIFY(!credit.trimmed().isEmpty());
        QCOMPARE(lines.last(), QString()); // no line break after the start-up text's own

        // The box shows ReportText as it is, CR LF line ends included.
        QCOMPARE(Shown(form.Context().report.ReportText), BoxText(form));
        QVERIFY(form.Context().report.ReportText.starts_with("Marlith\r\n\r\nThis program"));
        QVERIFY(form.Context().report.ReportText.ends_with(".\r\n"));
        // The file list starts on the RIFF pattern, not the all-files one.
        QCOMPARE(form.File1().Pattern(), RiffFilesPattern());
    }

    // Check1 toggles the list between the RIFF pattern and the all-files pattern. The listings
    // show that matching ignores case (B.WAV), goes by the final extension only (i.wav.bak is
    // excluded), and that the dot-file appears in neither listing.
    void TwoPatterns() {
        WindowOverFiles window;
        for (const char* name : {"a.wav", "B.WAV", "c.dls", "d.ak1", "e.akp", "f.sf2", "g.txt", "h",
                                 "i.wav.bak", "j.ak", ".hidden.wav"}) {
            window.Write(name, SmallWave());
        }
        // A directory whose name fits the pattern must still not be listed.
        std::filesystem::create_directory(window.files.path() / "sub.wav");
        window.Browse();
        Form1& form = window.form;

        const QStringList riffFiles{"a.wav", "B.WAV", "c.dls", "d.ak1", "e.akp", "f.sf2"};
        QCOMPARE(Entries(form.File1()), riffFiles);

        QTest::mouseClick(form.Check1(), Qt::LeftButton);
        QCOMPARE(form.File1().Pattern(), AllFilesPattern.toString());
        QCOMPARE(Entries(form.File1()), QStringList({"a.wav", "B.WAV", "c.dls", "d.ak1", "e.akp",
                                                   "f.sf2", "g.txt", "h", "i.wav.bak", "j.ak"}));

        QTest::mouseClick(form.Check1(), Qt::LeftButton);
        QCOMPARE(form.File1().Pattern(), RiffFilesPattern());
        QCOMPARE(Entries(form.File1()), riffFiles);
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
        // The 2-byte data chunk gives one indented line, and the empty line after it is the
        // window's extra line break.
        QCOMPARE(byDoubleClick, QString("RIFF 'WAVE' (wave file)\n"
                                        "        <data> (waveform data - 2 bytes)\n\n"));

        window.DoubleClick("first.wav");
        QCOMPARE(form.windowTitle(), QString("first.wav"));

        // Any other key leaves the view alone; Enter of either keyboard block views.
        SelectEntry(form.File1(), "second.wav");
        QTest::keyClick(form.File1().View(), Qt::Key_Space);
        QCOMPARE(form.windowTitle(), QString("first.wav"));
        QTest::keyClick(form.File1().View(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(form.windowTitle(), QString("second.wav"));
        // Viewing by Enter must give the same box text as viewing by double-click.
        QCOMPARE(BoxText(form), byDoubleClick);

        SelectEntry(form.File1(), "first.wav");
        QTest::keyClick(form.File1().View(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(form.windowTitle(), QString("first.wav"));
    }

    void CaptionNotesAndTheBoxAfterViewing() {
        struct Case {
            const char* name;
            Bytes bytes;
            const char* caption;
        };
        // The cases cover a wrong form id, an empty file and a lower-case "riff", which each give
        // the not-RIFF note. A RIFF length of 1000, larger than the data, and a length of 0 each
        // give the length note.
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
            QCOMPARE(BoxText(form), Shown(form.Context().report.ReportText) + '\n');
            // The busy state and the wait cursor must be cleared after every view, the failing
            // ones included.
            QVERIFY(!form.Busy());
            QVERIFY(!QApplication::overrideCursor());
        }
        // After the loop the report is the last case's, again.wav, which holds SmallWave.
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);
        // The box is the report plus one break, so six breaks mean SmallWaveReport is five lines.
        QCOMPARE(BoxText(form).count('\n'), 6);
    }

    // With an empty list, Enter views an empty name: the caption is the note alone, and the box
    // holds only the window's line break.
    void NoSelectionViewsTheDirectory() {
        WindowOverFiles window;
        Form1& form = window.form;
        QVERIFY(form.File1().View()->count() == 0);
        QTest::keyClick(form.File1().View(), Qt::Key_Return);
        QCOMPARE(form.windowTitle(), QString(" - Not a RIFF file!"));
        QCOMPARE(BoxText(form), QString("\n"));

        window.Write("song.wav", SmallWave());
        window.Browse(); // listing afresh leaves nothing selected
        QCOMPARE(SelectedIndex(form.File1()), -1);
        // The key handler is called directly instead of through a key event; with nothing
        // selected, it acts as it does on the empty list.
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
        auto show = form.Context().window.ShowReportSoFar;
        bool busyDuringWalk = false;
        bool busyPointerDuringWalk = false;
        form.Context().window.ShowReportSoFar = [&](const std::string& soFar) {
            busyDuringWalk = form.Busy();
            const QCursor* pointer = QApplication::overrideCursor();
            busyPointerDuringWalk = pointer && pointer->shape() == Qt::WaitCursor;
            SelectEntry(form.File1(), "second.wav");
            // This view is asked for while the first walk is still running. The checks after the
            // walk show it was refused: the caption and the report stay those of first.wav.
            form.File1_DblClick();
            show(soFar);
        };
        window.DoubleClick("first.wav");

        QVERIFY(busyDuringWalk);
        QVERIFY(busyPointerDuringWalk);
        QCOMPARE(form.windowTitle(), QString("first.wav"));
        QCOMPARE(form.Context().report.ReportText, SmallWaveReport);
        QVERIFY(!form.Busy());
        QVERIFY(!QApplication::overrideCursor());

        // Once the view is over, the next one goes ahead.
        form.Context().window.ShowReportSoFar = show;
        // second.wav is still selected from inside the walk, so this view picks it up.
        form.File1_DblClick();
        QCOMPARE(form.windowTitle(), QString("second.wav"));
    }

    void InputDuringAWalkIsDropped_data() {
        QTest::addColumn<int>("msPerChunk");
        QTest::addColumn<int>("repaints"); // during the walk; at 15 ms a chunk, after the 7th and 14th
        // At 0 ms per chunk the clock never reaches the repaint interval during the walk.
        QTest::newRow("quick walk, no repaint during it") << 0 << 0;
        QTest::newRow("slow walk, repainted during it") << 15 << 2;
    }

    void InputDuringAWalkIsDropped() {
        QFETCH(int, msPerChunk);
        QFETCH(int, repaints);
        constexpr int Chunks = 20;
        WindowOverFiles window;
        std::vector<Bytes> chunks(Chunks, Chunk("data", Zeros(2)));
        window.Write("slow.wav", Riff("WAVE", chunks));
        window.Browse();
        Form1& form = window.form;
        QListWidget& list = *form.File1().View();
        // The centre of the only entry is where the posted mouse events land.
        const QPointF entry = list.visualItemRect(list.item(0)).center();

        // What a user waiting for a slow file gives meanwhile: three Enter presses and
        // a double-click on the file list, queued behind the walk.
        auto post = [](QObject* to, QEvent* event) { QCoreApplication::postEvent(to, event); };
        // The second argument is the set of buttons still down after the event, so each release
        // carries NoButton.
        auto mouse = [&](QEvent::Type type, Qt::MouseButtons held) {
            return new QMouseEvent(type, entry, list.viewport()->mapToGlobal(entry), Qt::LeftButton, held, Qt::NoModifier);
        };
        int chunksShown = 0;
        int repainted = 0;
        auto show = form.Context().window.ShowReportSoFar;
        form.Context().window.ShowReportSoFar = [&](const std::string& soFar) {
            // Input is posted only during the first chunk, so it waits in the event queue behind
            // the rest of the walk.
            if (chunksShown++ == 0) {
                for (int i = 0; i < 3; ++i) {
                    post(&list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
                    post(&list, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
                }
                post(list.viewport(), mouse(QEvent::MouseButtonPress, Qt::LeftButton));
                post(list.viewport(), mouse(QEvent::MouseButtonRelease, Qt::NoButton));
                post(list.viewport(), mouse(QEvent::MouseButtonDblClick, Qt::LeftButton));
                post(list.viewport(), mouse(QEvent::MouseButtonRelease, Qt::NoButton));
            }
            // Time passes only as the test advances this clock, making the repaint count exact.
            window.clock.AdvanceMs(msPerChunk);
            const QString before = BoxText(form);
            show(soFar);
            // Any change of the box's text during the walk counts as a repaint.
            if (BoxText(form) != before) ++repainted;
        };
        window.DoubleClick("slow.wav");
        // Delivers the queued input after the walk. Had any of it been taken, a further walk would
        // push chunksShown past one walk's 20.
        QCoreApplication::processEvents();
        QCOMPARE(chunksShown, Chunks); // one walk
        QCOMPARE(repainted, repaints);

        // Once the walk is over, the window takes input again.
        QTest::keyClick(&list, Qt::Key_Return);
        // One fresh Enter after the walk starts exactly one more walk of 20 chunks.
        QCOMPARE(chunksShown, 2 * Chunks);
        QCOMPARE(form.windowTitle(), QString("slow.wav"));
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
        FakeClock& clock = window.clock;
        auto show = form.Context().window.ShowReportSoFar;
        form.Context().window.ShowReportSoFar = [&](const std::string& soFar) {
            // At 25 ms a chunk, 100 ms are reached every four chunks, at 100, 200 and 300 ms.
            clock.AdvanceMs(MsPerChunk);
            QString before = BoxText(form);
            show(soFar);
            if (BoxText(form) != before) updates.push_back({clock.NowMs(), BoxText(form)});
        };
        window.DoubleClick("slow.wav");

        QCOMPARE(updates.size(), std::size_t{3}); // after the 4th, 8th and 12th chunk
        QVERIFY(updates.front().atMs >= 100);
        for (std::size_t i = 1; i < updates.size(); ++i) {
            QVERIFY(updates[i].atMs - updates[i - 1].atMs >= 100);
        }
        // There are no more repaints than whole 100 ms spans elapsed: 300 / 100 = 3.
        QVERIFY(updates.size() <= static_cast<std::size_t>(clock.NowMs() / 100));
        QString final = BoxText(form);
        // Each repaint shows a prefix of the final text, so text is only appended and never
        // rewritten.
        for (const Update& update : updates) QVERIFY(final.startsWith(update.text));
        // Twelve chunk lines, the form line and the window's break give 12 + 2.
        QCOMPARE(final.count('\n'), Chunks + 2);
    }

    void RepaintDueAfter100MsAlsoWhenChunksComeQuickly() {
        // The clock is read after up to 64 quick chunks, so being due is not much late.
        constexpr qint64 NsPerChunk = 10'000;
        constexpr int MaxChunksPerClockRead = 64;
        FakeClock clock;
        RepaintPacer pacer(clock.PacerClock());
        pacer.Restart();
        int chunks = 0;
        // Each pass advances 10 µs, so about 10,000 passes make 100 ms.
        for (bool due = false; !due; due = pacer.Due()) {
            // Guards against a pacer that never comes due: the test fails at 200 ms instead of
            // looping on.
            QVERIFY(clock.NowMs() < 2 * RepaintPacer::IntervalMs);
            clock.AdvanceNs(NsPerChunk);
            ++chunks;
        }
        QVERIFY(clock.NowMs() >= RepaintPacer::IntervalMs);
        // Due must come within 64 chunks, 640 µs, after the interval has passed.
        QVERIFY2(clock.nowNs < RepaintPacer::IntervalMs * 1'000'000 + MaxChunksPerClockRead * NsPerChunk,
                 qPrintable(QString::number(clock.nowNs)));
        // The clock is read once per 64 chunks, besides once at Restart and once for each
        // doubling on the way up from 1.
        QVERIFY2(clock.reads <= chunks / MaxChunksPerClockRead + 8, qPrintable(QString::number(clock.reads)));
        // Restart begins the interval anew, so the pacer is not due at once.
        pacer.Restart();
        QVERIFY(!pacer.Due());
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
        // The document also counts the empty line after the final break, hence one more than the
        // LF count.
        QCOMPARE(form.Text1()->document()->lineCount(), 1 + 2 * Chunks + 2);
        QScrollBar& scroll = *form.Text1()->verticalScrollBar();
        const int visibleLines = scroll.pageStep();
        // The scroll range must reach at least past all the chunk lines that are not in view.
        QVERIFY(scroll.maximum() >= 2 * Chunks - visibleLines);

        scroll.setValue(scroll.maximum());
        form.Text1()->repaint();
        // Subtracting QPoint(-2, 20) picks a point 2 pixels right of the left edge and 20 above
        // the bottom; after scrolling to the end, it must fall in the last block.
        QTextCursor lastLine = form.Text1()->cursorForPosition(form.Text1()->viewport()->rect().bottomLeft() - QPoint(-2, 20));
        QVERIFY(lastLine.blockNumber() == form.Text1()->document()->blockCount() - 1);
    }

    void LinesShownAsTheCommandLineShowsThem_data() {
        // Lines as the walk hands them out; the last one may have no CR LF. What the
        // box shows after the window's own final line break.
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF ends a line") << QByteArrayList{"a\r\n", "b\r\n"} << QString("a\nb\n\n");
        QTest::newRow("code page") << QByteArrayList{"\x80\x85\x99\x9f\xa0\xe9\xff\r\n"}
                                   << QString::fromUtf16(u"\u20ac\u2026\u2122\u0178\u00a0\u00e9\u00ff\n\n");
        // Bytes that have no character in the code page each become U+FFFD.
        QTest::newRow("undefined codes") << QByteArrayList{"\x81\x8d\x8f\x90\x9d\r\n"}
                                         << QString::fromUtf16(u"\ufffd\ufffd\ufffd\ufffd\ufffd\n\n");
        // A CR LF inside one handed-out line is shown as control pictures, so it cannot split that
        // line.
        QTest::newRow("CR LF inside a line") << QByteArrayList{"<a\r\nb>\r\n"}
                                             << QString::fromUtf16(u"<a\u240d\u240ab>\n\n");
        // Only a CR LF at the end of a line breaks it; a lone CR or LF elsewhere shows as its
        // picture.
        QTest::newRow("lone CR and LF") << QByteArrayList{"<\r\n", "\r>\n\r\n"}
                                        << QString::fromUtf16(u"<\n\u240d>\u240a\n\n");
        // Bytes 0 to 0x1F map to U+2400 plus the byte, and DEL maps to U+2421. The explicit length
        // of 7 keeps the leading NUL.
        QTest::newRow("controls") << QByteArrayList{QByteArray("\0\t\x1b\x1f\x7f\r\n", 7)}
                                  << QString::fromUtf16(u"\u2400\u2409\u241b\u241f\u2421\n\n");
        // A last line without CR LF is shown as it is, followed only by the window's break.
        QTest::newRow("cut last line") << QByteArrayList{"a\r\n", "cut"} << QString("a\ncut\n");
        // Even an empty report gets the window's line break.
        QTest::newRow("empty report") << QByteArrayList{} << QString("\n");
    }

    void LinesShownAsTheCommandLineShowsThem() {
        QFETCH(QByteArrayList, lines);
        QFETCH(QString, shown);
        ReportBox box(nullptr);
        // Each line is passed with its size, so embedded NUL bytes reach AddLine.
        for (const QByteArray& line : lines) box.AddLine(std::string_view(line.constData(), line.size()));
        box.AddLineBreak();
        // The box is read only after ShowAdded.
        box.ShowAdded();
        // As held, before toPlainText() turns no-break spaces into spaces.
        QString held = box.document()->toRawText();
        // The raw text keeps Qt's block and line separators; turning both into LF makes it
        // comparable with plain strings.
        held.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
        QCOMPARE(held, shown);
    }

    void LongReportAddedInPieces() {
        // Added a few lines at a time, as the repaints during a walk add them.
        constexpr int Lines = 1000;
        ReportBox box(nullptr);
        box.resize(400, 300);
        QString expected;
        for (int i = 0; i < Lines; ++i) {
            const std::string line = "line " + std::to_string(i) + "\r\n";
            box.AddLine(line);
            expected += QString::fromStdString(line.substr(0, line.size() - 2)) + '\n';
            // Showing at every 37th line (0, 37, 74 and so on) adds pieces between shows, as
            // repaints do.
            if (i % 37 == 0) box.ShowAdded();
        }
        box.AddLineBreak();
        box.ShowAdded();
        QCOMPARE(box.toPlainText(), expected + '\n');
        // The count is the 1000 lines, plus the window's break, plus the empty line after it.
        QCOMPARE(box.document()->lineCount(), Lines + 2);

        // Clear must leave nothing behind: one new line then gives a count of 2, that line and the
        // empty one after its break.
        box.Clear();
        QCOMPARE(box.toPlainText(), QString());
        box.AddLine("again\r\n");
        box.ShowAdded();
        QCOMPARE(box.toPlainText(), QString("again\n"));
        QCOMPARE(box.document()->lineCount(), 2);
    }

    void ControlBytesFromTheFileStayInTheirLine() {
        WindowOverFiles window;
        // The chunk ids hold CR LF, tab, escape, NUL and DEL; the explicit length of 4 keeps the
        // NUL.
        window.Write("odd.wav", Riff("WAVE", {Chunk("a\r\nb", Text("x")), Chunk(std::string_view("\t\x1b\0\x7f", 4), Text("y"))}));
        window.Browse();
        Form1& form = window.form;
        window.DoubleClick("odd.wav");

        // The report keeps the raw bytes; only the box maps them to pictures.
        QVERIFY(form.Context().report.ReportText.find("<a\r\nb>") != std::string::npos);
        // Form, two chunks with a preview line each, the window's line break.
        const QStringList lines = BoxText(form).split('\n');
        QCOMPARE(lines.size(), 7);
        // Odd entries are chunk header lines, each followed by a preview line; the id's CR LF
        // shows as pictures, so the header stays one line.
        QVERIFY(lines[1].startsWith(QString::fromUtf16(u"        <a\u240d\u240ab> (")));
        QVERIFY(lines[3].startsWith(QString::fromUtf16(u"        <\u2409\u241b\u2400\u2421> (")));
        QCOMPARE(lines[5], QString());
        QCOMPARE(lines[6], QString());
    }

    void EveryCharacterOfAReportHasAGlyph() {
        // Control pictures are in few fonts; without one they show as empty boxes.
        WindowOverFiles window;
        // The metrics are those of the report box's font, so the check holds for the font actually
        // used.
        const QFontMetrics box(window.form.Text1()->font());
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t shown = DisplayChar(static_cast<std::uint8_t>(byte));
            // Every byte value, printable or not, must map through DisplayChar to a character that
            // font has.
            QVERIFY2(box.inFontUcs4(shown), qPrintable(QString("byte %1 as U+%2").arg(byte).arg(uint(shown), 4, 16, QChar('0'))));
        }
    }

    void ReportTooLargeStopsWithANote() {
        WindowOverFiles window;
        std::vector<Bytes> chunks(100, Chunk("abcd", Text("text")));
        window.Write("big.wav", Riff("WAVE", chunks));
        window.Browse();
        Form1& form = window.form;
        // The default limit is 512 MiB, 512 << 20 bytes.
        QCOMPARE(form.Context().maxReportBytes, std::int64_t{512} << 20);

        constexpr std::int64_t Limit = 1000;
        // A limit of 1000 bytes lies well below the report that 100 chunks of two lines each make.
        form.Context().maxReportBytes = Limit;
        window.DoubleClick("big.wav");
        QCOMPARE(form.windowTitle(), QString("big.wav - Report too large!"));
        const std::string& report = form.Context().report.ReportText;
        QVERIFY(static_cast<std::int64_t>(report.size()) <= Limit);
        // More than half the limit is filled and the report ends on a whole line, so the walk
        // stops near the limit, not early.
        QVERIFY(report.size() > Limit / 2);
        QVERIFY(report.ends_with("\r\n"));
        // The box shows the cut report too, with the usual extra break.
        QCOMPARE(BoxText(form), Shown(report) + '\n');
    }
};

} // namespace marlith::test

// The widgets need a full application object, not the GUI-less one.
QTEST_MAIN(marlith::test::ViewTest)
#include "view_test.moc"
