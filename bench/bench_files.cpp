/*
 * Writes the files the benchmarks read, as little-endian RIFF forms built from byte helpers that
 * emit each 4-byte ID, size field and value low byte first. Each writer works out every declared
 * size up front from fixed record sizes, so the outer size fields agree with the bytes that
 * follow. The *File functions name a file after its parameter and make it only when no file of
 * that name exists, writing under a ".partial" name and renaming it. The two sparse writers write
 * only the head and the tail and let the file's extension leave the body as a hole.
 */
#include "bench/bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace marlith::bench {

namespace {

// 8-byte chunk header plus a 4-byte body; both body sizes here are even, so no pad byte follows
// any chunk.
constexpr std::int64_t TinyChunkBytes = 12; // header + "abcd"
constexpr std::int64_t CommentChunkBytes = 10; // header + "ok"
// 20-byte name, five 32-bit values, two single bytes and two 16-bit values: 20 + 20 + 2 + 4 = 46,
// the bytes the shdr loop writes per record.
constexpr std::int64_t SampleHeaderBytes = 46;
constexpr std::int64_t PresetHeaderBytes = 38;
constexpr std::int64_t SampleNameBytes = 20;

void PutId(std::ostream& out, std::string_view id) { out.write(id.data(), 4); }

// Keeps the low 16 bits only; 0x1234 goes out as 0x34 then 0x12.
void Put16(std::ostream& out, std::int64_t value) {
    auto v = static_cast<std::uint16_t>(value);
    char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

// Sizes come in as 64-bit values and are cut to their low 32 bits, so a declared size of 4 GiB or
// more wraps.
void Put32(std::ostream& out, std::int64_t value) {
    auto v = static_cast<std::uint32_t>(value);
    char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                     static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

void PutHeader(std::ostream& out, std::string_view id, std::int64_t size) {
    PutId(out, id);
    Put32(out, size);
}

void PutZeros(std::ostream& out, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) out.put('\0');
}

std::ofstream Create(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return out;
}

// Closing flushes the buffer, so a write failure that only shows on the flush is still caught
// before the file counts as written.
void Finish(std::ofstream& out, const std::filesystem::path& path) {
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// PCM, 2 channels, 16 bits: a frame is 4 bytes, so the byte rate is 44100 × 4 = 176400. With its
// header the chunk is 24 bytes.
void PutPcmFormat(std::ostream& out) {
    PutHeader(out, "fmt ", 16);
    Put16(out, 1);
    Put16(out, 2);
    Put32(out, 44100);
    Put32(out, 44100 * 4);
    Put16(out, 4);
    Put16(out, 16);
}

// A closing record of an SF2 table, or any record past the name: all zeros but the name.
void PutName(std::ostream& out, std::string_view name) {
    // Expects a name of at most 20 bytes; a longer one gets no padding and lengthens its record.
    out.write(name.data(), static_cast<std::streamsize>(name.size()));
    PutZeros(out, SampleNameBytes - static_cast<std::int64_t>(name.size()));
}

// Writes under a temporary name first, so that an interrupted run leaves no half file.
std::filesystem::path MakeOnce(const std::filesystem::path& path,
                               void (*write)(const std::filesystem::path&, std::int64_t),
                               std::int64_t parameter) {
    // Only the name is checked, so an existing file is reused whatever it holds. If `write`
    // throws, the rename is skipped and the next run truncates the leftover ".partial".
    if (!std::filesystem::exists(path)) {
        std::filesystem::path partial = path;
        partial += ".partial";
        write(partial, parameter);
        std::filesystem::rename(partial, path);
    }
    return path;
}

} // namespace

void WriteTinyChunks(const std::filesystem::path& path, std::int64_t count) {
    std::ofstream out = Create(path);
    // 4 for "WAVE" plus 12 per chunk: 1,000,000 chunks declare 12,000,004.
    PutHeader(out, "RIFF", 4 + count * TinyChunkBytes);
    PutId(out, "WAVE");
    for (std::int64_t i = 0; i < count; ++i) {
        PutHeader(out, "tiny", 4);
        PutId(out, "abcd");
    }
    Finish(out, path);
}

void WriteInfoComments(const std::filesystem::path& path, std::int64_t count) {
    // "INFO" plus 10 bytes per ICMT; the RIFF size adds "WAVE" and the LIST header's 8 bytes.
    std::int64_t list = 4 + count * CommentChunkBytes;
    std::ofstream out = Create(path);
    PutHeader(out, "RIFF", 4 + 8 + list);
    PutId(out, "WAVE");
    PutHeader(out, "LIST", list);
    PutId(out, "INFO");
    for (std::int64_t i = 0; i < count; ++i) {
        PutHeader(out, "ICMT", 2);
        out.write("ok", 2);
    }
    Finish(out, path);
}

void WriteSampleHeaders(const std::filesystem::path& path, std::int64_t count) {
    constexpr std::int64_t SampleDataBytes = 64;
    std::int64_t presets = 2 * PresetHeaderBytes;
    // One record more than `count`, for the closing "EOS" record.
    std::int64_t samples = (count + 1) * SampleHeaderBytes;
    std::int64_t info = 4 + 8 + 4;
    std::int64_t sampleData = 4 + 8 + SampleDataBytes;
    // With count 3: samples = 4 × 46 = 184, presets = 76, tables = 4 + 8 + 76 + 8 + 184 = 280.
    std::int64_t tables = 4 + 8 + presets + 8 + samples;

    std::ofstream out = Create(path);
    PutHeader(out, "RIFF", 4 + 8 + info + 8 + sampleData + 8 + tables);
    PutId(out, "sfbk");
    PutHeader(out, "LIST", info);
    PutId(out, "INFO");
    PutHeader(out, "ifil", 4);
    Put16(out, 2);
    Put16(out, 1);
    PutHeader(out, "LIST", sampleData);
    PutId(out, "sdta");
    PutHeader(out, "smpl", SampleDataBytes);
    PutZeros(out, SampleDataBytes);
    PutHeader(out, "LIST", tables);
    PutId(out, "pdta");
    PutHeader(out, "phdr", presets);
    PutName(out, "Grand Piano");
    PutZeros(out, PresetHeaderBytes - SampleNameBytes);
    PutName(out, "EOP");
    PutZeros(out, PresetHeaderBytes - SampleNameBytes);
    PutHeader(out, "shdr", samples);
    for (std::int64_t i = 0; i < count; ++i) {
        std::string name = "Sample " + std::to_string(i + 1);
        PutName(out, name);
        // Each sample owns its own 1000-point span, with the loop inside its start and end.
        Put32(out, i * 1000);       // start
        Put32(out, i * 1000 + 900); // end
        Put32(out, i * 1000 + 100); // loop start
        Put32(out, i * 1000 + 800); // loop end
        Put32(out, 44100);
        out.put(static_cast<char>(i % 128)); // root note
        // Fine tune runs 0 down to -49, stored as one byte.
        out.put(static_cast<char>(-(i % 50))); // fine tune
        Put16(out, 0);
        Put16(out, 1);
    }
    PutName(out, "EOS");
    PutZeros(out, SampleHeaderBytes - SampleNameBytes);
    Finish(out, path);
}

void WriteSparseWave(const std::filesystem::path& path, std::int64_t length) {
    // RIFF header with "WAVE" (12), the fmt chunk (24), the data header (8); the tail is the LIST
    // header, "INFO", the INAM header and "Sparse": 26 bytes.
    constexpr std::int64_t HeadBytes = 12 + 24 + 8;
    constexpr std::string_view Title = "Sparse";
    constexpr std::int64_t TailBytes = 8 + 4 + 8 + 6;
    // Needs a length of at least 70. With 1,000,000 the body is 999,930 bytes.
    std::int64_t dataBytes = length - HeadBytes - TailBytes;
    {
        std::ofstream out = Create(path);
        // The RIFF size leaves out its own 8-byte header.
        PutHeader(out, "RIFF", length - 8);
        PutId(out, "WAVE");
        PutPcmFormat(out);
        PutHeader(out, "data", dataBytes);
        Finish(out, path);
    }
    // Extending the file leaves a hole: the body takes no disk and is never written.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(HeadBytes + dataBytes));
    // Append mode puts the LIST after the hole, at HeadBytes + dataBytes.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    PutHeader(out, "LIST", 4 + 8 + static_cast<std::int64_t>(Title.size()));
    PutId(out, "INFO");
    PutHeader(out, "INAM", static_cast<std::int64_t>(Title.size()));
    out.write(Title.data(), static_cast<std::streamsize>(Title.size()));
    Finish(out, path);
}

namespace {

void PutBytes(std::vector<std::uint8_t>& out, std::string_view id) { out.insert(out.end(), id.begin(), id.end()); }

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::filesystem::path SparseRf64File(const std::filesystem::path& directory, std::uint64_t length) {
    namespace fs = std::filesystem;
    fs::path path = directory / "sparse_6GiB.rf64.wav";
    // Reused only when the size matches `length`; otherwise rewritten in place, with no temporary
    // name.
    if (fs::exists(path) && fs::file_size(path) == length) return path;
    fs::create_directories(directory);
    const std::uint64_t infoSize = 26;
    // 80 = RIFF header 12 + ds64 chunk 36 + fmt chunk 24 + data header 8.
    const std::uint64_t dataSize = length - 80 - infoSize;
    std::vector<std::uint8_t> head;
    PutBytes(head, "RF64");
    // The 32-bit size fields hold 0xFFFFFFFF; the 64-bit sizes in ds64 stand for them.
    PutLe(head, 0xFFFFFFFF, 4);
    PutBytes(head, "WAVE");
    PutBytes(head, "ds64");
    // Body of 28: RIFF size, data size and sample count at 8 bytes each, then a 4-byte table count
    // of 0.
    PutLe(head, 28, 4);
    PutLe(head, length - 8, 8);
    PutLe(head, dataSize, 8);
    // Frames are 4 bytes (2 channels of 16 bits), so the sample count is the data size over 4.
    PutLe(head, dataSize / 4, 8);
    PutLe(head, 0, 4);
    PutBytes(head, "fmt ");
    PutLe(head, 16, 4);
    for (std::uint64_t value : {1, 2}) PutLe(head, value, 2);
    PutLe(head, 48000, 4);
    PutLe(head, 48000 * 4, 4);
    for (std::uint64_t value : {4, 16}) PutLe(head, value, 2);
    PutBytes(head, "data");
    PutLe(head, 0xFFFFFFFF, 4);
    std::vector<std::uint8_t> tail;
    PutBytes(tail, "LIST");
    PutLe(tail, 18, 4);
    PutBytes(tail, "INFO");
    PutBytes(tail, "INAM");
    PutLe(tail, 6, 4);
    PutBytes(tail, "sparse");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The head goes at offset 0 and the tail right after the hole, ending at 80 + dataSize + 26 =
    // length; ftruncate then fixes the length. A failure is only printed, and the path is still
    // returned.
    bool written = fd >= 0 && ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                   ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(80 + dataSize)) ==
                       static_cast<ssize_t>(tail.size()) &&
                   ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    if (fd >= 0) ::close(fd);
    if (!written) std::fprintf(stderr, "make_bench_files: cannot write %s\n", path.c_str());
    return path;
}

// The count is part of the name, so files of different counts sit side by side.
std::filesystem::path TinyChunksFile(const std::filesystem::path& directory, std::int64_t count) {
    return MakeOnce(directory / ("tiny-" + std::to_string(count) + ".wav"), WriteTinyChunks,
                    count);
}

std::filesystem::path InfoCommentsFile(const std::filesystem::path& directory, std::int64_t count) {
    return MakeOnce(directory / ("icmt-" + std::to_string(count) + ".wav"), WriteInfoComments, count);
}

std::filesystem::path SampleHeadersFile(const std::filesystem::path& directory,
                                        std::int64_t count) {
    return MakeOnce(directory / ("shdr-" + std::to_string(count) + ".sf2"), WriteSampleHeaders,
                    count);
}

std::filesystem::path SparseWaveFile(const std::filesystem::path& directory, std::int64_t length) {
    return MakeOnce(directory / ("sparse-" + std::to_string(length) + ".wav"), WriteSparseWave,
                    length);
}

} // namespace marlith::bench
