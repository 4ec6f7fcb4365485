// A decoded value as JSON through any RapidJSON Writer: texts made valid UTF-8, with
// DEL, the C1 controls, U+2028 and U+2029 escaped as well as what JSON must escape, and
// NaN or infinity (which JSON lacks) as null.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include <rapidjson/rapidjson.h>

#include "structure/json_text.h"
#include "structure/model.h"
#include "structure/text.h"

namespace marlith::structure {

// `json`: a whole JSON string, quotes and escapes made.
template <typename Writer>
void WriteJsonStringText(Writer& writer, const std::string& json) {
    writer.RawValue(json.data(), json.size(), rapidjson::kStringType);
}
inline void WriteJsonStringText(JsonText& writer, const std::string& json) { writer.Value(json); }

template <typename Writer>
void WriteJsonString(Writer& writer, std::string_view text) {
    // Field names and most values: nothing to repair, nothing to check.
    if (IsPrintableAscii(text)) {
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    std::string valid = ValidUtf8(text);
    if (HasUnsafeJsonCharacter(valid)) {
        // RapidJSON writes these raw, as JSON allows.
        WriteJsonStringText(writer, JsonStringOfText(valid));
        return;
    }
    writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}

// The structure view's own writer escapes as the above does, without RapidJSON's
// character-at-a-time path.
inline void WriteJsonString(JsonText& json, std::string_view text) { json.String(text); }

// After the key of a path that is not valid UTF-8, whose text has U+FFFD for the bytes
// that are not: `key` with the path's exact bytes (JsonStringOfBytes), so that a script
// can open the file. Nothing for a path that is valid UTF-8.
template <typename Writer>
void WriteJsonPathBytes(Writer& writer, const char* key, std::string_view path) {
    if (ValidUtf8(path) == path) return;
    writer.Key(key);
    WriteJsonStringText(writer, JsonStringOfBytes(path));
}

template <typename Writer>
void WriteJsonFields(Writer& writer, const Fields& fields);

template <typename Writer>
void WriteJsonValue(Writer& writer, const Value& value) {
    std::visit(
        [&writer](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                writer.Bool(data);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                writer.Int64(data);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                writer.Uint64(data);
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isfinite(data)) {
                    writer.Double(data);
                } else {
                    writer.Null();
                }
            } else if constexpr (std::is_same_v<T, std::string>) {
                WriteJsonString(writer, data);
            } else if constexpr (std::is_same_v<T, Value::List>) {
                writer.StartArray();
                for (const Value& item : data) WriteJsonValue(writer, item);
                writer.EndArray();
            } else {
                WriteJsonFields(writer, data);
            }
        },
        value.data);
}

template <typename Writer>
void WriteJsonFields(Writer& writer, const Fields& fields) {
    writer.StartObject();
    for (const Field& field : fields) {
        writer.Key(field.name.View().data(), static_cast<rapidjson::SizeType>(field.name.View().size()));
        WriteJsonValue(writer, field.value);
    }
    writer.EndObject();
}

// One member of a fields object: the structure view's own writer puts an unsigned
// field, the most common, in one go.
inline void WriteJsonField(JsonText& json, const Field& field) {
    if (const auto* number = std::get_if<std::uint64_t>(&field.value.data)) {
        json.Member(field.name.View(), *number);
        return;
    }
    json.Key(field.name.View());
    WriteJsonValue(json, field.value);
}

inline void WriteJsonFields(JsonText& json, const Fields& fields) {
    json.StartObject();
    for (const Field& field : fields) WriteJsonField(json, field);
    json.EndObject();
}

} // namespace marlith::structure
