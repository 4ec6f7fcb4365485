#include "app/inspector/field_codec.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <variant>

namespace marlith::inspector {

namespace {

using structure::Field;
using structure::FieldName;
using structure::Fields;
using structure::Value;

// One tag byte per value, in the order of Value's alternatives.
enum class Tag : std::uint8_t { Bool, Signed, Unsigned, Real, Text, List, Record };

void PutCount(std::uint64_t value, std::string& out) {
    // Seven bits a byte, low first: names, texts and counts are mostly short.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutText(std::string_view text, std::string& out) {
    PutCount(text.size(), out);
    out.append(text);
}

// A field's name is a literal that lives as long as the program (Field::name), so its
// place is packed, not its characters: the bytes of the name itself.
void PutName(FieldName name, std::string& out) { out.append(reinterpret_cast<const char*>(&name), sizeof name); }

void PutFields(const Fields& fields, std::string& out);

void PutValue(const Value& value, std::string& out) {
    out.push_back(static_cast<char>(value.data.index()));
    std::visit(
        [&out](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                out.push_back(data ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                PutCount(static_cast<std::uint64_t>(data), out);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                PutCount(data, out);
            } else if constexpr (std::is_same_v<T, double>) {
                PutCount(std::bit_cast<std::uint64_t>(data), out);
            } else if constexpr (std::is_same_v<T, std::string>) {
                PutText(data, out);
            } else if constexpr (std::is_same_v<T, Value::List>) {
                PutCount(data.size(), out);
                for (const Value& item : data) PutValue(item, out);
            } else {
                PutFields(data, out);
            }
        },
        value.data);
}

void PutFields(const Fields& fields, std::string& out) {
    PutCount(fields.size(), out);
    for (const Field& field : fields) {
        PutName(field.name, out);
        PutValue(field.value, out);
    }
}

// Reads what the Put functions wrote; the bytes are the index's own, so a short
// input only ever means an empty one.
class Unpacker {
public:
    explicit Unpacker(std::string_view packed) : packed_(packed) {}

    Fields ReadFields() {
        Fields fields(ReadCount());
        for (Field& field : fields) {
            field.name = ReadName();
            field.value = ReadValue();
        }
        return fields;
    }

private:
    std::uint64_t ReadCount() {
        std::uint64_t value = 0;
        for (int shift = 0; at_ < packed_.size(); shift += 7) {
            auto byte = static_cast<std::uint8_t>(packed_[at_++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) break;
        }
        return value;
    }

    // The bytes of a name PutName packed, back into one.
    FieldName ReadName() {
        FieldName name;
        if (packed_.size() - at_ < sizeof name) return name;
        std::memcpy(&name, packed_.data() + at_, sizeof name);
        at_ += sizeof name;
        return name;
    }

    std::string ReadText() {
        std::size_t size = ReadCount();
        std::string text(packed_.substr(at_, size));
        at_ += text.size();
        return text;
    }

    Value ReadValue() {
        if (at_ >= packed_.size()) return Value{std::uint64_t{0}};
        auto tag = static_cast<Tag>(packed_[at_++]);
        switch (tag) {
        case Tag::Bool: return Value{at_ < packed_.size() && packed_[at_++] != 0};
        case Tag::Signed: return Value{static_cast<std::int64_t>(ReadCount())};
        case Tag::Unsigned: return Value{ReadCount()};
        case Tag::Real: return Value{std::bit_cast<double>(ReadCount())};
        case Tag::Text: return Value{ReadText()};
        case Tag::List: {
            Value::List items(ReadCount());
            for (Value& item : items) item = ReadValue();
            return Value{std::move(items)};
        }
        case Tag::Record: return Value{ReadFields()};
        }
        return Value{std::uint64_t{0}};
    }

    std::string_view packed_;
    std::size_t at_ = 0;
};

} // namespace

void PackFields(const Fields& fields, std::string& out) { PutFields(fields, out); }

Fields UnpackFields(std::string_view packed) { return Unpacker(packed).ReadFields(); }

} // namespace marlith::inspector
