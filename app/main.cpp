// marlith: the viewer window. `marlith FILE` opens FILE at start; `marlith --inspect
// FILE` opens FILE's inspector alone.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/directory_access.h"
#include "app/form1.h"
#include "app/inspector/inspectors.h"

namespace {

constexpr int UsageError = 2;
constexpr int NoDisplay = 1;

void NameTheApplication() {
    QCoreApplication::setApplicationName("Marlith");
    QCoreApplication::setApplicationVersion(MARLITH_VERSION);
}

// What the arguments ask for.
struct Arguments {
    std::optional<std::filesystem::path> file;
    bool inspect = false; // the file's inspector, without the viewer window
};

// The help, naming the program as the user calls it, not by the path it was started from.
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString usage = "Usage: " + QCoreApplication::arguments().value(0);
    if (text.startsWith(usage)) text.replace(0, usage.size(), QStringLiteral("Usage: marlith"));
    return text;
}

// The argument FILE as the system gave it. Qt decodes the arguments as UTF-8 and
// cannot give back the bytes of a name that are not: the file is named by argv.
std::filesystem::path FileArgument(int argc, char** argv, const QString& parsed) {
#if !defined(_WIN32)
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            // The one positional argument, unless the parser read the line otherwise.
            if (QString::fromLocal8Bit(argv[i]) == parsed) return std::filesystem::path(argument);
            break;
        }
    }
#else
    (void)argc;
    (void)argv;
#endif
    return marlith::FileSystemPath(parsed);
}

// Reads the arguments; returns the exit status when the program ends here (help,
// version, a usage error).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& arguments) {
    const QCoreApplication& application = *QCoreApplication::instance();
    QCommandLineParser parser;
    parser.setApplicationDescription("Shows the inner structure of RIFF files (WAVE, DLS, SoundFont 2).");
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    const QCommandLineOption version({"v", "version"}, "Shows the version.");
    const QCommandLineOption inspect("inspect", "Opens the inspector of FILE instead of the viewer window.");
    parser.addOptions({help, version, inspect});
    parser.addPositionalArgument("FILE", "The file to open at start (optional).", "[FILE]");
    if (!parser.parse(application.arguments())) {
        QTextStream(stderr) << "marlith: " << parser.errorText() << "\n" << HelpText(parser);
        return UsageError;
    }
    if (parser.isSet(help)) {
        QTextStream(stdout) << HelpText(parser);
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "marlith " << QCoreApplication::applicationVersion() << "\n";
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        QTextStream(stderr) << "marlith: give at most one FILE\n" << HelpText(parser);
        return UsageError;
    }
    if (!files.isEmpty()) arguments.file = FileArgument(argc, argv, files.first());
    arguments.inspect = parser.isSet(inspect);
    if (arguments.inspect && !arguments.file) {
        QTextStream(stderr) << "marlith: --inspect needs a FILE\n" << HelpText(parser);
        return UsageError;
    }
    return std::nullopt;
}

// Why no window can be opened, as far as the environment tells; empty when one can.
// Qt aborts when its platform finds no display, so this is asked first.
QString WhyNoDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) return x11 || wayland ? QString() : QStringLiteral("DISPLAY is not set");
    // A list of platforms is tried in order; one that needs no display always works.
    for (const QString& platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = platform.section(u':', 0, 0);
        if (name == u"xcb" ? x11 : name.startsWith(u"wayland") ? wayland : true) return {};
    }
    return QString("DISPLAY is not set, QT_QPA_PLATFORM is %1").arg(platforms);
#else
    return {};
#endif
}

} // namespace

int main(int argc, char** argv) {
    // The arguments are read before any window is: --help and --version work without
    // a display.
    Arguments arguments;
    {
        QCoreApplication parsing(argc, argv);
        NameTheApplication();
        if (std::optional<int> status = ParseArguments(argc, argv, arguments)) return *status;
    }
    if (QString why = WhyNoDisplay(); !why.isEmpty()) {
        QTextStream(stderr) << "marlith: cannot open a window: no display (" << why
                            << "); run it under xvfb-run or from a desktop session\n";
        return NoDisplay;
    }

    QApplication application(argc, argv);
    NameTheApplication();
    QApplication::setDesktopFileName("marlith");

    if (arguments.inspect) {
        marlith::inspector::Inspectors inspectors;
        inspectors.Open(*arguments.file);
        return QApplication::exec();
    }
    const std::optional<std::filesystem::path>& file = arguments.file;
    marlith::Form1 form;
    form.show();
    if (file) {
        // Once the window is on screen, so that it shows the file being read.
        QMetaObject::invokeMethod(&form, [&form, path = *file] { form.OpenFromOutside(path); },
                                  Qt::QueuedConnection);
    }
    return QApplication::exec();
}
