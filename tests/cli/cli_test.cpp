// marlith-report run as a program, as scripts and terminals run it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include "support/file_bytes.h"
#include "support/report_program.h"
#include "support/temp_dir.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// Copies the bytes unchanged into a std::string, so a built file can be fed to the program as
// standard input or compared with its output.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each test gets its own TempDir in `dir`, so files written under the same name in different tests
// do not meet.
class MarlithReport : public ::testing::Test {
protected:
    // Runs a bash command line with $0 the program under test and $1 ... `arguments`.
    ProgramResult Bash(const std::string& command, std::vector<std::string> arguments) {
        // The program path goes in as bash's $0 and `arguments` follow as $1 and on; e.g.
        // Bash("\"$0\" --raw - <\"$1\"", {path}) runs bash -c with that line, then the program,
        // then path.
        arguments.insert(arguments.begin(), {"bash", "-c", command, ReportProgram()});
        return RunProgram(arguments);
    }

    TempDir dir;
};

TEST_F(MarlithReport, RawWritesTheReportByteForByte) {
    // The chunk id holds a NUL and bytes above 0x7F, and the title a byte above 0x7F; --raw must
    // pass all of them through exactly as the engine's report has them.
    Bytes file = Riff("WAVE", {Chunk("xyz1", {0x00, 0x41, 0xE9}), List("INFO", {Chunk("INAM", Text("T\xB5"))})});
    ProgramResult run = RunReport({"--raw", dir.Write("a.wav", file)});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, ReportOf(file));
    EXPECT_EQ(run.err, "");
}

// In the terminal form CR LF becomes LF, and control bytes in a chunk id (an ESC sequence, a CR
// LF) are written as multi-byte symbols instead of reaching the terminal.
TEST_F(MarlithReport, WritesUtf8WithLineFeedsForATerminal) {
    Bytes file = Riff("WAVE", {Chunk("\x1B[2J", Text("ok")), Chunk("a\r\nb", Text("x"))});
    ProgramResult run = RunReport({dir.Write("a.wav", file)});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "RIFF 'WAVE' (wave file)\n"
                       "        <\xE2\x90\x9B[2J> (2 bytes)\n"
                       "                \"ok\"\n"
                       "        <a\xE2\x90\x8D\xE2\x90\x8A" "b> (1 bytes)\n"
                       "                \"x\"\n");
}

// A report of thousands of lines leaves the program in many blocks, unchanged.
TEST_F(MarlithReport, ALongReportIsWrittenWhole) {
    // 20000 chunks, each giving a chunk line and a quoted-text line, so about 40000 report lines.
    std::vector<Bytes> chunks(20000, Chunk("abcd", Text("text")));
    Bytes file = Riff("WAVE", chunks);
    auto path = dir.Write("long.wav", file);
    ProgramResult raw = RunReport({"--raw", path});
    EXPECT_EQ(raw.exitStatus, 0);
    EXPECT_EQ(raw.out, ReportOf(file));
    ProgramResult terminal = RunReport({path});
    std::string expected = ReportOf(file);
    // Erases only the CR of each CR LF, and the search goes on from the LF left at `at`; e.g.
    // "A\r\nB" loses index 1 to become "A\nB", and the next search from 1 finds nothing.
    for (std::size_t at = 0; (at = expected.find("\r\n", at)) != std::string::npos;) {
        expected.erase(at, 1);
    }
    EXPECT_EQ(terminal.out, expected);
}

