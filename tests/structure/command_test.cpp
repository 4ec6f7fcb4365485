// marlith-report --json, --tree and --check, run as a user runs them.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "support/report_program.h"
#include "support/riff_builder.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

// A well-formed WAVE of 48 bytes. It has the 12-byte form header, then fmt at 12 (24 bytes with
// its header, as data's offset of 36 in TruncatedWave shows), then data at 36 with a 4-byte body.
// Check mode finds nothing in it.
Bytes SoundWave() {
    return Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 8)),
                         Chunk("data", Zeros(4))});
}

// Cut short: data claims 1,000 bytes, and the form as much; the file ends 4 bytes after
// data's header at 36.
Bytes TruncatedWave() {
    // 1036 is 4 for "WAVE", 24 for fmt, 8 for data's header and the 1,000 bytes data claims. The
    // file itself holds 48 bytes, which the --json test reads back as "length".
    return Text("RIFF") + Le32(1036) + Text("WAVE") +
           Chunk("fmt ", PcmFormat(1, 8000, 8)) +
           RawChunk("data", 1000, Zeros(4));
}

// getline drops each '\n'. A last line without one is still kept, and text ending in '\n' adds no
// empty element, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Takes --json output as one JSON object per line and collects each object's "path", in output
// order.
std::vector<std::string> JsonPaths(const std::string& out) {
    std::vector<std::string> paths;
    for (const std::string& line : Lines(out)) {
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        // A line that does not parse fails the test, but the loop goes on, so the paths after it
        // are still compared.
        EXPECT_FALSE(doc.HasParseError()) << line;
        // Only a parsed document is indexed, so a broken line adds no path.
        if (!doc.HasParseError()) paths.emplace_back(doc["path"].GetString());
    }
    return paths;
}

