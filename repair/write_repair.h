// A plan written to files: OUT, and OUT.rest with its description OUT.rest.txt when
// bytes are left out. Each is written to a temporary file beside it and renamed when
// whole, OUT.rest first; IN is only read. Without force, no file under those names
// is replaced, not even one that appears while OUT is written, and an OUT.rest left
// by an earlier repair is refused too, so that none stands beside an OUT it does not
// describe.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "repair/plan.h"

namespace marlith::repair {

struct WriteOptions {
    bool force = false; // replace OUT, OUT.rest and OUT.rest.txt; remove the last two when none is written
    // Told the bytes written so far out of the total, now and then.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress{};
};

std::filesystem::path RestPath(const std::filesystem::path& out);
std::filesystem::path RestTextPath(const std::filesystem::path& out);

// Nothing when OUT (and OUT.rest) were written; otherwise why not, and nothing was
// left under their names.
std::optional<std::string> WriteRepair(const Plan& plan, const std::filesystem::path& in,
                                       const std::filesystem::path& out, const WriteOptions& options);

} // namespace marlith::repair
