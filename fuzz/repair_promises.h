// What a repair promises, checked by the fuzz target after every repair and by the
// tests after each case: every byte of IN is in OUT or OUT.rest, OUT has none of the
// findings repair exists to remove, an OUT that does not play is foreseen from the
// plan, and repairing OUT again changes nothing.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/little_endian.h"
#include "repair/apply_memory.h"
#include "repair/chunk_bytes.h"
#include "repair/plan.h"
#include "repair/unmended.h"
#include "structure/fields/damaged_id.h"
#include "structure/findings.h"
#include "structure/walk.h"

namespace marlith::fuzz {

// The findings a repair of a WAVE form removes; in other forms, those of the form's size
// and of damaged IDs and form and list types.
inline constexpr std::string_view WaveRepairedCodes[] = {
    "riff-size-placeholder", "riff-size-too-large", "riff-size-too-small", "riff-size-wrapped",
    "size-placeholder",      "size-wrapped",        "chunk-truncated",     "chunk-past-parent",
    "ds64-size-mismatch",    "ds64-missing",        "ds64-too-short",      "ds64-short",
    "pad-byte-missing",      "fmt-after-data",      "data-partial-block",  "trailing-bytes",
    "container-bytes-spare", "resynchronised",        "chunk-id-damaged",    "list-type-damaged",
    "info-id-damaged",       "form-type-damaged",   "fmt-tag-damaged",     "fmt-subformat-damaged",
};
inline constexpr std::string_view FormRepairedCodes[] = {
    "riff-size-placeholder", "riff-size-too-large", "riff-size-wrapped", "list-type-damaged", "info-id-damaged",
    "chunk-id-damaged",      "form-type-damaged",
};
// The findings of damaged IDs, of the form's and lists' types and of fmt's tag and
// sub-format, which repair gives back.
inline bool IsIdCode(std::string_view code) {
    return code == "chunk-id-damaged" || code == "list-type-damaged" || code == "info-id-damaged" ||
           code == "form-type-damaged" || code == "fmt-tag-damaged" || code == "fmt-subformat-damaged";
}
// The errors that leave a WAVE file unplayable, which WhyNotPlayable foresees; those on
// fmt only at the first fmt, the one readers take.
inline constexpr std::string_view UnplayableCodes[] = {"wave-no-fmt", "wave-no-data"};
inline constexpr std::string_view FirstFormatCodes[] = {"fmt-too-short", "fmt-zero-field", "fmt-after-data"};

// OUT's findings, and where its first fmt is (at the form's top level, else the first
// anywhere): the fmt readers take.
class OutWalk : public structure::FindingCollector {
public:
    void Leaf(const structure::Chunk& chunk) override {
        if (chunk.id != FourCC("fmt ")) return;
        if (!firstAnywhere) firstAnywhere = chunk.offset;
        if (!firstAtTop && chunk.depth == 1) firstAtTop = chunk.offset;
    }
    std::optional<std::uint64_t> FirstFormat() const { return firstAtTop ? firstAtTop : firstAnywhere; }

private:
    std::optional<std::uint64_t> firstAtTop;
    std::optional<std::uint64_t> firstAnywhere;
};

// Where the size fields of the chunks the walk finds stand.
class SizeFieldWalk : public structure::FindingCollector {
public:
    void Enter(const structure::Chunk& chunk) override { Note(chunk); }
    void Leaf(const structure::Chunk& chunk) override { Note(chunk); }
    bool Holds(std::uint64_t at) const {
        return std::any_of(headers_.begin(), headers_.end(), [at](std::uint64_t header) {
            return at >= header + 4 && at < header + 8;
        });
    }

private:
    void Note(const structure::Chunk& chunk) { headers_.push_back(chunk.offset); }
    std::vector<std::uint64_t> headers_;
};

inline bool Unplayable(const OutWalk& walk) {
    std::optional<std::uint64_t> format = walk.FirstFormat();
    return std::any_of(walk.findings.begin(), walk.findings.end(), [&](const structure::Finding& finding) {
        auto matches = [&](std::string_view code) { return code == finding.code; };
        if (finding.severity != structure::Severity::Error) return false;
        if (std::any_of(std::begin(UnplayableCodes), std::end(UnplayableCodes), matches)) return true;
        return std::any_of(std::begin(FirstFormatCodes), std::end(FirstFormatCodes), matches) &&
               finding.offset == format;
    });
}

// The first IN byte that is neither in OUT (copied, or replaced by new bytes) nor in
// OUT.rest, or nothing.
inline std::optional<std::uint64_t> ByteLeftOut(const repair::Plan& plan) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const repair::Piece& piece : plan.pieces) ranges.emplace_back(piece.source, piece.source + piece.sourceLength);
    for (const repair::RestRange& range : plan.rest) ranges.emplace_back(range.source, range.source + range.length);
    std::sort(ranges.begin(), ranges.end());
    std::uint64_t covered = 0;
    for (auto [from, to] : ranges) {
        if (from > covered) return covered;
        covered = std::max(covered, to);
    }
    if (covered < plan.inLength) return covered;
    return std::nullopt;
}

