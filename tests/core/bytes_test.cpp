/*
 * Checks the little-endian readers: the low byte comes first, the signed readers reinterpret the
 * same bits, and floats are read from their IEEE bit patterns.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/little_endian.h"

namespace marlith::test {
namespace {

TEST(LittleEndian, ReadsLowByteFirstWhateverTheSign) {
    const std::uint8_t bytes[] = {0xFE, 0xFF, 0xFF, 0x80, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(LittleU16(bytes), 0xFFFEu);
    // 0xFFFE read as a signed 16-bit value is -2.
    EXPECT_EQ(LittleI16(bytes), -2);
    EXPECT_EQ(LittleU32(bytes), 0x80FFFFFEu);
    EXPECT_EQ(LittleI32(bytes), static_cast<std::int32_t>(0x80FFFFFEu));
    EXPECT_EQ(LittleU64(bytes), 0x0000000180FFFFFEull);
    // IdAt takes four bytes as a FourCC in the order they appear.
    EXPECT_EQ(IdAt(bytes + 4), FourCC::FromBytes(1, 0, 0, 0));
}

TEST(LittleEndian, ReadsFloatsByTheirBits) {
    const std::uint8_t one[] = {0x00, 0x00, 0x80, 0x3F};
    const std::uint8_t minusHalf[] = {0x00, 0x00, 0x00, 0xBF};
    EXPECT_EQ(LittleF32(one), 1.0f);
    EXPECT_EQ(LittleF32(minusHalf), -0.5f);
}

} // namespace
} // namespace marlith::test
