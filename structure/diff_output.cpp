/*
 * Turns the differences and audio comparisons handed out during a comparison into either text
 * lines or one JSON document, and keeps the output within a byte limit. DiffTextWriter writes one
 * line per difference as it comes. It holds audio lines back until the first difference arrives,
 * and if none ever arrives it never writes them. DiffJsonWriter writes the object's head when it
 * is constructed and then each difference as an element of the "differences" array. It keeps audio
 * elements in memory until End, which closes the array and writes "audio", "identical" and, when
 * the limit was reached, "findings". Both writers check every piece against an OutputBudget before
 * writing it, and expect any number of Add calls followed by one End.
 */
#include "structure/diff_output.h"

#include <cstdio>
#include <utility>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "structure/json_value.h"
#include "structure/json_writer.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// A value on a line: texts quoted and made safe, numbers as they are (not grouped: a
// field's number is a value, not a count), lists and records by their length.
std::string DiffValueText(const Value& value) {
    // The visitor picks a branch by the alternative held in value.data. The last branch takes
    // every alternative not named before it and writes it by its size as a record, so a list of
    // three reads "[3 items]" and a one-field record reads "{1 field}".
    return std::visit(
        [](const auto& data) -> std::string {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, bool>) {
                return data ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
                return std::to_string(data);
            } else if constexpr (std::is_same_v<T, double>) {
                char text[32];
                // %g keeps at most six significant digits, so 0.1234567 prints as "0.123457", and
                // two doubles that differ only past the sixth digit can print alike.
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

// Lines longer than this are shown around where they first differ.
constexpr std::size_t ShownLine = 100;
// Bytes kept before the first differing byte, and bytes kept from it on; together they come to
// ShownLine.
constexpr std::size_t ShownBefore = 40;
constexpr std::size_t ShownFrom = 60;

// A UTF-8 continuation byte has the bit pattern 10xxxxxx, so its top two bits are tested.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Two lines quoted, each cut to the bytes around the first where they differ when
// either is long, "..." where cut (never inside a UTF-8 sequence).
std::pair<std::string, std::string> QuotedLines(std::string_view a, std::string_view b) {
    // When both lines are short, each is quoted whole.
    if (a.size() <= ShownLine && b.size() <= ShownLine) {
        return {"\"" + SafeText(a) + "\"", "\"" + SafeText(b) + "\""};
    }
    // The loop counts the common prefix, so `same` is the index of the first differing byte, or
    // the shorter line's length when one line starts the other.
    std::size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    // The start is computed once from `a` and used for both lines. It is never past `same`, and
    // the bytes before `same` are equal in both lines, so stepping back over continuation bytes of
    // `a` is right for `b` too. For example, two 300-byte lines that differ at byte 150 give start
    // 110 and end 210, and each is shown as "...", 100 bytes, "...".
    std::size_t start = same > ShownBefore ? same - ShownBefore : 0;
    while (start > 0 && IsContinuation(a[start])) --start;
    auto excerpt = [&](std::string_view line) {
        // The end is found per line because the lines differ from `same` on. It moves forward past
        // continuation bytes so that the last sequence stays whole.
        std::size_t end = std::min(line.size(), same + ShownFrom);
        while (end < line.size() && IsContinuation(line[end])) ++end;
        // "..." is added in front only when bytes before the start were dropped, and at the back
        // only when bytes remain past the end.
        return std::string(start > 0 ? "\"..." : "\"") + SafeText(line.substr(start, end - start)) +
               (end < line.size() ? "...\"" : "\"");
    };
    return {excerpt(a), excerpt(b)};
}

std::string QuotedLine(std::string_view line) {
    // A single long line is kept to its first 100 bytes, extended past any continuation bytes,
    // with "..." after it.
    if (line.size() <= ShownLine) return "\"" + SafeText(line) + "\"";
    std::size_t end = ShownLine;
    while (end < line.size() && IsContinuation(line[end])) ++end;
    return "\"" + SafeText(line.substr(0, end)) + "...\"";
}

// Padding::NotNeeded, and any value not listed, reads "none".
std::string PaddingName(Padding padding) {
    switch (padding) {
    case Padding::Present: return "present";
    case Padding::Missing: return "missing";
    case Padding::NonZero: return "non-zero";
    case Padding::NotNeeded: break;
    }
    return "none";
}

// Short names used as JSON values; AfterForm and any value not listed fall through to
// "after-form".
const char* LoosePlaceName(LoosePlace place) {
    switch (place) {
    case LoosePlace::BeforeChunk: return "before-chunk";
    case LoosePlace::ContainerEnd: return "container-end";
    case LoosePlace::AfterForm: break;
    }
    return "after-form";
}

// The same places described in words for the text lines.
std::string LoosePlaceText(LoosePlace place) {
    switch (place) {
    case LoosePlace::BeforeChunk: return "bytes before it that make no chunk";
    case LoosePlace::ContainerEnd: return "bytes at its end that make no chunk";
    case LoosePlace::AfterForm: break;
    }
    return "bytes after the form";
}

// A side with no loose bytes reads "none" and its offset is dropped.
std::string LooseSideText(std::uint64_t offset, std::uint64_t size) {
    return size == 0 ? "none" : ByteCount(size) + " at offset " + GroupedNumber(offset);
}

// What changed, written after the path on a difference's line.
std::string Change(const ChunkAdded& d) { return "added at offset " + GroupedNumber(d.offset) + ", " + ByteCount(d.size); }
// Offsets are plain grouped numbers, while sizes go through ByteCount.
std::string Change(const ChunkRemoved& d) {
    return "removed from offset " + GroupedNumber(d.offset) + ", " + ByteCount(d.size);
}
std::string Change(const ChunkMoved& d) {
    return "moved from offset " + GroupedNumber(d.fromOffset) + " to " + GroupedNumber(d.toOffset);
}
// Only the new size goes through ByteCount, so the unit is written once.
std::string Change(const ChunkResized& d) {
    return "resized from " + GroupedNumber(d.fromSize) + " to " + ByteCount(d.toSize);
}
std::string Change(const StoredSizeChanged& d) {
    return "stored size " + GroupedNumber(d.fromSize) + " -> " + GroupedNumber(d.toSize);
}
// Without a first difference the counts differ, and both sides are shown in full.
std::string Change(const LooseBytesChanged& d) {
    std::string text = LoosePlaceText(d.place);
    if (!d.firstDifference) {
        return text + ": " + LooseSideText(d.fromOffset, d.fromSize) + " -> " + LooseSideText(d.toOffset, d.toSize);
    }
    // The first difference is an offset in the first file.
    text += " differ, first at offset " + GroupedNumber(*d.firstDifference);
    if (d.toOffset == d.fromOffset) return text;
    // The loose bytes lie at another offset in the second file, so the same byte is found there by
    // the shift between the two sides: with fromOffset 100, toOffset 140 and first difference 105,
    // the second file's offset is 145.
    return text + " (" + GroupedNumber(*d.firstDifference - d.fromOffset + d.toOffset) + " in the second file)";
}
std::string Change(const FormChanged& d) { return "form " + ChunkIdText(d.from) + " -> " + ChunkIdText(d.to); }
std::string Change(const PaddingChanged& d) {
    // When both pad bytes are non-zero, both names would read "non-zero", so the byte values are
    // shown instead.
    if (d.from == Padding::NonZero && d.to == Padding::NonZero) {
        return "pad byte " + std::to_string(d.fromByte) + " -> " + std::to_string(d.toByte);
    }
    return "pad byte " + PaddingName(d.from) + " -> " + PaddingName(d.to);
}
std::string Change(const Truncated& d) {
    std::string text = std::string(d.secondFile ? "the second file" : "the first file") + " is truncated: " +
                       GroupedNumber(d.length) + " of " + ByteCount(d.otherLength) + "; the bytes in common ";
    if (d.firstDifference) return text + "differ, first at byte " + GroupedNumber(*d.firstDifference);
    // With no differing byte, the wording says whether the audio bodies were part of the
    // comparison.
    return text + (d.audioCompared ? "are identical" : "are identical outside the audio");
}
std::string Change(const FieldChanged& d) {
    return SafeText(d.field) + " " + DiffValueText(d.before) + " -> " + DiffValueText(d.after);
}
std::string Change(const FieldAdded& d) { return SafeText(d.field) + " added: " + DiffValueText(d.value); }
std::string Change(const FieldRemoved& d) { return SafeText(d.field) + " removed: " + DiffValueText(d.value); }
std::string Change(const LineChanged& d) {
    // The second file's line number is written only when it differs from the first's.
    auto [before, after] = QuotedLines(d.before, d.after);
    std::string text = SafeText(d.field) + " line " + GroupedNumber(d.beforeLine) + ": " + before + " -> ";
    if (d.afterLine != d.beforeLine) text += "line " + GroupedNumber(d.afterLine) + ": ";
    return text + after;
}
std::string Change(const LineAdded& d) {
    return SafeText(d.field) + " line " + GroupedNumber(d.line) + " added: " + QuotedLine(d.text);
}
std::string Change(const LineRemoved& d) {
    return SafeText(d.field) + " line " + GroupedNumber(d.line) + " removed: " + QuotedLine(d.text);
}
std::string Change(const MoreFieldDifferences& d) { return GroupedNumber(d.count) + " more field differences"; }
std::string Change(const BytesDiffer& d) {
    return std::string(d.audio ? "audio bytes differ" : "bytes differ") + ", first at byte " +
           GroupedNumber(d.firstDifference) + " of the body";
}

// The Change overload is picked by the alternative held in the variant. Each line is the path, ":
// ", the change and a newline.
std::string DifferenceLine(const Difference& difference) {
    return PathOf(difference).Text() + ": " + std::visit([](const auto& d) { return Change(d); }, difference) + "\n";
}

// No returns an empty string, and AudioJson writes a reason only when the audio was skipped.
const char* SkippedReason(AudioSkipped skipped) {
    switch (skipped) {
    case AudioSkipped::NotAsked: return "no-audio";
    case AudioSkipped::SizeUnknown: return "size-unknown";
    case AudioSkipped::FormatUnknown: return "format-unknown";
    case AudioSkipped::FormatDiffers: return "format-differs";
    case AudioSkipped::No: break;
    }
    return "";
}

// The line of an audio comparison; none when its difference has a line of its own, or
// when --no-audio asked for none.
std::string AudioLine(const AudioComparison& audio) {
    // Compared audio that differs returns no line, as do skips asked for by --no-audio; any other
    // case gives a line.
    std::string what;
    switch (audio.skipped) {
    case AudioSkipped::No:
        if (audio.firstDifference) return {};
        what = "audio bytes identical";
        break;
    case AudioSkipped::NotAsked: return {};
    case AudioSkipped::SizeUnknown: what = "audio not compared: a size the walk had to guess or cut"; break;
    case AudioSkipped::FormatUnknown: what = "audio not compared: no fmt chunk before it"; break;
    case AudioSkipped::FormatDiffers: what = "audio not compared: the formats differ"; break;
    }
    return audio.path.Text() + ": " + what + "\n";
}

// Writes a difference's members as one JSON object: "kind" and "path", then those of
// its kind.
template <typename Writer>
class JsonDifference {
public:
    // Used as a std::visit visitor. It writes members only, and the caller opens and closes the
    // object around them.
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
    void operator()(const StoredSizeChanged& d) {
        WriteHead("stored-size-changed", d.path);
        WriteNumber("before", d.fromSize);
        WriteNumber("after", d.toSize);
    }
    void operator()(const LooseBytesChanged& d) {
        WriteHead("loose-bytes", d.path);
        WriteText("place", LoosePlaceName(d.place));
        WriteNumber("beforeOffset", d.fromOffset);
        WriteNumber("beforeSize", d.fromSize);
        WriteNumber("afterOffset", d.toOffset);
        WriteNumber("afterSize", d.toSize);
        if (d.firstDifference) WriteNumber("firstDifference", *d.firstDifference);
    }
    void operator()(const FormChanged& d) {
        WriteHead("form-changed", d.path);
        WriteText("before", ChunkIdText(d.from));
        WriteText("after", ChunkIdText(d.to));
    }
    void operator()(const PaddingChanged& d) {
        WriteHead("padding-changed", d.path);
        WriteText("before", PaddingName(d.from));
        WriteText("after", PaddingName(d.to));
        if (d.from == Padding::NonZero && d.to == Padding::NonZero) {
            WriteNumber("beforeByte", d.fromByte);
            WriteNumber("afterByte", d.toByte);
        }
    }
    void operator()(const Truncated& d) {
        WriteHead("truncated", d.path);
        // The truncated file is named "after" or "before", matching the before/after naming of the
        // other keys.
        WriteText("file", d.secondFile ? "after" : "before");
        WriteNumber("length", d.length);
        WriteNumber("otherLength", d.otherLength);
        writer_.Key("commonIdentical");
        // commonIdentical is true exactly when no first difference is set, and firstDifference is
        // written only when it is false.
        writer_.Bool(!d.firstDifference);
        if (d.firstDifference) WriteNumber("firstDifference", *d.firstDifference);
        writer_.Key("audioCompared");
        writer_.Bool(d.audioCompared);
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
    void operator()(const LineChanged& d) {
        WriteHead("line-changed", d.path);
        WriteText("field", d.field);
        WriteNumber("beforeLine", d.beforeLine);
        WriteNumber("afterLine", d.afterLine);
        WriteText("before", d.before);
        WriteText("after", d.after);
    }
    void operator()(const LineAdded& d) {
        WriteHead("line-added", d.path);
        WriteText("field", d.field);
        // A line added keeps the second file's numbering under afterLine, and a line removed keeps
        // the first file's under beforeLine.
        WriteNumber("afterLine", d.line);
        WriteText("after", d.text);
    }
    void operator()(const LineRemoved& d) {
        WriteHead("line-removed", d.path);
        WriteText("field", d.field);
        WriteNumber("beforeLine", d.line);
        WriteText("before", d.text);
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
    // Each operator() calls this first, so every object starts with "kind" and then "path".
    void WriteHead(const char* kind, const ChunkPath& path) {
        writer_.Key("kind");
        writer_.String(kind);
        WriteText("path", path.Text());
    }
    void WriteText(const char* key, std::string_view text) {
        writer_.Key(key);
        // File-derived text goes through WriteJsonString, while fixed kind names go straight to
        // String.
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

// One JSON value on its own, as the writer would write it inside a larger one.
template <typename Write>
std::string JsonOfOne(Write write) {
    // The element is built whole in a buffer so that its size can be checked against the budget
    // before any of it is written.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    write(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string AudioJson(const AudioComparison& audio) {
    return JsonOfOne([&audio](auto& writer) {
        writer.StartObject();
        writer.Key("path");
        WriteJsonString(writer, audio.path.Text());
        writer.Key("compared");
        // "compared" decides what follows it: "identical" and perhaps "firstDifference" when the
        // audio was compared, "reason" when it was not.
        writer.Bool(audio.skipped == AudioSkipped::No);
        if (audio.skipped == AudioSkipped::No) {
            writer.Key("identical");
            writer.Bool(!audio.firstDifference);
            if (audio.firstDifference) {
                writer.Key("firstDifference");
                writer.Uint64(*audio.firstDifference);
            }
        } else {
            writer.Key("reason");
            writer.String(SkippedReason(audio.skipped));
        }
        writer.EndObject();
    });
}

// Room for the keys and brackets that end the object and the "findings" member that
// says it was cut.
constexpr std::size_t TailRoom = 64;

std::string TooLargeLine(const OutputBudget& budget) {
    // The budget's too-large finding, written as a text line: severity, code, message.
    const Finding tooLarge = budget.TooLarge();
    return std::string(SeverityName(tooLarge.severity)) + ": " + tooLarge.code + ": " + tooLarge.message + "\n";
}

} // namespace

// The too-large line is built up front because its length is passed to every Take.
DiffTextWriter::DiffTextWriter(TextSink out, std::uint64_t limit)
    : out_(std::move(out)), budget_(limit), tooLargeLine_(TooLargeLine(budget_)) {}

void DiffTextWriter::Line(const std::string& text) {
    // The line is written only when the budget accepts its size together with room for the
    // too-large line.
    if (budget_.Take(text.size(), tooLargeLine_.size())) out_(text);
}

// Paths are made as lines are written: none once the budget is spent.
void DiffTextWriter::Add(const Difference& difference) {
    if (budget_.Exhausted()) return;
    // On the first difference, the audio lines held until then are written first, in the order
    // they came.
    if (!differed_) {
        differed_ = true;
        for (const std::string& line : waiting_) Line(line);
        waiting_.clear();
    }
    // The held lines can use up the budget, so it is checked again.
    if (!budget_.Exhausted()) Line(DifferenceLine(difference));
}

void DiffTextWriter::Add(const AudioComparison& audio) {
    if (budget_.Exhausted()) return;
    std::string line = AudioLine(audio);
    if (line.empty()) return;
    if (differed_) {
        Line(line);
    } else if (waitingBytes_ <= budget_.Limit()) { // past it they could never be written
        waitingBytes_ += line.size();
        waiting_.push_back(std::move(line));
    }
}

void DiffTextWriter::End() {
    // The too-large line is written outside the budget, in the room each Take kept for it.
    if (budget_.Exhausted()) out_(tooLargeLine_);
}

DiffJsonWriter::DiffJsonWriter(TextSink out, std::uint64_t limit, std::string_view before, std::string_view after)
    : out_(std::move(out)), budget_(limit), tooLargeJson_("[" + FindingJson(budget_.TooLarge()) + "]") {
    // The head is written by the same JSON writer as the elements, so its strings are encoded the
    // same way.
    std::string head = JsonOfOne([&](auto& writer) {
        writer.StartObject();
        writer.Key("format");
        writer.Int(DiffJsonFormatVersion);
        writer.Key("before");
        WriteJsonString(writer, before);
        WriteJsonPathBytes(writer, "beforeBytes", before);
        writer.Key("after");
        WriteJsonString(writer, after);
        WriteJsonPathBytes(writer, "afterBytes", after);
        writer.EndObject();
    });
    head.pop_back(); // the object goes on
    head += ",\"differences\":[";
    // The head is counted against the budget with no room kept, and it is written whatever Take
    // returns.
    budget_.Take(head.size(), 0);
    out_(head);
}

bool DiffJsonWriter::Take(const std::string& element) {
    // The extra byte counts the comma that may go before the element, and the room kept covers the
    // closing tail and the too-large finding.
    return budget_.Take(element.size() + 1, TailRoom + tooLargeJson_.size());
}

void DiffJsonWriter::Add(const Difference& difference) {
    if (budget_.Exhausted()) return;
    std::string element = JsonOfOne([&](auto& writer) {
        writer.StartObject();
        std::visit(JsonDifference<std::decay_t<decltype(writer)>>(writer), difference);
        writer.EndObject();
    });
    if (!Take(element)) return;
    // Only the first element goes without a leading comma.
    out_(firstDifference_ ? element : "," + element);
    firstDifference_ = false;
}

// Audio elements come after the differences array in the object, so they are held until End. They
// are still counted against the budget when added.
void DiffJsonWriter::Add(const AudioComparison& audio) {
    if (budget_.Exhausted()) return;
    std::string element = AudioJson(audio);
    if (!Take(element)) return;
    if (!audio_.empty()) audio_ += ',';
    audio_ += element;
}

void DiffJsonWriter::End(bool identical) {
    // The tail closes the differences array, writes the held audio array and the identical flag,
    // and adds findings only when the budget ran out, before closing the object.
    std::string tail = "],\"audio\":[" + audio_ + "],\"identical\":" + (identical ? "true" : "false");
    if (budget_.Exhausted()) tail += ",\"findings\":" + tooLargeJson_;
    out_(tail + "}\n");
}

} // namespace marlith::structure
