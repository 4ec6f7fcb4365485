// Builds RIFF bytes for tests, so that each case reads like the file it describes:
//   Riff("WAVE", {Chunk("fmt ", Le16(1) + ...), List("INFO", {Chunk("INAM", Text("x"))})})
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlith::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

inline Bytes Le16(int value) {
    auto v = static_cast<std::uint16_t>(value);
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

inline Bytes Le32(std::int64_t value) {
    auto v = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

inline Bytes Le64(std::uint64_t value) {
    return Le32(static_cast<std::int64_t>(value & 0xFFFFFFFF)) + Le32(static_cast<std::int64_t>(value >> 32));
}

// The characters of `text` as bytes, NULs included.
inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// A chunk header declaring `size`, followed by `body` as it stands (no padding).
inline Bytes RawChunk(std::string_view id, std::int64_t size, const Bytes& body = {}) {
    return Text(id) + Le32(size) + body;
}

// A well-formed chunk: the body's size, and a pad byte after an odd body.
inline Bytes Chunk(std::string_view id, const Bytes& body) {
    Bytes chunk = RawChunk(id, static_cast<std::int64_t>(body.size()), body);
    if (body.size() % 2 == 1) chunk.push_back(0);
    return chunk;
}

inline Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) all = all + part;
    return all;
}

inline Bytes List(std::string_view type, const std::vector<Bytes>& children) {
    return Chunk("LIST", Text(type) + Concat(children));
}

// The 16-byte body of a WAVE form's "fmt " for integer PCM, its derived fields consistent.
inline Bytes PcmFormat(int channels, std::int64_t sampleRate, int bitsPerSample) {
    int blockAlign = channels * ((bitsPerSample + 7) / 8);
    return Le16(1) + Le16(channels) + Le32(sampleRate) + Le32(sampleRate * blockAlign) + Le16(blockAlign) +
           Le16(bitsPerSample);
}

inline Bytes Riff(std::string_view form, const std::vector<Bytes>& children) {
    return Chunk("RIFF", Text(form) + Concat(children));
}

} // namespace marlith::test
