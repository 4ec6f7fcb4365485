// Opening a file, checking its RIFF header and walking its tree of chunks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "report/walk_context.h"

namespace marlith {

inline constexpr std::string_view NotRiffNote = " - Not a RIFF file!";
inline constexpr std::string_view LengthErrorNote = " - RIFF length error!";

// Appends the report of the file at `path` to ctx.report. Never fails: a file that
// is not RIFF gets a caption note and no report, a fault ends the walk early.
void ReadRiffFile(WalkContext& ctx, const std::filesystem::path& path);

// The same for a file held in memory.
void ReadRiffBytes(WalkContext& ctx, std::span<const std::uint8_t> bytes);

// n + 1 for a positive odd n, otherwise n: a negative odd size is not rounded.
constexpr std::int64_t PadToEven(std::int64_t n) { return n > 0 && n % 2 == 1 ? n + 1 : n; }

// Walks the children of a container whose header (and type) have been read.
void WalkList(WalkContext& ctx, FourCC id, std::int32_t size, FourCC type);

// Writes the header line and the body of one chunk that is not a container.
void ShowChunk(WalkContext& ctx, FourCC id, std::int32_t size, FourCC parentType);

} // namespace marlith
