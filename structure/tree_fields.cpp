#include "structure/tree_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/layouts/riff.h"
#include "structure/fields/number_text.h"
#include "structure/fields/speakers.h"
#include "structure/text.h"
#include "structure/tree_layout.h"

namespace marlith::structure {

namespace {

// Names longer than this do not widen their block's name column.
constexpr std::size_t MaxNameColumn = 24;
// Spaces between a name and its value.
constexpr std::string_view NameGap = "  ";
// A tab in a text shown line by line moves to the next multiple of this column.
constexpr std::size_t TabStop = 4;

std::string GroupedSigned(std::int64_t value) {
    return value < 0 ? "-" + GroupedNumber(0 - static_cast<std::uint64_t>(value))
                     : GroupedNumber(static_cast<std::uint64_t>(value));
}

// The shortest text that reads back as the value, its whole part grouped: "33,554.432".
// A value that a float holds exactly (PEAK, fTempo) is written as that float, so that
// 0.1f shows as 0.1, not 0.10000000149011612.
std::string RealText(double value) {
    char text[64];
    std::to_chars_result written{};
    bool isFloat = std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() &&
                   static_cast<double>(static_cast<float>(value)) == value;
    if (isFloat) {
        written = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    } else {
        written = std::to_chars(text, text + sizeof text, value);
    }
    std::string_view shown(text, static_cast<std::size_t>(written.ptr - text));
    if (shown.find_first_not_of("-0123456789.") != std::string_view::npos) return std::string(shown);
    bool negative = shown.starts_with('-');
    if (negative) shown.remove_prefix(1);
    std::size_t point = std::min(shown.find('.'), shown.size());
    std::uint64_t whole = 0;
    std::from_chars(shown.data(), shown.data() + point, whole);
    return (negative ? "-" : "") + GroupedNumber(whole) + std::string(shown.substr(point));
}

std::string QuotedText(const std::string& text) { return "\"" + SafeText(text) + "\""; }

// A value on one line: a record's fields and a list's items in brackets.
std::string CompactText(const Value& value) {
    return std::visit(
        [](const auto& data) -> std::string {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                return data ? "yes" : "no";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return GroupedSigned(data);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return GroupedNumber(data);
            } else if constexpr (std::is_same_v<T, double>) {
                return RealText(data);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return QuotedText(data);
            } else if constexpr (std::is_same_v<T, Value::List>) {
                std::string text = "[";
                for (const Value& item : data) text += (text.size() > 1 ? ", " : "") + CompactText(item);
                return text + "]";
            } else {
                std::string text = "{";
                for (const Field& field : data) {
                    text += (text.size() > 1 ? ", " : "") + SafeText(field.name) + " " + CompactText(field.value);
                }
                return text + "}";
            }
        },
        value.data);
}

const Field* FindField(const Fields& fields, std::string_view name) {
    auto found = std::find_if(fields.begin(), fields.end(), [name](const Field& f) { return f.name == name; });
    return found == fields.end() ? nullptr : &*found;
}

std::optional<std::uint64_t> UnsignedOf(const Field* field) {
    if (field == nullptr) return std::nullopt;
    if (const auto* value = std::get_if<std::uint64_t>(&field->value.data)) return *value;
    return std::nullopt;
}

// A sample rate written as text (iXML's TIMESTAMP_SAMPLE_RATE), when it is a plain number.
std::optional<std::uint32_t> RateOfText(const Field* field) {
    if (field == nullptr) return std::nullopt;
    const auto* text = std::get_if<std::string>(&field->value.data);
    if (text == nullptr) return std::nullopt;
    std::uint32_t rate = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), rate);
    if (error != std::errc() || end != text->data() + text->size() || rate == 0) return std::nullopt;
    return rate;
}

// The bit of dwChannelMask a speaker name of the fmt decoder stands for ("bit 18" for
// a reserved one).
std::optional<unsigned> SpeakerBit(std::string_view name) {
    if (name == AllSpeakers.name) return 31;
    auto known = std::find_if(Speakers.begin(), Speakers.end(), [&](const Speaker& s) { return s.name == name; });
    if (known != Speakers.end()) return static_cast<unsigned>(known - Speakers.begin());
    unsigned bit = 0;
    if (!name.starts_with("bit ")) return std::nullopt;
    auto [end, error] = std::from_chars(name.data() + 4, name.data() + name.size(), bit);
    if (error != std::errc() || end != name.data() + name.size() || bit > 31) return std::nullopt;
    return bit;
}

