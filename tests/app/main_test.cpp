// The marlith program's command line, run as a user runs it: with and without a display.
#include <QProcess>
#include <QtTest>

namespace marlith::test {

// Runs the built program as a child process once per data row and checks its exit code and what it
// writes to standard output and standard error. The child's environment has DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM removed. CommandLine_data lists the rows, and QtTest calls
// CommandLine once for each row, fetching that row's columns. Expected texts are matched as
// substrings, and an empty expected text requires the stream to be empty.
class MainTest : public QObject {
    Q_OBJECT

private slots:
    // Exit codes are 0 for help and version, 1 when no window can be opened, and 2 for a misused
    // command line. Because out and err are matched as substrings, a row may give only a fragment,
    // such as "[FILE]".
    void CommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; DISPLAY is never set
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString noDisplay =
            "marlith: cannot open a window: no display (DISPLAY is not set); run it under xvfb-run or "
            "from a desktop session\n";
        // Named as the user calls it, not by the path it was started from.
        QTest::newRow("help") << QStringList{"--help"} << "" << 0 << "Usage: marlith [options] [FILE]\n" << "";
        QTest::newRow("-h") << QStringList{"-h"} << "" << 0 << "[FILE]" << "";
        QTest::newRow("version") << QStringList{"--version"} << "" << 0 << "marlith " MARLITH_VERSION "\n" << "";
        QTest::newRow("no display") << QStringList{} << "" << 1 << "" << noDisplay;
        QTest::newRow("file, no display") << QStringList{"a.wav"} << "" << 1 << "" << noDisplay;
        // After "--", the word "--help" is taken as a file name, so the program goes on to open a
        // window and fails for lack of a display instead of printing usage.
        QTest::newRow("after --, a file") << QStringList{"--", "--help"} << "" << 1 << "" << noDisplay;
        // With the platform forced to xcb, the error is expected to name that setting.
        QTest::newRow("xcb, no display") << QStringList{} << "xcb" << 1 << "" << "QT_QPA_PLATFORM is xcb";
        QTest::newRow("two files") << QStringList{"a.wav", "b.wav"} << "" << 2 << "" << "at most one FILE";
        QTest::newRow("--inspect without a file") << QStringList{"--inspect"} << "" << 2 << "" << "--inspect needs a FILE";
        QTest::newRow("--inspect, no display") << QStringList{"--inspect", "a.wav"} << "" << 1 << "" << noDisplay;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "" << 2 << "" << "Unknown option 'bogus'";
    }

    void CommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess marlith;
        // The child starts from the test's own environment minus the display variables, so the
        // result does not depend on whether the test runs in a desktop session.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        // An empty platform column leaves QT_QPA_PLATFORM unset.
        if (!platform.isEmpty()) environment.insert("QT_QPA_PLATFORM", platform);
        marlith.setProcessEnvironment(environment);
        marlith.start(MARLITH_APP, arguments);
        // A child that hangs fails here after QProcess's default wait of 30 seconds.
        QVERIFY(marlith.waitForFinished());
        // A crash is reported here, not as a wrong exit code.
        QCOMPARE(marlith.exitStatus(), QProcess::NormalExit);
        const QString standardOut = QString::fromLocal8Bit(marlith.readAllStandardOutput());
        const QString standardErr = QString::fromLocal8Bit(marlith.readAllStandardError());
        QCOMPARE(marlith.exitCode(), status);
        QVERIFY2(standardOut.contains(out), qPrintable(standardOut));
        QVERIFY2(standardErr.contains(err), qPrintable(standardErr));
        // An empty column matches anything through contains, so here it instead demands that
        // nothing at all was written.
        if (out.isEmpty()) QCOMPARE(standardOut, QString());
        if (err.isEmpty()) QCOMPARE(standardErr, QString());
    }
};

} // namespace marlith::test

// The test process needs no display itself, since only the child opens windows.
QTEST_GUILESS_MAIN(marlith::test::MainTest)
#include "main_test.moc"