// Each test gets its own TempDir, so names such as "a.wav" can repeat from test to test.
class StructureCommand : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(StructureCommand, JsonWritesOneParsableLinePerFile) {
    auto a = dir.Write("a.wav", SoundWave());
    auto b = dir.Write("b.wav", TruncatedWave());
    // Findings alone do not fail --json: the truncated b still exits 0, with nothing on standard
    // error.
    ProgramResult run = RunReport({"--json", a, b});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = Lines(run.out);
    // There is one line per operand, in the order given, so lines[1] is b's.
    ASSERT_EQ(lines.size(), 2u);
    rapidjson::Document doc;
    doc.Parse(lines[1].c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(doc["format"].GetInt(), 1);
    EXPECT_EQ(std::string(doc["path"].GetString()), b.string());
    // "length" is the file's real size, 48, not what the form claims.
    EXPECT_EQ(doc["length"].GetUint64(), 48u);
    // chunks[0] is fmt at 12, so chunks[1] is data.
    const rapidjson::Value& data = doc["root"]["chunks"][1];
    EXPECT_EQ(data["offset"].GetUint64(), 36u);
    EXPECT_EQ(data["size"].GetUint64(), 4u);
    // "size" is what the file holds of data's body (4 bytes); "storedSize" is what data's header
    // claims (1,000).
    EXPECT_EQ(data["storedSize"].GetUint64(), 1000u);
    bool truncated = false;
    // b also has a note on the form's size, so any finding with the code passes, whatever its
    // place.
    for (const auto& finding : doc["findings"].GetArray()) {
        truncated = truncated || std::string(finding["code"].GetString()) == "chunk-truncated";
    }
    EXPECT_TRUE(truncated);
}

TEST_F(StructureCommand, FilesFromAListAfterThoseGiven) {
    auto a = dir.Write("a.wav", SoundWave());
    auto b = dir.Write("b b.wav", SoundWave());
    auto c = dir.Write("c\nc.wav", SoundWave()); // a name only NUL can end
    std::string missing = (dir.path() / "missing.wav").string();
    // The list goes into a file named "list", or onto standard input when listOnStandardInput is
    // set. paths are the JSON lines expected; exitStatus is the status expected.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string list;
        bool listOnStandardInput;
        std::vector<std::string> paths; // in the order written
        int exitStatus;
    };
    // "lines": listed names come after the operand a, the blank line is skipped, and a name listed
    // again is reported again. "NUL-ended": with --null the newline in c's name is part of the
    // name. A name that cannot be opened still gets its JSON line but makes the status 1. An empty
    // list gives no output and status 0.
    const Case cases[] = {
        {"lines", {"--json", a, "-j", "2"}, b.string() + "\n\n" + a.string() + "\n", false,
         {a.string(), b.string(), a.string()}, 0},
        {"NUL-ended, from standard input", {"--json", "--null"}, c.string() + '\0' + b.string() + '\0', true,
         {c.string(), b.string()}, 0},
        {"a name that cannot be opened", {"--json"}, missing + "\n" + a.string(), false, {missing, a.string()}, 1},
        {"an empty list", {"--json"}, "", false, {}, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        std::vector<std::string> arguments = t.arguments;
        if (t.listOnStandardInput) {
            // "-" makes the list come from standard input, which RunReport fills from its second
            // argument.
            arguments.push_back("--files-from=-");
        } else {
            // Each case rewrites the same "list" file before the run.
            arguments.push_back("--files-from=" + dir.Write("list", Text(t.list)).string());
        }
        // Only the case that reads its list from standard input gets the list there.
        ProgramResult run = RunReport(arguments, t.listOnStandardInput ? t.list : "");
        EXPECT_EQ(run.exitStatus, t.exitStatus) << run.err;
        EXPECT_EQ(JsonPaths(run.out), t.paths);
    }
}

// Without --null a list from find -print0 is one name holding NUL bytes: the system
// would take it as naming its first file alone.
TEST_F(StructureCommand, ANameHoldingNulCannotBeOpened) {
    auto a = dir.Write("a.wav", SoundWave());
    auto bad = dir.Write("bad.wav", TruncatedWave());
    auto after = dir.Write("after.wav", TruncatedWave());
    // Two names each ended by NUL, as find -print0 writes them, then a newline.
    std::string joined = a.string() + '\0' + bad.string() + '\0';
    // Without --null only newlines end names, so the list holds two names: the whole joined text,
    // then after.wav.
    auto list = dir.Write("list", Text(joined + "\n" + after.string() + "\n"));
    ProgramResult run = RunReport({"--check", "--files-from=" + list.string()});
    EXPECT_EQ(run.exitStatus, 1);
    std::vector<std::string> lines = Lines(run.out);
    // There are three lines: the cannot-open error for the joined name, then after.wav's note on
    // the form's size and its truncation error.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // Each NUL is shown as the four characters \x00, so the name stays printable and on one line.
    EXPECT_EQ(lines[0], a.string() + "\\x00" + bad.string() + "\\x00: 0: error: cannot-open: cannot open the file: "
                        "The name holds a NUL byte: names ended by NUL bytes, as find -print0 writes them, need --null");
    // ": 36:" is 5 characters, so the prefix compared is exactly after's path and data's offset.
    EXPECT_EQ(lines[2].substr(0, after.string().size() + 5), after.string() + ": 36:");
    // The joined name counts as a checked file with one error, so the count is 2 files and 2
    // errors. Notes count as neither errors nor warnings.
    EXPECT_EQ(run.err, "marlith-report: 2 files checked, 2 errors, 0 warnings\n");
}

TEST_F(StructureCommand, FilesFromAListThatCannotBeRead) {
    // No file is written at this path.
    std::string list = (dir.path() / "no-list").string();
    ProgramResult run = RunReport({"--check", "--files-from=" + list});
    EXPECT_EQ(run.exitStatus, 1);
    // A list that cannot be read stops the run before any file is reported. Standard error gets
    // the program name, the list's path and the system's text.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "marlith-report: " + list + ": No such file or directory\n");
}

TEST_F(StructureCommand, CheckWritesFindingLinesAndExitsByErrors) {
    auto good = dir.Write("good.wav", SoundWave());
    // The 2 bytes past the form make a warning at offset 48, where SoundWave ends.
    auto warned = dir.Write("warned.wav", SoundWave() + Zeros(2));
    auto bad = dir.Write("bad.wav", TruncatedWave());
    struct Case {
        std::vector<std::string> files;
        int status;
        std::string out;
        std::string err;
    };
    // Only an error makes status 1; a warning leaves 0. bad gives a note at 0 on the form's size
    // and an error at 36. The counts take "file", "error" and "warning" without s when there is
    // one. A file that cannot be opened still counts as checked, with one error.
    const Case cases[] = {
        {{good}, 0, "", "marlith-report: 1 file checked, 0 errors, 0 warnings\n"},
        {{warned}, 0, warned.string() + ": 48: warning: trailing-bytes: 2 bytes after the end of the RIFF chunk\n",
         "marlith-report: 1 file checked, 0 errors, 1 warning\n"},
        {{bad, good}, 1,
         bad.string() + ": 0: note: riff-size-too-large: RIFF claims 1,036 bytes; the file ends 40 bytes after the "
                        "header, inside 'data' at offset 36, where the truncation is reported\n" +
             bad.string() + ": 36: error: chunk-truncated: 'data' claims 1,000 bytes; the file ends 4 bytes after its header\n",
         "marlith-report: 2 files checked, 1 error, 0 warnings\n"},
        {{dir.path() / "none.wav"}, 1,
         (dir.path() / "none.wav").string() + ": 0: error: cannot-open: cannot open the file: No such file or directory\n",
         "marlith-report: 1 file checked, 1 error, 0 warnings\n"},
    };
    for (const Case& c : cases) {
        // The case is labelled by its first file.
        SCOPED_TRACE(c.files[0]);
        std::vector<std::string> arguments = {"--check"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        ProgramResult run = RunReport(arguments);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(StructureCommand, CheckCountsTheFindingsNotListed) {
    // 101 cue chunks, then a second fmt: 100 chunk-repeated warnings are listed, and the
    // error after them is counted in a note; the file fails as it would were it listed.
    std::vector<Bytes> chunks = {Chunk("fmt ", PcmFormat(1, 8000, 8))};
    // The first cue is not a repeat, so these 101 cue chunks make 100 chunk-repeated warnings. The
    // second fmt makes the 101st finding of that code, an error.
    for (int i = 0; i < 101; ++i) chunks.push_back(Chunk("cue ", Le32(0)));
    chunks.push_back(Chunk("fmt ", PcmFormat(1, 8000, 8)));
    chunks.push_back(Chunk("data", Zeros(4)));
    auto file = dir.Write("repeats.wav", Riff("WAVE", chunks));
    ProgramResult run = RunReport({"--check", file});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "marlith-report: 1 file checked, 1 error, 100 warnings\n");
    std::vector<std::string> lines = Lines(run.out);
    // There are 101 lines: the findings-not-listed note first, then the 100 warnings listed.
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[0], file.string() + ": 0: note: findings-not-listed: the first 100 chunk-repeated findings in "
                                        "RIFF 'WAVE' are listed; 1 more is not (1 error)");
}

TEST_F(StructureCommand, ExitStatusOfEachMode) {
    auto good = dir.Write("good.wav", SoundWave());
    auto bad = dir.Write("bad.wav", TruncatedWave());
    auto junk = dir.Write("junk.wav", Text("JUNK, not RIFF"));
    const std::string directory = dir.path();
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // --json and --tree exit 1 for a file that is not RIFF, but not for findings in one. --check
    // adds the findings to the status. Status 2 comes from arguments refused: two modes together,
    // --check with --raw, -r with no mode, a -j of 0, a -j that is not a number, a -j with no
    // value, or --check with no file. -j takes its count as the next word, after =, or joined.
    const Case cases[] = {
        {{"--check", "--json", bad}, 1},  {{"--check", "--json", good}, 0}, {{"--check", "--tree", bad}, 1},
        {{"--json", bad}, 0},             {{"--tree", bad}, 0},             {{"--json", junk}, 1},
        {{"--tree", junk}, 1},            {{"--check", junk}, 1},           {{"--json", "--tree", good}, 2},
        {{"--check", "--raw", good}, 2},  {{"-r", directory}, 2},           {{"--check", "-j", "0", good}, 2},
        {{"--check", "-j", "x", good}, 2}, {{"--check", "-j"}, 2},          {{"--check", "--jobs=2", good}, 0},
        {{"--check", "-j2", good}, 0},    {{"--check"}, 2},
    };
    for (const Case& c : cases) {
        std::string arguments;
        // The arguments, joined by spaces, label each case.
        for (const std::string& argument : c.arguments) arguments += argument + " ";
        SCOPED_TRACE(arguments);
        EXPECT_EQ(RunReport(c.arguments).exitStatus, c.status);
    }
}

// --tree folds a long list after its first 20 items; --full shows every one.
TEST_F(StructureCommand, TreeShowsEveryListItemWithFull) {
    // A count of 25, then 25 points of 24 bytes each: i, a zero, "data" and 12 zero bytes.
    Bytes cue = Le32(25);
    for (std::int64_t i = 0; i < 25; ++i) cue = cue + Le32(i) + Le32(0) + Text("data") + Zeros(12);
    auto file = dir.Write("cues.wav", Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 8)), Chunk("cue ", cue),
                                                     Chunk("data", Zeros(2))}));
    ProgramResult folded = RunReport({"--tree", file});
    EXPECT_EQ(folded.exitStatus, 0);
    // Item [19], the 20th, is the last shown when folded, indented eight spaces.
    EXPECT_NE(folded.out.find("\n        [19]  dwName 19,"), std::string::npos) << folded.out;
    // 25 items less the 20 shown leaves 5 in the fold line.
    EXPECT_NE(folded.out.find("\n        ... 5 more (--full shows them)\n"), std::string::npos) << folded.out;
    EXPECT_EQ(folded.out.find("[20]"), std::string::npos) << folded.out;
    // --full works with --tree alone and with --check and --tree.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"--tree", "--full", file},
                                               std::vector<std::string>{"--check", "--tree", "--full", file}}) {
        ProgramResult full = RunReport(arguments);
        EXPECT_EQ(full.exitStatus, 0);
        EXPECT_NE(full.out.find("\n        [24]  dwName 24,"), std::string::npos) << full.out;
        EXPECT_EQ(full.out.find(" more (--full"), std::string::npos) << full.out;
    }
    // --full with --json is refused with status 2.
    EXPECT_EQ(RunReport({"--json", "--full", file}).exitStatus, 2);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes past the inserted text, so a `to` that holds `from` is not replaced
    // again. For example, replacing "x" with "xx" in "x-x" gives "xx-xx".
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A stream on standard input, "-" or /dev/stdin, is read as the same file by its path
// would be; "-" is shown as "standard input", as the report shows it.
TEST_F(StructureCommand, ReadsStandardInput) {
    // The 2 trailing bytes give every mode a finding to show.
    Bytes warned = SoundWave() + Zeros(2);
    std::string path = dir.Write("warned.wav", warned);
    struct Case {
        std::string operand;
        std::string shown;
    };
    const Case cases[] = {{"-", "standard input"}, {"/dev/stdin", "/dev/stdin"}};
    for (const char* mode : {"--json", "--tree", "--check"}) {
        // The run by path is the reference for both operands that read standard input.
        ProgramResult fromFile = RunReport({mode, path});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.operand);
            // The same bytes are fed on standard input.
            ProgramResult run = RunReport({mode, c.operand}, std::string(warned.begin(), warned.end()));
            EXPECT_EQ(run.exitStatus, fromFile.exitStatus);
            // Only the shown name may differ: the path becomes "standard input" for "-", or stays
            // "/dev/stdin".
            EXPECT_EQ(run.out, Replaced(fromFile.out, path, c.shown));
            EXPECT_EQ(run.err, fromFile.err);
        }
    }
    // --check puts "standard input" where a path would stand in its finding line.
    ProgramResult check = RunReport({"--check", "-"}, std::string(warned.begin(), warned.end()));
    EXPECT_EQ(check.out, "standard input: 48: warning: trailing-bytes: 2 bytes after the end of the RIFF chunk\n");
}

