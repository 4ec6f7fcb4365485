// marlith-repair as scripts see it: its lines, its JSON Lines, what it writes and its
// exit statuses.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/riff_builder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

// The repair program's path, taken from the MARLITH_REPAIR macro.
const std::string Program = MARLITH_REPAIR;

// Reads a whole file as bytes. A file that cannot be opened reads as no bytes.
Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

const Bytes Fmt = Chunk("fmt ", PcmFormat(1, 8000, 16));
const Bytes Good = Riff("WAVE", {Fmt, Chunk("data", Bytes(200, 0x33))});
// The same fmt and 200 audio bytes as Good, but with form size 0 and data size 0xFFFFFFFF, so the
// repair's OUT should equal Good byte for byte.
const Bytes Damaged = RawChunk("RIFF", 0, Text("WAVE") + Fmt + RawChunk("data", 0xFFFFFFFF, Bytes(200, 0x33)));

TEST(RepairCommand, PrintsOneLinePerChangeAndWritesOut) {
    TempDir dir;
    std::string in = dir.Write("in.wav", Damaged).string();
    std::string out = (dir.path() / "out.wav").string();
    ProgramResult run = RunProgram({Program, in, out});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Offset 36 is data's header: 12 bytes of RIFF header plus the 24-byte fmt chunk. The form
    // size 236 is 4 for the form type plus 24 plus 208 for data.
    EXPECT_EQ(run.out,
              "0: riff-size-placeholder: RIFF 'WAVE' size from 0 to 236\n"
              "36: size-placeholder: 'data' size from 4,294,967,295 to 200\n");
    EXPECT_EQ(ReadAll(out), Good);
}

