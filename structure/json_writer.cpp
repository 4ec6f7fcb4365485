#include "structure/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "structure/findings.h"
#include "structure/json_value.h"
#include "structure/output_budget.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// The buffer is handed to the sink once it holds this much, between chunks.
constexpr std::size_t DrainSize = 64 * 1024;

// RapidJSON's writer, plus values made whole by the caller, copied in one step
// (RawValue copies them a character at a time, which for the keys and numbers of a
// million chunks was most of the cost).
class Writer : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using rapidjson::Writer<rapidjson::StringBuffer>::Writer;

    // `json` is one complete JSON value of `type`, or a key with its quotes; nothing
    // in it needs escaping.
    void WholeValue(std::string_view json, rapidjson::Type type) {
        Prefix(type);
        std::memcpy(os_->Push(json.size()), json.data(), json.size());
        EndValue(true);
    }
};

template <std::size_t N>
void QuotedKey(Writer& writer, const char (&quoted)[N]) {
    writer.WholeValue(std::string_view(quoted, N - 1), rapidjson::kStringType);
}

// An ID of four printable ASCII characters, none of them a quote or a backslash, is
// its own JSON text: no UTF-8 to repair, nothing to escape.
constexpr std::array<bool, 256> PlainIdBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x7F; ++byte) plain[byte] = byte != '\\' && byte != '"';
    return plain;
}();

bool IsPlainId(FourCC id) {
    return PlainIdBytes[id.Byte(0)] && PlainIdBytes[id.Byte(1)] && PlainIdBytes[id.Byte(2)] && PlainIdBytes[id.Byte(3)];
}

void WriteId(Writer& writer, FourCC id) {
    if (IsPlainId(id)) {
        const char quoted[6] = {'"', id.Chars()[0], id.Chars()[1], id.Chars()[2], id.Chars()[3], '"'};
        writer.WholeValue(std::string_view(quoted, sizeof quoted), rapidjson::kStringType);
        return;
    }
    std::string text = ChunkIdText(id);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

std::string_view PaddingName(Padding padding) {
    switch (padding) {
    case Padding::Present: return "present";
    case Padding::NonZero: return "non-zero";
    case Padding::Missing: return "missing";
    case Padding::NotNeeded: break;
    }
    return "not-needed";
}

constexpr std::size_t MaxDigits = 20; // of a 64-bit number
// Room for the longest plain leaf, with some to spare: 126 bytes for the keys, three
// numbers of MaxDigits and a padding name.
constexpr std::size_t PlainLeafRoom = 160;

// A leaf without fields and with a plain ID, the bulk of a large file, as one JSON
// object; the same keys in the same order as Head and Tail write them.
std::string_view PlainLeafJson(const Chunk& chunk, std::array<char, PlainLeafRoom>& room) {
    char* at = room.data();
    // Literals are copied with their size known when compiling.
    auto literal = [&at](const auto& text) {
        std::memcpy(at, text, sizeof text - 1);
        at += sizeof text - 1;
    };
    auto number = [&at](std::uint64_t value) { at = std::to_chars(at, at + MaxDigits, value).ptr; };
    literal("{\"id\":\"");
    std::memcpy(at, chunk.id.Chars().data(), 4);
    at += 4;
    literal("\",\"offset\":");
    number(chunk.offset);
    literal(",\"size\":");
    number(chunk.size);
    if (chunk.storedSize != chunk.size) {
        literal(",\"storedSize\":");
        number(chunk.storedSize);
    }
    if (chunk.padding != Padding::NotNeeded) {
        literal(",\"padding\":\"");
        std::string_view name = PaddingName(chunk.padding);
        at = std::copy(name.begin(), name.end(), at);
        literal("\"");
    }
    literal("}");
    return {room.data(), static_cast<std::size_t>(at - room.data())};
}

// Room for what ends the object besides closing the chunks still open: a null root,
// the findings' key and brackets, the "output-too-large" finding and the line end.
constexpr std::size_t TailRoom = 32;

} // namespace

