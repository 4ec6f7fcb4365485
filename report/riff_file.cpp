#include "report/riff_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace marlith {

namespace {

// One read fills this much of the file; the walk steps over skipped bodies by moving
// the window, never by reading through them.
constexpr std::size_t WindowCapacity = 64 * 1024;

// Makes the window start at `at`. False when nothing could be read there.
bool Refill(RiffFile& file, std::int64_t at) {
    if (!file.stream) return false;
    auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(WindowCapacity), file.length - at));
    file.storage.resize(WindowCapacity);
    file.window = {};
    if (std::fseek(file.stream.get(), static_cast<long>(at), SEEK_SET) != 0) return false;
    std::size_t got = std::fread(file.storage.data(), 1, wanted, file.stream.get());
    ++file.counters.calls;
    file.counters.bytes += got;
    file.window = {file.storage.data(), got};
    file.windowStart = at;
    return got > 0;
}

// Reads N bytes, straight from the window when they are all in it.
template <std::size_t N>
std::array<std::uint8_t, N> ReadFixed(RiffFile& file) {
    std::array<std::uint8_t, N> bytes;
    std::int64_t offset = file.position - file.windowStart;
    if (offset >= 0 && offset + static_cast<std::int64_t>(N) <=
                           static_cast<std::int64_t>(file.window.size())) {
        std::memcpy(bytes.data(), file.window.data() + offset, N);
        file.position += N;
    } else {
        ReadBytes(file, bytes);
    }
    return bytes;
}

std::uint32_t Little32(const std::array<std::uint8_t, 4>& b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

} // namespace

bool OpenFile(RiffFile& file, const std::filesystem::path& path, std::string& whyNot) {
    CloseFile(file);
    file.counters = {};
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (error) {
        whyNot = error.message();
        return false;
    }
    // Opening a FIFO or a device could block or never end; only plain files are read.
    if (std::filesystem::is_directory(status)) {
        whyNot = std::make_error_code(std::errc::is_a_directory).message();
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        whyNot = "Not a regular file";
        return false;
    }
    auto size = std::filesystem::file_size(path, error);
    if (error) {
        whyNot = error.message();
        return false;
    }
#ifdef _WIN32
    std::FILE* stream = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* stream = std::fopen(path.c_str(), "rb");
#endif
    if (!stream) {
        whyNot = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    // The window is the only buffer: stdio's own would copy every byte twice.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    file.stream.reset(stream);
    file.length = static_cast<std::int64_t>(std::min<std::uintmax_t>(size, MaxFileLength));
    return true;
}

void OpenMemory(RiffFile& file, std::span<const std::uint8_t> bytes) {
    CloseFile(file);
    file.counters = {};
    file.length = static_cast<std::int64_t>(std::min<std::size_t>(bytes.size(), MaxFileLength));
    file.window = bytes.first(static_cast<std::size_t>(file.length));
}

void CloseFile(RiffFile& file) {
    file.stream.reset();
    file.length = 0;
    file.position = 0;
    file.window = {};
    file.windowStart = 0;
}

void ReadBytes(RiffFile& file, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        std::int64_t at = file.position + static_cast<std::int64_t>(done);
        if (at >= file.length) break;
        std::int64_t offset = at - file.windowStart;
        if (offset < 0 || offset >= static_cast<std::int64_t>(file.window.size())) {
            if (!Refill(file, at)) break;
            offset = 0;
        }
        std::size_t count = std::min(out.size() - done,
                                     file.window.size() - static_cast<std::size_t>(offset));
        std::memcpy(out.data() + done, file.window.data() + offset, count);
        done += count;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::uint8_t{0});
    file.position += static_cast<std::int64_t>(out.size());
}

std::uint8_t ReadByte(RiffFile& file) { return ReadFixed<1>(file)[0]; }

std::int16_t ReadInt16(RiffFile& file) {
    auto b = ReadFixed<2>(file);
    return static_cast<std::int16_t>(b[0] | b[1] << 8);
}

std::uint32_t ReadUInt32(RiffFile& file) { return Little32(ReadFixed<4>(file)); }

std::int32_t ReadInt32(RiffFile& file) { return static_cast<std::int32_t>(ReadUInt32(file)); }

float ReadFloat(RiffFile& file) {
    std::uint32_t bits = ReadUInt32(file);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

FourCC ReadId(RiffFile& file) {
    auto b = ReadFixed<4>(file);
    return {static_cast<char>(b[0]), static_cast<char>(b[1]), static_cast<char>(b[2]),
            static_cast<char>(b[3])};
}

ChunkHeader ReadChunkHeader(RiffFile& file) {
    auto b = ReadFixed<8>(file);
    return {{static_cast<char>(b[0]), static_cast<char>(b[1]), static_cast<char>(b[2]),
             static_cast<char>(b[3])},
            static_cast<std::int32_t>(Little32({b[4], b[5], b[6], b[7]}))};
}

void Skip(RiffFile& file, std::int64_t count) {
    if (count > 0) file.position += count;
}

void MoveTo(RiffFile& file, std::int64_t target) {
    if (target < 0 || target >= MaxFileLength) throw WalkFault{};
    file.position = target;
}

} // namespace marlith
