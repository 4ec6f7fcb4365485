#include "structure/fields/body_reader.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/little_endian.h"

namespace marlith::structure {

void BodyReader::ReadPart(std::span<std::uint8_t> bytes) {
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), Remaining()));
    source_.ReadAt(start_ + position_, bytes.first(count));
    position_ += count;
}

std::uint64_t BodyReader::Little(int width) {
    std::array<std::uint8_t, 8> bytes{};
    ReadPart(std::span(bytes.data(), static_cast<std::size_t>(width)));
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
    return value;
}

std::uint8_t BodyReader::U8() { return static_cast<std::uint8_t>(Little(1)); }
std::uint16_t BodyReader::U16() { return static_cast<std::uint16_t>(Little(2)); }
std::uint32_t BodyReader::U32() { return static_cast<std::uint32_t>(Little(4)); }
std::uint64_t BodyReader::U64() { return Little(8); }
float BodyReader::F32() { return std::bit_cast<float>(U32()); }

FourCC BodyReader::Id() {
    std::array<std::uint8_t, 4> bytes{};
    ReadPart(bytes);
    return IdAt(bytes.data());
}

std::vector<std::uint8_t> BodyReader::Bytes(std::uint64_t count) {
    std::uint64_t wanted = std::min(count, Remaining());
    std::vector<std::uint8_t> bytes = source_.Bytes(start_ + position_, static_cast<std::size_t>(wanted));
    position_ += wanted;
    return bytes;
}

std::span<const std::uint8_t> BodyReader::FixedText(std::uint64_t count) {
    std::uint64_t wanted = std::min(count, Remaining());
    std::span<const std::uint8_t> bytes = source_.View(start_ + position_, static_cast<std::size_t>(wanted), spill_);
    position_ += wanted;
    return bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
}

} // namespace marlith::structure
