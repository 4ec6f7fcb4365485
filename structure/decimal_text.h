// Numbers written straight into a caller's buffer, for the writers that put out a
// million of them: no string is made per number.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace marlith::structure {

// How many decimal digits `value` has: from the count of its bits (1233 / 4096 is just
// over log10(2)), made exact by one comparison.
inline int DecimalDigits(std::uint64_t value) {
    static constexpr auto Powers = [] {
        std::array<std::uint64_t, 20> powers{};
        powers[0] = 1;
        for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    int guess = std::bit_width(value | 1) * 1233 >> 12;
    return value < Powers[static_cast<std::size_t>(guess)] ? std::max(guess, 1) : guess + 1;
}

// The decimal digits of `value` at `at` (room for 20), two at a time from a table;
// returns their end. Integers are most of what the structure view writes.
inline char* DecimalText(char* at, std::uint64_t value) {
    static constexpr auto Pairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    char* end = at + DecimalDigits(value);
    char* next = end;
    while (value >= 100) {
        std::size_t pair = 2 * static_cast<std::size_t>(value % 100);
        value /= 100;
        next -= 2;
        next[0] = Pairs[pair];
        next[1] = Pairs[pair + 1];
    }
    if (value >= 10) {
        next[-2] = Pairs[2 * value];
        next[-1] = Pairs[2 * value + 1];
    } else {
        next[-1] = static_cast<char>('0' + value);
    }
    return end;
}

// Room for GroupedDigits: the 20 digits of the largest 64-bit number and 6 commas.
constexpr std::size_t MaxGroupedDigits = 26;

// `value` at `at` with a comma before every third digit from the right, "9,800,000";
// returns its end. Written from the last group back, three digits at a time.
inline char* GroupedDigits(char* at, std::uint64_t value) {
    static constexpr auto Triples = [] {
        std::array<char, 3000> triples{};
        for (int i = 0; i < 1000; ++i) {
            triples[3 * i] = static_cast<char>('0' + i / 100);
            triples[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
            triples[3 * i + 2] = static_cast<char>('0' + i % 10);
        }
        return triples;
    }();
    int digits = DecimalDigits(value);
    char* end = at + digits + (digits - 1) / 3;
    char* next = end;
    while (value >= 1000) {
        std::size_t triple = 3 * static_cast<std::size_t>(value % 1000);
        value /= 1000;
        next -= 4;
        next[0] = ',';
        next[1] = Triples[triple];
        next[2] = Triples[triple + 1];
        next[3] = Triples[triple + 2];
    }
    // The first group: one to three digits, without the table's leading zeros.
    std::size_t lead = value >= 100 ? 3 : value >= 10 ? 2 : 1;
    std::size_t triple = 3 * static_cast<std::size_t>(value);
    for (std::size_t i = 0; i < lead; ++i) at[i] = Triples[triple + 3 - lead + i];
    return end;
}

} // namespace marlith::structure
