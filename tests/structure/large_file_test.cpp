// Files past 4 GiB, made sparse: the header and a few chunks written, the bodies never.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "structure/recorder.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

// One gibibyte; every length below is built from whole or half gibibytes so the sizes land well
// past what a 32-bit size field can hold.
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
// 2^32, the modulus at which a 32-bit chunk size wraps; the wrapped sizes written below and the
// sizes expected from the walk are reduced by it.
constexpr std::uint64_t Wrap = std::uint64_t{1} << 32;

// A file of `length` bytes holding `head` at its start and `tail` at `tailOffset`;
// the rest is a hole.
std::filesystem::path WriteSparse(const TempDir& dir, const std::string& name, std::uint64_t length,
                                  const Bytes& head, std::uint64_t tailOffset = 0, const Bytes& tail = {}) {
    std::filesystem::path path = dir.path() / name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    if (!tail.empty()) {
        EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(tailOffset)),
                  static_cast<ssize_t>(tail.size()));
    }
    // Sets the file to exactly `length` bytes, leaving the bytes between head and tail unwritten;
    // every tail here ends at `length`, so none of it is cut off.
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0);
    ::close(fd);
    return path;
}

TEST(StructureLargeFiles, Rf64SizesComeFromDs64) {
    TempDir dir;
    // 5.5 GiB = 5,905,580,032 bytes, so the RIFF size, the data size and the data chunk's offset
    // all need more than 32 bits.
    const std::uint64_t length = 5 * GiB + GiB / 2;
    Bytes info = List("INFO", {Chunk("INAM", Text("abcdef"))}); // 26 bytes
    // ds64 at 12 (36 bytes), fmt at 48 (24 bytes), data at 72 with its body at 80,
    // the INFO list right after the body, at the end of the file.
    const std::uint64_t dataSize = length - 80 - info.size();
    // The RIFF and data headers hold 0xFFFFFFFF, so their real sizes must come from ds64: RIFF
    // size, data size, a sample count of half the data size (16-bit mono), and a table of zero
    // entries.
    Bytes head = Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") +
                 Chunk("ds64", Le64(length - 8) + Le64(dataSize) + Le64(dataSize / 2) + Le32(0)) +
                 Chunk("fmt ", PcmFormat(1, 8000, 16)) + Text("data") + Le32(0xFFFFFFFF);
    // The INFO list goes at 80 + dataSize, which is length − 26, so it fills the last bytes of the
    // file.
    Recorder walk = WalkPath(WriteSparse(dir, "big.rf64.wav", length, head, 80 + dataSize, info));
    // Each entry is id, offset, the size the walk uses, the size the file declares (after ds64
    // replaces 0xFFFFFFFF), depth, and form type.
    std::vector<SeenChunk> expected = {
        {"RF64", 0, length - 8, length - 8, 0, "WAVE"},
        {"ds64", 12, 28, 28, 1},
        {"fmt ", 48, 16, 16, 1},
        {"data", 72, dataSize, dataSize, 1},
        {"LIST", 80 + dataSize, 18, 18, 1, "INFO"},
        {"INAM", 80 + dataSize + 12, 6, 6, 2},
    };
    EXPECT_EQ(walk.chunks, expected);
    EXPECT_FALSE(HasError(walk.findings)) << Codes(walk.findings);
}

TEST(StructureLargeFiles, Bw64TableGivesTheSizeOfAnotherChunk) {
    TempDir dir;
    const std::uint64_t bigSize = 4 * GiB + GiB / 2;
    const std::uint64_t dataSize = 1000;
    // ds64 at 12 with one table entry (48 bytes), fmt at 60, big1 at 84 with its body
    // at 92, data after it.
    const std::uint64_t dataOffset = 92 + bigSize;
    // The data chunk's 8-byte header and its 1,000-byte body end the file.
    const std::uint64_t length = dataOffset + 8 + dataSize;
    // The ds64 body is the 28 bytes of the RF64 case plus one 12-byte table entry (id and 64-bit
    // size) naming big1, which brings the chunk to 48 bytes. fmt then starts at 60, and big1 at
    // 84.
    Bytes head = Text("BW64") + Le32(0xFFFFFFFF) + Text("WAVE") +
                 Chunk("ds64", Le64(length - 8) + Le64(dataSize) + Le64(dataSize / 2) + Le32(1) + Text("big1") +
                                   Le64(bigSize)) +
                 Chunk("fmt ", PcmFormat(1, 8000, 16)) + Text("big1") + Le32(0xFFFFFFFF);
    // The data header, like big1's, holds 0xFFFFFFFF; its size comes from ds64's data field, not
    // from the table.
    Bytes data = Text("data") + Le32(0xFFFFFFFF);
    Recorder walk = WalkPath(WriteSparse(dir, "big.bw64.wav", length, head, dataOffset, data));
    std::vector<SeenChunk> expected = {
        {"BW64", 0, length - 8, length - 8, 0, "WAVE"},
        {"ds64", 12, 40, 40, 1},
        {"fmt ", 60, 16, 16, 1},
        {"big1", 84, bigSize, bigSize, 1},
        {"data", dataOffset, dataSize, dataSize, 1},
    };
    EXPECT_EQ(walk.chunks, expected);
    EXPECT_FALSE(HasError(walk.findings)) << Codes(walk.findings);
}