struct JsonWriter::Impl {
    Impl(TextSink sink, std::uint64_t limit)
        : out(std::move(sink)), writer(buffer), budget(limit), tooLargeJson(FindingJson(budget.TooLarge())) {}

    // A chunk's object (or a container's end) stays when it fits with room to close the
    // containers still open after it and end the object; otherwise it is taken back
    // and nothing more of the tree is written.
    void KeepWithinBudget(std::size_t start, std::uint64_t openAfter) {
        std::size_t size = buffer.GetSize() - start;
        if (!budget.Take(size, 2 * openAfter + TailRoom + tooLargeJson.size())) buffer.Pop(size);
    }

    void Raw(std::string_view text) {
        if (text.empty()) return; // an empty view may hold no pointer for memcpy
        std::memcpy(buffer.Push(text.size()), text.data(), text.size());
    }

    // RapidJSON writes fastest into its own StringBuffer; what it holds goes out
    // between chunks, so the buffer stays small.
    void Drain(bool all) {
        if (buffer.GetSize() == 0 || (!all && buffer.GetSize() < DrainSize)) return;
        out(std::string_view(buffer.GetString(), buffer.GetSize()));
        buffer.Clear();
    }

    void String(std::string_view text) { WriteJsonString(writer, text); }
    void Key(const char* key) { writer.Key(key); }
    void WriteFields(const Fields& fields) { WriteJsonFields(writer, fields); }

    // The keys every chunk has, in the order the format gives them.
    void Head(const Chunk& chunk) {
        writer.StartObject();
        QuotedKey(writer, "\"id\"");
        WriteId(writer, chunk.id);
        QuotedKey(writer, "\"offset\"");
        writer.Uint64(chunk.offset);
        QuotedKey(writer, "\"size\"");
        writer.Uint64(chunk.size);
        if (chunk.storedSize != chunk.size) {
            QuotedKey(writer, "\"storedSize\"");
            writer.Uint64(chunk.storedSize);
        }
        if (chunk.padding != Padding::NotNeeded) {
            QuotedKey(writer, "\"padding\"");
            std::string_view name = PaddingName(chunk.padding);
            writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        }
        if (chunk.type) {
            QuotedKey(writer, "\"type\"");
            WriteId(writer, *chunk.type);
        }
    }


    void Tail(const Chunk& chunk) {
        if (!chunk.fields.empty()) {
            Key("fields");
            WriteFields(chunk.fields);
        }
        writer.EndObject();
    }

    TextSink out;
    rapidjson::StringBuffer buffer;
    Writer writer;
    OutputBudget budget;
    std::string tooLargeJson;
    std::uint64_t open = 0; // containers entered and not yet left
    bool rootWritten = false;
};

// What a findings-not-listed note stands for:
//   "unlisted":{"code":"chunk-repeated","count":N,"errors":E,"warnings":W,"notes":M}
template <typename Writer>
void WriteUnlisted(Writer& writer, const Finding& note) {
    writer.Key("unlisted");
    writer.StartObject();
    writer.Key("code");
    WriteJsonString(writer, note.unlistedCode);
    writer.Key("count");
    writer.Uint64(note.unlisted.Total());
    writer.Key("errors");
    writer.Uint64(note.unlisted.errors);
    writer.Key("warnings");
    writer.Uint64(note.unlisted.warnings);
    writer.Key("notes");
    writer.Uint64(note.unlisted.notes);
    writer.EndObject();
}

std::string FindingJson(const Finding& finding) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("offset");
    writer.Uint64(finding.offset);
    writer.Key("severity");
    WriteJsonString(writer, SeverityName(finding.severity));
    writer.Key("code");
    WriteJsonString(writer, finding.code);
    writer.Key("message");
    WriteJsonString(writer, finding.message);
    if (finding.unlisted.Total() > 0) WriteUnlisted(writer, finding);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

JsonWriter::JsonWriter(TextSink out, std::uint64_t limit)
    : impl_(std::make_unique<Impl>(std::move(out), limit)) {}

