#include "cli/terminal_text.h"

#include "report/display_text.h"
#include "cli/output.h"
#include "core/text/utf8.h"

namespace marlith::cli {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view Ellipsis = "...";
// The preview's mark for a control byte of the file ("·" in the report's 8-bit text).
constexpr std::uint8_t ControlMark = 0xB7;

// The quoted text that ends a preview line, `"` to `"`, or an empty view. The text
// may hold quotes itself; what comes before it (indentation, a cue point ID) does not.
std::string_view QuotedText(std::string_view line) {
    if (line.size() < 2 || line.back() != '"') return {};
    std::size_t open = line.find('"');
    if (open == line.size() - 1) return {};
    return line.substr(open);
}

// Whether `text` reads as UTF-8: well-formed, with at least one multi-byte sequence.
// A preview mark alone is no fault, nor a sequence cut short by the preview's end.
bool LooksLikeUtf8(std::string_view text, bool cutAtEnd) {
    bool multiByte = false;
    while (!text.empty()) {
        Utf8Step step = DecodeUtf8(text);
        if (step.wellFormed) {
            multiByte = multiByte || step.length > 1;
        } else if (static_cast<std::uint8_t>(text[0]) != ControlMark &&
                   !(step.cutShort && cutAtEnd)) {
            return false;
        }
        text.remove_prefix(step.length);
    }
    return multiByte;
}

} // namespace

TerminalForm::TerminalForm(TextEncoding encoding) : encoding_(encoding) {
    for (int b = 0; b < 256; ++b) {
        ShownByte& s = shown_[static_cast<std::size_t>(b)];
        s.size = static_cast<std::uint8_t>(
            EncodeUtf8(DisplayChar(static_cast<std::uint8_t>(b)), s.utf8) - s.utf8);
    }
}

void TerminalForm::AppendLine(Output& out, std::string_view line) const {
    char* start = out.Reserve(MaxSize(line.size()));
    out.Commit(static_cast<std::size_t>(Convert(line, start) - start));
}

std::string TerminalForm::Line(std::string_view line) const {
    std::string text(MaxSize(line.size()), '\0');
    text.resize(static_cast<std::size_t>(Convert(line, text.data()) - text.data()));
    return text;
}

char* TerminalForm::Convert(std::string_view line, char* out) const {
    bool ended = line.ends_with(LineEnd);
    if (ended) line.remove_suffix(LineEnd.size());
    std::string_view quoted =
        encoding_ == TextEncoding::Windows1252 ? std::string_view() : QuotedText(line);
    if (quoted.empty()) {
        out = ConvertBytes(line, out);
    } else {
        out = ConvertBytes(line.substr(0, line.size() - quoted.size() + 1), out);
        std::string_view text = quoted.substr(1, quoted.size() - 2);
        bool cut = text.ends_with(Ellipsis);
        if (cut) text.remove_suffix(Ellipsis.size());
        if (encoding_ == TextEncoding::Utf8 || LooksLikeUtf8(text, cut)) {
            out = ConvertUtf8(text, out);
        } else {
            out = ConvertBytes(text, out);
        }
        out = ConvertBytes(quoted.substr(1 + text.size()), out);
    }
    if (ended) *out++ = '\n';
    return out;
}

char* TerminalForm::ConvertBytes(std::string_view bytes, char* out) const {
    for (char c : bytes) {
        const ShownByte& s = shown_[static_cast<std::uint8_t>(c)];
        out[0] = s.utf8[0];
        out[1] = s.utf8[1];
        out[2] = s.utf8[2];
        out += s.size;
    }
    return out;
}

char* TerminalForm::ConvertUtf8(std::string_view bytes, char* out) const {
    while (!bytes.empty()) {
        Utf8Step step = DecodeUtf8(bytes);
        if (step.length == 1 && (step.wellFormed ||
                                 static_cast<std::uint8_t>(bytes[0]) == ControlMark)) {
            out = ConvertBytes(bytes.substr(0, 1), out); // ASCII, controls as pictures
        } else if (!step.wellFormed || IsC1Control(step.codePoint)) {
            out = EncodeUtf8(ReplacementChar, out);
        } else {
            bytes.copy(out, step.length);
            out += step.length;
        }
        bytes.remove_prefix(step.length);
    }
    return out;
}

} // namespace marlith::cli
