/*
 * Checks RiffFile, the reader a walk takes its bytes from, over a memory buffer and over a file on
 * disk. Fields are read little-endian at the current position, and every read advances it by the
 * field's width. Reads at or past the end yield zero bytes instead of failing, while MoveTo throws
 * WalkFault for targets outside 0 to 2147483646. Open refuses paths that are not regular files,
 * gives the reason through OpenFailure and leaves Length at 0.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "report/riff_file.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

TEST(RiffFile, ReadsLittleEndianFields) {
    // Four-byte ID, size -2, a 16-bit -300, a 32-bit float pattern and one byte: 4 + 4 + 2 + 4 + 1
    // = 15, the position Tell reports after the last read.
    Bytes bytes = Text("LIST") + Le32(-2) + Le16(-300) + Le32(0x40490FDB) + Bytes{0xFE};
    RiffFile file;
    file.OpenMemory(bytes);
    ChunkHeader header = file.ReadChunkHeader();
    EXPECT_EQ(header.id, FourCC("LIST"));
    // The size comes back signed, so -2 is not turned into a huge unsigned length.
    EXPECT_EQ(header.size, -2);
    EXPECT_EQ(file.ReadInt16(), -300);
    EXPECT_FLOAT_EQ(file.ReadFloat(), 3.14159274f);
    EXPECT_EQ(file.ReadByte(), 0xFE);
    EXPECT_EQ(file.Tell(), 15);
    EXPECT_TRUE(file.AtEnd());
}

TEST(RiffFile, BytesAtOrPastTheEndReadAsZero) {
    Bytes bytes = {0x11, 0x22, 0x33};
    RiffFile file;
    file.OpenMemory(bytes);
    file.Skip(1);
    // After skipping one byte only 0x22 and 0x33 remain; they fill the low two bytes, and Tell
    // still advances by the full 4, to 5.
    EXPECT_EQ(file.ReadUInt32(), 0x00003322u); // the bytes that are there, then zeros
    EXPECT_EQ(file.Tell(), 5);
    EXPECT_EQ(file.BytesLeft(), 0);
    EXPECT_EQ(file.ReadByte(), 0);
    file.Skip(std::int64_t{1} << 40); // far beyond the end: no fault, still zeros
    EXPECT_EQ(file.ReadInt32(), 0);
    // Tell keeps counting past the end: 5 + 1 (ReadByte) + 2^40 (Skip) + 4 (ReadInt32) = 10 +
    // 2^40.
    EXPECT_EQ(file.Tell(), 10 + (std::int64_t{1} << 40));
}

// 2147483646 is the highest accepted target; -1, 2147483647 and beyond throw.
TEST(RiffFile, MoveToFaultsOutsideTheSigned32BitRange) {
    const std::pair<std::int64_t, bool> cases[] = {
        {-1, true}, {0, false}, {2147483646, false}, {2147483647, true}, {std::int64_t{1} << 40, true}};
    for (auto [target, faults] : cases) {
        RiffFile file;
        if (faults) {
            EXPECT_THROW(file.MoveTo(target), WalkFault) << target;
        } else {
            file.MoveTo(target);
            EXPECT_EQ(file.Tell(), target);
        }
    }
}

TEST(RiffFile, ReadsAFileOnDiskAcrossItsWindowAndAfterJumps) {
    Bytes bytes(200000);
    // The pattern i * 7 % 251 makes neighbouring words differ, so a read from a wrong offset
    // cannot match by chance.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 % 251);
    auto expected32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    TempDir dir;
    RiffFile file;
    OpenFailure failure;
    ASSERT_TRUE(file.Open(dir.Write("pattern.bin", bytes), failure)) << failure.whyNot;
    EXPECT_EQ(file.Length(), 200000);
    // 65534 and 131070 make 4-byte reads straddle multiples of 65536, and the jumps back to 10 and
    // 100 check reads after moving backwards.
    for (std::size_t at : {0, 65534, 131070, 10, 199996, 100}) {
        file.MoveTo(static_cast<std::int64_t>(at));
        EXPECT_EQ(file.ReadUInt32(), expected32(at)) << at;
    }
    // A read that starts inside the file and runs past its end.
    file.MoveTo(199998);
    // Only two bytes remain at 199998, so the upper half of the word is zero.
    EXPECT_EQ(file.ReadUInt32(), static_cast<std::uint32_t>(bytes[199998] | bytes[199999] << 8));
}

TEST(RiffFile, OpensOnlyRegularFilesAndNeverBlocks) {
    TempDir dir;
    std::filesystem::path fifo = dir.path() / "pipe.wav";
    // A FIFO is refused as "Not a regular file" rather than opened, so Open never waits for a
    // writer; the other two reasons are the usual system error texts.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    const Case cases[] = {
        {dir.path(), "Is a directory"},
        {fifo, "Not a regular file"},
        {dir.path() / "missing.wav", "No such file or directory"},
    };
    for (const Case& c : cases) {
        RiffFile file;
        OpenFailure failure;
        EXPECT_FALSE(file.Open(c.path, failure)) << c.path;
        EXPECT_EQ(failure.whyNot, c.reason) << c.path;
        EXPECT_EQ(file.Length(), 0);
    }
}

TEST(RiffFile, BytesBeyond2147483647ReadAsZero) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "huge.bin";
    {
        // Sparse: only the two marked bytes take space on disk.
        std::ofstream out(path, std::ios::binary);
        // Writing at 2147483646 and 2147483647 makes a file of 2147483648 bytes, yet Length caps
        // it at 2147483647.
        out.seekp(2147483646);
        out.put('\x5A').put('\x77');
    }
    RiffFile file;
    OpenFailure failure;
    ASSERT_TRUE(file.Open(path, failure)) << failure.whyNot;
    EXPECT_EQ(file.Length(), 2147483647);
    file.MoveTo(2147483646);
    // ReadInt16 at 2147483646 gets 0x5A and a zero high byte, so the result is 0x5A rather than
    // 0x775A.
    EXPECT_EQ(file.ReadInt16(), 0x5A); // the byte at 2147483647 is beyond the length
}

} // namespace
} // namespace marlith::test
