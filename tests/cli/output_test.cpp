/*
 * Checks that Output delivers every byte to its descriptor in order, whether the bytes come
 * through Write or through Reserve followed by Commit. The sizes go just under, at and over 65536,
 * and well beyond it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "cli/output.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

using namespace marlith::cli;

// Pieces below, at and above the block's size, written and reserved, leave the
// program in order and whole.
TEST(Output, WritesEveryPieceInOrder) {
    TempDir dir;
    std::string path = (dir.path() / "out").string();
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    std::string expected;
    {
        Output out(descriptor);
        const std::size_t sizes[] = {1, 100, 65535, 65536, 65537, 3, 200000, 7};
        char letter = 'a';
        for (std::size_t size : sizes) {
            // Each piece and each reserved region gets its own letter, so a misplaced or dropped
            // piece shows up in the comparison.
            std::string piece(size, letter++);
            out.Write(piece);
            expected += piece;
            std::string reserved(size, letter++);
            // Reserve gives room for size bytes, which the copy fills, and Commit then counts them
            // as written.
            reserved.copy(out.Reserve(size), size);
            out.Commit(size);
            expected += reserved;
        }
        EXPECT_TRUE(out.Flush());
        EXPECT_EQ(out.error(), 0);
    }
    // The descriptor is closed only after the Output in the block above has been destroyed.
    close(descriptor);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), expected);
}

} // namespace
} // namespace marlith::test
