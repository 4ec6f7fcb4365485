/*
 * The out-of-line reads of BodyReader, all of which move position_ forward by what they take and
 * never past the body's size. FillWindow reloads the 256-byte window that U8 to U64 and Id read
 * from. Bytes and FixedText go straight to the ByteSource and leave the window as it was. F32 and
 * Id are built on the window reads.
 */
#include "structure/fields/body_reader.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/little_endian.h"

namespace marlith::structure {

// The window is loaded from the cursor on, with the smaller of what is left and the window's size.
// For example, with 10 bytes left only 10 are read. windowStart_ is set so that reads can index
// the window relative to the cursor.
void BodyReader::FillWindow() {
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(Remaining(), window_.size()));
    std::size_t got = source_.ReadAt(start_ + position_, std::span(window_).first(wanted));
    // What the file does not hold reads as zero.
    std::fill(window_.data() + got, window_.data() + wanted, 0);
    windowStart_ = position_;
    windowSize_ = wanted;
}

// The four little-endian bytes of U32 are taken as the bits of an IEEE single.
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

// The cursor moves by the whole width, not by the text's length, so the next field starts where
// the layout puts it. A 32-byte field holding "abc" then NULs gives three bytes and moves the
// cursor by 32.
std::span<const std::uint8_t> BodyReader::FixedText(std::uint64_t count) {
    std::uint64_t wanted = std::min(count, Remaining());
    std::span<const std::uint8_t> bytes = source_.View(start_ + position_, static_cast<std::size_t>(wanted), spill_);
    position_ += wanted;
    return bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
}

} // namespace marlith::structure
