// The file as it really is: every chunk with the offset of its header, its size as
// stored and its true size, the fields decoded from it, and the findings on what is
// wrong and where. 64-bit throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/four_cc.h"

namespace marlith::structure {

enum class Severity {
    Error,   // the file breaks its format
    Warning, // legal, but likely to trip readers
    Note,    // worth knowing
};

constexpr std::string_view SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
    }
    return "note";
}

// Findings counted by severity.
struct FindingCounts {
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    std::uint64_t notes = 0;

    void Count(Severity severity) {
        switch (severity) {
        case Severity::Error: ++errors; break;
        case Severity::Warning: ++warnings; break;
        case Severity::Note: ++notes; break;
        }
    }
    void Add(const FindingCounts& other) {
        errors += other.errors;
        warnings += other.warnings;
        notes += other.notes;
    }
    std::uint64_t Total() const { return errors + warnings + notes; }
};

struct Finding {
    std::uint64_t offset = 0; // of the header of the chunk concerned
    Severity severity = Severity::Note;
    std::string code;    // stable and kebab-case, e.g. "chunk-truncated"
    std::string message; // one line, with the numbers that matter
    // Only in the note "findings-not-listed": the code of the findings it stands for,
    // those of one container past the first 100 of that code, and their count.
    std::string unlistedCode{};
    FindingCounts unlisted{};
};

// A decoded value, shaped as JSON shapes values: a number, a text (UTF-8), a list,
// or a record of named fields in the order the format's documentation gives them.
struct Field;
struct Value {
    using List = std::vector<Value>;
    using Record = std::vector<Field>;
    std::variant<bool, std::int64_t, std::uint64_t, double, std::string, List, Record> data;
};

// A field's name as the format's own documentation gives it: a literal, so that no name
// is copied per field, and checked when compiling to be printable ASCII without a quote
// or a backslash, so that every view writes it as it stands.
class FieldName {
public:
    constexpr FieldName() = default;
    consteval FieldName(const char* text) : text_(text) {
        for (char c : text_) {
            // Not a constant expression: a name that breaks the rule does not compile.
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') throw "a field name is plain printable ASCII";
        }
    }
    constexpr std::string_view View() const { return text_; }
    constexpr operator std::string_view() const { return text_; }
    friend constexpr bool operator==(FieldName a, std::string_view b) { return a.text_ == b; }

private:
    std::string_view text_;
};
static_assert(std::is_trivially_copyable_v<FieldName>);

struct Field {
    FieldName name;
    Value value;
};

using Fields = std::vector<Field>;

// What follows an odd-sized body.
enum class Padding {
    NotNeeded, // the size is even
    Present,   // a zero pad byte
    NonZero,   // a pad byte that is not zero
    Missing,   // the file or the parent ends right after the body
};

struct Chunk {
    FourCC id;
    std::uint64_t offset = 0;     // of the chunk's ID, from the start of the file
    std::uint64_t storedSize = 0; // the size field as written (32 bits, or ds64's)
    std::uint64_t size = 0;       // the true size of the body, as far as the file holds it
    std::optional<FourCC> type;   // containers: form or list type
    Padding padding = Padding::NotNeeded;
    int depth = 0;                // 0 for the outermost chunk
    Fields fields;                // decoded values; empty for chunks without a decoder
};

} // namespace marlith::structure
