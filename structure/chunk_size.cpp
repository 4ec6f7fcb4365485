#include "structure/chunk_size.h"

#include <algorithm>
#include <array>

namespace marlith::structure {

namespace {

constexpr std::uint64_t Wrap = std::uint64_t{1} << 32;

// Sizes that streaming writers leave in a header they never come back to.
constexpr std::array<std::uint64_t, 6> Placeholders = {0, 0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFF000, 0x7FFF0000, 0x7FFFFFFF};


bool FitsWithPad(std::uint64_t stored, std::uint64_t available) {
    return stored == available || (stored % 2 == 1 && stored + 1 == available);
}

} // namespace

bool IsPlaceholderSize(std::uint64_t size) {
    return std::find(Placeholders.begin(), Placeholders.end(), size) != Placeholders.end();
}

ResolvedSize ResolveSize(const SizeClaim& claim) {
    const std::uint64_t stored = claim.stored;
    const std::uint64_t available = claim.available;
    const bool form = claim.what == Sized::Form;
    const bool atFileEnd = form || claim.parentEndsFile;

    if (form && FitsWithPad(stored, available)) return {stored, SizeKind::Stored};
    if (claim.ds64Missing) return {available, SizeKind::NoDs64};
    // Only what runs to the end of the file can be measured to see that it wrapped.
    if (!claim.fromDs64 && atFileEnd && available >= Wrap) {
        if (available % Wrap == stored) return {available, SizeKind::Wrapped};
        if ((available - 1) % Wrap == stored) return {available - 1, SizeKind::Wrapped};
    }
    // The form's placeholder may also be smaller than the file (a 0 never rewritten).
    if (form && IsPlaceholderSize(stored)) return {available, SizeKind::Placeholder};
    if (stored > available) {
        if (claim.fromDs64) return {available, SizeKind::Ds64TooLarge};
        if (!atFileEnd) return {available, SizeKind::PastParent};
        if (IsPlaceholderSize(stored)) return {available, SizeKind::Placeholder};
        // A parent whose size is whole was not cut by the end of the file: the chunk's
        // size is what is wrong.
        return {available, claim.parentWhole && !form ? SizeKind::PastParent : SizeKind::Truncated};
    }
    if (claim.isData && stored == 0 && atFileEnd && available >= ChunkHeaderSize) {
        return {available, SizeKind::DataPlaceholder};
    }
    return {stored, SizeKind::Stored};
}

} // namespace marlith::structure