JsonWriter::~JsonWriter() = default;

void JsonWriter::Begin(std::string_view path, std::optional<std::uint64_t> length) {
    impl_->writer.StartObject();
    impl_->Key("format");
    impl_->writer.Int(JsonFormatVersion);
    impl_->Key("path");
    impl_->String(path);
    WriteJsonPathBytes(impl_->writer, "pathBytes", path);
    if (length) {
        impl_->Key("length");
        impl_->writer.Uint64(*length);
    }
    impl_->Key("root");
    impl_->budget.Take(impl_->buffer.GetSize(), 0);
}

void JsonWriter::Enter(const Chunk& container) {
    if (impl_->budget.Exhausted()) return;
    std::size_t start = impl_->buffer.GetSize();
    impl_->Head(container);
    impl_->Key("chunks");
    impl_->writer.StartArray();
    impl_->KeepWithinBudget(start, impl_->open + 1);
    if (impl_->budget.Exhausted()) return;
    ++impl_->open;
    impl_->rootWritten = true;
    impl_->Drain(false);
}

void JsonWriter::Leaf(const Chunk& chunk) {
    if (impl_->budget.Exhausted()) return;
    std::size_t start = impl_->buffer.GetSize();
    if (chunk.fields.empty() && !chunk.type && IsPlainId(chunk.id)) {
        std::array<char, PlainLeafRoom> room;
        impl_->writer.WholeValue(PlainLeafJson(chunk, room), rapidjson::kObjectType);
    } else {
        impl_->Head(chunk);
        impl_->Tail(chunk);
    }
    impl_->KeepWithinBudget(start, impl_->open);
    if (impl_->budget.Exhausted()) return;
    impl_->rootWritten = true;
    impl_->Drain(false);
}

void JsonWriter::Leave(const Chunk& container) {
    if (impl_->budget.Exhausted()) return;
    std::size_t start = impl_->buffer.GetSize();
    impl_->writer.EndArray();
    impl_->Tail(container);
    impl_->KeepWithinBudget(start, impl_->open - 1);
    if (impl_->budget.Exhausted()) return;
    --impl_->open;
    impl_->Drain(false);
}

void JsonWriter::Report(const Finding& finding) { findings_.push_back(finding); }

// Written raw, as the writer's state is lost when a chunk was taken back: the chunks
// still open are closed, and each finding is kept while it fits with room for the
// "output-too-large" one.
void JsonWriter::End() {
    Impl& impl = *impl_;
    for (std::uint64_t i = 0; i < impl.open; ++i) impl.Raw("]}");
    if (!impl.rootWritten) impl.Raw(":null"); // the key's colon comes with its value
    impl.Raw(",\"findings\":[");
    std::string_view separator;
    for (const Finding& finding : findings_) {
        std::string json = FindingJson(finding);
        if (!impl.budget.Take(separator.size() + json.size(), TailRoom + impl.tooLargeJson.size())) break;
        impl.Raw(separator);
        impl.Raw(json);
        separator = ",";
    }
    if (impl.budget.Exhausted()) {
        impl.Raw(separator);
        impl.Raw(impl.tooLargeJson);
        findings_.push_back(impl.budget.TooLarge());
    }
    impl.Raw("]}\n");
    impl.Drain(true);
}

FindingCounts WriteFileJson(ByteSource& source, std::string_view path, const TextSink& out) {
    JsonWriter writer(out, OutputLimit(source.Length()));
    writer.Begin(path, source.Length());
    WalkStructure(source, writer);
    writer.End();
    return CountFindings(writer.Findings());
}

FindingCounts WriteUnopenedJson(std::string_view path, const Finding& cannotOpen, const TextSink& out) {
    JsonWriter writer(out, OutputLimit(0));
    writer.Begin(path, std::nullopt);
    writer.Report(cannotOpen);
    writer.End();
    return CountFindings(writer.Findings());
}

} // namespace marlith::structure