TEST(StructureLargeFiles, PlainRiffWhoseSizesWrappedPast4GiB) {
    TempDir dir;
    const std::uint64_t dataSize = 5 * GiB + 1000;
    const std::uint64_t length = 44 + dataSize; // fmt at 12, data at 36
    // Both sizes are stored modulo 2^32. With dataSize = 5,368,710,120, the data field holds
    // 5,368,710,120 − 4,294,967,296 = 1,073,742,824, the figure the message below quotes.
    Bytes head = Text("RIFF") + Le32(static_cast<std::int64_t>((length - 8) % Wrap)) + Text("WAVE") +
                 Chunk("fmt ", PcmFormat(1, 8000, 16)) + Text("data") + Le32(static_cast<std::int64_t>(dataSize % Wrap));
    Recorder walk = WalkPath(WriteSparse(dir, "wrapped.wav", length, head));
    // The walk recovers the true sizes from the file's length while still reporting the wrapped
    // sizes that were written.
    std::vector<SeenChunk> expected = {
        {"RIFF", 0, length - 8, (length - 8) % Wrap, 0, "WAVE"},
        {"fmt ", 12, 16, 16, 1},
        {"data", 36, dataSize, dataSize % Wrap, 1},
    };
    EXPECT_EQ(walk.chunks, expected);
    const structure::Finding* riff = Find(walk.findings, "riff-size-wrapped");
    const structure::Finding* data = Find(walk.findings, "size-wrapped");
    ASSERT_NE(riff, nullptr) << Codes(walk.findings);
    ASSERT_NE(data, nullptr) << Codes(walk.findings);
    EXPECT_EQ(riff->offset, 0u);
    EXPECT_EQ(data->offset, 36u);
    EXPECT_EQ(data->message, "'data' size 1,073,742,824 is its true 5,368,710,120 bytes wrapped past 4 GiB");
    // Both wraps are reported, but neither counts as an error.
    EXPECT_FALSE(HasError(walk.findings)) << Codes(walk.findings);
}

TEST(StructureLargeFiles, TruncatedRf64NamesTheMissingBytes) {
    TempDir dir;
    // ds64 says data holds 9,800,000,000 bytes; the file ends 4,200,000,000 bytes after
    // the data header at 72.
    const std::uint64_t length = 80 + 4'200'000'000;
    Bytes head = Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") +
                 Chunk("ds64", Le64(80 + 9'800'000'000 - 8) + Le64(9'800'000'000) + Le64(4'900'000'000) + Le32(0)) +
                 Chunk("fmt ", PcmFormat(1, 8000, 16)) + Text("data") + Le32(0xFFFFFFFF);
    Recorder walk = WalkPath(WriteSparse(dir, "cut.wav", length, head));
    // RF64, ds64, fmt and data; the walk ends with data, since the file runs out inside its body.
    ASSERT_EQ(walk.chunks.size(), 4u);
    // The size used is cut to the 4,200,000,000 bytes the file holds after the header, while
    // 9,800,000,000 stays as the declared size.
    EXPECT_EQ(walk.chunks[3], SeenChunk("data", 72, 4'200'000'000, 9'800'000'000, 1));
    const structure::Finding* data = nullptr;
    // Other ds64 mismatches, such as the RIFF size against the short file, may also be reported,
    // so only the one at data's offset is taken.
    for (const structure::Finding& f : walk.findings) {
        if (f.code == "ds64-size-mismatch" && f.offset == 72) data = &f;
    }
    ASSERT_NE(data, nullptr) << Codes(walk.findings);
    EXPECT_EQ(data->message, "ds64 gives 'data' 9,800,000,000 bytes; the file ends 4,200,000,000 bytes after its header");
}

} // namespace
} // namespace marlith::test