TEST(RepairCommand, WritesChangesAsJsonLines) {
    TempDir dir;
    // The three trailing bytes add a third change after the two size changes.
    std::string in = dir.Write("in.wav", Damaged + Text("xyz")).string();
    ProgramResult run = RunProgram({Program, "--json", "--dry-run", in, (dir.path() / "out.wav").string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        rapidjson::Document document;
        document.Parse(line.c_str());
        ASSERT_FALSE(document.HasParseError()) << line;
        // Every JSON line carries an unsigned offset, a code, a message and a changed flag, which
        // is true for each of these changes.
        EXPECT_TRUE(document["offset"].IsUint64());
        EXPECT_TRUE(document["code"].IsString());
        EXPECT_TRUE(document["message"].IsString());
        EXPECT_TRUE(document["changed"].GetBool());
        ++count;
    }
    EXPECT_EQ(count, 3); // form size, data size, and the bytes after the form
    // --dry-run lists the changes but writes no OUT.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.wav")) << "--dry-run wrote OUT";
}

TEST(RepairCommand, WritesNothingForAFileThatNeedsNoRepair) {
    TempDir dir;
    std::string in = dir.Write("in.wav", Good).string();
    ProgramResult run = RunProgram({Program, in, (dir.path() / "out.wav").string()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "");
    // With nothing to change, standard output stays empty, the reason goes to standard error, and
    // no OUT is created.
    EXPECT_NE(run.err.find("nothing to repair"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.wav"));
}

// A repair succeeds only with a file that plays, or one --check finds no error in.
TEST(RepairCommand, FailsWhenTheFileWouldStillNotPlay) {
    TempDir dir;
    std::string good = dir.Write("good.wav", Good).string();
    Bytes audio = Chunk("data", Bytes(200, 0x33));
    // nBlockAlign 6 for 16-bit stereo: an error no repair mends; a byte rate of 1 is a warning.
    Bytes misframed = Riff("WAVE", {Chunk("fmt ", Le16(1) + Le16(2) + Le32(8000) + Le32(48000) + Le16(6) + Le16(16)),
                                    Chunk("data", Bytes(192, 0x33))});
    // A byte rate of 1 is only a warning, so this row exits 0 with "nothing to repair" and writes
    // nothing.
    Bytes slowRate = Riff("WAVE", {Chunk("fmt ", Le16(1) + Le16(1) + Le32(8000) + Le32(1) + Le16(2) + Le16(16)), audio});
    struct Row {
        const char* name;
        Bytes in;
        // Whether --like=GOOD is passed, naming the good file as the template.
        bool like;
        int status;
        const char* said; // a part of standard error
    };
    const Row rows[] = {
        {"no fmt", Riff("WAVE", {audio}), false, 1, "no fmt chunk before its data: nothing says how to play it; --like GOOD"},
        {"fmt too short", Riff("WAVE", {Chunk("fmt ", Zeros(12)), audio}), false, 1, "fmt holds 12 bytes"},
        {"nothing but the form type", RawChunk("RIFF", 0, Text("WAVE")), false, 1, "neither a fmt nor a data chunk"},
        {"header cut in data's", RawChunk("RIFF", 236, Text("WAVE") + Fmt + Text("data")), false, 1, "no data chunk"},
        {"an error no repair mends", misframed, false, 1, "an error that marlith-repair does not mend (12: fmt-block-align-mismatch"},
        {"a warning only", slowRate, false, 0, "nothing to repair"},
        {"no fmt, with --like", Riff("WAVE", {audio}), true, 0, "written"},
    };
    for (const Row& row : rows) {
        std::string in = dir.Write("in.wav", row.in).string();
        std::string out = (dir.path() / "out.wav").string();
        std::vector<std::string> argv = {Program, in, out};
        // The option goes right after the program name, ahead of IN and OUT.
        if (row.like) argv.insert(argv.begin() + 1, "--like=" + good);
        ProgramResult run = RunProgram(argv);
        EXPECT_EQ(run.exitStatus, row.status) << row.name << ": " << run.err;
        EXPECT_NE(run.err.find(row.said), std::string::npos) << row.name << ": " << run.err;
        // Only a successful --like repair writes OUT. The warning-only row succeeds without
        // writing, and every failing row writes nothing.
        EXPECT_EQ(std::filesystem::exists(out), row.status == 0 && row.like) << row.name;
        if (row.status != 0) {
            EXPECT_EQ(run.out, "") << row.name << ": no change listed for a repair not made";
        }
        // Removes OUT so the next row starts without one.
        std::filesystem::remove(out);
    }
}

TEST(RepairCommand, InPlaceThenUndo) {
    TempDir dir;
    std::string in = dir.Write("in.wav", Damaged).string();
    ProgramResult repaired = RunProgram({Program, "--in-place", in});
    EXPECT_EQ(repaired.exitStatus, 0) << repaired.err;
    EXPECT_EQ(ReadAll(in), Good);
    // --undo brings IN back to the exact damaged bytes, so --in-place must keep something to undo
    // from. Without it, the "--undo damaged" row in ExitStatuses exits 1.
    ProgramResult undone = RunProgram({Program, "--undo", in});
    EXPECT_EQ(undone.exitStatus, 0) << undone.err;
    EXPECT_EQ(ReadAll(in), Damaged);
}

TEST(RepairCommand, ExitStatuses) {
    TempDir dir;
    std::string damaged = dir.Write("damaged.wav", Damaged).string();
    std::string moved = dir.Write("moved.wav", Riff("WAVE", {Chunk("data", Bytes(200, 0x33)), Fmt})).string();
    std::string text = dir.Write("text.txt", Text("not a sound file")).string();
    std::string out = (dir.path() / "out.wav").string();
    struct Row {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 marks usage errors: too few or too many arguments, conflicting options, an unknown
    // option. Status 1 marks a file that cannot be read or repaired as asked.
    const Row rows[] = {
        {{}, 2},
        {{damaged}, 2},
        {{damaged, out, "extra"}, 2},
        {{"--in-place", damaged, out}, 2},
        {{"--undo", "--force", damaged}, 2},
        {{"--no-such-option", damaged, out}, 2},
        {{text, out}, 1},
        {{(dir.path() / "missing.wav").string(), out}, 1},
        {{"--in-place", moved}, 1}, // moving fmt is no overwrite
        {{"--undo", damaged}, 1},   // no undo file
    };
    for (const Row& row : rows) {
        std::vector<std::string> argv = {Program};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        ProgramResult run = RunProgram(argv);
        std::string shown;
        for (const std::string& arg : row.args) shown += arg + " ";
        EXPECT_EQ(run.exitStatus, row.status) << shown << "\n" << run.err;
        // Every failing run explains itself on standard error.
        EXPECT_FALSE(run.err.empty()) << shown;
    }
    // A refused --in-place leaves the file untouched, and no row creates OUT.
    EXPECT_EQ(ReadAll(moved), Riff("WAVE", {Chunk("data", Bytes(200, 0x33)), Fmt}));
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace marlith::test
