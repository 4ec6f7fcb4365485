// The files a repair writes: OUT and OUT.rest whole or not at all, IN untouched, an
// existing OUT kept without --force (also one that appears meanwhile), an earlier
// OUT.rest removed with it, no temporary file left by a signal; IN patched in place and put back; and a sparse
// plain RIFF past 4 GiB written as RF64 without filling its holes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/repair_promises.h"
#include "repair/in_place.h"
#include "repair/plan.h"
#include "repair/temporary_cleanup.h"
#include "repair/write_repair.h"
#include "structure/findings.h"
#include "support/riff_builder.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

const Bytes Fmt = Chunk("fmt ", PcmFormat(2, 8000, 16));
const Bytes Good = Riff("WAVE", {Fmt, Chunk("data", Bytes(400, 0x5A))});
// Form and data sizes left at 0xFFFFFFFF, and two bytes of a partial frame.
const Bytes Interrupted =
    RawChunk("RIFF", 0xFFFFFFFF, Text("WAVE") + Fmt + RawChunk("data", 0xFFFFFFFF, Bytes(400, 0x5A) + Bytes{1, 2}));

repair::Plan PlanOf(const std::filesystem::path& path) {
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(path, whyNot);
    if (!source) throw std::runtime_error(whyNot);
    return repair::PlanRepair(*source);
}

TEST(WriteRepair, WritesOutAndRestAndLeavesInAsItWas) {
    TempDir dir;
    std::filesystem::path in = dir.Write("in.wav", Interrupted);
    std::filesystem::path out = dir.path() / "out.wav";
    ASSERT_FALSE(repair::WriteRepair(PlanOf(in), in, out, {}));
    EXPECT_EQ(ReadAll(out), Good);
    EXPECT_EQ(ReadAll(repair::RestPath(out)), (Bytes{1, 2}));
    std::string text(reinterpret_cast<const char*>(ReadAll(repair::RestTextPath(out)).data()),
                     ReadAll(repair::RestTextPath(out)).size());
    EXPECT_EQ(text, "0 2 444 data-partial-block: the last 2 bytes of 'data', less than a 4-byte frame\n");
    EXPECT_EQ(ReadAll(in), Interrupted);
    // Only the three files, no temporary one left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);
}

TEST(WriteRepair, KeepsAnExistingOutUnlessForced) {
    TempDir dir;
    std::filesystem::path in = dir.Write("in.wav", Interrupted);
    for (const char* existing : {"out.wav", "out.wav.rest", "out.wav.rest.txt"}) {
        TempDir other;
        std::filesystem::path out = other.path() / "out.wav";
        other.Write(existing, Text("keep me"));
        std::optional<std::string> failed = repair::WriteRepair(PlanOf(in), in, out, {});
        ASSERT_TRUE(failed);
        EXPECT_NE(failed->find("exists (--force replaces it)"), std::string::npos) << *failed;
        EXPECT_EQ(ReadAll(other.path() / existing), Text("keep me"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.path()), {}), 1);
        EXPECT_FALSE(repair::WriteRepair(PlanOf(in), in, out, {.force = true}));
        EXPECT_EQ(ReadAll(out), Good);
    }
}

// A file that takes one of the names while OUT is written is kept, and nothing else is
// left under the others.
TEST(WriteRepair, KeepsAFileThatAppearsDuringTheRun) {
    TempDir dir;
    std::filesystem::path in = dir.Write("in.wav", Interrupted);
    for (const char* appearing : {"out.wav", "out.wav.rest", "out.wav.rest.txt"}) {
        TempDir other;
        std::filesystem::path out = other.path() / "out.wav";
        bool written = false;
        repair::WriteOptions options{.progress = [&](std::uint64_t, std::uint64_t) {
            if (!written) other.Write(appearing, Text("keep me"));
            written = true;
        }};
        std::optional<std::string> failed = repair::WriteRepair(PlanOf(in), in, out, options);
        ASSERT_TRUE(failed) << appearing;
        EXPECT_EQ(*failed, (other.path() / appearing).string() + " exists (--force replaces it)");
        EXPECT_EQ(ReadAll(other.path() / appearing), Text("keep me"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.path()), {}), 1) << appearing;
    }
}

