// "iXML" and "axml": XML held in a WAVE form, and the common iXML fields.
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"
#include "structure/fields/text_encoding.h"

namespace marlith::structure {

namespace {

constexpr std::array<FieldName, 5> TopLevelTexts = {"PROJECT", "SCENE", "TAKE", "TAPE", "NOTE"};
constexpr std::array<FieldName, 4> SpeedTexts = {"TIMECODE_RATE", "TIMECODE_FLAG", "TIMESTAMP_SAMPLE_RATE",
                                                 "FILE_SAMPLE_RATE"};

// XML longer than this (a damaged size) is shown cut and not parsed: parsing takes the
// whole text, and a few times its size in memory.
constexpr std::uint64_t MaxXmlBytes = 16 * 1024 * 1024;

// The chunk's XML, its first MaxTextBytes as the field "xml"; nullopt, with the field
// alone, when it is too long to parse.
std::optional<std::string> ReadXmlText(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (body.Remaining() > MaxXmlBytes) {
        fields.Text("xml", Utf8Text(body.FixedText(MaxTextBytes)));
        return std::nullopt;
    }
    std::span<const std::uint8_t> bytes = body.FixedText(body.Remaining());
    std::string text = Utf8Text(bytes);
    if (bytes.size() > MaxTextBytes) {
        fields.Text("xml", Utf8Text(bytes.first(MaxTextBytes)));
    } else {
        fields.Text("xml", std::string_view(text));
    }
    return text;
}

// Parses the XML text into `document`; false, with a finding, when it does not parse.
bool Parse(DecodeContext& ctx, const Chunk& chunk, const std::string& text, pugi::xml_document& document) {
    pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) {
        ctx.Report(chunk, Severity::Warning, "xml-malformed",
                   ChunkIdText(chunk.id) + " holds XML that does not parse: " + result.description() +
                       " at byte " + GroupedNumber(static_cast<std::uint64_t>(result.offset)));
        return false;
    }
    return true;
}

void AddSpeed(FieldSink& fields, const pugi::xml_node& speed) {
    Fields speedFields;
    for (FieldName name : SpeedTexts) {
        // A name is a literal, which ends in a NUL.
        if (pugi::xml_node node = speed.child(name.View().data())) {
            speedFields.push_back(Text(name, node.text().as_string()));
        }
    }
    pugi::xml_node high = speed.child("TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI");
    pugi::xml_node low = speed.child("TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO");
    if (high || low) {
        std::uint64_t samples = std::uint64_t{high.text().as_uint()} << 32 | low.text().as_uint();
        speedFields.push_back(Unsigned("TIMESTAMP_SAMPLES_SINCE_MIDNIGHT", samples));
        std::uint32_t rate = speed.child("TIMESTAMP_SAMPLE_RATE").text().as_uint();
        if (rate != 0) speedFields.push_back(Text("TIMESTAMP", TimeOfFrames(samples, rate)));
    }
    if (!speedFields.empty()) fields.Add(Record("SPEED", std::move(speedFields)));
}

} // namespace

void DecodeIxml(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    std::optional<std::string> text = ReadXmlText(ctx, chunk, fields);
    pugi::xml_document document;
    if (!text || !Parse(ctx, chunk, *text, document)) return;
    pugi::xml_node root = document.child("BWFXML");
    if (!root) {
        ctx.Report(chunk, Severity::Warning, "ixml-no-root", "iXML has no BWFXML element at its root");
        return;
    }
    for (FieldName name : TopLevelTexts) {
        // A name is a literal, which ends in a NUL.
        if (pugi::xml_node node = root.child(name.View().data())) {
            fields.Text(name, node.text().as_string());
        }
    }
    if (pugi::xml_node speed = root.child("SPEED")) AddSpeed(fields, speed);
}

void DecodeAxml(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    std::optional<std::string> text = ReadXmlText(ctx, chunk, fields);
    pugi::xml_document document;
    if (text) Parse(ctx, chunk, *text, document);
}

} // namespace marlith::structure
