#include "cli/diff_command.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/display_name.h"
#include "structure/diff.h"
#include "structure/diff_output.h"

namespace marlith::cli {

namespace {

enum DiffStatus { Same = 0, Different = 1, Trouble = 2 };

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

struct OpenFile {
    structure::ByteSource source;
    structure::FileTree tree;
};

// The file's bytes and tree; nullopt, said on stderr, when it cannot be read as RIFF.
std::optional<OpenFile> Open(const std::string& path) {
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(path, whyNot);
    if (!source) {
        Write(stderr, "marlith-report: " + TerminalName(path) + ": " + whyNot + "\n");
        return std::nullopt;
    }
    structure::FileTree tree = structure::ReadTree(*source);
    if (!tree.riff) {
        Write(stderr, "marlith-report: " + TerminalName(path) + ": not a RIFF, RF64 or BW64 file\n");
        return std::nullopt;
    }
    return OpenFile{std::move(*source), std::move(tree)};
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
        structure::DiffResult result = structure::DiffFiles(before->source, before->tree, after->source, after->tree);
        auto sink = [&out](std::string_view text) { out.Write(text); };
        if (json) {
            structure::WriteDiffJson(result, beforePath, afterPath, sink);
        } else {
            structure::WriteDiffText(result, sink);
        }
        if (!FinishOutput(out)) return Trouble;
        return result.differences.empty() ? Same : Different;
    } catch (const std::bad_alloc&) {
        Write(stderr, "marlith-report: out of memory comparing " + TerminalName(beforePath) + " and " +
                          TerminalName(afterPath) + "\n");
        return Trouble;
    }
}

} // namespace marlith::cli
