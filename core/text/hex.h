// Hexadecimal digits of bytes and numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace marlith {

inline constexpr char UpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char LowerHexDigits[] = "0123456789abcdef";

// Two digits of `byte` from `digits` (UpperHexDigits or LowerHexDigits).
inline void AppendHexByte(std::string& out, std::uint8_t byte, const char* digits) {
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// Two upper-case digits: 0x0A as "0A".
inline std::string Hex2(std::uint8_t byte) { return {UpperHexDigits[byte >> 4], UpperHexDigits[byte & 0xF]}; }

// Bytes as lower-case digits, two each, in file order.
std::string LowerHexText(std::span<const std::uint8_t> bytes);

// A number in upper-case digits without leading zeros: 0x00FE as "FE".
std::string UpperHexNumber(std::uint16_t value);

} // namespace marlith
