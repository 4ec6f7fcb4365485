/*
 * Checks ResolveSize, which takes a header's stored size and its context and returns the size to
 * use, with a kind telling how it was chosen. The context is the bytes available, whether the size
 * came from ds64 or ds64 is missing, whether the parent ends the file or is whole, and whether the
 * chunk is data. Each case names one situation. PrintTo lets gtest print ResolvedSize values when
 * a comparison fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "structure/chunk_size.h"

namespace marlith::structure {

// gtest finds PrintTo by argument-dependent lookup, so it lives in ResolvedSize's namespace; the
// kind prints as its integer value.
void PrintTo(const ResolvedSize& resolved, std::ostream* out) {
    *out << "{" << resolved.size << ", kind " << static_cast<int>(resolved.kind) << "}";
}

} // namespace marlith::structure

namespace marlith::test {
namespace {

using structure::ResolvedSize;
using structure::ResolveSize;
using structure::SizeClaim;
using structure::Sized;
using structure::SizeKind;

// 4294967296, one past the largest 32-bit stored size, so a longer file can only match a stored
// size modulo this.
constexpr std::uint64_t FourGiB = std::uint64_t{1} << 32;

// A form's stored size stands if it fits, even when shorter or odd before a pad byte. A larger one
// takes the bytes available, as Placeholder for values such as 0, 0xFFFFFFFF, 0x7FFFF000 and
// 0x7FFF0000, and as Truncated otherwise. When available exceeds it by a multiple of 4 GiB,
// allowing for the pad byte, it is Wrapped: 1000 stored with 4 GiB + 1000 available resolves to
// 4294968296.
TEST(ChunkSize, TheStoredSizeStandsUnlessTheRoomLeftSaysOtherwise) {
    struct Case {
        const char* what;
        // Designated initializers leave unnamed fields at their defaults; the chunk cases leave
        // .what unset.
        SizeClaim claim;
        ResolvedSize expected;
    };
    // For a chunk, a stored 0 is empty except for data. An overrun is Truncated at the file's end,
    // but PastParent inside a parent ending sooner or a whole one. 0xFFFFFFFF is Placeholder only
    // at the file's end. ds64 sizes never wrap; past the file they are Ds64TooLarge, even at
    // 0xFFFFFFFF, though a form's stays Placeholder. Data stored as 0 takes 40 remaining bytes as
    // DataPlaceholder, stays 0 with 7 or inside a parent ending sooner, and is Wrapped with
    // exactly 4 GiB left.
    const Case cases[] = {
        // The form, against the file.
        {"form that fits", {.what = Sized::Form, .stored = 100, .available = 100}, {100, SizeKind::Stored}},
        {"odd form and its pad byte", {.what = Sized::Form, .stored = 99, .available = 100}, {99, SizeKind::Stored}},
        {"form shorter than the file", {.what = Sized::Form, .stored = 60, .available = 100}, {60, SizeKind::Stored}},
        {"form past the file", {.what = Sized::Form, .stored = 200, .available = 100}, {100, SizeKind::Truncated}},
        {"form left at 0", {.what = Sized::Form, .stored = 0, .available = 100}, {100, SizeKind::Placeholder}},
        {"form left at 0xFFFFFFFF", {.what = Sized::Form, .stored = 0xFFFFFFFF, .available = 100},
         {100, SizeKind::Placeholder}},
        {"form left at 0x7FFFF000", {.what = Sized::Form, .stored = 0x7FFFF000, .available = 100},
         {100, SizeKind::Placeholder}},
        {"form left at 0x7FFF0000", {.what = Sized::Form, .stored = 0x7FFF0000, .available = 100},
         {100, SizeKind::Placeholder}},
        {"form near a placeholder is truncated: only the walk sees it derived from data's",
         {.what = Sized::Form, .stored = 0x7FFFF024, .available = 100}, {100, SizeKind::Truncated}},
        {"form whose placeholder value fits", {.what = Sized::Form, .stored = 0x7FFFFFFF, .available = 0x80000000},
         {0x7FFFFFFF, SizeKind::Stored}},
        {"form wrapped past 4 GiB", {.what = Sized::Form, .stored = 1000, .available = FourGiB + 1000},
         {FourGiB + 1000, SizeKind::Wrapped}},
        {"form wrapped past 4 GiB, then its pad byte", {.what = Sized::Form, .stored = 999, .available = FourGiB + 1000},
         {FourGiB + 999, SizeKind::Wrapped}},
        {"odd form of 0xFFFFFFFF that fits 4 GiB with its pad",
         {.what = Sized::Form, .stored = 0xFFFFFFFF, .available = FourGiB}, {0xFFFFFFFF, SizeKind::Stored}},
        {"form wrapped twice", {.what = Sized::Form, .stored = 1000, .available = 2 * FourGiB + 1000},
         {2 * FourGiB + 1000, SizeKind::Wrapped}},
        {"form that is not the file modulo 4 GiB", {.what = Sized::Form, .stored = 1000, .available = FourGiB + 1002},
         {1000, SizeKind::Stored}},
        {"ds64's form size past the file", {.what = Sized::Form, .stored = 1000, .available = 100, .fromDs64 = true},
         {100, SizeKind::Ds64TooLarge}},
        {"ds64's form size never wraps",
         {.what = Sized::Form, .stored = 1000, .available = FourGiB + 1000, .fromDs64 = true},
         {1000, SizeKind::Stored}},
        {"ds64's form size of 0xFFFFFFFF is still a placeholder",
         {.what = Sized::Form, .stored = 0xFFFFFFFF, .available = 100, .fromDs64 = true},
         {100, SizeKind::Placeholder}},
        {"form without ds64 takes the file",
         {.what = Sized::Form, .stored = 0xFFFFFFFF, .available = FourGiB + 5, .ds64Missing = true},
         {FourGiB + 5, SizeKind::NoDs64}},
        {"form without ds64 whose 32-bit size fits",
         {.what = Sized::Form, .stored = 100, .available = 100, .ds64Missing = true}, {100, SizeKind::Stored}},

        // A chunk, against its parent.
        {"chunk that fits exactly", {.stored = 16, .available = 16}, {16, SizeKind::Stored}},
        {"odd chunk and its pad byte", {.stored = 15, .available = 16}, {15, SizeKind::Stored}},
        {"chunk with room after it", {.stored = 16, .available = 400, .parentEndsFile = true}, {16, SizeKind::Stored}},
        {"chunk left at 0 is just empty", {.stored = 0, .available = 400, .parentEndsFile = true},
         {0, SizeKind::Stored}},
        {"chunk past the end of the file", {.stored = 1000, .available = 16, .parentEndsFile = true},
         {16, SizeKind::Truncated}},
        {"chunk past its parent", {.stored = 1000, .available = 16}, {16, SizeKind::PastParent}},
        {"chunk past a whole parent that ends the file",
         {.stored = 1000, .available = 16, .parentEndsFile = true, .parentWhole = true}, {16, SizeKind::PastParent}},
        {"placeholder in a whole parent that ends the file",
         {.stored = 0xFFFFFFFF, .available = 16, .parentEndsFile = true, .parentWhole = true},
         {16, SizeKind::Placeholder}},
        {"placeholder at the end of the file", {.stored = 0xFFFFFFFF, .available = 16, .parentEndsFile = true},
         {16, SizeKind::Placeholder}},
        {"placeholder value past its parent", {.stored = 0xFFFFFFFF, .available = 16}, {16, SizeKind::PastParent}},
        {"ds64's size past the file", {.stored = 1000, .available = 16, .fromDs64 = true, .parentEndsFile = true},
         {16, SizeKind::Ds64TooLarge}},
        {"ds64's size that is a placeholder value",
         {.stored = 0xFFFFFFFF, .available = 16, .fromDs64 = true, .parentEndsFile = true},
         {16, SizeKind::Ds64TooLarge}},
        {"chunk wrapped past 4 GiB at the end of the file",
         {.stored = 1000, .available = FourGiB + 1000, .parentEndsFile = true}, {FourGiB + 1000, SizeKind::Wrapped}},
        {"odd chunk wrapped past 4 GiB, then its pad byte",
         {.stored = 999, .available = FourGiB + 1000, .parentEndsFile = true}, {FourGiB + 999, SizeKind::Wrapped}},
        {"0xFFFFFFFF before exactly 4 GiB reads as wrapped",
         {.stored = 0xFFFFFFFF, .available = FourGiB, .parentEndsFile = true}, {0xFFFFFFFF, SizeKind::Wrapped}},
        {"no wrap inside a parent that ends before the file", {.stored = 1000, .available = FourGiB + 1000},
         {1000, SizeKind::Stored}},
        {"ds64's chunk size never wraps",
         {.stored = 1000, .available = FourGiB + 1000, .fromDs64 = true, .parentEndsFile = true},
         {1000, SizeKind::Stored}},
        {"data left at 0 before the end of the file",
         {.stored = 0, .available = 40, .parentEndsFile = true, .isData = true}, {40, SizeKind::DataPlaceholder}},
        {"data left at 0 with room for no header after it",
         {.stored = 0, .available = 7, .parentEndsFile = true, .isData = true}, {0, SizeKind::Stored}},
        {"data of 0 inside a parent that ends before the file", {.stored = 0, .available = 40, .isData = true},
         {0, SizeKind::Stored}},
        {"data of 0 exactly 4 GiB before the end of the file",
         {.stored = 0, .available = FourGiB, .parentEndsFile = true, .isData = true}, {FourGiB, SizeKind::Wrapped}},
    };
    // SCOPED_TRACE names the situation, since every case shares one assertion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResolveSize(c.claim), c.expected);
    }
}

} // namespace
} // namespace marlith::test
