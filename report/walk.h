// Opening a file, checking its RIFF header and walking its tree of chunks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/files/regular_file.h"
#include "report/walk_context.h"

namespace marlith {

inline constexpr std::string_view NotRiffNote = " - Not a RIFF file!";
inline constexpr std::string_view LengthErrorNote = " - RIFF length error!";
inline constexpr std::string_view TooLargeNote = " - Report too large!";

// A walk's report holds at most this many bytes per byte of the file, plus the
// allowance: far above any sound file, far below what nested or overlapping lists
// can make a small file say.
inline constexpr std::int64_t MaxReportBytesPerFileByte = 64;
inline constexpr std::int64_t ReportAllowance = 1048576;

enum class RiffHeader { Good, LengthError, NotRiff };

// What a walk found, besides its report and the notes it gave the caption.
struct WalkOutcome {
    RiffHeader header = RiffHeader::Good;
    bool reportTooLarge = false; // the walk stopped at the report's size limit
    OpenFailure openFailure;     // why the file could not be opened; whyNot empty if it could
};

// Appends the report of the file at `path` to ctx.report. Never fails: a file that
// is not RIFF gets a caption note and no report, a fault ends the walk early.
WalkOutcome ReadRiffFile(WalkContext& ctx, const std::filesystem::path& path);

// The same for a file held in memory.
WalkOutcome ReadRiffBytes(WalkContext& ctx, std::span<const std::uint8_t> bytes);

} // namespace marlith
