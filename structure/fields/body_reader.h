// One cursor over a chunk's body: it reads through the ByteSource and never past the
// body's true size. What lies past the end reads as zero, so a decoder asks Has()
// before a record and needs no other check.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/layouts/riff.h"
#include "core/little_endian.h"
#include "structure/byte_source.h"
#include "structure/model.h"

namespace marlith::structure {

class BodyReader {
public:
    BodyReader(ByteSource& source, std::uint64_t start, std::uint64_t size)
        : source_(source), start_(start), size_(size) {}

    // The body of a leaf chunk: its bytes after the 8-byte header.
    static BodyReader Of(ByteSource& source, const Chunk& chunk) {
        return BodyReader(source, chunk.offset + layouts::riff::ChunkHeaderSize, chunk.size);
    }

    std::uint64_t Size() const { return size_; }
    std::uint64_t Position() const { return position_; }
    std::uint64_t Remaining() const { return size_ - position_; }
    bool Has(std::uint64_t count) const { return Remaining() >= count; }

    void Seek(std::uint64_t position) { position_ = position < size_ ? position : size_; }
    void Skip(std::uint64_t count) { Seek(count < Remaining() ? position_ + count : size_); }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Little<1>()); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Little<2>()); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Little<4>()); }
    std::uint64_t U64() { return Little<8>(); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32();
    FourCC Id();

    // `count` bytes, fewer when the body ends first.
    std::vector<std::uint8_t> Bytes(std::uint64_t count);
    // A fixed-size text field: `count` bytes, cut at the first NUL, as they stand;
    // valid until the next read.
    std::span<const std::uint8_t> FixedText(std::uint64_t count);

private:
    // Reads up to `width` bytes into `bytes`, zeros past the body's end; from a copy of
    // the bytes ahead, as records are read a few bytes at a time.
    void ReadPart(std::span<std::uint8_t> bytes) {
        std::size_t count = Remaining() < bytes.size() ? static_cast<std::size_t>(Remaining()) : bytes.size();
        if (position_ < windowStart_ || position_ - windowStart_ + count > windowSize_) FillWindow();
        std::memcpy(bytes.data(), window_.data() + (position_ - windowStart_), count);
        position_ += count;
    }
    // The window from the position on: as much of the rest of the body as it holds.
    void FillWindow();
    // Of a width known when compiling, so that its read is inlined.
    template <std::size_t Width>
    std::uint64_t Little() {
        // The common read: whole, from the window.
        if (Remaining() >= Width && position_ >= windowStart_ && position_ - windowStart_ + Width <= windowSize_) {
            const std::uint8_t* at = window_.data() + (position_ - windowStart_);
            position_ += Width;
            if constexpr (Width == 1) return at[0];
            if constexpr (Width == 2) return LittleU16(at);
            if constexpr (Width == 4) return LittleU32(at);
            if constexpr (Width == 8) return LittleU64(at);
        }
        std::array<std::uint8_t, Width> bytes{};
        ReadPart(bytes);
        std::uint64_t value = 0;
        for (std::size_t i = Width; i-- > 0;) value = (value << 8) | bytes[i];
        return value;
    }

    ByteSource& source_;
    std::uint64_t start_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> spill_; // a text larger than the source's buffer
    std::array<std::uint8_t, 256> window_;
    std::uint64_t windowStart_ = 0; // the body's position of the window's first byte
    std::size_t windowSize_ = 0;
};

} // namespace marlith::structure
