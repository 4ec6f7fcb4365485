// The structure view's own JSON writer against RapidJSON's, which wrote the same JSON
// before it: every value must come out byte for byte as it did.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "structure/json_text.h"
#include "structure/json_value.h"

namespace marlith::test {
namespace {

using structure::Field;
using structure::JsonText;
using structure::Value;

// `value` as a record's one field, through each writer.
std::string ThroughJsonText(const Value& value) {
    JsonText json;
    structure::WriteJsonFields(json, structure::Fields{Field{"v", value}});
    return std::string(json.View());
}

std::string ThroughRapidJson(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    structure::WriteJsonFields(writer, structure::Fields{Field{"v", value}});
    return std::string(buffer.GetString(), buffer.GetSize());
}

TEST(JsonText, WritesEveryValueAsRapidJsonDid) {
    const std::vector<Value> values = {
        Value{std::string("plain")},
        Value{std::string("")},
        Value{std::string("a \"quoted\" back\\slash / slash")},
        Value{std::string("tab\tline\nreturn\rform\fbell\x07 unit\x1F")},
        Value{std::string("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC")},
        Value{std::string("del\x7F c1\xC2\x85 separators\xE2\x80\xA8\xE2\x80\xA9")},
        Value{std::string("invalid \xFF\xFE and cut \xE6\x97")},
        Value{std::string("nul\0inside", 10)},
        Value{true},
        Value{false},
        Value{std::int64_t{0}},
        Value{std::int64_t{-1}},
        Value{std::numeric_limits<std::int64_t>::min()},
        Value{std::numeric_limits<std::int64_t>::max()},
        Value{std::numeric_limits<std::uint64_t>::max()},
        Value{0.0},
        Value{-0.0},
        Value{1.0},
        Value{0.1},
        Value{-2.5},
        Value{1e30},
        Value{1.5e-7},
        Value{5e-324},
        Value{std::numeric_limits<double>::max()},
        Value{std::nan("")},
        Value{std::numeric_limits<double>::infinity()},
        Value{Value::List{}},
        Value{Value::List{Value{std::uint64_t{1}}, Value{std::string("two")}, Value{Value::List{}}}},
        Value{structure::Fields{}},
        Value{structure::Fields{Field{"a", Value{std::uint64_t{1}}},
                                Field{"b", Value{structure::Fields{Field{"c", Value{false}}}}},
                                Field{"d", Value{Value::List{Value{0.5}}}}}},
    };
    for (const Value& value : values) {
        std::string expected = ThroughRapidJson(value);
        EXPECT_EQ(ThroughJsonText(value), expected);
    }
}

// Numbers are written two digits at a time after counting them from their bits: every
// count of digits, at both its ends.
TEST(JsonText, WritesIntegersOfEveryLength) {
    std::vector<std::uint64_t> values = {0, 9'999'999'999'999'999'999u, 10'000'000'000'000'000'000u,
                                         std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t power = 1; power <= 1'000'000'000'000'000'000u; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1, power * 2 - 1});
    }
    for (std::uint64_t value : values) {
        JsonText json;
        json.Uint64(value);
        EXPECT_EQ(json.View(), std::to_string(value));
    }
}

// Commas and colons come from the writer's own bookkeeping: objects and arrays in
// each other, empty and not, and a value written whole.
TEST(JsonText, PlacesCommasAndColons) {
    JsonText json;
    json.StartObject();
    json.Key("a");
    json.StartArray();
    json.StartObject();
    json.EndObject();
    json.StartArray();
    json.EndArray();
    json.Uint64(7);
    json.EndArray();
    json.Key("b");
    json.StartObjectMade(6, [](char* at) {
        std::string_view members = "{\"x\":1";
        return std::copy(members.begin(), members.end(), at);
    });
    json.Key("y");
    json.Null();
    json.EndObject();
    json.Key("c");
    json.Value("[1,2]");
    json.EndObject();
    EXPECT_EQ(json.View(), "{\"a\":[{},[],7],\"b\":{\"x\":1,\"y\":null},\"c\":[1,2]}");
}

// Past its first buffer the writer grows and keeps what it holds.
TEST(JsonText, KeepsEverythingAsItGrows) {
    JsonText json;
    json.StartArray();
    std::string expected = "[";
    for (int i = 0; i < 5000; ++i) {
        json.String("item");
        expected += i == 0 ? "\"item\"" : ",\"item\"";
    }
    json.EndArray();
    expected += "]";
    EXPECT_EQ(json.View(), expected);
    json.Truncate(1);
    EXPECT_EQ(json.View(), "[");
}

} // namespace
} // namespace marlith::test
