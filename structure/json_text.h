// JSON written straight into a string: commas and colons placed as values come, keys
// and plain texts copied whole, numbers two digits at a time. The structure view's JSON
// of a million chunks spends its time here, so nothing in it allocates once the buffer
// has grown. Texts and numbers come out as RapidJSON's Writer writes them, byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "structure/copy_chars.h"
#include "structure/decimal_text.h"

namespace marlith::structure {

// Bytes a JSON text holds as they are: printable ASCII but the quote and the backslash.
inline constexpr std::array<bool, 256> PlainJsonBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x7F; ++byte) plain[byte] = byte != '\\' && byte != '"';
    return plain;
}();

class JsonText {
public:
    void StartObject() { Open('{'); }
    // An object opened with its first members, made in place: `compose(at)` writes "{"
    // and one or more members, at most `maxSize` bytes, and returns where they end.
    template <typename Compose>
    void StartObjectMade(std::size_t maxSize, Compose compose) {
        Commit(compose(SeparatorChars(Room(maxSize + 1))));
    }
    void EndObject() { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray() { Close(']'); }

    // A key of printable ASCII with no quote or backslash (the format's own keys).
    void Key(std::string_view plainKey) {
        Commit(KeyChars(SeparatorChars(Room(plainKey.size() + 4)), plainKey));
        afterKey_ = true;
    }
    // A member whose value is an object, opened: Key and StartObject in one go.
    void StartObjectMember(std::string_view plainKey) {
        char* at = KeyChars(SeparatorChars(Room(plainKey.size() + 5)), plainKey);
        *at++ = '{';
        Commit(at);
        first_ = true;
    }
    // A member whose value is a number, its key plain as Key's: in one go, as most
    // decoded fields are numbers.
    void Member(std::string_view plainKey, std::uint64_t value) {
        Commit(DecimalText(KeyChars(SeparatorChars(Room(plainKey.size() + 4 + MaxDigits)), plainKey), value));
    }

    // A member whose value is a text (as String writes it), its key plain as Key's: in
    // one go where the text needs no escape, as most do.
    void Member(std::string_view plainKey, std::string_view text) {
        char* at = KeyChars(SeparatorChars(Room(plainKey.size() + text.size() + 6)), plainKey);
        if (char* end = PlainQuoted(at, text)) {
            Commit(end);
            return;
        }
        Commit(at);
        Quoted(text);
    }

    // A text, made valid UTF-8, with what JSON must escape and what the structure view
    // escapes besides (DEL, the C1 controls, U+2028 and U+2029) as escapes.
    void String(std::string_view text) {
        Commit(SeparatorChars(Room(1)));
        Quoted(text);
    }
    void Uint64(std::uint64_t value) { Number(value); }
    void Int64(std::int64_t value) { Number(value); }
    // NaN and infinity, which JSON lacks, as null.
    void Double(double value);
    void Bool(bool value) { Value(value ? "true" : "false"); }
    void Null() { Value("null"); }
    // `json` is one complete JSON value.
    void Value(std::string_view json) { Commit(CopyChars(SeparatorChars(Room(json.size() + 1)), json)); }

    std::size_t Size() const { return size_; }
    std::string_view View() const { return {data_.get(), size_}; }
    // Takes back what was written after `size`; the caller then closes by hand (Raw).
    void Truncate(std::size_t size) { size_ = size; }
    void Clear() { size_ = 0; }
    // Bytes outside the writer's bookkeeping, for ends written by hand.
    void Raw(std::string_view text) { Append(text); }

private:
    // A comma before any value or key but the first of its object or array; none after
    // a key. Written at `at` (room for one) in the room the value or key takes, so that
    // each is made in one go; returns where it goes.
    char* SeparatorChars(char* at) {
        if (afterKey_) {
            afterKey_ = false;
        } else if (!first_) {
            *at++ = ',';
        }
        first_ = false;
        return at;
    }
    void Open(char bracket) {
        char* at = SeparatorChars(Room(2));
        *at++ = bracket;
        Commit(at);
        first_ = true;
    }
    void Close(char bracket) {
        Append(bracket);
        first_ = false;
    }
    void Number(std::uint64_t value) { Commit(DecimalText(SeparatorChars(Room(MaxDigits + 1)), value)); }
    void Number(std::int64_t value) {
        char* at = SeparatorChars(Room(MaxDigits + 2));
        if (value < 0) *at++ = '-';
        Commit(DecimalText(at, value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value)));
    }

    // `text` in quotes, escaped as String says.
    void Quoted(std::string_view text);
    // `text` in quotes at `at` (room for its size and two), when it needs no escape;
    // returns the end, or null when it does.
    static char* PlainQuoted(char* at, std::string_view text) {
        *at++ = '"';
        for (char c : text) {
            if (!PlainJsonBytes[static_cast<unsigned char>(c)]) return nullptr;
            *at++ = c;
        }
        *at++ = '"';
        return at;
    }
    // Room for `count` more bytes at the end; Commit then says where the writing ended.
    char* Room(std::size_t count) {
        if (capacity_ - size_ < count) Grow(count);
        return data_.get() + size_;
    }
    void Commit(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void Grow(std::size_t count);
    // "key": at `at` (room for the key's size and three); returns its end.
    static char* KeyChars(char* at, std::string_view plainKey) {
        *at++ = '"';
        at = CopyChars(at, plainKey);
        *at++ = '"';
        *at++ = ':';
        return at;
    }
    void Append(char c) { *Room(1) = c; ++size_; }
    void Append(std::string_view text) { Commit(CopyChars(Room(text.size()), text)); }

    static constexpr std::size_t MaxDigits = 20; // of a 64-bit number
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool first_ = true;     // nothing written yet in the innermost object or array
    bool afterKey_ = false; // a key was written; its value comes next
};

} // namespace marlith::structure