// The first IN byte that a new value replaced and that was no field repair may
// rewrite: the size of a chunk whose ID looks like one (not four ID characters taken
// for a size), the form's ID, a JUNK made ds64, an ID found damaged, or the fields of
// ds64 and fact. Another ID or audio byte overwritten is lost, whatever OUT.rest holds.
inline std::optional<std::uint64_t> ByteOverwritten(const repair::Plan& plan, structure::ByteSource& source) {
    auto idAt = [&](std::uint64_t at) {
        std::vector<std::uint8_t> bytes = source.Bytes(at, 4);
        return bytes.size() == 4 ? IdAt(bytes.data()) : FourCC();
    };
    // A chunk's ID as repair leaves it: one found damaged is given its ID back.
    auto idInOut = [&](std::uint64_t at) {
        FourCC id = idAt(at);
        bool givenBack = std::any_of(plan.changes.begin(), plan.changes.end(), [&](const repair::Change& change) {
            return change.code == "chunk-id-damaged" && change.offset == at;
        });
        return givenBack ? structure::WaveIdOneByteOff(id).value_or(id) : id;
    };
    auto bodyOf = [&](std::uint64_t at, std::initializer_list<FourCC> ids) {
        return at >= 8 && std::find(ids.begin(), ids.end(), idInOut(at - 8)) != ids.end();
    };
    // Plans composed from passes may rewrite part of a header a pass before rewrote
    // whole: a size field of a chunk the walk of IN finds is one still.
    SizeFieldWalk sizes;
    structure::WalkStructure(source, sizes);
    for (const repair::Piece& piece : plan.pieces) {
        if (piece.copy || piece.sourceLength == 0) continue;
        std::vector<std::uint8_t> old = source.Bytes(piece.source, piece.sourceLength);
        bool header = piece.sourceLength == 8 && piece.literal.size() == 8;
        FourCC id = idAt(piece.source);
        // The form's and ds64's headers stand where they must: their sizes are sizes.
        bool fixedPlace = piece.source == 0 || id == FourCC("ds64");
        bool sizeLooksLikeId = header && !fixedPlace && repair::LooksLikeId(IdAt(old.data() + 4)) &&
                               LittleU32(old.data() + 4) > plan.inLength;
        bool junkToDs64 = header && repair::IsJunk(id) && IdAt(piece.literal.data()) == FourCC("ds64");
        // The rest of a JUNK whose first 36 bytes became ds64 gets a header of its own.
        bool junkRest = header && piece.source >= 36 && repair::IsJunk(idAt(piece.source - 36));
        bool fields = !header && bodyOf(piece.source, {FourCC("ds64"), FourCC("JUNK"), FourCC("junk"), FourCC("fact")});
        // The header of a chunk whose ID was found damaged (its ID and its size), the type
        // of a form or list whose type was, and a fmt's tag and sub-format.
        auto inDamagedHeader = [&](std::uint64_t at) {
            return std::any_of(plan.changes.begin(), plan.changes.end(), [&](const repair::Change& change) {
                bool idDamaged = change.code == "chunk-id-damaged" || change.code == "info-id-damaged";
                if (idDamaged) return at >= change.offset && at < change.offset + 8;
                bool typeDamaged = change.code == "list-type-damaged" || change.code == "form-type-damaged";
                if (change.code == "fmt-tag-damaged") return at >= change.offset + 8 && at < change.offset + 10;
                if (change.code == "fmt-subformat-damaged") return at >= change.offset + 32 && at < change.offset + 48;
                return typeDamaged && at >= change.offset + 8 && at < change.offset + 12;
            });
        };
        for (std::size_t i = 0; i < old.size() && i < piece.literal.size(); ++i) {
            if (old[i] == piece.literal[i]) continue;
            std::uint64_t at = piece.source + i;
            bool allowed = fields || junkRest || inDamagedHeader(at) || (!header && sizes.Holds(at)) ||
                           (header && i < 4 && (piece.source == 0 || junkToDs64)) ||
                           (header && i >= 4 && repair::LooksLikeId(id) && !sizeLooksLikeId);
            if (!allowed) return at;
        }
    }
    return std::nullopt;
}

