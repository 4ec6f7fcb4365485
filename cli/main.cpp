// marlith-report: prints the report of RIFF files, for scripts and terminals.
#include <unistd.h>

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/diff_command.h"
#include "cli/display_name.h"
#include "report/display_text.h"
#include "cli/input.h"
#include "cli/names_from.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/structure_command.h"
#include "cli/terminal_text.h"
#include "core/files/read_stream.h"
#include "report/walk.h"
#include "structure/finding_explanations.h"

namespace marlith::cli {

namespace {

constexpr std::string_view ProgramName = "marlith-report";

constexpr std::string_view Usage =
    "Usage: marlith-report [OPTION]... FILE...\n"
    "       marlith-report --json|--tree|--check [-r] [--all] [-j N] FILE...\n"
    "       marlith-report --diff [--json] [--no-audio] FILE1 FILE2\n"
    "       marlith-report --explain CODE\n";

constexpr std::string_view About =
    "Prints the chunk structure of RIFF files (WAVE, DLS, SoundFont, sampler programs)\n"
    "as an indented report.\n"
    "\n";

constexpr std::string_view HelpNotes =
    "\n"
    "Without --raw the report is written as UTF-8 with LF line ends, control characters\n"
    "from the file shown as visible symbols. With several files each report is headed\n"
    "by a line '==> FILE <=='. A file that is not a RIFF file, whose RIFF header is\n"
    "wrong, or whose report grew too large to keep gets a note on standard error.\n"
    "\n"
    "FILE '-' is standard input. A file name that leads to a descriptor already open\n"
    "(/dev/stdin, /dev/fd/N as from <(...)) is read from it as well; another named\n"
    "pipe or device is not read, as it could wait forever: use '-' and a redirection.\n"
    "\n"
    "Exit status: 0 if every FILE was a RIFF file, 1 if any was not, could not be read,\n"
    "or had a report too large to keep, or if the output could not be written,\n"
    "2 on a usage error.\n";

// These are the exit statuses Run returns and main hands back. A failure on any one FILE leaves 1
// even when the files after it are fine. Status 2 comes only from a refused command line or an
// unknown --explain code.
enum ExitStatus { AllRiff = 0, SomeNotRiff = 1, UsageError = 2 };

void Complain(std::string_view message) {
    WriteError(std::string(ProgramName) + ": " + std::string(message) + "\n");
}

// Holds what each ReportOperand call writes through: the one Output shared by all FILEs, and
// whether lines go out as their own bytes or through the terminal form. It also says whether each
// report is headed, which Run sets when more than one FILE is given.
struct Printer {
    Output& out;
    bool raw;
    TerminalForm terminal;
    bool headings; // several files: each report headed by its name
};

// Raw output ends its heading and the blank line after a report with CR LF, as the raw report ends
// its own lines; the terminal form uses LF.
std::string_view LineEndOf(const Printer& printer) { return printer.raw ? "\r\n" : "\n"; }

void WriteHeading(Printer& printer, const std::string& name) {
    printer.out.Write("==> ");
    printer.out.Write(printer.raw ? RawName(name) : ShownName(name));
    printer.out.Write(" <==");
    printer.out.Write(LineEndOf(printer));
}

// Walks what the operand names, a file or a stream; a stream that cannot be read
// comes back as a file that could not be opened.
WalkOutcome WalkOperand(WalkContext& ctx, const std::string& operand) {
    Source source = SourceOf(operand);
    // SourceOf has chosen: a path goes to the engine to open, while a descriptor is read whole
    // into memory by ReadStream and walked from those bytes.
    if (source.descriptor < 0) return ReadRiffFile(ctx, source.path);
    StreamBytes stream = ReadStream(source.descriptor);
    // A stream that could not be read comes back as NotRiff with the read error as its open
    // failure, so ReportOperand complains with that text and writes no heading.
    if (!stream.error.empty()) return {RiffHeader::NotRiff, false, {stream.error}};
    return ReadRiffBytes(ctx, stream.bytes);
}

// Walks one operand with each report line going straight to the output. False when
// it was not a RIFF file, could not be read, or its report was too large.
bool ReportOperand(Printer& printer, const std::string& operand) {
    std::string name = OperandName(operand);
    // Without headings, headed starts true, so head() never writes. With headings, the heading
    // goes out once, just before the first report line, so a file that cannot be opened gets the
    // complaint alone.
    bool headed = !printer.headings;
    auto head = [&] {
        if (!headed) WriteHeading(printer, name);
        headed = true;
    };
    WalkContext ctx;
    ctx.keepReportText = false;
    // There are three sinks. Raw without headings writes each line as given, and raw with headings
    // writes the heading first. The terminal form passes each line through TerminalForm, which
    // shows the file's texts in the chosen encoding.
    if (printer.raw && !printer.headings) {
        ctx.lineSink = [&out = printer.out](std::string_view line) { out.Write(line); };
    } else if (printer.raw) {
        ctx.lineSink = [&](std::string_view line) {
            head();
            printer.out.Write(line);
        };
    } else {
        ctx.lineSink = [&](std::string_view line) {
            head();
            printer.terminal.AppendLine(printer.out, line);
        };
    }

    WalkOutcome outcome = WalkOperand(ctx, operand);
    if (!outcome.openFailure.whyNot.empty()) {
        Complain(ShownName(name) + ": " + outcome.openFailure.whyNot);
        return false;
    }

    // head() is called again here so a file whose walk gave no line still gets its heading; with
    // headings, a blank line then parts this report from the next.
    head();
    if (printer.headings) printer.out.Write(LineEndOf(printer));
    // The report comes before its notes, also where both streams reach one terminal.
    printer.out.Flush();

    // Notes follow the shown name directly. A LengthError file gets its note but still counts as a
    // RIFF file: only NotRiff and a report too large make the result false.
    std::string notes;
    if (outcome.header == RiffHeader::NotRiff) notes += NotRiffNote;
    if (outcome.header == RiffHeader::LengthError) notes += LengthErrorNote;
    if (outcome.reportTooLarge) notes += TooLargeNote;
    if (!notes.empty()) WriteError(ShownName(name) + notes + "\n");
    return outcome.header != RiffHeader::NotRiff && !outcome.reportTooLarge;
}

// Writes out what is left; a failed write makes the status 1.
int Finish(Output& out, int status) { return FinishOutput(out) ? status : SomeNotRiff; }

// --explain CODE: the code's entry of docs/findings.md. A code it does not have is a
// usage error that lists those it has, as GNU tools list the values an option takes.
int Explain(Output& out, const std::string& code) {
    if (std::optional<std::string> entry = structure::ExplainFinding(code)) {
        out.Write(*entry);
        return Finish(out, AllRiff);
    }
    std::string message = "unknown finding code '" + ShownName(code) + "'\nValid codes are:";
    for (std::string_view known : structure::ExplainedCodes()) message += "\n  - '" + std::string(known) + "'";
    Complain(message);
    WriteError("Try 'marlith-report --help' for more information.\n");
    return UsageError;
}

int Run(int argc, char** argv) {
    // Output is made before the switch so help, version, --explain and the reports all end through
    // Finish, where a failed write turns the status into 1. A usage error writes only to standard
    // error and returns 2 at once.
    ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    Output out(STDOUT_FILENO);
    switch (parsed.action) {
    case CliAction::UsageError:
        if (!parsed.error.empty()) Complain(parsed.error);
        WriteError("Try 'marlith-report --help' for more information.\n");
        return UsageError;
    case CliAction::Help:
        out.Write(Usage);
        out.Write(About);
        out.Write(OptionsHelp());
        out.Write(HelpNotes);
        out.Write(StructureHelp());
        out.Write(DiffHelp);
        return Finish(out, AllRiff);
    case CliAction::Version:
        out.Write("marlith-report " MARLITH_VERSION "\n");
        return Finish(out, AllRiff);
    case CliAction::Explain:
        return Explain(out, parsed.options.explain);
    case CliAction::Report:
        break;
    }

    const CliOptions& options = parsed.options;
    // CheckCombination refused --diff unless exactly two paths were given, so paths[0] and
    // paths[1] exist here.
    if (options.diff) {
        return RunDiff({.before = options.paths[0],
                        .after = options.paths[1],
                        .json = options.structure.json,
                        .compareAudio = options.compareAudio},
                       out);
    }
    // CheckCombination lets --files-from through only with --json, --tree or --check, without
    // --diff and with no FILE operand required. The listed names, after those given, therefore
    // always go to the structure view. A list that cannot be read ends the run with status 1
    // before any file is looked at.
    if (options.filesFrom) {
        NameList list = ReadNameList(*options.filesFrom, options.nulSeparated);
        if (!list.error.empty()) {
            Complain(ShownName(OperandName(*options.filesFrom)) + ": " + list.error);
            return Finish(out, SomeNotRiff);
        }
        std::vector<std::string> paths = options.paths;
        paths.insert(paths.end(), list.names.begin(), list.names.end());
        return RunStructure(options.structure, paths, out);
    }
    // Any Wanted() here comes with --json, --tree or --check, since CheckCombination refused it
    // otherwise.
    if (options.structure.Wanted()) return RunStructure(options.structure, options.paths, out);
    Printer printer{out, options.raw,
                    TerminalForm(options.encoding.value_or(TextEncoding::Windows1252)),
                    options.paths.size() > 1};
    int status = AllRiff;
    for (const std::string& operand : options.paths) {
        // Running out of memory while walking one FILE is reported for that FILE and makes the
        // status 1; the loop then goes on with the next FILE.
        try {
            if (!ReportOperand(printer, operand)) status = SomeNotRiff;
        } catch (const std::bad_alloc&) {
            Complain(ShownName(OperandName(operand)) + ": out of memory");
            status = SomeNotRiff;
        }
        // After a failed write to standard output, the remaining FILEs are not walked, and Finish
        // then makes the status 1.
        if (out.error() != 0) break;
    }
    return Finish(out, status);
}

} // namespace

} // namespace marlith::cli

int main(int argc, char** argv) { return marlith::cli::Run(argc, argv); }