TEST_F(MarlithReport, ExitStatusAndCaptionNotes) {
    struct Case {
        const char* what;
        Bytes file;
        int status;
        std::string note;
    };
    // A RIFF size that disagrees with the file still gives status 0 with a note: here 99 is
    // declared while only 8 bytes follow. A wrong magic or an empty file gives status 1.
    const Case cases[] = {
        {"a RIFF file", Riff("WAVE", {}), 0, ""},
        {"a wrong RIFF size", Text("RIFF") + Le32(99) + Text("WAVE") + Zeros(4), 0,
         " - RIFF length error!\n"},
        {"not RIFF", Text("RIFX") + Le32(4) + Text("WAVE"), 1, " - Not a RIFF file!\n"},
        {"empty", {}, 1, " - Not a RIFF file!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = dir.Write("x.wav", c.file);
        ProgramResult run = RunReport({path});
        EXPECT_EQ(run.exitStatus, c.status);
        // A note goes to standard error after the file's path; an empty note means standard error
        // must stay empty.
        EXPECT_EQ(run.err, c.note.empty() ? "" : path.string() + c.note);
    }
}

// Lists nested 1000 deep: each line's indentation makes the report grow with the
// square of the file, past 64 bytes a byte of the file.
TEST_F(MarlithReport, AReportTooLargeEndsWithANoteAndStatusOne) {
    // Each List level adds 12 bytes to the file (id, size, type) and 8 spaces of indentation to
    // the lines below it, so 1000 levels make a file of about 12 KB and a report of about 8 × (1 +
    // … + 1000) ≈ 4 MB, past 64 × 12 KB.
    Bytes nested = Chunk("abcd", Text("x"));
    for (int depth = 0; depth < 1000; ++depth) nested = List("abcd", {nested});
    Bytes file = Riff("WAVE", {nested});
    auto path = dir.Write("deep.wav", file);
    ProgramResult run = RunReport({"--raw", path});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, path.string() + " - Report too large!\n");
    // What was written before the stop is still the full report of ReportOf, so that report must
    // end at the same whole line.
    EXPECT_TRUE(run.out.ends_with("\r\n")) << "only whole lines";
    EXPECT_EQ(run.out, ReportOf(file));
}

TEST_F(MarlithReport, OneLineForAFileThatCannotBeRead) {
    // "a" exists but holds no x.wav, and "b" is a directory; the good file comes last, so the
    // failures must not stop the files after them.
    std::filesystem::create_directory(dir.path() / "a");
    std::filesystem::create_directory(dir.path() / "b");
    std::string inA = (dir.path() / "a" / "x.wav").string();
    std::string directory = (dir.path() / "b").string();
    std::string good = dir.Write("good.wav", Riff("WAVE", {})).string();
    ProgramResult run = RunReport({inA, directory, good});
    // Status 1 even though the last file was reported.
    EXPECT_EQ(run.exitStatus, 1);
    // As head(1) does, a file that cannot be read gets no heading.
    EXPECT_EQ(run.out, "==> " + good + " <==\nRIFF 'WAVE' (wave file)\n\n");
    // One line per unreadable file, in argument order.
    EXPECT_EQ(run.err, "marlith-report: " + inA + ": No such file or directory\n"
                       "marlith-report: " + directory + ": Is a directory\n");
}

TEST_F(MarlithReport, HeadsEachOfSeveralReports) {
    auto a = dir.Write("a.wav", Riff("WAVE", {}));
    // "nope" can be read but is not RIFF: unlike an unreadable file it still gets a heading,
    // followed by an empty report and a blank line.
    auto b = dir.Write("b.wav", Text("nope"));
    ProgramResult run = RunReport({a, b});
    EXPECT_EQ(run.exitStatus, 1); // one of them was not a RIFF file
    EXPECT_EQ(run.out, "==> " + a.string() + " <==\nRIFF 'WAVE' (wave file)\n\n==> " + b.string() +
                           " <==\n\n");
    EXPECT_EQ(run.err, b.string() + " - Not a RIFF file!\n");

    // In the raw form the headings and blank lines end in CR LF as well, like the report lines.
    ProgramResult raw = RunReport({"--raw", a, b});
    EXPECT_EQ(raw.out, "==> " + a.string() + " <==\r\nRIFF 'WAVE' (wave file)\r\n\r\n==> " +
                           b.string() + " <==\r\n\r\n");
}

// Names holding ESC, BEL or a line break reach neither the terminal nor a log raw.
TEST_F(MarlithReport, FileNamesShowControlsAsSymbols) {
    // The name holds ESC, BEL and a line feed.
    std::string name = "x\x1B]0;t\x07\n.wav";
    auto path = dir.Write(name, Text("nope"));
    auto other = dir.Write("other.wav", Riff("WAVE", {}));
    // Each of the three controls becomes a three-byte UTF-8 symbol in the shown path.
    std::string shown = dir.path().string() + "/x\xE2\x90\x9B]0;t\xE2\x90\x87\xE2\x90\x8A.wav";
    // The third path does not exist and holds an ESC, to check that the "No such file" line
    // escapes it too.
    ProgramResult run = RunReport({path, other, (dir.path() / ("missing\x1B" "c")).string()});
    EXPECT_EQ(run.exitStatus, 1);
    // Only the first line of standard output, the heading of the non-RIFF file, is compared.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "==> " + shown + " <==\n");
    EXPECT_EQ(run.err, shown + " - Not a RIFF file!\n" + "marlith-report: " + dir.path().string() +
                           "/missing\xE2\x90\x9B" "c: No such file or directory\n");

    ProgramResult raw = RunReport({"--raw", path, other});
    // The raw form writes a '?' for each control in the name.
    EXPECT_EQ(raw.out.substr(0, raw.out.find('\n') + 1),
              "==> " + dir.path().string() + "/x?]0;t??.wav <==\r\n");
}

