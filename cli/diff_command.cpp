#include "cli/diff_command.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/display_name.h"
#include "cli/input.h"
#include "cli/structure_source.h"
#include "structure/diff.h"
#include "structure/diff_output.h"
#include "structure/output_budget.h"

namespace marlith::cli {

namespace {

enum DiffStatus { Same = 0, Different = 1, Trouble = 2 };

struct OpenFile {
    OperandSource opened;
    structure::FileTree tree;
};

// The file's bytes and tree; nullopt, said on stderr, when it cannot be read as RIFF.
std::optional<OpenFile> Open(const std::string& path) {
    OperandSource opened = OpenOperand(path);
    if (!opened.source) {
        WriteError("marlith-report: " + TerminalName(OperandName(path)) + ": " + opened.whyNot + "\n");
        return std::nullopt;
    }
    structure::FileTree tree = structure::ReadTree(*opened.source);
    if (!tree.riff) {
        WriteError("marlith-report: " + TerminalName(OperandName(path)) + ": not a RIFF, RF64 or BW64 file\n");
        return std::nullopt;
    }
    return OpenFile{std::move(opened), std::move(tree)};
}

} // namespace

const std::string_view DiffHelp =
    "\n"
    "--diff FILE1 FILE2 writes the differences of their structures, one per line:\n"
    "chunks added, removed, moved or resized (matched by their path in the tree),\n"
    "changed fields, and bytes that differ in chunks of the same size (audio\n"
    "included); with --json as one JSON object. Exit status: 0 when the same (and\n"
    "nothing printed), 1 when they differ, 2 on trouble.\n";

int RunDiff(const std::string& beforePath, const std::string& afterPath, bool json, Output& out) {
    try {
        std::optional<OpenFile> before = Open(beforePath);
        std::optional<OpenFile> after = before ? Open(afterPath) : std::nullopt;
        if (!before || !after) return Trouble;
        structure::DiffResult result =
            structure::DiffFiles(*before->opened.source, before->tree, *after->opened.source, after->tree);
        auto sink = [&out](std::string_view text) { out.Write(text); };
        // The budget of a pair is that of its two files together: a difference names
        // a chunk of either.
        std::uint64_t limit =
            structure::OutputLimit(before->opened.source->Length() + after->opened.source->Length());
        if (json) {
            structure::WriteDiffJson(result, OperandName(beforePath), OperandName(afterPath), sink, limit);
        } else {
            structure::WriteDiffText(result, sink, limit);
        }
        if (!FinishOutput(out)) return Trouble;
        return result.differences.empty() ? Same : Different;
    } catch (const std::bad_alloc&) {
        WriteError("marlith-report: out of memory comparing " + TerminalName(OperandName(beforePath)) + " and " +
            TerminalName(OperandName(afterPath)) + "\n");
        return Trouble;
    }
}

} // namespace marlith::cli
