#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "cli/input.h"
#include "core/files/read_stream.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

using namespace marlith::cli;

class Input : public ::testing::Test {
protected:
    Input() {
        EXPECT_EQ(pipe(ends_), 0);
    }
    ~Input() override {
        close(ends_[0]);
        CloseWriter();
    }
    int PipeReader() const { return ends_[0]; }
    int PipeWriter() const { return ends_[1]; }
    void CloseWriter() {
        if (ends_[1] >= 0) close(ends_[1]);
        ends_[1] = -1;
    }

    TempDir dir;

private:
    int ends_[2] = {-1, -1};
};

// Only descriptors already open are read as streams; everything else goes to the
// engine, which opens regular files only, so naming a FIFO never blocks.
TEST_F(Input, WhichOperandsAreReadAsStreams) {
    std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string file = dir.Write("a.wav", Text("RIFF")).string();
    std::string reader = std::to_string(PipeReader());
    struct Case {
        std::string operand;
        int descriptor;
    };
    const Case cases[] = {
        {"-", STDIN_FILENO},
        {"/dev/fd/" + reader, PipeReader()},
        {"/proc/self/fd/" + reader, PipeReader()},
        {fifo, -1},
        {file, -1},
        {dir.path().string(), -1},
        {(dir.path() / "missing").string(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        Source source = SourceOf(c.operand);
        if (c.operand == "-" && source.descriptor < 0) {
            EXPECT_EQ(source.path, "/proc/self/fd/0"); // this test's stdin is a file
            continue;
        }
        EXPECT_EQ(source.descriptor, c.descriptor);
        if (c.descriptor < 0) {
            EXPECT_EQ(source.path, c.operand);
        }
    }
}

TEST_F(Input, ReadsAStreamToItsEnd) {
    std::string bytes(200000, 'x'); // more than one read and more than a pipe holds
    bytes[0] = 'R';
    bytes.back() = 'F';
    StreamBytes stream;
    // The writer must not wait for the reader: write on a thread of its own.
    std::thread writer([&] {
        std::string_view rest = bytes;
        while (!rest.empty()) {
            ssize_t n = write(PipeWriter(), rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        CloseWriter();
    });
    stream = ReadStream(PipeReader());
    writer.join();
    EXPECT_EQ(stream.error, "");
    EXPECT_EQ(std::string(stream.bytes.begin(), stream.bytes.end()), bytes);
}

TEST_F(Input, AReadErrorIsReported) {
    StreamBytes stream = ReadStream(PipeWriter()); // open for writing only
    EXPECT_EQ(stream.error, "Bad file descriptor");
    EXPECT_TRUE(stream.bytes.empty());
}

} // namespace
} // namespace marlith::test