// OUT.rest left by an earlier repair would describe bytes that are not this OUT's:
// refused without --force even when this repair leaves nothing out, removed with it.
TEST(WriteRepair, RemovesAnEarlierRestOnlyWhenForced) {
    TempDir dir;
    std::filesystem::path interrupted = dir.Write("interrupted.wav", Interrupted);
    std::filesystem::path sizesOnly = dir.Write(
        "sizes.wav", RawChunk("RIFF", 0, Text("WAVE") + Fmt + RawChunk("data", 0xFFFFFFFF, Bytes(400, 0x5A))));
    std::filesystem::path out = dir.path() / "out.wav";
    ASSERT_FALSE(repair::WriteRepair(PlanOf(interrupted), interrupted, out, {}));
    std::filesystem::remove(out);
    std::optional<std::string> failed = repair::WriteRepair(PlanOf(sizesOnly), sizesOnly, out, {});
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, repair::RestPath(out).string() + " exists (--force replaces it)");
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_FALSE(repair::WriteRepair(PlanOf(sizesOnly), sizesOnly, out, {.force = true}));
    EXPECT_EQ(ReadAll(out), Good);
    EXPECT_FALSE(std::filesystem::exists(repair::RestPath(out)));
    EXPECT_FALSE(std::filesystem::exists(repair::RestTextPath(out)));
}

// Ended by a signal in the middle of the copy, a repair leaves no temporary file.
TEST(WriteRepair, RemovesTheTemporaryFileWhenASignalEndsIt) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        std::filesystem::path in = dir.Write("in.wav", Interrupted);
        repair::Plan plan = PlanOf(in);
        int copying[2];
        ASSERT_EQ(pipe(copying), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int handled : {SIGINT, SIGTERM, SIGHUP}) ::signal(handled, SIG_DFL);
            repair::RemoveTemporariesOnSignal();
            repair::WriteOptions options{.progress = [&](std::uint64_t, std::uint64_t) {
                if (write(copying[1], "x", 1) == 1) pause();
            }};
            repair::WriteRepair(plan, in, dir.path() / "out.wav", options);
            _exit(0);
        }
        close(copying[1]);
        char byte = 0;
        EXPECT_EQ(read(copying[0], &byte, 1), 1) << "the copy never began";
        close(copying[0]);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file";
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "signal " << signal;
    }
}

TEST(WriteRepair, RefusesToWriteOverIn) {
    TempDir dir;
    std::filesystem::path in = dir.Write("in.wav", Interrupted);
    std::filesystem::create_hard_link(in, dir.path() / "link.wav");
    std::optional<std::string> failed = repair::WriteRepair(PlanOf(in), in, dir.path() / "link.wav", {.force = true});
    ASSERT_TRUE(failed);
    EXPECT_EQ(ReadAll(in), Interrupted);
}

