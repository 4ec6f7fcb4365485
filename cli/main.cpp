// marlith-report: prints the report of RIFF files, for scripts and terminals.
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/diff_command.h"
#include "cli/structure_command.h"
#include "cli/terminal_text.h"
#include "report/walk.h"

namespace {

constexpr std::string_view Usage =
    "Usage: marlith-report [--raw] FILE...\n"
    "       marlith-report --json|--tree|--check [-r] [--all] [-j N] FILE...\n"
    "       marlith-report --diff [--json] FILE1 FILE2\n";

constexpr std::string_view Help =
    "Prints the chunk structure of RIFF files (WAVE, DLS, SoundFont, sampler programs)\n"
    "as an indented report.\n"
    "\n"
    "  --raw      write the report byte for byte: 8-bit Windows-1252 text, CR LF line ends\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Without --raw the report is written as UTF-8 with LF line ends. With several files\n"
    "each report is headed by a line '==> FILE <=='.\n"
    "Exit status: 0 if every FILE was a RIFF file, 1 if any was not or could not be\n"
    "opened, 2 on a usage error.\n";

enum ExitStatus { AllRiff = 0, SomeNotRiff = 1, UsageError = 2 };

void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Prints one file's report; false when it was not a RIFF file.
bool Report(const std::string& path, bool raw, bool withHeading) {
    // The window shows the file name alone in its caption, the notes after it.
    std::string caption = std::filesystem::path(path).filename().string();
    bool captionNoted = false;
    bool notRiff = false;

    marlith::WalkContext ctx;
    ctx.window.AppendToCaption = [&](std::string_view note) {
        caption += note;
        captionNoted = true;
        notRiff = notRiff || note == marlith::NotRiffNote;
    };
    marlith::ReadRiffFile(ctx, path);

    std::string_view lineEnd = raw ? "\r\n" : "\n";
    if (withHeading) Write(stdout, "==> " + path + " <==" + std::string(lineEnd));
    if (raw) {
        Write(stdout, ctx.report.ReportText);
    } else {
        Write(stdout, marlith::TerminalText(ctx.report.ReportText));
    }
    if (withHeading) Write(stdout, lineEnd);
    std::fflush(stdout);

    if (!ctx.openError.empty()) {
        Write(stderr, "marlith-report: cannot open '" + path + "': " + ctx.openError + "\n");
    }
    if (captionNoted) Write(stderr, caption + "\n");
    return !notRiff;
}

} // namespace

int main(int argc, char** argv) {
    if (marlith::cli::WantsDiff(argc, argv)) return marlith::cli::RunDiff(argc, argv);
    bool raw = false;
    bool optionsEnded = false;
    marlith::cli::StructureOptions structure;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--raw") {
            raw = true;
        } else if (arg == "--help") {
            Write(stdout, Usage);
            Write(stdout, Help);
            Write(stdout, marlith::cli::StructureHelp);
            Write(stdout, marlith::cli::DiffHelp);
            return AllRiff;
        } else if (arg == "--version") {
            Write(stdout, "marlith-report " MARLITH_VERSION "\n");
            return AllRiff;
        } else if (int used = marlith::cli::TakeStructureOption(argc - i, argv + i, structure); used != 0) {
            if (used < 0) return UsageError;
            i += used - 1;
        } else {
            Write(stderr, "marlith-report: unknown option '" + std::string(arg) + "'\n");
            Write(stderr, Usage);
            return UsageError;
        }
    }
    if (paths.empty()) {
        Write(stderr, "marlith-report: no FILE given\n");
        Write(stderr, Usage);
        return UsageError;
    }

    if (structure.Wanted()) return marlith::cli::RunStructure(structure, paths, raw);

    int status = AllRiff;
    for (const std::string& path : paths) {
        try {
            if (!Report(path, raw, paths.size() > 1)) status = SomeNotRiff;
        } catch (const std::bad_alloc&) {
            Write(stderr, "marlith-report: out of memory reporting '" + path + "'\n");
            status = SomeNotRiff;
        }
    }
    return status;
}
