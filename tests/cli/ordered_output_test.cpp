// Files written in parallel come out in their order, and what waits for the files
// before it stays within its bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli/ordered_output.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

using namespace marlith::cli;

// Each test writes to a fresh file in a temporary directory and reads it back whole through
// Written.
class OrderedOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (dir_.path() / "out").string();
        // O_TRUNC makes sure Written sees only what this test wrote.
        descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(descriptor_, 0);
    }
    // The descriptor is closed here, after the test body and its local Output are gone.
    void TearDown() override { close(descriptor_); }

    std::string Written() {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir_;
    std::string path_;
    int descriptor_ = -1;
};

TEST_F(OrderedOutputTest, AWriterPastTheBoundWaitsForTheFilesBeforeIt) {
    Output out(descriptor_);
    OrderedOutput ordered(2, out, 10);
    std::atomic<bool> secondWritten = false;
    // File 1 writes while file 0 has not finished, so its text is held back. The second write
    // would bring the held total to 4 + 8 = 12, over the bound of 10, so it has to block until
    // file 0 finishes.
    std::thread later([&] {
        ordered.Write(1, "aaaa");     // held: 4 of 10 bytes
        ordered.Write(1, "bbbbbbbb"); // 12 would pass the bound
        secondWritten = true;
        ordered.Finish(1);
    });
    while (ordered.WritersWaiting() == 0 && !secondWritten) std::this_thread::yield();
    EXPECT_FALSE(secondWritten) << "held past the bound";
    // Finishing file 0 releases the text held for file 1 and lets its blocked write go on, which
    // the join then waits for.
    ordered.Write(0, "first ");
    ordered.Finish(0);
    later.join();
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(Written(), "first aaaabbbbbbbb");
}

// Many writers, a bound smaller than most texts: no writer waits for good, and the
// order holds.
TEST_F(OrderedOutputTest, ManyWritersUnderASmallBoundKeepTheOrder) {
    // Pieces run up to 23 bytes, more than the 16-byte bound. For example, index 6 gives "6." plus
    // 18 dashes plus LF, which is 21 bytes.
    constexpr std::size_t Files = 200;
    Output out(descriptor_);
    OrderedOutput ordered(Files, out, 16);
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        // Threads take file indices from a shared atomic counter, so each index goes to exactly
        // one thread and indices are taken in increasing order. The lowest unfinished index
        // therefore always belongs to a thread that is still working on it.
        for (std::size_t index = next++; index < Files; index = next++) {
            for (std::size_t piece = 0; piece < index % 5 + 1; ++piece) {
                ordered.Write(index, std::to_string(index) + "." + std::string(index % 7 * 3, '-') + "\n");
            }
            ordered.Finish(index);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(out.Flush());
    // The expected text repeats the same pieces in index order, as if one thread had written them
    // all.
    std::string expected;
    for (std::size_t index = 0; index < Files; ++index) {
        for (std::size_t piece = 0; piece < index % 5 + 1; ++piece) {
            expected += std::to_string(index) + "." + std::string(index % 7 * 3, '-') + "\n";
        }
    }
    EXPECT_EQ(Written(), expected);
}

} // namespace
} // namespace marlith::test
