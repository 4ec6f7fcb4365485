#include "structure/json_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "structure/findings.h"
#include "structure/json_value.h"
#include "structure/output_budget.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// The buffer is handed to the sink once it holds this much, between chunks.
constexpr std::size_t DrainSize = 64 * 1024;

// An ID of four printable ASCII characters, none of them a quote or a backslash, is
// its own JSON text: no UTF-8 to repair, nothing to escape.
bool IsPlainId(FourCC id) {
    return PlainJsonBytes[id.Byte(0)] && PlainJsonBytes[id.Byte(1)] && PlainJsonBytes[id.Byte(2)] &&
           PlainJsonBytes[id.Byte(3)];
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

// The longest JSON text of an ID: each of its four bytes written \\xHH.
constexpr std::size_t MaxIdJson = 2 + 4 * 5;
// Room for the longest head: its keys (71 bytes), three numbers of 20 digits, two IDs
// and a padding name, with some to spare.
constexpr std::size_t HeadRoom = 160 + 2 * MaxIdJson;

// The keys every chunk has, in the order the format gives them, as the start of its
// object: {"id":"fmt ","offset":12,"size":16 and storedSize, padding, type where they
// apply. Composed in one go, as the keys and numbers of a million chunks were most of
// the cost.
char* HeadJson(const Chunk& chunk, char* at) {
    // Literals are copied with their size known when compiling.
    auto literal = [&at](const auto& text) {
        std::memcpy(at, text, sizeof text - 1);
        at += sizeof text - 1;
    };
    auto number = [&at](std::uint64_t value) { at = DecimalText(at, value); };
    auto id = [&at](FourCC value) {
        if (!IsPlainId(value)) {
            std::string json = JsonStringOfText(ChunkIdText(value));
            at = std::copy(json.begin(), json.end(), at);
            return;
        }
        *at++ = '"';
        std::memcpy(at, value.Chars().data(), 4);
        at += 4;
        *at++ = '"';
    };
    literal("{\"id\":");
    id(chunk.id);
    literal(",\"offset\":");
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
        *at++ = '"';
    }
    if (chunk.type) {
        literal(",\"type\":");
        id(*chunk.type);
    }
    return at;
}

// Room for what ends the object besides closing the chunks still open: a null root,
// the findings' key and brackets, the "output-too-large" finding and the line end.
constexpr std::size_t TailRoom = 32;

// A leaf's fields written as its decoder makes them, after the chunk's head: the
// "fields" object opens with the first.
class JsonFieldSink final : public FieldSink {
public:
    explicit JsonFieldSink(JsonText& json) : json_(json) {}
    using FieldSink::Text;

    void Add(Field field) override {
        Open();
        WriteJsonField(json_, field);
    }
    void Unsigned(FieldName name, std::uint64_t value) override {
        Open();
        json_.Member(name.View(), value);
    }
    void Text(FieldName name, std::string_view utf8) override {
        Open();
        json_.Member(name.View(), utf8);
    }
    void Text(FieldName name, std::string&& utf8) override { Text(name, std::string_view(utf8)); }

    // Closes the "fields" object, when a field opened it.
    void Close() {
        if (open_) json_.EndObject();
        open_ = false;
    }

private:
    void Open() {
        if (open_) return;
        json_.StartObjectMember("fields");
        open_ = true;
    }

    JsonText& json_;
    bool open_ = false;
};

} // namespace

struct JsonWriter::Impl {
    Impl(TextSink sink, std::uint64_t limit)
        : out(std::move(sink)), budget(limit), tooLargeJson(FindingJson(budget.TooLarge())) {}

    // A chunk's object (or a container's end) stays when it fits with room to close the
    // containers still open after it and end the object; otherwise it is taken back
    // and nothing more of the tree is written.
    void KeepWithinBudget(std::size_t start, std::uint64_t openAfter) {
        std::size_t size = json.Size() - start;
        if (!budget.Take(size, 2 * openAfter + TailRoom + tooLargeJson.size())) json.Truncate(start);
    }

    // What the writer holds goes out between chunks, so its buffer stays small.
    void Drain(bool all) {
        if (json.Size() == 0 || (!all && json.Size() < DrainSize)) return;
        out(json.View());
        json.Clear();
    }