TEST_F(StructureCommand, RecursiveTakesTheRiffNamesOrEveryRiffFile) {
    std::filesystem::create_directories(dir.path() / "sub");
    auto a = dir.Write("a.WAV", SoundWave());
    auto d = dir.Write("d.ak1", Riff("TEST", {}));
    auto b = dir.Write("sub/b.sf2", Riff("sfbk", {}));
    auto b3 = dir.Write("sub/b3.SF3", Riff("sfbk", {}));
    auto r = dir.Write("sub/r.rf64", Riff("WAVE", {}));
    auto w = dir.Write("sub/w.bw64", Riff("WAVE", {}));
    auto m = dir.Write("sub/m.amb", Riff("WAVE", {}));
    auto c = dir.Write("c.txt", Riff("TEST", {}));
    // A FORM file, not RIFF.
    dir.Write("e.aiff", Text("FORM") + Le32(4) + Text("AIFF"));
    dir.Write("f.akai", Riff("TEST", {}));
    // Empty, so not RIFF.
    auto g = dir.Write("g.wav", {}); // empty: not RIFF, yet named like one
    // Names are matched by extension without regard to case (a.WAV, b3.SF3); .txt, .aiff and .akai
    // are not taken. The empty g.wav is still reported and makes the status 1. Paths come in name
    // order, so sub's files follow g.wav.
    ProgramResult patterns = RunReport({"--json", "-r", dir.path()});
    EXPECT_EQ(patterns.exitStatus, 1);
    EXPECT_EQ(JsonPaths(patterns.out), (std::vector<std::string>{a.string(), d.string(), g.string(), b.string(),
                                                                b3.string(), m.string(), r.string(), w.string()}));

    // --all keeps every file the patterns take, and adds the other RIFF files.
    ProgramResult all = RunReport({"--json", "-r", "--all", dir.path()});
    EXPECT_EQ(all.exitStatus, 1);
    // c.txt and f.akai are RIFF, so --all adds them in name order. e.aiff is FORM and stays out.
    EXPECT_EQ(JsonPaths(all.out),
              (std::vector<std::string>{a.string(), c.string(), d.string(), dir.path().string() + "/f.akai",
                                        g.string(), b.string(), b3.string(), m.string(), r.string(), w.string()}));

    ProgramResult check = RunReport({"--check", "-r", "--all", dir.path()});
    // The --all walk reports ten files, g.wav included.
    EXPECT_NE(check.err.find("10 files checked"), std::string::npos) << check.err;
}

