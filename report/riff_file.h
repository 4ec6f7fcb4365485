// The open file that the walk and every decoder read from: one read position over a
// buffered window of the file. Bytes at or beyond the end read as zero, so a damaged
// size can never make a read fail or return garbage.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace marlith {

using FourCC = std::array<char, 4>;

constexpr FourCC MakeId(const char (&text)[5]) { return {text[0], text[1], text[2], text[3]}; }

// The same four characters. The ID tables are searched for every chunk, and comparing
// as one 32-bit number is far cheaper there than the array's ==, a call to memcmp.
constexpr bool SameId(const FourCC& a, const FourCC& b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

struct ChunkHeader {
    FourCC id;
    std::int32_t size;
};

// Thrown where the walk cannot go on; caught once, by ReadRiffFile.
struct WalkFault {};

// Files are measured as signed 32-bit; what lies beyond this reads as zero.
inline constexpr std::int64_t MaxFileLength = 2147483647;

// How much the file cost to read, for tests and benchmarks.
struct ReadCounters {
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
};

struct FileCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

struct RiffFile {
    std::unique_ptr<std::FILE, FileCloser> stream; // null for a file held in memory
    std::int64_t length = 0;
    std::int64_t position = 0;
    std::vector<std::uint8_t> storage;     // the window's bytes, for a file on disk
    std::span<const std::uint8_t> window;  // the file's bytes from windowStart on
    std::int64_t windowStart = 0;
    ReadCounters counters;
};

// Opens a regular file for reading. Anything else (a directory, FIFO, device, a file
// that cannot be opened) leaves the file closed, with the reason in `whyNot`; it
// never blocks.
bool OpenFile(RiffFile& file, const std::filesystem::path& path, std::string& whyNot);

// Reads from bytes the caller keeps alive until CloseFile.
void OpenMemory(RiffFile& file, std::span<const std::uint8_t> bytes);

void CloseFile(RiffFile& file);

// Reads out.size() bytes at the read position and advances it; bytes past the end
// are zero.
void ReadBytes(RiffFile& file, std::span<std::uint8_t> out);

std::uint8_t ReadByte(RiffFile& file);
std::int16_t ReadInt16(RiffFile& file);
std::int32_t ReadInt32(RiffFile& file);
std::uint32_t ReadUInt32(RiffFile& file);
float ReadFloat(RiffFile& file);
FourCC ReadId(RiffFile& file);
ChunkHeader ReadChunkHeader(RiffFile& file);

// Advances the read position without reading; never faults.
void Skip(RiffFile& file, std::int64_t count);

// Moves the read position; a target below 0 or at 2147483647 or beyond is a fault.
void MoveTo(RiffFile& file, std::int64_t target);

inline std::int64_t Tell(const RiffFile& file) { return file.position; }
inline bool AtEnd(const RiffFile& file) { return file.position >= file.length; }

// The bytes left between the read position and the end, never negative.
inline std::int64_t BytesLeft(const RiffFile& file) {
    return file.position < file.length ? file.length - file.position : 0;
}

} // namespace marlith
