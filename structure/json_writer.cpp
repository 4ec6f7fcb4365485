#include "structure/json_writer.h"

#include <string>
#include <utility>

#include <rapidjson/writer.h>

#include "structure/findings.h"
#include "structure/json_value.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// RapidJSON's output stream: a buffer handed to the sink whenever it fills.
class SinkStream {
public:
    using Ch = char;
    explicit SinkStream(TextSink out) : out_(std::move(out)) { buffer_.reserve(Capacity); }

    void Put(char c) {
        buffer_ += c;
        if (buffer_.size() >= Capacity) Flush();
    }
    void Flush() {
        if (buffer_.empty()) return;
        out_(buffer_);
        buffer_.clear();
    }

private:
    static constexpr std::size_t Capacity = 64 * 1024;
    TextSink out_;
    std::string buffer_;
};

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
    explicit Impl(TextSink out) : stream(std::move(out)), writer(stream) {}

    void String(std::string_view text) { WriteJsonString(writer, text); }
    void Key(const char* key) { writer.Key(key); }
    void WriteFields(const Fields& fields) { WriteJsonFields(writer, fields); }

    // The keys every chunk has, in the order the format gives them.
    void Head(const Chunk& chunk) {
        writer.StartObject();
        Key("id");
        String(IdText(chunk.id));
        Key("offset");
        writer.Uint64(chunk.offset);
        Key("size");
        writer.Uint64(chunk.size);
        if (chunk.storedSize != chunk.size) {
            Key("storedSize");
            writer.Uint64(chunk.storedSize);
        }
        if (chunk.padding != Padding::NotNeeded) {
            Key("padding");
            writer.String(PaddingName(chunk.padding));
        }
        if (chunk.type) {
            Key("type");
            String(IdText(*chunk.type));
        }
    }

    void Tail(const Chunk& chunk) {
        if (!chunk.fields.empty()) {
            Key("fields");
            WriteFields(chunk.fields);
        }
        writer.EndObject();
    }

    SinkStream stream;
    rapidjson::Writer<SinkStream> writer;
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
}

void JsonWriter::Leaf(const Chunk& chunk) {
    impl_->rootWritten = true;
    impl_->Head(chunk);
    impl_->Tail(chunk);
}

void JsonWriter::Leave(const Chunk& container) {
    impl_->writer.EndArray();
    impl_->Tail(container);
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
    impl_->stream.Put('\n');
    impl_->stream.Flush();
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