std::string_view ShortSpeakerName(std::string_view name) {
    if (name == AllSpeakers.name) return AllSpeakers.shortName;
    auto known = std::find_if(Speakers.begin(), Speakers.end(), [&](const Speaker& s) { return s.name == name; });
    return known != Speakers.end() ? known->shortName : name;
}

// How one field is shown: as the generic value, as a text of its own, or not at all
// (its value is shown with another field's).
struct Presentation {
    enum class Kind { Generic, Shown, Hidden } kind = Kind::Generic;
    std::string text;
};

Presentation Shown(std::string text) { return {Presentation::Kind::Shown, std::move(text)}; }
Presentation Hidden() { return {Presentation::Kind::Hidden, {}}; }

// What a presentation has to go on: the field, the fields beside it, the form's rate.
struct FieldSight {
    const Field& field;
    const Fields& siblings;
    std::optional<std::uint32_t> rate; // never 0
};

// dwChannelMask's speakers by their short names, with the mask they make: "FL, FR (0x3)".
Presentation ChannelMask(const FieldSight& sight) {
    const auto* speakers = std::get_if<Value::List>(&sight.field.value.data);
    if (speakers == nullptr) return {};
    std::string names;
    std::uint32_t mask = 0;
    for (const Value& speaker : *speakers) {
        const auto* name = std::get_if<std::string>(&speaker.data);
        if (name == nullptr) continue;
        if (std::optional<unsigned> bit = SpeakerBit(*name)) mask |= 1u << *bit;
        names += (names.empty() ? "" : ", ") + SafeText(ShortSpeakerName(*name));
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(mask));
    return Shown((names.empty() ? "none" : names) + " (" + hex + ")");
}

// Names the decoder gave (acid's flags), in a row: "one-shot, stretch", or "none".
Presentation Words(const FieldSight& sight) {
    const auto* words = std::get_if<Value::List>(&sight.field.value.data);
    if (words == nullptr) return {};
    std::string text;
    for (const Value& word : *words) {
        const auto* name = std::get_if<std::string>(&word.data);
        if (name != nullptr) text += (text.empty() ? "" : ", ") + SafeText(*name);
    }
    return Shown(text.empty() ? "none" : text);
}

// "172,800,000 samples, 1:00:00.000 at 48,000 Hz", or the samples alone without a rate.
Presentation SamplesAt(const FieldSight& sight, std::optional<std::uint32_t> rate) {
    const auto* samples = std::get_if<std::uint64_t>(&sight.field.value.data);
    if (samples == nullptr) return {};
    std::string text = GroupedNumber(*samples) + (*samples == 1 ? " sample" : " samples");
    if (rate) text += ", " + ClockTimeOfFrames(*samples, *rate) + " at " + GroupedNumber(*rate) + " Hz";
    return Shown(text);
}

Presentation TimeReference(const FieldSight& sight) { return SamplesAt(sight, sight.rate); }

// The decoder's "HH:MM:SS.mmm" of the time reference, shown with it where the rate is known.
Presentation TimeReferenceTime(const FieldSight& sight) { return sight.rate ? Hidden() : Presentation{}; }

// iXML's stamp is at its own rate, which need not be the file's.
Presentation Timestamp(const FieldSight& sight) {
    return SamplesAt(sight, RateOfText(FindField(sight.siblings, "TIMESTAMP_SAMPLE_RATE")));
}

Presentation TimestampText(const FieldSight& sight) {
    return RateOfText(FindField(sight.siblings, "TIMESTAMP_SAMPLE_RATE")) ? Hidden() : Presentation{};
}

// "0:00:00.500", from data's frames at the form's rate (those the seconds were
// computed from), exact where the seconds are not.
Presentation Duration(const FieldSight& sight) {
    const auto* seconds = std::get_if<double>(&sight.field.value.data);
    if (seconds == nullptr) return {};
    std::optional<std::uint64_t> frames = UnsignedOf(FindField(sight.siblings, "frames"));
    if (frames && sight.rate) return Shown(ClockTimeOfFrames(*frames, *sight.rate));
    return Shown(RealText(*seconds) + " s");
}

