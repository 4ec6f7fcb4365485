#include "structure/tree_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <vector>

#include "core/layouts/riff.h"
#include "core/text/hex.h"
#include "structure/decimal_text.h"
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

// `text` as the tree shows it, at the end of `out`.
void AppendSafeText(std::string& out, std::string_view text) {
    if (IsPrintableAscii(text)) {
        out += text;
    } else {
        out += SafeText(text);
    }
}

// A value on one line, at the end of `out`: a record's fields and a list's items in
// brackets.
void AppendCompactText(std::string& out, const Value& value) {
    std::visit(
        [&out](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                out += data ? "yes" : "no";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                auto magnitude = static_cast<std::uint64_t>(data);
                if (data < 0) {
                    out += '-';
                    magnitude = 0 - magnitude;
                }
                AppendGroupedNumber(out, magnitude);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                AppendGroupedNumber(out, data);
            } else if constexpr (std::is_same_v<T, double>) {
                out += RealText(data);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out += '"';
                AppendSafeText(out, data);
                out += '"';
            } else if constexpr (std::is_same_v<T, Value::List>) {
                out += '[';
                for (std::size_t i = 0; i < data.size(); ++i) {
                    if (i > 0) out += ", ";
                    AppendCompactText(out, data[i]);
                }
                out += ']';
            } else {
                out += '{';
                for (std::size_t i = 0; i < data.size(); ++i) {
                    if (i > 0) out += ", ";
                    out += data[i].name.View();
                    out += ' ';
                    AppendCompactText(out, data[i].value);
                }
                out += '}';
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
    bool usesRate = false; // reads better with the form's sample rate
};

// The fields people read better otherwise than as their bare values.
constexpr PresentedField PresentedFields[] = {
    {"fmt ", "dwChannelMask", ChannelMask},
    {"acid", "dwFlags", Words},
    {"bext", "TimeReference", TimeReference, true},
    {"bext", "TimeReferenceTime", TimeReferenceTime, true},
    {"data", "duration", Duration, true},
    {"iXML", "TIMESTAMP_SAMPLES_SINCE_MIDNIGHT", Timestamp},
    {"iXML", "TIMESTAMP", TimestampText},
};

bool PresentsFieldsOf(FourCC chunkId) {
    return std::any_of(std::begin(PresentedFields), std::end(PresentedFields),
                       [chunkId](const PresentedField& presented) { return presented.chunkId == chunkId; });
}

const PresentedField* FindPresentation(FourCC chunkId, std::string_view name) {
    for (const PresentedField& presented : PresentedFields) {
        if (presented.chunkId == chunkId && presented.name == name) return &presented;
    }
    return nullptr;
}

// One line of a block: a name and what stands after it.
struct Entry {
    enum class Kind {
        Value,    // a decoded value to lay out
        Shown,    // a text of its own, wrapped after the name
        Unsigned, // a number as a decoder put it, without a Value made
        Text,     // a text as a decoder put it, laid out as a text value
    };
    FieldName name; // plain ASCII: as many columns as bytes
    Kind kind = Kind::Value;
    const Value* value = nullptr; // Value
    std::uint64_t number = 0;     // Unsigned; Shown and Text: where the text starts in the block's store
    std::size_t size = 0;         // Shown and Text: the text's size
};

// A leaf's fields kept for its block as its decoder puts them: numbers and texts as
// they come, so that a chunk of a few plain fields makes no Value; other shapes as
// fields, in a deque that never moves those already kept.
class BlockSink final : public FieldSink {
public:
    BlockSink(std::vector<Entry>& entries, std::string& texts, std::deque<Field>& others)
        : entries_(entries), texts_(texts), others_(others) {}
    using FieldSink::Text;

    void Add(Field field) override {
        const Field& kept = others_.emplace_back(std::move(field));
        entries_.push_back({kept.name, Entry::Kind::Value, &kept.value});
    }
    void Unsigned(FieldName name, std::uint64_t value) override {
        entries_.push_back({name, Entry::Kind::Unsigned, nullptr, value});
    }
    void Text(FieldName name, std::string_view utf8) override {
        entries_.push_back({name, Entry::Kind::Text, nullptr, texts_.size(), utf8.size()});
        texts_ += utf8;
    }
    void Text(FieldName name, std::string&& utf8) override { Text(name, std::string_view(utf8)); }

private:
    std::vector<Entry>& entries_;
    std::string& texts_;
    std::deque<Field>& others_;
};

// Where an entry's line starts: the block's indent, the name, and spaces up to the
// column where the value starts.
struct LineStart {
    std::string_view indent; // spaces, or deep down "[depth N] "
    std::string_view name;
    std::size_t columns; // ASCII: a column a byte

    // The room Write needs: the spaces go eight at a time.
    std::size_t Room() const { return columns + 8; }
    // Writes the start at `at`; returns where the value goes.
    char* Write(char* at) const {
        char* value = SpaceChars(at, columns);
        if (indent.size() > 2 * MaxIndentedDepth) CopyChars(at, indent); // "[depth N] " after the spaces
        CopyChars(at + indent.size(), name);
        return value;
    }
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

} // namespace

class FieldLines {
public:
    FieldLines(TreeFieldContext context, TreeLineBlock& out)
        : context_(context), out_(out), flowSink_([&out](std::string_view line) { return out.Line(line); }) {
        if (context.sampleRate) SetSampleRate(*context.sampleRate);
    }

    void SetSampleRate(std::uint32_t rate) { rate_ = rate == 0 ? std::nullopt : std::optional(rate); }
    bool RateMissed() const { return rateMissed_; }

    bool Write(const Chunk& chunk, bool audio, int depth) {
        NoteChunk(chunk.id);
        Begin(chunk, audio);
        if (entries_.empty() && chunk.fields.empty()) return true;
        return Fields(chunk.fields, depth, entries_);
    }

    FieldSink* StartLeaf(const Chunk& chunk, bool audio) {
        NoteChunk(chunk.id);
        if (presents_) return nullptr;
        Begin(chunk, audio);
        if (!others_.empty()) others_.clear(); // an empty deque's clear still walks it
        return &leafSink_;
    }

    bool WriteLeaf(int depth) { return entries_.empty() || Block(entries_, depth); }

private:
    // A chunk's block started: for audio, where it starts and ends in the file.
    void Begin(const Chunk& chunk, bool audio) {
        entries_.clear();
        texts_.clear();
        if (audio) {
            std::uint64_t start = chunk.offset + layouts::riff::ChunkHeaderSize;
            AddShown(entries_, "audio starts", OffsetText(start));
            AddShown(entries_, "audio ends", OffsetText(start + chunk.size));
        }
    }

    void NoteChunk(FourCC id) {
        if (id != chunkId_) presents_ = PresentsFieldsOf(id);
        chunkId_ = id;
    }

    void AddShown(std::vector<Entry>& entries, FieldName name, std::string_view shown) {
        entries.push_back({name, Entry::Kind::Shown, nullptr, texts_.size(), shown.size()});
        texts_ += shown;
    }

    std::string_view TextOf(const Entry& entry) const {
        return std::string_view(texts_).substr(static_cast<std::size_t>(entry.number), entry.size);
    }

    // `entries`: those that come before the fields; room for the block's lines.
    bool Fields(const structure::Fields& fields, int depth, std::vector<Entry>& entries) {
        entries.reserve(entries.size() + fields.size());
        for (const Field& field : fields) {
            const PresentedField* presented = presents_ ? FindPresentation(chunkId_, field.name) : nullptr;
            if (presented == nullptr) {
                entries.push_back({field.name, Entry::Kind::Value, &field.value});
                continue;
            }
            if (presented->usesRate && !rate_) rateMissed_ = true;
            Presentation presentation = presented->present({field, fields, rate_});
            if (presentation.kind == Presentation::Kind::Hidden) continue;
            if (presentation.kind == Presentation::Kind::Shown) {
                AddShown(entries, field.name, presentation.text);
            } else {
                entries.push_back({field.name, Entry::Kind::Value, &field.value});
            }
        }
        return Block(entries, depth);
    }

    bool Block(const std::vector<Entry>& entries, int depth) {
        std::size_t nameColumn = 0;
        for (const Entry& entry : entries) {
            std::size_t columns = entry.name.View().size();
            if (columns <= MaxNameColumn) nameColumn = std::max(nameColumn, columns);
        }
        std::array<char, MaxIndentChars> indentRoom;
        std::string_view indent(indentRoom.data(), IndentChars(indentRoom.data(), depth)); // ASCII: a column a byte
        for (const Entry& entry : entries) {
            std::string_view name = entry.name.View();
            LineStart start{indent, name, indent.size() + std::max(nameColumn, name.size()) + NameGap.size()};
            if (!EntryLines(entry, start, depth)) return false;
        }
        return true;
    }

    // What stands after an entry's name: numbers and texts made in place on the line,
    // the rest after the start made in entryLine_.
    bool EntryLines(const Entry& entry, const LineStart& start, int depth) {
        switch (entry.kind) {
        case Entry::Kind::Unsigned:
            return out_.LineMade(start.Room() + MaxGroupedDigits, [&start, &entry](char* at) {
                return GroupedDigits(start.Write(at), entry.number);
            });
        case Entry::Kind::Text: return TextValueLines(TextOf(entry), start, depth);
        case Entry::Kind::Shown: return Flow(std::string(TextOf(entry)), start.indent, StartLine(start));
        case Entry::Kind::Value: break;
        }
        return ValueLines(*entry.value, start, depth);
    }

    // The start of a line in entryLine_, for a value laid out after it. Made anew for
    // each entry, so a nested block may reuse the room.
    std::string& StartLine(const LineStart& start) {
        entryLine_.resize(start.Room());
        entryLine_.resize(static_cast<std::size_t>(start.Write(entryLine_.data()) - entryLine_.data()));
        return entryLine_;
    }

    // The name alone on its line, for a value that takes lines of its own under it.
    bool HeadLine(const LineStart& start) {
        return out_.LineMade(start.Room(), [&start](char* at) { return start.Write(at); });
    }

    // A text after its name in quotes, or its lines under it where it has line breaks
    // or is too long.
    bool TextValueLines(std::string_view text, const LineStart& start, int depth) {
        // Printable ASCII is its own safe form, one column a byte, with no line break.
        bool plain = IsPrintableAscii(text);
        std::string room = plain ? std::string() : SafeText(text);
        std::string_view safe = plain ? text : std::string_view(room);
        std::size_t columns = plain ? safe.size() : Columns(safe);
        if ((plain || !HasLineBreak(text)) && start.columns + columns + 2 <= TreeWidth) {
            return out_.LineMade(start.Room() + safe.size() + 2, [&start, safe](char* at) {
                at = start.Write(at);
                *at++ = '"';
                at = CopyChars(at, safe);
                *at++ = '"';
                return at;
            });
        }
        return HeadLine(start) && TextLines(text, depth + 1);
    }

    // A value after its name, or under it when it takes lines of its own.
    bool ValueLines(const Value& value, const LineStart& start, int depth) {
        if (const auto* text = std::get_if<std::string>(&value.data)) return TextValueLines(*text, start, depth);
        if (const auto* record = std::get_if<Value::Record>(&value.data)) {
            if (!HeadLine(start)) return false;
            std::vector<Entry> entries;
            return Fields(*record, depth + 1, entries);
        }
        if (const auto* list = std::get_if<Value::List>(&value.data)) {
            if (!list->empty()) return HeadLine(start) && Items(*list, depth + 1);
            return Emit(StartLine(start) + "none");
        }
        AppendCompactText(StartLine(start), value);
        return Emit(entryLine_);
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
        std::size_t labelColumns = GroupedNumber(shown - 1).size() + 2; // "[1,234]"
        std::string rest = indent + std::string(labelColumns + NameGap.size(), ' ');
        for (std::size_t i = 0; i < shown; ++i) {
            label_.assign(indent);
            label_ += '[';
            AppendGroupedNumber(label_, i);
            label_ += ']';
            label_.resize(indent.size() + labelColumns, ' ');
            label_ += NameGap;
            std::size_t count = 0;
            if (const auto* record = std::get_if<Value::Record>(&list[i].data)) {
                for (const Field& field : *record) {
                    std::string& part = NextPart(count);
                    part += field.name.View();
                    part += ' ';
                    AppendCompactText(part, field.value);
                }
            } else {
                AppendCompactText(NextPart(count), list[i]);
            }
            if (!FlowParts(std::span(parts_.data(), count), label_, rest, line_, flowSink_)) return false;
        }
        if (shown == list.size()) return true;
        return Emit(indent + "... " + GroupedNumber(list.size() - shown) + " more (--full shows them)");
    }

    // An empty part after the `count` made so far, its room kept from item to item.
    std::string& NextPart(std::size_t& count) {
        if (count == parts_.size()) parts_.emplace_back();
        std::string& part = parts_[count++];
        part.clear();
        return part;
    }

    // A text of its own after `first` (which starts with the line's `indent`), wrapped
    // to the width, the lines after the first aligned under its start.
    bool Flow(const std::string& text, std::string_view indent, std::string_view first) {
        std::string rest(indent);
        rest.append(Columns(first) - Columns(indent), ' ');
        return FlowParts(std::span(&text, 1), first, rest, line_, flowSink_);
    }

    bool Emit(std::string_view line) { return out_.Line(line); }

    TreeFieldContext context_;
    TreeLineBlock& out_;
    TreeLineSink flowSink_; // out_, for the lines FlowParts makes
    std::optional<std::uint32_t> rate_; // the form's, when it is known and not 0
    bool rateMissed_ = false;
    FourCC chunkId_;                    // of the chunk being written
    bool presents_ = false;             // some of its fields are presented otherwise
    // Room kept from chunk to chunk.
    std::vector<Entry> entries_; // the chunk's own block
    std::string texts_;          // its entries' texts, and those of blocks nested in it
    std::deque<Field> others_;   // a leaf's fields that are not a number or a text
    BlockSink leafSink_{entries_, texts_, others_};
    std::string entryLine_;      // an entry's name in its column, then its value
    std::string line_;           // of a list item's parts or a text of its own
    std::string label_;
    std::vector<std::string> parts_; // of a list item
};

char* OffsetChars(char* at, std::uint64_t offset) {
    auto hexDigits = std::max<std::size_t>(1, (static_cast<std::size_t>(std::bit_width(offset)) + 3) / 4);
    *at++ = '0';
    *at++ = 'x';
    at += hexDigits;
    std::uint64_t rest = offset;
    for (char* digit = at; digit != at - hexDigits; rest >>= 4) *--digit = UpperHexDigits[rest & 0xF];
    *at++ = ' ';
    *at++ = '(';
    at = GroupedDigits(at, offset);
    *at++ = ')';
    return at;
}


std::string OffsetText(std::uint64_t offset) {
    std::array<char, MaxOffsetChars> text;
    return std::string(text.data(), OffsetChars(text.data(), offset));
}

FieldLineWriter::FieldLineWriter(TreeFieldContext context, TreeLineBlock& out)
    : lines_(std::make_unique<FieldLines>(context, out)) {}

FieldLineWriter::~FieldLineWriter() = default;

bool FieldLineWriter::Write(const Chunk& chunk, bool audio, int depth) { return lines_->Write(chunk, audio, depth); }

FieldSink* FieldLineWriter::StartLeaf(const Chunk& chunk, bool audio) { return lines_->StartLeaf(chunk, audio); }

bool FieldLineWriter::WriteLeaf(int depth) { return lines_->WriteLeaf(depth); }

void FieldLineWriter::SetSampleRate(std::uint32_t rate) { lines_->SetSampleRate(rate); }

bool FieldLineWriter::RateMissed() const { return lines_->RateMissed(); }

} // namespace marlith::structure