TEST_F(MarlithReport, ReadsStandardInputAndOpenDescriptors) {
    Bytes file = Riff("WAVE", {Chunk("abcd", Text("from a stream"))});
    std::string path = dir.Write("a.wav", file).string();
    struct Case {
        const char* command; // bash, $0 the program, $1 the file
    };
    // Standard input both as "-" and as /dev/stdin, fed from a pipe, from a process substitution
    // and from a regular file, so seekable and unseekable inputs both pass through.
    const Case cases[] = {
        {"cat \"$1\" | \"$0\" --raw -"},
        {"cat \"$1\" | \"$0\" --raw /dev/stdin"},
        {"\"$0\" --raw <(cat \"$1\")"},
        {"\"$0\" --raw - <\"$1\""},          // a regular file on standard input
        {"\"$0\" --raw /dev/stdin <\"$1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ProgramResult run = Bash(c.command, {path});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, ReportOf(file));
        EXPECT_EQ(run.err, "");
    }

    // The second argument is what the program gets on standard input; a single file gets no
    // heading.
    ProgramResult piped = RunReport({"-"}, AsText(file));
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.out, "RIFF 'WAVE' (wave file)\n        <abcd> (13 bytes)\n"
                         "                \"from a stream\"\n");
    // Standard input named twice is read twice; "RIFX" and an empty input are both refused as not
    // RIFF, so each read gets the same note and a heading named "standard input".
    ProgramResult notRiff = RunReport({"-", "-"}, "RIFX");
    EXPECT_EQ(notRiff.exitStatus, 1);
    EXPECT_EQ(notRiff.out, "==> standard input <==\n\n==> standard input <==\n\n");
    EXPECT_EQ(notRiff.err, "standard input - Not a RIFF file!\nstandard input - Not a RIFF file!\n");
}

// Opening a named pipe by its name waits for a writer, maybe forever: it is refused.
TEST_F(MarlithReport, ANamedPipeIsNotOpened) {
    std::string fifo = (dir.path() / "fifo").string();
    // The pipe has no writer, so a program that opened it by name would block here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ProgramResult run = RunReport({fifo});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "marlith-report: " + fifo + ": Not a regular file\n");
}

TEST_F(MarlithReport, WriteErrorsAreErrors) {
    std::string path = dir.Write("a.wav", Riff("WAVE", {})).string();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        RunOptions options;
        int status;
        int signal;
        std::string err;
    };
    // A status of -1 with a signal set means the program was ended by that signal rather than
    // exiting.
    const Case cases[] = {
        {"a full disk", {path}, {StdoutTo::Full}, 1, 0,
         "marlith-report: write error: No space left on device\n"},
        {"--help to a full disk", {"--help"}, {StdoutTo::Full}, 1, 0,
         "marlith-report: write error: No space left on device\n"},
        {"standard output closed", {path}, {StdoutTo::Closed}, 1, 0,
         "marlith-report: write error: Bad file descriptor\n"},
        // A reader that has gone (| head) ends the program quietly: by SIGPIPE as
        // started from a shell, with status 1 where SIGPIPE is ignored.
        {"a broken pipe", {path}, {StdoutTo::BrokenPipe}, -1, SIGPIPE, ""},
        {"a broken pipe, SIGPIPE ignored", {path}, {StdoutTo::BrokenPipe, true}, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty standard input; only where standard output goes changes between cases.
        ProgramResult run = RunReport(c.arguments, {}, c.options);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.signal, c.signal);
        EXPECT_EQ(run.err, c.err);
    }
}

