// A chunk ID or type: four 8-bit characters as they stand in the file. Two IDs are
// compared as one 32-bit number, and only through this type's own ==, so comparing
// IDs can never fall back to a slow or wrong comparison.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace marlith {

class FourCC {
public:
    constexpr FourCC() = default;

    // "WAVE", "fmt ": the four characters of a literal.
    constexpr FourCC(const char (&text)[5]) : chars_{text[0], text[1], text[2], text[3]} {}

    static constexpr FourCC FromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                      std::uint8_t b3) {
        FourCC id;
        id.chars_ = {static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2),
                     static_cast<char>(b3)};
        return id;
    }

    // The four bytes as one number in the host's byte order: equal IDs, equal numbers.
    // Meant for switch statements over IDs, with case labels from FourCC("....").Key().
    constexpr std::uint32_t Key() const { return std::bit_cast<std::uint32_t>(chars_); }

    // The four characters unchanged, control characters and NULs included.
    constexpr std::string_view Chars() const { return {chars_.data(), chars_.size()}; }

    constexpr std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(chars_[i]); }

    friend constexpr bool operator==(const FourCC& a, const FourCC& b) { return a.Key() == b.Key(); }

private:
    std::array<char, 4> chars_{};
};

// Each of the four bytes printable ASCII, space included: as writers make IDs. Written
// out byte by byte, as every chunk of a file is checked.
constexpr bool IsPrintableId(FourCC id) {
    auto printable = [](std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; };
    return printable(id.Byte(0)) && printable(id.Byte(1)) && printable(id.Byte(2)) && printable(id.Byte(3));
}

// The switch key of a literal ID: case KeyOf("fmt "):
constexpr std::uint32_t KeyOf(const char (&text)[5]) { return FourCC(text).Key(); }

} // namespace marlith