// Runs `program` as a user without privileges where the test runs as root, so that a
// directory without permissions cannot be read; `timeout` ends it should a FIFO make it
// wait.
ProgramResult RunUnprivileged(const std::string& program, const std::vector<std::string>& arguments) {
    // timeout ends the program after 20 seconds.
    std::vector<std::string> command = {"timeout", "20"};
    // Only as root is the program run under another user and group, with no supplementary groups.
    // Otherwise it runs as the test does.
    if (::geteuid() == 0) command.insert(command.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command);
}

TEST_F(StructureCommand, RecursiveNamesWhatItCannotRead) {
    namespace fs = std::filesystem;
    // Others may list and enter the top directory, so the unprivileged run can reach its files.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const std::string top = dir.path().string();
    auto good = dir.Write("good.wav", SoundWave());
    fs::create_directories(dir.path() / "locked");
    dir.Write("locked/hidden.wav", SoundWave());
    // With no permissions, locked cannot be listed by the unprivileged run.
    fs::permissions(dir.path() / "locked", fs::perms::none);
    // A symlink whose target does not exist.
    fs::create_symlink("nowhere.wav", dir.path() / "dangling.wav");
    // A FIFO named like a WAVE: -r takes it by name and must report it, not read from it.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.wav").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.txt").c_str(), 0644), 0); // a name -r does not take
    // loop points back at the top directory. The expected output names nothing below it.
    fs::create_directory_symlink(".", dir.path() / "loop");
    // The build tree may lie where that user cannot go (under /root, say): a copy of the
    // program beside the files, in a subdirectory -r does not take, can be run.
    fs::create_directory(dir.path() / "bin");
    const fs::path program = dir.path() / "bin" / "marlith-report";
    // The program goes under bin, which the user may enter and which holds no name -r takes.
    fs::copy_file(ReportProgram(), program);
    fs::permissions(dir.path() / "bin", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(program, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string out;
        int status;
    };
    // Under -r, what cannot be read is a note and the status stays 0, in name order: dangling,
    // locked, pipe. A directory named on the command line that cannot be read is an error with
    // status 1. A trailing "/" after a file's name makes the system answer Not a directory.
    const Case cases[] = {
        {"under -r: notes, and the run goes on", {"--check", "-r", top},
         top + "/dangling.wav: 0: note: cannot-open: cannot open the file: No such file or directory\n" +
             top + "/locked: 0: note: cannot-open: cannot read the directory: Permission denied\n" +
             top + "/pipe.wav: 0: note: cannot-open: cannot open the file: Not a regular file\n",
         0},
        {"a directory named that cannot be read", {"--check", "-r", top + "/locked"},
         top + "/locked: 0: error: cannot-open: cannot read the directory: Permission denied\n", 1},
        {"a directory named whose path goes through a file", {"--check", "-r", good.string() + "/"},
         good.string() + "/: 0: error: cannot-open: cannot open the file: Not a directory\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramResult run = RunUnprivileged(program, c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    // --json and --tree run on past them too; the notes leave the status alone.
    ProgramResult json = RunUnprivileged(program, {"--json", "-r", top});
    EXPECT_EQ(json.exitStatus, 0) << json.err;
    // Each note still makes a JSON line with its path, in name order among the files that open.
    EXPECT_EQ(JsonPaths(json.out), (std::vector<std::string>{top + "/dangling.wav", good.string(), top + "/locked",
                                                            top + "/pipe.wav"}));
    ProgramResult tree = RunUnprivileged(program, {"--tree", "-r", top});
    EXPECT_EQ(tree.exitStatus, 0) << tree.err;
    // --tree reports the FIFO on standard error in its own words.
    EXPECT_NE(tree.err.find("cannot open '" + top + "/pipe.wav': Not a regular file"), std::string::npos) << tree.err;
    fs::permissions(dir.path() / "locked", fs::perms::owner_all); // for TempDir to remove it
}

TEST_F(StructureCommand, ParallelOutputKeepsTheOrderOfTheFiles) {
    std::vector<std::string> expected;
    // 40 files, f00.wav to f39.wav.
    for (int i = 0; i < 40; ++i) {
        // Every fifth file is large, so that workers finish out of order.
        Bytes body;
        Bytes chunk = Chunk("abcd", Zeros(2));
        // A large file holds 20,000 chunks of 10 bytes each (an 8-byte header and a 2-byte body),
        // 200,000 bytes of body. The others hold one chunk.
        for (int n = 0; n < (i % 5 == 0 ? 20000 : 1); ++n) body.insert(body.end(), chunk.begin(), chunk.end());
        // The stored size is 4 for "TEST" plus the body.
        Bytes file = Text("RIFF") + Le32(static_cast<std::int64_t>(4 + body.size())) + Text("TEST") + body;
        char name[16];
        // Two digits keep the names' sort order the order they were made.
        std::snprintf(name, sizeof name, "f%02d.wav", i);
        expected.push_back(dir.Write(name, file).string());
    }
    // Named in reverse: output follows the order named.
    auto named = [&](std::vector<std::string> arguments) {
        // The files are appended in reverse order of creation.
        arguments.insert(arguments.end(), expected.rbegin(), expected.rend());
        return arguments;
    };
    ProgramResult one = RunReport(named({"--json", "-j", "1"}));
    ProgramResult four = RunReport(named({"--json", "-j", "4"}));
    EXPECT_EQ(one.exitStatus, 0);
    // The output with four jobs must equal the output with one, byte for byte.
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(JsonPaths(four.out), std::vector<std::string>(expected.rbegin(), expected.rend()));

    ProgramResult walked = RunReport({"--tree", "-r", "-j", "3", dir.path()});
    ProgramResult walkedOne = RunReport({"--tree", "-r", "-j", "1", dir.path()});
    EXPECT_EQ(walked.out, walkedOne.out);
    // rfind with 0 tests a prefix: f00.wav, first by name, must head the walked output.
    EXPECT_EQ(walked.out.rfind("==> " + expected[0] + " <==\n", 0), 0u);
}

TEST_F(StructureCommand, ColourOnlyOnATerminalAndNeverWithNoColor) {
    auto warned = dir.Write("warned.wav", SoundWave() + Zeros(2));
    // script(1) gives the program a terminal; what it shows there is looked at. The
    // program and the file reach script's shell command as variables, set by env(1)
    // with `environment`, so no path is quoted for a shell.
    auto run = [&](std::vector<std::string> environment) {
        // env runs the rest; "-u NO_COLOR" removes the variable, and the other entries set it.
        environment.insert(environment.begin(), "env");
        // script -q runs quietly, -e passes on the command's status, -c gives the command, and
        // /dev/null takes the typescript.
        environment.insert(environment.end(), {"PROGRAM=" + ReportProgram(), "FILE=" + warned.string(), "script",
                                               "-qec", "\"$PROGRAM\" --tree \"$FILE\"", "/dev/null"});
        ProgramResult shown = RunProgram(environment);
        EXPECT_EQ(shown.exitStatus, 0) << shown.err;
        return shown.out;
    };
    // With NO_COLOR unset, a warning on a terminal starts with the bold yellow escape.
    EXPECT_NE(run({"-u", "NO_COLOR"}).find("\x1B[1;33mwarning"), std::string::npos);
    // An empty NO_COLOR leaves colour on.
    EXPECT_NE(run({"NO_COLOR="}).find("\x1B[1;33mwarning"), std::string::npos);
    std::string plain = run({"NO_COLOR=1"});
    // A non-empty NO_COLOR removes every escape, yet keeps the words.
    EXPECT_EQ(plain.find('\x1B'), std::string::npos) << plain;
    EXPECT_NE(plain.find("warning: trailing-bytes"), std::string::npos) << plain;
    // Not a terminal: no colour either.
    EXPECT_EQ(RunReport({"--tree", warned}).out.find('\x1B'), std::string::npos);
}

} // namespace
} // namespace marlith::test