// The structure view and --diff end on a failed write as the report does; --diff with
// diff(1)'s status for trouble.
TEST_F(MarlithReport, WriteErrorsAreErrorsInEveryMode) {
    Bytes format = Chunk("fmt ", PcmFormat(1, 8000, 8));
    // Trailing bytes: a warning, so that --check has a line to write.
    std::string warned = dir.Write("warned.wav", Riff("WAVE", {format, Chunk("data", Zeros(4))}) + Zeros(2));
    // A data chunk of 6 bytes instead of 4, so --diff has a difference to write.
    std::string other = dir.Write("other.wav", Riff("WAVE", {format, Chunk("data", Zeros(6))}));
    struct Mode {
        std::vector<std::string> arguments;
        int failedStatus;
    };
    // failedStatus is the exit status when the write fails: 1 for the single-file modes, 2 for
    // --diff as diff(1) uses for trouble.
    const Mode modes[] = {
        {{"--json", warned}, 1},
        {{"--tree", warned}, 1},
        {{"--check", warned}, 1},
        {{"--diff", warned, other}, 2},
        {{"--diff", "--json", warned, other}, 2},
    };
    struct Outlet {
        const char* what;
        RunOptions options;
        bool failed;   // else ended by SIGPIPE
        std::string err;
    };
    const Outlet outlets[] = {
        {"a full disk", {StdoutTo::Full}, true, "marlith-report: write error: No space left on device\n"},
        {"standard output closed", {StdoutTo::Closed}, true, "marlith-report: write error: Bad file descriptor\n"},
        {"a broken pipe", {StdoutTo::BrokenPipe}, false, ""},
        {"a broken pipe, SIGPIPE ignored", {StdoutTo::BrokenPipe, true}, true, ""},
    };
    for (const Mode& mode : modes) {
        for (const Outlet& outlet : outlets) {
            // The trace names the mode by its first two arguments, enough to tell the five apart.
            SCOPED_TRACE(mode.arguments[0] + " " + mode.arguments[1] + " to " + outlet.what);
            ProgramResult run = RunReport(mode.arguments, {}, outlet.options);
            EXPECT_EQ(run.exitStatus, outlet.failed ? mode.failedStatus : -1);
            EXPECT_EQ(run.signal, outlet.failed ? 0 : SIGPIPE);
            EXPECT_EQ(run.err, outlet.err);
        }
    }
}