// A repair of sizes alone is made in IN; --undo gives IN back byte for byte.
TEST(InPlace, PatchesThenUndoesByteForByte) {
    TempDir dir;
    Bytes damaged = RawChunk("RIFF", 0, Text("WAVE") + Fmt + RawChunk("data", 0xFFFFFFFF, Bytes(400, 0x5A)));
    std::filesystem::path in = dir.Write("in.wav", damaged);
    repair::Plan plan = PlanOf(in);
    ASSERT_TRUE(plan.OverwritesOnly());
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(in, whyNot);
    std::vector<repair::Patch> patches = repair::PatchesOf(plan, *source);
    ASSERT_FALSE(repair::PatchInPlace(in, plan.inLength, patches));
    EXPECT_EQ(ReadAll(in), Good);
    std::optional<repair::UndoRecord> record = repair::ParseUndoJson(
        std::string(reinterpret_cast<const char*>(ReadAll(repair::UndoPath(in)).data()), ReadAll(repair::UndoPath(in)).size()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->length, damaged.size());
    EXPECT_EQ(record->patches.size(), 2u); // the form's size and data's

    // A second repair in place waits for the first to be undone.
    EXPECT_TRUE(repair::PatchInPlace(in, plan.inLength, patches));
    ASSERT_FALSE(repair::UndoInPlace(in));
    EXPECT_EQ(ReadAll(in), damaged);
    EXPECT_FALSE(std::filesystem::exists(repair::UndoPath(in)));
}

TEST(InPlace, UndoRefusesAFileChangedSince) {
    TempDir dir;
    Bytes damaged = RawChunk("RIFF", 0, Text("WAVE") + Fmt + Chunk("data", Bytes(400, 0x5A)));
    std::filesystem::path in = dir.Write("in.wav", damaged);
    repair::Plan plan = PlanOf(in);
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(in, whyNot);
    ASSERT_FALSE(repair::PatchInPlace(in, plan.inLength, repair::PatchesOf(plan, *source)));
    Bytes changed = Good;
    changed[4] ^= 0xFF; // the byte the repair wrote
    dir.Write("in.wav", changed);
    EXPECT_TRUE(repair::UndoInPlace(in));
    EXPECT_EQ(ReadAll(in), changed);
    EXPECT_TRUE(std::filesystem::exists(repair::UndoPath(in)));
}

TEST(InPlace, UndoFilesThatAreNotOnesAreRefused) {
    for (const char* text : {"", "{}", "[1]", R"({"format":1,"length":4,"patches":[{"offset":2,"old":"00","new":"0011"}]})",
                             R"({"format":1,"length":4,"patches":[{"offset":4,"old":"00","new":"11"}]})",
                             R"({"format":2,"length":4,"patches":[]})"}) {
        EXPECT_FALSE(repair::ParseUndoJson(text)) << text;
    }
    EXPECT_TRUE(repair::ParseUndoJson(R"({"format":1,"length":4,"patches":[{"offset":3,"old":"00","new":"ff"}]})"));
}

// A sparse file of 4 GiB and more, written by a plain RIFF writer whose sizes wrapped.
struct SparseWave {
    static constexpr std::uint64_t AudioSize = (std::uint64_t{1} << 32) + 4000;

    // `junk`: a JUNK chunk of 28 bytes after the form type, as RF64-aware writers leave.
    static std::filesystem::path Write(const TempDir& dir, bool junk) {
        Bytes header = Text("WAVE") + (junk ? Chunk("JUNK", Zeros(28)) : Bytes{}) + Fmt;
        std::uint64_t length = 8 + header.size() + 8 + AudioSize;
        Bytes head = RawChunk("RIFF", static_cast<std::int64_t>((length - 8) & 0xFFFFFFFF), header) +
                     RawChunk("data", static_cast<std::int64_t>(AudioSize & 0xFFFFFFFF));
        std::filesystem::path path = dir.Write(junk ? "junk.wav" : "plain.wav", head);
        int fd = open(path.c_str(), O_WRONLY);
        // A few audio bytes near the end, to find again in OUT; the rest is a hole.
        Bytes marker = Text("AUDIOEND");
        EXPECT_EQ(pwrite(fd, marker.data(), marker.size(), static_cast<off_t>(length - 8)), 8);
        EXPECT_EQ(ftruncate(fd, static_cast<off_t>(length)), 0);
        close(fd);
        return path;
    }
};

TEST(LargeFiles, WrappedRiffBecomesSparseRf64) {
    TempDir dir;
    for (bool junk : {false, true}) {
        std::filesystem::path in = SparseWave::Write(dir, junk);
        std::uint64_t inLength = std::filesystem::file_size(in);
        repair::Plan plan = PlanOf(in);
        ASSERT_FALSE(plan.cannot);
        std::filesystem::path out = dir.path() / (junk ? "junk.rf64.wav" : "plain.rf64.wav");
        ASSERT_FALSE(repair::WriteRepair(plan, in, out, {}));
        // In place of JUNK, nothing moves; inserted, everything moves by ds64's 36 bytes.
        std::uint64_t outLength = std::filesystem::file_size(out);
        EXPECT_EQ(outLength, inLength + (junk ? 0 : 36));
        struct stat status {};
        ASSERT_EQ(stat(out.c_str(), &status), 0);
        EXPECT_LT(status.st_blocks * 512, 1 << 20) << "the hole was filled";

        std::string whyNot;
        std::optional<structure::ByteSource> repaired = structure::ByteSource::OpenFile(out, whyNot);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->Bytes(0, 4), Text("RF64"));
        EXPECT_EQ(repaired->Bytes(12, 4), Text("ds64"));
        EXPECT_EQ(repaired->Bytes(outLength - 8, 8), Text("AUDIOEND"));
        std::vector<structure::Finding> findings = structure::CollectFindings(*repaired);
        for (const structure::Finding& finding : findings) {
            EXPECT_EQ(finding.severity, structure::Severity::Note) << finding.code << ": " << finding.message;
        }
        EXPECT_FALSE(repair::PlanRepair(*repaired).Needed());
        EXPECT_FALSE(fuzz::ByteLeftOut(plan));
    }
}

