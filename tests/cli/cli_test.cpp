#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/terminal_text.h"
#include "support/temp_dir.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class MarlithReport : public ::testing::Test {
protected:
    // Runs marlith-report with `arguments` (already quoted for the shell).
    Outcome Report(const std::string& arguments) {
        const char* program = std::getenv("MARLITH_REPORT");
        EXPECT_NE(program, nullptr) << "MARLITH_REPORT names the program under test";
        std::string command = std::string("'") + (program ? program : "marlith-report") + "' " +
                              arguments + " >'" + (dir.path() / "out").string() + "' 2>'" +
                              (dir.path() / "err").string() + "' </dev/null";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(dir.path() / "out"),
                ReadWhole(dir.path() / "err")};
    }

    std::string Quoted(const std::filesystem::path& path) {
        std::string quoted = "'";
        quoted += path.string();
        quoted += '\'';
        return quoted;
    }

    TempDir dir;
};

TEST_F(MarlithReport, RawWritesTheReportByteForByte) {
    Bytes file = Riff("WAVE", {Chunk("xyz1", {0x00, 0x41, 0xE9}), List("INFO", {Chunk("INAM", Text("T\xB5"))})});
    Outcome run = Report("--raw " + Quoted(dir.Write("a.wav", file)));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ReportOf(file));
    EXPECT_EQ(run.err, "");
}

TEST_F(MarlithReport, WritesUtf8WithLineFeedsForATerminal) {
    Bytes file = Riff("WAVE", {Chunk("\x1B[2J", Text("ok"))});
    Outcome run = Report(Quoted(dir.Write("a.wav", file)));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "RIFF 'WAVE' (wave file)\n        <\xE2\x90\x9B[2J> (2 bytes)\n                \"ok\"\n");
}

TEST_F(MarlithReport, ExitStatusAndCaptionNotes) {
    struct Case {
        const char* what;
        Bytes file;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"a RIFF file", Riff("WAVE", {}), 0, ""},
        {"a wrong RIFF size", Text("RIFF") + Le32(99) + Text("WAVE") + Zeros(4), 0,
         "x.wav - RIFF length error!\n"},
        {"not RIFF", Text("RIFX") + Le32(4) + Text("WAVE"), 1, "x.wav - Not a RIFF file!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = Report(Quoted(dir.Write("x.wav", c.file)));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(MarlithReport, AFileThatCannotBeOpenedGetsAReason) {
    Outcome run = Report(Quoted(dir.path() / "missing.wav"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "marlith-report: cannot open '" + (dir.path() / "missing.wav").string() +
                           "': No such file or directory\nmissing.wav - Not a RIFF file!\n");
}

TEST_F(MarlithReport, HeadsEachOfSeveralReports) {
    auto a = dir.Write("a.wav", Riff("WAVE", {}));
    auto b = dir.Write("b.wav", Text("nope"));
    Outcome run = Report(Quoted(a) + " " + Quoted(b));
    EXPECT_EQ(run.status, 1); // one of them was not a RIFF file
    EXPECT_EQ(run.out, "==> " + a.string() + " <==\nRIFF 'WAVE' (wave file)\n\n==> " + b.string() +
                           " <==\n\n");
    EXPECT_EQ(run.err, "b.wav - Not a RIFF file!\n");
}

TEST_F(MarlithReport, UsageHelpAndVersion) {
    struct Case {
        std::string arguments;
        int status;
        std::string outStart;
        std::string errStart;
    };
    const Case cases[] = {
        {"", 2, "", "marlith-report: no FILE given\nUsage: marlith-report [--raw] FILE...\n"},
        {"--bogus x.wav", 2, "", "marlith-report: unknown option '--bogus'\nUsage:"},
        {"--help", 0, "Usage: marlith-report [--raw] FILE...\n", ""},
        {"--version", 0, "marlith-report ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Outcome run = Report(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart);
        EXPECT_EQ(run.out.empty(), c.outStart.empty());
    }
}

// Files written by sox, a common encoder, reported as expected by reading their
// headers: the expected reports are kept as files beside this test.
TEST_F(MarlithReport, ReportsWaveFilesWrittenBySox) {
    struct Case {
        std::string soxOptions;
        std::string samples;
        std::string expectedFile;
    };
    const Case cases[] = {
        {"-r 8000 -n -c 1 -b 16 -e signed-integer", "80s", "sox_pcm16_mono.txt"},
        {"-r 11025 -n -c 1 -b 8 -e unsigned-integer", "3s", "sox_pcm8_odd.txt"}, // odd data size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedFile);
        std::filesystem::path wav = dir.path() / "sox.wav";
        std::string command = "sox " + c.soxOptions + " " + Quoted(wav) + " synth " +
                              c.samples + " sine 440";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Outcome run = Report("--raw " + Quoted(wav));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, ReadWhole(std::filesystem::path(MARLITH_CLI_EXPECTED_DIR) / c.expectedFile));
    }
}

} // namespace
} // namespace marlith::test