TEST_F(MarlithReport, UsageHelpAndVersion) {
    const std::string tryHelp = "Try 'marlith-report --help' for more information.\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string outStart;
        std::string err;
    };
    // Usage errors exit with 2 and print nothing on standard output; --help and --version exit
    // with 0 and are checked only by the start of their output.
    const Case cases[] = {
        {{}, 2, "", "marlith-report: missing file operand\n" + tryHelp},
        {{"--bogus", "x.wav"}, 2, "", "marlith-report: unrecognized option '--bogus'\n" + tryHelp},
        {{"-x", "x.wav"}, 2, "", "marlith-report: invalid option -- 'x'\n" + tryHelp},
        {{"--encoding=latin1", "x.wav"}, 2, "",
         "marlith-report: invalid argument 'latin1' for '--encoding'\nValid arguments are:\n"
         "  - 'windows-1252'\n  - 'utf-8'\n  - 'auto'\n" + tryHelp},
        {{"--raw", "--encoding=auto", "x.wav"}, 2, "",
         "marlith-report: --encoding applies to the terminal form only, not to --raw\n" + tryHelp},
        {{"--help"}, 0, "Usage: marlith-report [OPTION]... FILE...\n", ""},
        {{"-h"}, 0, "Usage: marlith-report [OPTION]... FILE...\n", ""},
        {{"--hel"}, 0, "Usage: marlith-report [OPTION]... FILE...\n", ""},
        {{"--version"}, 0, "marlith-report ", ""},
        {{"-V"}, 0, "marlith-report ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "nothing" : c.arguments[0]);
        ProgramResult run = RunReport(c.arguments);
        EXPECT_EQ(run.exitStatus, c.status);
        // Output must start with outStart, and be empty exactly when outStart is empty, so a usage
        // error writes nothing to standard output.
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(run.out.empty(), c.outStart.empty());
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(MarlithReport, AbbreviatedOptions) {
    Bytes file = Riff("WAVE", {});
    // "--ra" is taken as an abbreviation of --raw.
    ProgramResult run = RunReport({"--ra", dir.Write("a.wav", file)});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, ReportOf(file));
}

// Quoted texts written as UTF-8 (ffmpeg does) or as Windows-1252 (older tools do).
TEST_F(MarlithReport, EncodingOfQuotedTexts) {
    // The title "Größe" is stored here in Windows-1252 bytes, one byte for each of ö and ß.
    std::string written = dir.Write("1252.wav", Riff("WAVE", {List("INFO", {Chunk("INAM", Text("Gr\xF6\xDF" "e"))})})).string();
    struct Case {
        std::string option;
        std::string utf8Title;  // how "Größe" written as UTF-8 shows
        std::string cp1252Title; // how "Größe" written as Windows-1252 shows
    };
    // windows-1252 reads ffmpeg's UTF-8 bytes one by one and so shows each two-byte letter as two
    // letters; utf-8 shows each lone Windows-1252 byte as a three-byte substitute; auto shows both
    // titles right.
    const Case cases[] = {
        {"--encoding=windows-1252", "Gr\xC3\x83\xC2\xB6\xC3\x83\xC5\xB8" "e",
         "Gr\xC3\xB6\xC3\x9F" "e"},
        {"--encoding=utf-8", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xEF\xBF\xBD\xEF\xBF\xBD" "e"},
        {"--encoding=auto", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e"},
    };
    std::string ffmpegFile = (dir.path() / "ffmpeg.wav").string();
    // Writes 0.01 s of silence at 8000 Hz, mono, with the UTF-8 title in its metadata; the test
    // needs ffmpeg on the PATH and stops here without it.
    ASSERT_TRUE(Succeeds({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "0.01",
                          "-metadata", "title=Gr\xC3\xB6\xC3\x9F" "e", ffmpegFile}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ProgramResult fromFfmpeg = RunReport({c.option, ffmpegFile});
        EXPECT_EQ(fromFfmpeg.exitStatus, 0);
        EXPECT_NE(fromFfmpeg.out.find("\"" + c.utf8Title + "\"\n"), std::string::npos)
            << fromFfmpeg.out;
        ProgramResult from1252 = RunReport({c.option, written});
        EXPECT_NE(from1252.out.find("\"" + c.cp1252Title + "\"\n"), std::string::npos)
            << from1252.out;
    }
    // With no --encoding the output equals the windows-1252 output.
    EXPECT_EQ(RunReport({ffmpegFile}).out, RunReport({"--encoding=windows-1252", ffmpegFile}).out)
        << "windows-1252 is the default";
    ProgramResult raw = RunReport({"--raw", ffmpegFile});
    // --raw is the engine's report unchanged by any encoding, the same as WalkFile gives
    // in-process.
    EXPECT_EQ(raw.out, WalkFile(ffmpegFile).report);
}

// Files written by sox, a common encoder, reported as expected by reading their
// headers: the expected reports are kept as files beside this test.
TEST_F(MarlithReport, ReportsWaveFilesWrittenBySox) {
    struct Case {
        std::vector<std::string> soxOptions;
        std::string samples;
        std::string expectedFile;
    };
    const Case cases[] = {
        {{"-r", "8000", "-n", "-c", "1", "-b", "16", "-e", "signed-integer"}, "80s",
         "sox_pcm16_mono.txt"},
        {{"-r", "11025", "-n", "-c", "1", "-b", "8", "-e", "unsigned-integer"}, "3s",
         "sox_pcm8_odd.txt"}, // odd data size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedFile);
        // Both cases write the same path, and each sox run replaces the file.
        std::string wav = (dir.path() / "sox.wav").string();
        std::vector<std::string> sox = {"sox"};
        sox.insert(sox.end(), c.soxOptions.begin(), c.soxOptions.end());
        sox.insert(sox.end(), {wav, "synth", c.samples, "sine", "440"});
        ASSERT_TRUE(Succeeds(sox));
        ProgramResult run = RunReport({"--raw", wav});
        EXPECT_EQ(run.exitStatus, 0);
        // The expected report is read from the directory the MARLITH_CLI_EXPECTED_DIR macro names,
        // by the case's file name.
        EXPECT_EQ(run.out, AsText(ReadAll(std::filesystem::path(MARLITH_CLI_EXPECTED_DIR) / c.expectedFile)));
    }
}

} // namespace
} // namespace marlith::test