struct PresentedField {
    FourCC chunkId;
    std::string_view name;
    Presentation (*present)(const FieldSight& sight);
};

// The fields people read better otherwise than as their bare values.
constexpr PresentedField PresentedFields[] = {
    {"fmt ", "dwChannelMask", ChannelMask},
    {"acid", "dwFlags", Words},
    {"bext", "TimeReference", TimeReference},
    {"bext", "TimeReferenceTime", TimeReferenceTime},
    {"data", "duration", Duration},
    {"iXML", "TIMESTAMP_SAMPLES_SINCE_MIDNIGHT", Timestamp},
    {"iXML", "TIMESTAMP", TimestampText},
};

Presentation Present(FourCC chunkId, const FieldSight& sight) {
    for (const PresentedField& presented : PresentedFields) {
        if (presented.chunkId == chunkId && presented.name == sight.field.name) return presented.present(sight);
    }
    return {};
}

// One line of a block: a name and what stands after it.
struct Entry {
    std::string name;                 // safe
    std::optional<std::string> shown; // a text of its own, or
    const Value* value = nullptr;     // the value to lay out
    std::size_t nameColumns = Columns(name);
};

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// One line of a text shown line by line, its tabs as spaces to the next tab stop.
std::string ExpandTabs(std::string_view line) {
    std::string expanded;
    std::size_t column = 0;
    for (char c : line) {
        if (c == '\t') {
            std::size_t spaces = TabStop - column % TabStop;
            expanded.append(spaces, ' ');
            column += spaces;
            continue;
        }
        expanded += c;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
    return expanded;
}

class FieldLines {
public:
    FieldLines(FourCC chunkId, const TreeFieldContext& context, const TreeLineSink& sink)
        : chunkId_(chunkId), context_(context), sink_(sink),
          rate_(context.sampleRate == 0u ? std::nullopt : context.sampleRate) {}

    bool Fields(const structure::Fields& fields, int depth, std::vector<Entry> entries = {}) {
        entries.reserve(entries.size() + fields.size());
        for (const Field& field : fields) {
            Presentation presentation = Present(chunkId_, {field, fields, rate_});
            if (presentation.kind == Presentation::Kind::Hidden) continue;
            Entry entry{SafeText(field.name), std::nullopt, &field.value};
            if (presentation.kind == Presentation::Kind::Shown) entry.shown = std::move(presentation.text);
            entries.push_back(std::move(entry));
        }
        return Block(entries, depth);
    }

private:
    bool Block(const std::vector<Entry>& entries, int depth) {
        std::size_t nameColumn = 0;
        for (const Entry& entry : entries) {
            if (entry.nameColumns <= MaxNameColumn) nameColumn = std::max(nameColumn, entry.nameColumns);
        }
        std::string indent = TreeIndent(depth); // ASCII: as many columns as bytes
        std::string valueStart; // the name in its column, then the gap: where the value starts
        for (const Entry& entry : entries) {
            valueStart = indent;
            valueStart += entry.name;
            valueStart.append(nameColumn - std::min(nameColumn, entry.nameColumns), ' ');
            valueStart += NameGap;
            std::size_t startColumns = indent.size() + std::max(nameColumn, entry.nameColumns) + NameGap.size();
            std::string_view head(valueStart.data(), valueStart.size() - NameGap.size());
            bool more = entry.shown ? Flow({*entry.shown}, indent, valueStart)
                                    : ValueLines(*entry.value, head, valueStart, startColumns, depth);
            if (!more) return false;
        }
        return true;
    }

    // A value after its name, or under it when it takes lines of its own.
    bool ValueLines(const Value& value, std::string_view head, std::string_view valueStart, std::size_t startColumns,
                    int depth) {
        if (const auto* text = std::get_if<std::string>(&value.data)) {
            std::string room;
            std::string_view safe = SafeView(*text, room);
            if (!HasLineBreak(*text) && startColumns + Columns(safe) + 2 <= TreeWidth) {
                line_.assign(valueStart);
                line_ += '"';
                line_ += safe;
                line_ += '"';
                return Emit(line_);
            }
            return Emit(head) && TextLines(*text, depth + 1);
        }
        if (const auto* record = std::get_if<Value::Record>(&value.data)) {
            return Emit(head) && Fields(*record, depth + 1);
        }
        if (const auto* list = std::get_if<Value::List>(&value.data)) {
            if (list->empty()) return EmitJoined(valueStart, "none");
            return Emit(head) && Items(*list, depth + 1);
        }
        return EmitJoined(valueStart, CompactText(value));
    }

    // A text's lines (CR LF, LF or CR end one) under its field, each wrapped to the
    // width; a wrapped line goes on one level deeper.
    bool TextLines(std::string_view text, int depth) {
        std::string indent = TreeIndent(depth);
        std::string hanging = TreeIndent(depth + 1);
        while (!text.empty()) {
            std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
            std::string_view line = text.substr(0, end);
            std::size_t next = end;
            if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
            text.remove_prefix(next);
            std::vector<std::string> pieces =
                WrapText(SafeText(ExpandTabs(line)), ColumnsAfter(indent), ColumnsAfter(hanging));
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (!Emit((i == 0 ? indent : hanging) + pieces[i])) return false;
            }
        }
        return true;
    }

    // A list's items, one a line after its index; past FoldedListItems a line counts
    // the rest, unless every one is asked for.
    bool Items(const Value::List& list, int depth) {
        std::size_t shown = context_.full ? list.size() : std::min(list.size(), FoldedListItems);
        std::string indent = TreeIndent(depth);
        std::size_t labelColumns = Columns("[" + GroupedNumber(shown - 1) + "]");
        for (std::size_t i = 0; i < shown; ++i) {
            std::string label = "[" + GroupedNumber(i) + "]";
            label.append(labelColumns - Columns(label), ' ');
            std::vector<std::string> parts;
            if (const auto* record = std::get_if<Value::Record>(&list[i].data)) {
                for (const Field& field : *record) {
                    parts.push_back(SafeText(field.name) + " " + CompactText(field.value));
                }
            } else {
                parts.push_back(CompactText(list[i]));
            }
            if (!Flow(parts, indent, indent + label + std::string(NameGap))) return false;
        }
        if (shown == list.size()) return true;
        return Emit(indent + "... " + GroupedNumber(list.size() - shown) + " more (--full shows them)");
    }

    // Parts joined by ", " after `first` (which starts with the line's `indent`),
    // wrapped to the width, the lines after the first aligned under the first part.
    bool Flow(const std::vector<std::string>& parts, const std::string& indent, const std::string& first) {
        std::string rest = indent + std::string(Columns(first) - Columns(indent), ' ');
        for (std::string& line : FlowParts(parts, first, rest)) {
            if (!Emit(line)) return false;
        }
        return true;
    }

    bool Emit(std::string_view line) { return sink_(line); }
    // A line of two pieces, made in a string kept from line to line.
    bool EmitJoined(std::string_view start, std::string_view rest) {
        line_.assign(start);
        line_ += rest;
        return sink_(line_);
    }

    FourCC chunkId_;
    const TreeFieldContext& context_;
    const TreeLineSink& sink_;
    std::optional<std::uint32_t> rate_; // the form's, when it is known and not 0
    std::string line_;
};

} // namespace

void AppendOffsetText(std::string& out, std::uint64_t offset) {
    char hex[16];
    char* end = std::to_chars(hex, hex + sizeof hex, offset, 16).ptr;
    std::transform(hex, end, hex, [](char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; });
    out += "0x";
    out.append(hex, end);
    out += " (";
    AppendGroupedNumber(out, offset);
    out += ')';
}

std::string OffsetText(std::uint64_t offset) {
    std::string text;
    AppendOffsetText(text, offset);
    return text;
}

bool WriteFieldLines(const Chunk& chunk, bool audio, int depth, const TreeFieldContext& context,
                     const TreeLineSink& sink) {
    std::vector<Entry> entries;
    if (audio) {
        std::uint64_t start = chunk.offset + layouts::riff::ChunkHeaderSize;
        entries.push_back({"audio starts", OffsetText(start)});
        entries.push_back({"audio ends", OffsetText(start + chunk.size)});
    }
    if (entries.empty() && chunk.fields.empty()) return true;
    return FieldLines(chunk.id, context, sink).Fields(chunk.fields, depth, std::move(entries));
}

} // namespace marlith::structure
