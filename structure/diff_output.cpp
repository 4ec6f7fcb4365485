#include "structure/diff_output.h"

#include <cstdio>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "structure/json_value.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

std::string Bytes(std::uint64_t count) { return GroupedNumber(count) + (count == 1 ? " byte" : " bytes"); }

// A value on a line: texts quoted and made safe, numbers as they are (not grouped: a
// field's number is a value, not a count), lists and records by their length.
std::string ValueText(const Value& value) {
    return std::visit(
        [](const auto& data) -> std::string {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                return data ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
                return std::to_string(data);
            } else if constexpr (std::is_same_v<T, double>) {
                char text[32];
                std::snprintf(text, sizeof text, "%g", data);
                return text;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "\"" + SafeText(data) + "\"";
            } else if constexpr (std::is_same_v<T, Value::List>) {
                return "[" + GroupedNumber(data.size()) + (data.size() == 1 ? " item]" : " items]");
            } else {
                return "{" + GroupedNumber(data.size()) + (data.size() == 1 ? " field}" : " fields}");
            }
        },
        value.data);
}

std::string Line(const Difference& d) {
    using Kind = Difference::Kind;
    std::string line = d.path + ": ";
    switch (d.kind) {
    case Kind::Added:
        return line + "added at offset " + GroupedNumber(d.afterNumber) + ", " + Bytes(d.afterSize);
    case Kind::Removed:
        return line + "removed from offset " + GroupedNumber(d.beforeNumber) + ", " + Bytes(d.beforeSize);
    case Kind::Moved:
        return line + "moved from offset " + GroupedNumber(d.beforeNumber) + " to " + GroupedNumber(d.afterNumber);
    case Kind::Resized:
        return line + "resized from " + GroupedNumber(d.beforeNumber) + " to " + Bytes(d.afterNumber);
    case Kind::FieldChanged:
        return line + SafeText(d.field) + " " + ValueText(*d.before) + " -> " + ValueText(*d.after);
    case Kind::FieldAdded:
        return line + SafeText(d.field) + " added: " + ValueText(*d.after);
    case Kind::FieldRemoved:
        return line + SafeText(d.field) + " removed: " + ValueText(*d.before);
    case Kind::MoreFields:
        return line + GroupedNumber(d.count) + " more field differences";
    case Kind::BytesDiffer:
        return line + (d.audio ? "audio bytes differ" : "bytes differ") + ", first at byte " + GroupedNumber(d.count) +
               " of the body";
    }
    return line;
}

const char* KindName(Difference::Kind kind) {
    using Kind = Difference::Kind;
    switch (kind) {
    case Kind::Added: return "added";
    case Kind::Removed: return "removed";
    case Kind::Moved: return "moved";
    case Kind::Resized: return "resized";
    case Kind::FieldChanged: return "field-changed";
    case Kind::FieldAdded: return "field-added";
    case Kind::FieldRemoved: return "field-removed";
    case Kind::MoreFields: return "more-fields";
    case Kind::BytesDiffer: return "bytes-differ";
    }
    return "";
}

template <typename Writer>
void WriteDifference(Writer& writer, const Difference& d) {
    using Kind = Difference::Kind;
    writer.StartObject();
    writer.Key("kind");
    writer.String(KindName(d.kind));
    writer.Key("path");
    WriteJsonString(writer, d.path);
    auto number = [&writer](const char* key, std::uint64_t value) {
        writer.Key(key);
        writer.Uint64(value);
    };
    switch (d.kind) {
    case Kind::Added:
        number("offset", d.afterNumber);
        number("size", d.afterSize);
        break;
    case Kind::Removed:
        number("offset", d.beforeNumber);
        number("size", d.beforeSize);
        break;
    case Kind::Moved:
    case Kind::Resized:
        number("before", d.beforeNumber);
        number("after", d.afterNumber);
        break;
    case Kind::FieldChanged:
    case Kind::FieldAdded:
    case Kind::FieldRemoved:
        writer.Key("field");
        WriteJsonString(writer, d.field);
        if (d.before) {
            writer.Key("before");
            WriteJsonValue(writer, *d.before);
        }
        if (d.after) {
            writer.Key("after");
            WriteJsonValue(writer, *d.after);
        }
        break;
    case Kind::MoreFields:
        number("count", d.count);
        break;
    case Kind::BytesDiffer:
        number("firstDifference", d.count);
        writer.Key("audio");
        writer.Bool(d.audio);
        break;
    }
    writer.EndObject();
}

} // namespace

void WriteDiffText(const DiffResult& result, const TextSink& out) {
    if (result.differences.empty()) return;
    for (const Difference& difference : result.differences) out(Line(difference) + "\n");
    for (const AudioComparison& audio : result.audio) {
        if (!audio.firstDifference) out(audio.path + ": audio bytes identical\n");
    }
}

void WriteDiffJson(const DiffResult& result, std::string_view before, std::string_view after, const TextSink& out) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("before");
    WriteJsonString(writer, before);
    writer.Key("after");
    WriteJsonString(writer, after);
    writer.Key("identical");
    writer.Bool(result.differences.empty());
    writer.Key("differences");
    writer.StartArray();
    for (const Difference& difference : result.differences) WriteDifference(writer, difference);
    writer.EndArray();
    writer.Key("audio");
    writer.StartArray();
    for (const AudioComparison& audio : result.audio) {
        writer.StartObject();
        writer.Key("path");
        WriteJsonString(writer, audio.path);
        writer.Key("identical");
        writer.Bool(!audio.firstDifference);
        if (audio.firstDifference) {
            writer.Key("firstDifference");
            writer.Uint64(*audio.firstDifference);
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    out(std::string_view(buffer.GetString(), buffer.GetSize()));
    out("\n");
}

} // namespace marlith::structure
