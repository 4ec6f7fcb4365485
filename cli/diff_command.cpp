/*
 * Carries out --diff by opening both operands, then reading each file's RIFF tree, then streaming
 * the differences through a text or JSON writer into `out`. The second file is opened, and its
 * tree read, only after the first succeeded, so at most one error reaches stderr. Every error is
 * written with the program name and the shown file name and leads to status 2. Running out of
 * memory anywhere is caught and reported in the same way.
 */
#include "cli/diff_command.h"

#include <new>
#include <optional>
#include <string>

#include "cli/display_name.h"
#include "report/display_text.h"
#include "cli/input.h"
#include "cli/structure_source.h"
#include "structure/diff.h"
#include "structure/diff_output.h"
#include "structure/output_budget.h"

namespace marlith::cli {

namespace {

// The numeric values are returned as the process exit status.
enum DiffStatus { Same = 0, Different = 1, Trouble = 2 };

// The file's bytes; nullopt, said on stderr, when it cannot be opened.
std::optional<OperandSource> Open(const std::string& path) {
    OperandSource opened = OpenOperand(path);
    if (!opened.source) {
        WriteError("marlith-report: " + ShownName(OperandName(path)) + ": " + opened.whyNot + "\n");
        return std::nullopt;
    }
    return opened;
}

// The file's tree; nullopt, said on stderr, when it is not RIFF, RF64 or BW64.
std::optional<structure::FileTree> ReadRiffTree(structure::ByteSource& source, const std::string& path) {
    structure::FileTree tree = structure::ReadTree(source);
    if (!tree.riff) {
        WriteError("marlith-report: " + ShownName(OperandName(path)) + ": not a RIFF, RF64 or BW64 file\n");
        return std::nullopt;
    }
    return tree;
}

bool SameFile(const structure::ByteSource& a, const structure::ByteSource& b) {
    // A source without an identity is never taken as the same file, so such pairs are always
    // compared by reading.
    return a.Identity() && b.Identity() && *a.Identity() == *b.Identity();
}

// Compares, writing as the differences come; true when the files differ or the output
// reached its limit.
bool Compare(const DiffCommand& command, const structure::DiffInput& input, Output& out) {
    auto sink = [&out](std::string_view text) { out.Write(text); };
    // The budget of a pair is that of its two files together: a difference names a
    // chunk of either.
    std::uint64_t limit = structure::OutputLimit(input.before.Length() + input.after.Length());
    structure::DiffOptions options{.compareAudio = command.compareAudio};
    if (command.json) {
        structure::DiffJsonWriter writer(sink, limit, OperandName(command.before), OperandName(command.after));
        // A writer that reached its limit counts as differing even when DiffFiles found nothing
        // more, so truncated output never ends with status 0.
        bool differ = structure::DiffFiles(input, options, writer) || writer.Full();
        writer.End(!differ);
        return differ;
    }
    structure::DiffTextWriter writer(sink, limit);
    bool differ = structure::DiffFiles(input, options, writer) || writer.Full();
    writer.End();
    return differ;
}

} // namespace

const std::string_view DiffHelp =
    "\n"
    "--diff FILE1 FILE2 writes the differences of their structures, one per line:\n"
    "chunks added or removed (siblings lined up as diff(1) lines up lines), resized,\n"
    "size fields, changed fields (long texts line by line), a truncated copy, bytes\n"
    "that differ in chunks of the same size, and bytes that make no chunk (in a\n"
    "container, after the form); the audio is compared when both files hold it at\n"
    "one size in one format (--no-audio: never). With --json as one JSON\n"
    "object. Exit status: 0 when the same (and nothing printed), 1 when they\n"
    "differ, 2 on trouble.\n";

int RunDiff(const DiffCommand& command, Output& out) {
    try {
        std::optional<OperandSource> before = Open(command.before);
        // Skipping the second open after a failed first keeps stderr to the one message.
        std::optional<OperandSource> after = before ? Open(command.after) : std::nullopt;
        if (!before || !after) return Trouble;
        bool differ = false;
        if (!SameFile(*before->source, *after->source)) {
            std::optional<structure::FileTree> beforeTree = ReadRiffTree(*before->source, command.before);
            std::optional<structure::FileTree> afterTree =
                beforeTree ? ReadRiffTree(*after->source, command.after) : std::nullopt;
            if (!beforeTree || !afterTree) return Trouble;
            differ = Compare(command, {*before->source, *beforeTree, *after->source, *afterTree}, out);
        } else if (command.json) {
            structure::DiffJsonWriter writer([&out](std::string_view text) { out.Write(text); },
                                             structure::OutputLimit(0), OperandName(command.before),
                                             OperandName(command.after));
            writer.End(true);
        }
        // Output that cannot be flushed makes the status 2, even after the comparison finished.
        if (!FinishOutput(out)) return Trouble;
        return differ ? Different : Same;
    } catch (const std::bad_alloc&) {
        WriteError("marlith-report: out of memory comparing " + ShownName(OperandName(command.before)) + " and " +
                   ShownName(OperandName(command.after)) + "\n");
        return Trouble;
    }
}

} // namespace marlith::cli
