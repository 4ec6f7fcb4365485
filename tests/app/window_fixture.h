// A viewer window over a temporary directory of test files.
#pragma once

#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QtTest>
#include <filesystem>

#include "app/form1.h"
#include "app/repaint_pacer.h"
#include "app/report_box.h"
#include "support/riff_builder.h"
#include "support/temp_dir.h"

namespace marlith::test {

inline QString Native(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

// A small WAVE file and its report, written out from the line formats.
inline Bytes SmallWave() {
    return Riff("WAVE", {Chunk("data", Zeros(4)), List("INFO", {Chunk("INAM", Text("Song"))})});
}
inline constexpr std::string_view SmallWaveReport =
    "RIFF 'WAVE' (wave file)\r\n"
    "        <data> (waveform data - 4 bytes)\r\n"
    "        LIST 'INFO' (information)\r\n"
    "                <INAM> (title)\r\n"
    "                        \"Song\"\r\n";

inline QStringList Entries(const FileList& list) {
    QStringList names;
    for (int i = 0; i < list.View()->count(); ++i) names << list.View()->item(i)->text();
    return names;
}

inline QString BoxText(const Form1& form) { return form.Text1()->toPlainText(); }

// What the box shows for a report whose line ends are all the engine's own: each
// CR LF a line break, every other byte as DisplayChar gives it.
inline QString Shown(std::string_view report) {
    QString text;
    for (std::size_t end; (end = report.find("\r\n")) != std::string_view::npos; report.remove_prefix(end + 2)) {
        text += DisplayLine(report.substr(0, end)) + '\n';
    }
    return text + DisplayLine(report);
}

// The message boxes the window has open, closed once read.
inline QStringList TakeMessages(Form1& form) {
    QStringList messages;
    for (QMessageBox* box : form.findChildren<QMessageBox*>()) {
        messages << box->text() + " " + box->informativeText();
        box->setParent(nullptr);
        delete box;
    }
    return messages;
}

// The repaint pacer's clock in a test: it stands still until the test moves it on,
// and counts how often the pacer reads it.
struct FakeClock {
    qint64 nowNs = 0;
    int reads = 0;

    void AdvanceNs(qint64 ns) { nowNs += ns; }
    void AdvanceMs(qint64 ms) { nowNs += ms * 1'000'000; }
    qint64 NowMs() const { return nowNs / 1'000'000; }
    RepaintPacer::Clock PacerClock() {
        return [this] {
            ++reads;
            return nowNs;
        };
    }
};

struct WindowOverFiles {
    TempDir files;
    // The window's repaints during a walk follow this clock, not the time it takes.
    FakeClock clock;
    Form1 form{clock.PacerClock()};

    WindowOverFiles() {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was never shown");
        Browse();
    }

    // Moves the lists to the test directory again, listing what was written since.
    void Browse() {
        form.MoveDir1(Native(files.path()));
        form.Dir1_Change();
    }

    // Shortcuts reach only the active window.
    void Activate() {
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) qFatal("the window never became active");
    }

    void Write(const std::string& name, const Bytes& bytes) { files.Write(name, bytes); }

    // Views the file list's entry `name` as a double-click does.
    void DoubleClick(const QString& name) {
        QListWidgetItem* entry = form.File1().View()->findItems(name, Qt::MatchExactly).value(0);
        if (!entry) qFatal("no entry %s", qPrintable(name));
        QPoint where = form.File1().View()->visualItemRect(entry).center();
        // The view opens an entry only on a double-click that follows a press on it.
        QTest::mousePress(form.File1().View()->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(form.File1().View()->viewport(), Qt::LeftButton, {}, where);
    }
};

} // namespace marlith::test
