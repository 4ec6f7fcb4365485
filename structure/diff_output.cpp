#include "structure/diff_output.h"

#include <cstdio>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "structure/json_value.h"
#include "structure/json_writer.h"
#include "structure/output_budget.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// A value on a line: texts quoted and made safe, numbers as they are (not grouped: a
// field's number is a value, not a count), lists and records by their length.
std::string DiffValueText(const Value& value) {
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

// What changed, written after the path on a difference's line.
std::string Change(const ChunkAdded& d) { return "added at offset " + GroupedNumber(d.offset) + ", " + ByteCount(d.size); }
std::string Change(const ChunkRemoved& d) {
    return "removed from offset " + GroupedNumber(d.offset) + ", " + ByteCount(d.size);
}
std::string Change(const ChunkMoved& d) {
    return "moved from offset " + GroupedNumber(d.fromOffset) + " to " + GroupedNumber(d.toOffset);
}
std::string Change(const ChunkResized& d) {
    return "resized from " + GroupedNumber(d.fromSize) + " to " + ByteCount(d.toSize);
}
std::string Change(const FieldChanged& d) {
    return SafeText(d.field) + " " + DiffValueText(d.before) + " -> " + DiffValueText(d.after);
}
std::string Change(const FieldAdded& d) { return SafeText(d.field) + " added: " + DiffValueText(d.value); }
std::string Change(const FieldRemoved& d) { return SafeText(d.field) + " removed: " + DiffValueText(d.value); }
std::string Change(const MoreFieldDifferences& d) { return GroupedNumber(d.count) + " more field differences"; }
std::string Change(const BytesDiffer& d) {
    return std::string(d.audio ? "audio bytes differ" : "bytes differ") + ", first at byte " +
           GroupedNumber(d.firstDifference) + " of the body";
}

std::string Line(const Difference& difference) {
    return PathOf(difference).Text() + ": " + std::visit([](const auto& d) { return Change(d); }, difference);
}

// Writes a difference's members as one JSON object: "kind" and "path", then those of
// its kind.
template <typename Writer>
class JsonDifference {
public:
    explicit JsonDifference(Writer& writer) : writer_(writer) {}

    void operator()(const ChunkAdded& d) {
        WriteHead("added", d.path);
        WriteNumber("offset", d.offset);
        WriteNumber("size", d.size);
    }
    void operator()(const ChunkRemoved& d) {
        WriteHead("removed", d.path);
        WriteNumber("offset", d.offset);
        WriteNumber("size", d.size);
    }
    void operator()(const ChunkMoved& d) {
        WriteHead("moved", d.path);
        WriteNumber("before", d.fromOffset);
        WriteNumber("after", d.toOffset);
    }
    void operator()(const ChunkResized& d) {
        WriteHead("resized", d.path);
        WriteNumber("before", d.fromSize);
        WriteNumber("after", d.toSize);
    }
    void operator()(const FieldChanged& d) {
        WriteHead("field-changed", d.path);
        WriteText("field", d.field);
        WriteValue("before", d.before);
        WriteValue("after", d.after);
    }
    void operator()(const FieldAdded& d) {
        WriteHead("field-added", d.path);
        WriteText("field", d.field);
        WriteValue("after", d.value);
    }
    void operator()(const FieldRemoved& d) {
        WriteHead("field-removed", d.path);
        WriteText("field", d.field);
        WriteValue("before", d.value);
    }
    void operator()(const MoreFieldDifferences& d) {
        WriteHead("more-fields", d.path);
        WriteNumber("count", d.count);
    }
    void operator()(const BytesDiffer& d) {
        WriteHead("bytes-differ", d.path);
        WriteNumber("firstDifference", d.firstDifference);
        writer_.Key("audio");
        writer_.Bool(d.audio);
    }

private:
    void WriteHead(const char* kind, const ChunkPath& path) {
        writer_.Key("kind");
        writer_.String(kind);
        WriteText("path", path.Text());
    }
    void WriteText(const char* key, const std::string& text) {
        writer_.Key(key);
        WriteJsonString(writer_, text);
    }
    void WriteNumber(const char* key, std::uint64_t value) {
        writer_.Key(key);
        writer_.Uint64(value);
    }
    void WriteValue(const char* key, const Value& value) {
        writer_.Key(key);
        WriteJsonValue(writer_, value);
    }

    Writer& writer_;
};

template <typename Writer>
void WriteDifference(Writer& writer, const Difference& difference) {
    writer.StartObject();
    std::visit(JsonDifference<Writer>(writer), difference);
    writer.EndObject();
}

} // namespace

