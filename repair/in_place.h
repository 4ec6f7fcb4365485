// Repairs that only overwrite header bytes, made in IN itself. The bytes to be
// overwritten are saved first in IN.marlith-undo (JSON: offset, old, new, as hex),
// which --undo puts back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "repair/plan.h"

namespace marlith::repair {

struct Patch {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> old;
    std::vector<std::uint8_t> now;
};

// The bytes a plan that only overwrites (Plan::OverwritesOnly) changes.
std::vector<Patch> PatchesOf(const Plan& plan, structure::ByteSource& source);

std::filesystem::path UndoPath(const std::filesystem::path& in);

// The undo file as JSON, and back; nothing when the text is no undo file.
std::string UndoJson(std::uint64_t length, const std::vector<Patch>& patches);
struct UndoRecord {
    std::uint64_t length = 0;
    std::vector<Patch> patches;
};
std::optional<UndoRecord> ParseUndoJson(const std::string& text);

// Writes the undo file (refusing to replace one), then the patches into IN, then
// flushes IN. Nothing when done; otherwise why not.
std::optional<std::string> PatchInPlace(const std::filesystem::path& in, std::uint64_t length,
                                        const std::vector<Patch>& patches);

// Puts back the bytes IN.marlith-undo saved, when IN still holds what was written
// there, and removes the undo file. Nothing when done; otherwise why not.
std::optional<std::string> UndoInPlace(const std::filesystem::path& in);

} // namespace marlith::repair
