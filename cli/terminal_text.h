// The report as a terminal should show it: UTF-8 with LF line ends, and nothing that
// came from the file able to act on the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace marlith::cli {

class Output;

class TerminalForm {
public:
    explicit TerminalForm(TextEncoding encoding);

    // Appends the terminal form of one report line as the walk hands it out: the
    // line's final CR LF becomes LF; every other byte is shown through DisplayChar (so
    // a CR or LF inside the line shows as its control picture), except the quoted text
    // ending the line, which the encoding may take as UTF-8.
    void AppendLine(Output& out, std::string_view line) const;

    // The same as a string.
    std::string Line(std::string_view line) const;

    // The most bytes the terminal form of `size` report bytes takes.
    static constexpr std::size_t MaxSize(std::size_t size) { return 3 * size + 1; }

private:
    // Writes the terminal form of `line` at `out`, which has room for MaxSize; returns
    // the end of what was written.
    char* Convert(std::string_view line, char* out) const;
    char* ConvertBytes(std::string_view bytes, char* out) const;
    char* ConvertUtf8(std::string_view bytes, char* out) const;

    struct ShownByte {
        char utf8[3];
        std::uint8_t size;
    };
    std::array<ShownByte, 256> shown_; // each report byte's DisplayChar as UTF-8
    TextEncoding encoding_;
};

} // namespace marlith::cli