    // The start of a chunk's object, with the keys every chunk has.
    void Head(const Chunk& chunk) {
        json.StartObjectMade(HeadRoom, [&chunk](char* at) { return HeadJson(chunk, at); });
    }

    // A container's fields sum up its children; a leaf's come through leafFields.
    void Tail(const Chunk& chunk) {
        if (!chunk.fields.empty()) {
            json.Key("fields");
            WriteJsonFields(json, chunk.fields);
        }
        json.EndObject();
    }


    TextSink out;
    JsonText json;
    JsonFieldSink leafFields{json};
    std::size_t leafStart = 0; // where the leaf being decoded starts in json
    OutputBudget budget;
    std::string tooLargeJson;
    std::uint64_t open = 0; // containers entered and not yet left
    bool rootWritten = false;
};

// What a findings-not-listed note stands for:
//   "unlisted":{"code":"chunk-repeated","count":N,"errors":E,"warnings":W,"notes":M}
void WriteUnlisted(JsonText& writer, const Finding& note) {
    writer.Key("unlisted");
    writer.StartObject();
    writer.Key("code");
    writer.String(note.unlistedCode);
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
    JsonText writer;
    writer.StartObject();
    writer.Key("offset");
    writer.Uint64(finding.offset);
    writer.Key("severity");
    writer.String(SeverityName(finding.severity));
    writer.Key("code");
    writer.String(finding.code);
    writer.Key("message");
    writer.String(finding.message);
    if (finding.unlisted.Total() > 0) WriteUnlisted(writer, finding);
    writer.EndObject();
    return std::string(writer.View());
}

JsonWriter::JsonWriter(TextSink out, std::uint64_t limit)
    : impl_(std::make_unique<Impl>(std::move(out), limit)) {}

JsonWriter::~JsonWriter() = default;

void JsonWriter::Begin(std::string_view path, std::optional<std::uint64_t> length) {
    JsonText& json = impl_->json;
    json.StartObject();
    json.Key("format");
    json.Int64(JsonFormatVersion);
    json.Key("path");
    json.String(path);
    WriteJsonPathBytes(json, "pathBytes", path);
    if (length) {
        json.Key("length");
        json.Uint64(*length);
    }
    json.Key("root");
    impl_->budget.Take(json.Size(), 0);
}

void JsonWriter::Enter(const Chunk& container) {
    if (impl_->budget.Exhausted()) return;
    std::size_t start = impl_->json.Size();
    impl_->Head(container);
    impl_->json.Key("chunks");
    impl_->json.StartArray();
    impl_->KeepWithinBudget(start, impl_->open + 1);
    if (impl_->budget.Exhausted()) return;
    ++impl_->open;
    impl_->rootWritten = true;
    impl_->Drain(false);
}

FieldSink* JsonWriter::LeafFieldSink(const Chunk& chunk) {
    if (impl_->budget.Exhausted()) return nullptr;
    impl_->leafStart = impl_->json.Size();
    impl_->Head(chunk);
    return &impl_->leafFields;
}

void JsonWriter::Leaf(const Chunk&) {
    if (impl_->budget.Exhausted()) return;
    impl_->leafFields.Close();
    impl_->json.EndObject();
    impl_->KeepWithinBudget(impl_->leafStart, impl_->open);
    if (impl_->budget.Exhausted()) return;
    impl_->rootWritten = true;
    impl_->Drain(false);
}

void JsonWriter::Leave(const Chunk& container) {
    if (impl_->budget.Exhausted()) return;
    std::size_t start = impl_->json.Size();
    impl_->json.EndArray();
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
    JsonText& json = impl.json;
    for (std::uint64_t i = 0; i < impl.open; ++i) json.Raw("]}");
    if (!impl.rootWritten) json.Raw("null");
    json.Raw(",\"findings\":[");
    std::string_view separator;
    for (const Finding& each : findings_) {
        std::string finding = FindingJson(each);
        if (!impl.budget.Take(separator.size() + finding.size(), TailRoom + impl.tooLargeJson.size())) break;
        json.Raw(separator);
        json.Raw(finding);
        separator = ",";
    }
    if (impl.budget.Exhausted()) {
        json.Raw(separator);
        json.Raw(impl.tooLargeJson);
        findings_.push_back(impl.budget.TooLarge());
    }
    json.Raw("]}\n");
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
