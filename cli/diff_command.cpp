#include "cli/diff_command.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "structure/diff.h"
#include "structure/diff_output.h"

namespace marlith::cli {

namespace {

enum DiffStatus { Same = 0, Different = 1, Trouble = 2 };

constexpr std::string_view DiffUsage = "Usage: marlith-report --diff [--json] FILE1 FILE2\n";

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
        Write(stderr, "marlith-report: cannot open '" + path + "': " + whyNot + "\n");
        return std::nullopt;
    }
    structure::FileTree tree = structure::ReadTree(*source);
    if (!tree.riff) {
        Write(stderr, "marlith-report: '" + path + "' is not a RIFF, RF64 or BW64 file\n");
        return std::nullopt;
    }
    return OpenFile{std::move(*source), std::move(tree)};
}

} // namespace

const std::string_view DiffHelp =
    "\n"
    "Comparing two files:\n"
    "  --diff FILE1 FILE2  the differences of their structures, one per line: chunks\n"
    "                 added, removed, moved or resized (matched by their path in the\n"
    "                 tree), changed fields, and bytes that differ in chunks of the\n"
    "                 same size (audio included); with --json as one JSON object.\n"
    "                 Exit status: 0 when the same (and nothing printed), 1 when they\n"
    "                 differ, 2 on trouble.\n";

bool WantsDiff(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") return false;
        if (arg == "--diff") return true;
    }
    return false;
}

int RunDiff(int argc, char** argv) {
    bool json = false;
    bool optionsEnded = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg != "--diff") {
            Write(stderr, "marlith-report: '" + std::string(arg) + "' does not go with --diff\n");
            Write(stderr, DiffUsage);
            return Trouble;
        }
    }
    if (paths.size() != 2) {
        Write(stderr, "marlith-report: --diff compares two files, " + std::to_string(paths.size()) + " given\n");
        Write(stderr, DiffUsage);
        return Trouble;
    }
    try {
        std::optional<OpenFile> before = Open(paths[0]);
        std::optional<OpenFile> after = before ? Open(paths[1]) : std::nullopt;
        if (!before || !after) return Trouble;
        structure::DiffResult result = structure::DiffFiles(before->source, before->tree, after->source, after->tree);
        auto out = [](std::string_view text) { Write(stdout, text); };
        if (json) {
            structure::WriteDiffJson(result, paths[0], paths[1], out);
        } else {
            structure::WriteDiffText(result, out);
        }
        std::fflush(stdout);
        return result.differences.empty() ? Same : Different;
    } catch (const std::bad_alloc&) {
        Write(stderr, "marlith-report: out of memory comparing '" + paths[0] + "' and '" + paths[1] + "'\n");
        return Trouble;
    }
}

} // namespace marlith::cli
