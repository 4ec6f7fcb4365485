// Writes the pairs bench/diff compares, unless they are there, and prints their paths:
// the file of 1,000,000 tiny chunks and a copy with one byte changed in the middle, and
// two sparse 6 GiB RF64 takes that differ only in their bext Description.
//   make_diff_files DIRECTORY
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t TakeLength = std::uint64_t{6} << 30;
constexpr std::size_t BextSize = 602;

void Put(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool WriteAt(int fd, const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
    return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
}

// RF64 WAVE: ds64, fmt, bext with `description`, a data body that is a hole, and an
// INFO list at the far end. Written under a temporary name, then renamed.
bool WriteTake(const fs::path& path, std::string_view description) {
    if (fs::exists(path)) return true;
    const std::uint64_t tailSize = 26;
    std::vector<std::uint8_t> head;
    Put(head, "RF64");
    PutLe(head, 0xFFFFFFFF, 4);
    Put(head, "WAVE");
    Put(head, "ds64");
    PutLe(head, 28, 4);
    std::uint64_t headSize = 12 + 36 + 24 + 8 + BextSize + 8;
    std::uint64_t dataSize = TakeLength - headSize - tailSize;
    PutLe(head, TakeLength - 8, 8);
    PutLe(head, dataSize, 8);
    PutLe(head, dataSize / 4, 8);
    PutLe(head, 0, 4);
    Put(head, "fmt ");
    PutLe(head, 16, 4);
    for (std::uint64_t value : {1, 2}) PutLe(head, value, 2);
    PutLe(head, 48000, 4);
    PutLe(head, 48000 * 4, 4);
    for (std::uint64_t value : {4, 16}) PutLe(head, value, 2);
    Put(head, "bext");
    PutLe(head, BextSize, 4);
    std::vector<std::uint8_t> bext(BextSize, 0);
    std::copy(description.begin(), description.end(), bext.begin());
    head.insert(head.end(), bext.begin(), bext.end());
    Put(head, "data");
    PutLe(head, 0xFFFFFFFF, 4);
    std::vector<std::uint8_t> tail;
    Put(tail, "LIST");
    PutLe(tail, 18, 4);
    Put(tail, "INFO");
    Put(tail, "INAM");
    PutLe(tail, 6, 4);
    Put(tail, "sparse");
    fs::path partial = path;
    partial += ".partial";
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool written = fd >= 0 && WriteAt(fd, head, 0) && WriteAt(fd, tail, headSize + dataSize) &&
                   ::ftruncate(fd, static_cast<off_t>(TakeLength)) == 0;
    if (fd >= 0) written = ::close(fd) == 0 && written;
    if (written) fs::rename(partial, path);
    return written;
}

// A copy of `from` with one byte of the body of its middle tiny chunk changed.
bool WriteChanged(const fs::path& from, const fs::path& path) {
    if (fs::exists(path)) return true;
    fs::path partial = path;
    partial += ".partial";
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing);
    std::uint64_t chunks = (fs::file_size(from) - 12) / 12;
    int fd = ::open(partial.c_str(), O_WRONLY);
    bool written = fd >= 0 && WriteAt(fd, {'X'}, 12 + (chunks / 2) * 12 + 8);
    if (fd >= 0) written = ::close(fd) == 0 && written;
    if (written) fs::rename(partial, path);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_diff_files DIRECTORY\n", stderr);
        return 2;
    }
    fs::path directory = argv[1];
    fs::create_directories(directory);
    fs::path tiny = marlith::bench::TinyChunksFile(directory, 1'000'000);
    fs::path changed = directory / "tiny-1000000-changed.wav";
    fs::path takeA = directory / "take-a.rf64.wav";
    fs::path takeB = directory / "take-b.rf64.wav";
    if (!WriteChanged(tiny, changed) || !WriteTake(takeA, "Take A") || !WriteTake(takeB, "Take B")) {
        std::fprintf(stderr, "make_diff_files: cannot write into %s\n", directory.c_str());
        return 1;
    }
    for (const fs::path& path : {tiny, changed, takeA, takeB}) std::printf("%s\n", path.c_str());
    return 0;
}