// Why the repair of `in` broke a promise, or nothing.
inline std::optional<std::string> BrokenRepairPromise(std::span<const std::uint8_t> in) {
    structure::ByteSource source = structure::ByteSource::FromMemory(in);
    repair::Plan plan = repair::PlanRepair(source);
    if (plan.cannot) return std::nullopt;
    bool changed = std::any_of(plan.changes.begin(), plan.changes.end(), [](const repair::Change& c) { return !c.note; });
    if (changed != plan.Needed()) return std::string("the changes listed and the bytes written disagree");
    if (std::optional<std::uint64_t> lost = ByteLeftOut(plan)) {
        return "IN's byte at " + std::to_string(*lost) + " is neither in OUT nor in OUT.rest";
    }
    if (std::optional<std::uint64_t> overwritten = ByteOverwritten(plan, source)) {
        return "IN's byte at " + std::to_string(*overwritten) + " was overwritten, and it was no size field";
    }
    // An OUT that would not play is never written (the command exits 1): the promises
    // on OUT are those of a written one.
    if (repair::WhyNotPlayable(plan, source)) return std::nullopt;
    repair::RepairedBytes repaired = repair::ApplyInMemory(plan, source);
    if (repaired.out.size() != plan.outLength) return std::string("OUT's length is not the plan's");

    structure::ByteSource out = structure::ByteSource::FromMemory(repaired.out);
    OutWalk collector;
    structure::WalkStructure(out, collector);
    // A plan whose later pass could not be joined to it says so: OUT is repaired again.
    if (!plan.settled) return std::nullopt;
    bool wave = repaired.out.size() >= 12 && std::string_view(reinterpret_cast<const char*>(&repaired.out[8]), 4) == "WAVE";
    // Where IDs given back leave a file no repair settles (lists then nested too deep),
    // the repair leaves every damaged ID as it was found.
    bool idsLeft = std::none_of(plan.changes.begin(), plan.changes.end(), [](const repair::Change& c) { return IsIdCode(c.code); });
    for (const structure::Finding& finding : collector.findings) {
        if (finding.severity == structure::Severity::Note || (idsLeft && IsIdCode(finding.code))) continue;
        auto matches = [&](std::string_view code) { return code == finding.code; };
        bool repairedCode = wave ? std::any_of(std::begin(WaveRepairedCodes), std::end(WaveRepairedCodes), matches)
                                 : std::any_of(std::begin(FormRepairedCodes), std::end(FormRepairedCodes), matches);
        if (repairedCode) return "OUT still has " + finding.code + " at " + std::to_string(finding.offset) + ": " + finding.message;
    }
    // Only one way: the walk also takes a fmt or data inside a LIST of type WAVE for
    // the form's, where readers look for neither.
    if (wave && Unplayable(collector)) {
        return std::string("OUT does not play, which was not foreseen");
    }
    repair::Plan again = repair::PlanRepair(out);
    if (again.cannot) return "OUT cannot be repaired: " + *again.cannot;
    if (again.Needed()) {
        std::string first = again.changes.empty() ? std::string("no line") : again.changes.front().code + ": " + again.changes.front().message;
        return "repairing OUT again changes it (" + first + ")";
    }
    return std::nullopt;
}

} // namespace marlith::fuzz