// Sparse files past 4 GiB whose data size alone does not say where the audio ends:
// the audio runs on to the end (placeholder sizes), or to a LIST 4 GiB past where
// the wrapped size says. OUT is RF64 with all of it, and nothing left out.
TEST(LargeFiles, DataTakesAllItsAudioPastFourGiB) {
    constexpr std::uint64_t FiveGiB = std::uint64_t{5} << 30;
    const Bytes list = List("INFO", {Chunk("INAM", Text("abcd"))});
    struct Row {
        const char* name;
        std::int64_t formSize32;
        std::int64_t dataSize32;
        std::uint64_t audio;
        Bytes after;
    };
    const Row rows[] = {
        {"placeholders.wav", 0xFFFFFFFF, 0xFFFFFFFF, FiveGiB, {}},
        {"wrapped.wav", static_cast<std::int64_t>((4 + 24 + 8 + SparseWave::AudioSize + list.size()) & 0xFFFFFFFF),
         static_cast<std::int64_t>(SparseWave::AudioSize & 0xFFFFFFFF), SparseWave::AudioSize, list},
    };
    TempDir dir;
    for (const Row& row : rows) {
        Bytes head = RawChunk("RIFF", row.formSize32, Text("WAVE") + Fmt) + RawChunk("data", row.dataSize32);
        std::filesystem::path in = dir.Write(row.name, head);
        int fd = open(in.c_str(), O_WRONLY);
        Bytes tail = Text("AUDIOEND") + row.after;
        std::uint64_t end = head.size() + row.audio;
        EXPECT_EQ(pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(end - 8)), static_cast<ssize_t>(tail.size()));
        close(fd);
        repair::Plan plan = PlanOf(in);
        ASSERT_FALSE(plan.cannot) << row.name;
        EXPECT_FALSE(fuzz::ByteLeftOut(plan)) << row.name;
        EXPECT_EQ(plan.RestLength(), 0u) << row.name;
        std::filesystem::path out = dir.path() / (std::string("out.") + row.name);
        ASSERT_FALSE(repair::WriteRepair(plan, in, out, {}));
        std::string whyNot;
        std::optional<structure::ByteSource> repaired = structure::ByteSource::OpenFile(out, whyNot);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->Bytes(0, 4), Text("RF64")) << row.name;
        EXPECT_EQ(repaired->Bytes(28, 8), Le64(row.audio)) << row.name << ": ds64's dataSize";
        for (const structure::Finding& finding : structure::CollectFindings(*repaired)) {
            EXPECT_EQ(finding.severity, structure::Severity::Note) << row.name << ": " << finding.code << ": " << finding.message;
        }
        std::filesystem::remove(in);
        std::filesystem::remove(out);
    }
}

} // namespace
} // namespace marlith::test
