#include "structure/json_writer.h"

#include <string>
#include <utility>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "structure/findings.h"
#include "structure/json_value.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// The buffer is handed to the sink once it holds this much, between chunks.
constexpr std::size_t DrainSize = 64 * 1024;

// A key that needs no escaping, given with its quotes: written as it stands, which
// spares the per-character escaping of every key of every chunk.
template <typename Writer, std::size_t N>
void QuotedKey(Writer& writer, const char (&quoted)[N]) {
    writer.RawValue(quoted, N - 1, rapidjson::kStringType);
}

// IDs as IdText writes them are printable ASCII: no UTF-8 to repair. Most IDs are their
// own four characters and need no JSON escaping either.
template <typename Writer>
void WriteId(Writer& writer, FourCC id) {
    bool plain = true;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint8_t byte = id.Byte(i);
        plain = plain && byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"';
    }
    if (plain) {
        const char quoted[6] = {'"', id.Chars()[0], id.Chars()[1], id.Chars()[2], id.Chars()[3], '"'};
        writer.RawValue(quoted, sizeof quoted, rapidjson::kStringType);
        return;
    }
    std::string text = IdText(id);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

const char* PaddingName(Padding padding) {
    switch (padding) {
    case Padding::Present: return "present";
    case Padding::NonZero: return "non-zero";
    case Padding::Missing: return "missing";
    case Padding::NotNeeded: break;
    }
    return "not-needed";
}

} // namespace

struct JsonWriter::Impl {
    explicit Impl(TextSink sink) : out(std::move(sink)), writer(buffer) {}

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
            writer.String(PaddingName(chunk.padding));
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
    rapidjson::Writer<rapidjson::StringBuffer> writer;
    bool rootWritten = false;
};

JsonWriter::JsonWriter(TextSink out) : impl_(std::make_unique<Impl>(std::move(out))) {}

JsonWriter::~JsonWriter() = default;

void JsonWriter::Begin(std::string_view path, std::optional<std::uint64_t> length) {
    impl_->writer.StartObject();
    impl_->Key("format");
    impl_->writer.Int(JsonFormatVersion);
    impl_->Key("path");
    impl_->String(path);
    if (length) {
        impl_->Key("length");
        impl_->writer.Uint64(*length);
    }
    impl_->Key("root");
}

void JsonWriter::Enter(const Chunk& container) {
    impl_->rootWritten = true;
    impl_->Head(container);
    impl_->Key("chunks");
    impl_->writer.StartArray();
    impl_->Drain(false);
}

void JsonWriter::Leaf(const Chunk& chunk) {
    impl_->rootWritten = true;
    impl_->Head(chunk);
    impl_->Tail(chunk);
    impl_->Drain(false);
}

void JsonWriter::Leave(const Chunk& container) {
    impl_->writer.EndArray();
    impl_->Tail(container);
    impl_->Drain(false);
}

void JsonWriter::Report(const Finding& finding) { findings_.push_back(finding); }

void JsonWriter::End() {
    if (!impl_->rootWritten) impl_->writer.Null();
    impl_->Key("findings");
    impl_->writer.StartArray();
    for (const Finding& finding : findings_) {
        impl_->writer.StartObject();
        impl_->Key("offset");
        impl_->writer.Uint64(finding.offset);
        impl_->Key("severity");
        impl_->String(SeverityName(finding.severity));
        impl_->Key("code");
        impl_->String(finding.code);
        impl_->Key("message");
        impl_->String(finding.message);
        impl_->writer.EndObject();
    }
    impl_->writer.EndArray();
    impl_->writer.EndObject();
    impl_->buffer.Put('\n');
    impl_->Drain(true);
}

FindingCounts WriteFileJson(ByteSource& source, std::string_view path, const TextSink& out) {
    JsonWriter writer(out);
    writer.Begin(path, source.Length());
    WalkStructure(source, writer);
    writer.End();
    return CountFindings(writer.Findings());
}

FindingCounts WriteUnopenedJson(std::string_view path, std::string_view whyNot, const TextSink& out) {
    JsonWriter writer(out);
    writer.Begin(path, std::nullopt);
    writer.Report(CannotOpen(whyNot));
    writer.End();
    return CountFindings(writer.Findings());
}

} // namespace marlith::structure