void WriteDiffText(const DiffResult& result, const TextSink& out, std::uint64_t limit) {
    if (result.differences.empty()) return;
    OutputBudget budget(limit);
    const Finding tooLarge = budget.TooLarge();
    const std::string tooLargeLine =
        std::string(SeverityName(tooLarge.severity)) + ": " + tooLarge.code + ": " + tooLarge.message + "\n";
    auto line = [&](const std::string& text) {
        if (budget.Take(text.size(), tooLargeLine.size())) out(text);
    };
    // Paths are made as lines are written: none once the budget is spent.
    for (std::size_t i = 0; i < result.differences.size() && !budget.Exhausted(); ++i) {
        line(Line(result.differences[i]) + "\n");
    }
    for (std::size_t i = 0; i < result.audio.size() && !budget.Exhausted(); ++i) {
        if (!result.audio[i].firstDifference) line(result.audio[i].path.Text() + ": audio bytes identical\n");
    }
    if (budget.Exhausted()) out(tooLargeLine);
}

namespace {

// One JSON value on its own, as the writer would write it inside a larger one.
template <typename Write>
std::string JsonText(Write write) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    write(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string AudioJson(const AudioComparison& audio) {
    return JsonText([&audio](auto& writer) {
        writer.StartObject();
        writer.Key("path");
        WriteJsonString(writer, audio.path.Text());
        writer.Key("identical");
        writer.Bool(!audio.firstDifference);
        if (audio.firstDifference) {
            writer.Key("firstDifference");
            writer.Uint64(*audio.firstDifference);
        }
        writer.EndObject();
    });
}

// Room for the keys and brackets that end the object and the "findings" member that
// says it was cut.
constexpr std::size_t TailRoom = 64;

} // namespace

// Written an element at a time, each kept while it fits: past the limit the arrays
// close and "findings" holds "output-too-large".
void WriteDiffJson(const DiffResult& result, std::string_view before, std::string_view after, const TextSink& out,
                   std::uint64_t limit) {
    OutputBudget budget(limit);
    const std::string tooLargeJson = "[" + FindingJson(budget.TooLarge()) + "]";
    std::string json = JsonText([&](auto& writer) {
        writer.StartObject();
        writer.Key("before");
        WriteJsonString(writer, before);
        WriteJsonPathBytes(writer, "beforeBytes", before);
        writer.Key("after");
        WriteJsonString(writer, after);
        WriteJsonPathBytes(writer, "afterBytes", after);
        writer.EndObject();
    });
    json.pop_back(); // the object goes on
    json += std::string(",\"identical\":") + (result.differences.empty() ? "true" : "false") + ",\"differences\":[";
    budget.Take(json.size(), 0);
    auto element = [&](const std::string& text, bool first) {
        if (budget.Take(text.size() + 1, TailRoom + tooLargeJson.size())) json += (first ? "" : ",") + text;
    };
    for (std::size_t i = 0; i < result.differences.size() && !budget.Exhausted(); ++i) {
        element(JsonText([&](auto& writer) { WriteDifference(writer, result.differences[i]); }), i == 0);
    }
    json += "],\"audio\":[";
    for (std::size_t i = 0; i < result.audio.size() && !budget.Exhausted(); ++i) {
        element(AudioJson(result.audio[i]), i == 0);
    }
    json += "]";
    if (budget.Exhausted()) json += ",\"findings\":" + tooLargeJson;
    json += "}\n";
    out(json);
}

} // namespace marlith::structure
