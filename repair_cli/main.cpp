// marlith-repair: a playable copy of a damaged RIFF file, with every change listed
// and no byte of IN lost.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "repair/change_lines.h"
#include "repair/in_place.h"
#include "repair/like_template.h"
#include "repair/plan.h"
#include "repair/temporary_cleanup.h"
#include "repair/unmended.h"
#include "repair/write_repair.h"
#include "repair_cli/options.h"
#include "repair_cli/progress_bar.h"
#include "structure/byte_source.h"
#include "structure/text.h"

namespace marlith::repair_cli {

namespace {

constexpr std::string_view ProgramName = "marlith-repair";

constexpr std::string_view Usage =
    "Usage: marlith-repair [OPTION]... IN OUT\n"
    "  or:  marlith-repair --in-place [OPTION]... IN\n"
    "  or:  marlith-repair --undo IN\n";

constexpr std::string_view About =
    "Writes OUT, a repaired copy of the RIFF file IN (WAVE, RF64, BW64; SoundFont and\n"
    "DLS: form and LIST sizes only), and prints one line per change:\n"
    "OFFSET: CODE: what was changed, from what to what.\n"
    "\n";

constexpr std::string_view HelpNotes =
    "\n"
    "Repairs: form and chunk sizes from what the file holds (streaming writers'\n"
    "placeholders, sizes too large or too small), data cut to whole frames, a plain\n"
    "RIFF past 4 GiB written as RF64, missing pad bytes inserted, fmt moved before\n"
    "data, fact's frame count set from data, bytes after the form split off.\n"
    "With --like, a file whose header was zeroed or lost, or raw audio, gets GOOD's\n"
    "fmt (and JUNK or PAD chunks); its audio is where its data chunk says, else at\n"
    "GOOD's audio offset when its header is zeroes or still starts RIFF, else at 0.\n"
    "\n"
    "IN is never changed without --in-place. OUT is written to a temporary file in\n"
    "its directory and renamed when whole. Bytes of IN that have no place in OUT (a\n"
    "partial frame, bytes after the form, bytes that make no chunk) go to OUT.rest,\n"
    "one range after another, each described by a line of OUT.rest.txt:\n"
    "REST_OFFSET LENGTH IN_OFFSET CODE: what.\n"
    "\n"
    "Exit status: 0 if OUT was written (or IN needs no repair and has no error:\n"
    "nothing was written), 1 if IN cannot be repaired (also when the repaired file\n"
    "would still not play: no data, no fmt or an unusable one) or a file cannot be\n"
    "read or written, 2 on a usage error.\n";

// These values match the exit statuses promised in HelpNotes.
enum ExitStatus { Done = 0, Failed = 1, UsageError = 2 };

// Every failure goes through here. The message is passed through SafeText so that file names
// cannot put raw control bytes on the terminal. It returns Failed, so callers can write return
// Complain(...).
int Complain(std::string_view message) {
    std::cerr << ProgramName << ": " << structure::SafeText(message) << "\n";
    return Failed;
}

// UndoInPlace returns a reason only when it fails.
int Undo(const std::string& in) {
    if (std::optional<std::string> failed = repair::UndoInPlace(in)) return Complain(*failed);
    std::cerr << ProgramName << ": " << structure::SafeText(in) << ": the bytes of the repair put back\n";
    return Done;
}

// Flushing stdout here puts the change list out before the status lines that follow on stderr, so
// the two keep their order when both reach one terminal.
void PrintChanges(const repair::Plan& plan, bool json) {
    for (const repair::Change& change : plan.changes) {
        std::cout << (json ? repair::ChangeJson(change) : repair::ChangeLine(change));
    }
    std::cout.flush();
}

// The bar is gone, its line cleared, before anything more is said.
std::optional<std::string> WriteWithProgress(const repair::Plan& plan, const std::string& in, const std::string& out,
                                             bool force) {
    ProgressBar bar;
    // Force is passed through unchanged. Each progress report goes to bar.Update, which draws
    // nothing off a terminal or during the first seconds.
    repair::WriteOptions write{force, [&](std::uint64_t done, std::uint64_t total) { bar.Update(done, total); }};
    return repair::WriteRepair(plan, in, out, write);
}

// The checks run in this order: open IN, read GOOD if given, plan, refuse what cannot be repaired
// or would not play, and only then print the changes. Writing happens after that, in one of three
// ways: nothing (no repair needed or dry run), in place, or to OUT.
int Repair(const RepairOptions& options) {
    const std::string& in = options.paths[0];
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(in, whyNot);
    if (!source) return Complain(in + ": " + whyNot);
    std::optional<repair::LikeTemplate> like;
    if (!options.like.empty()) {
        std::optional<structure::ByteSource> good = structure::ByteSource::OpenFile(options.like, whyNot);
        if (!good) return Complain(options.like + ": " + whyNot);
        like = repair::ReadLikeTemplate(*good, whyNot);
        if (!like) return Complain(options.like + ": cannot serve as --like: " + whyNot);
    }
    // A null template means no --like was given.
    repair::Plan plan = repair::PlanRepair(*source, like ? &*like : nullptr);
    if (plan.cannot) return Complain(in + ": cannot be repaired: " + *plan.cannot);
    if (std::optional<repair::NotPlayable> unplayable = repair::WhyNotPlayable(plan, *source)) {
        // The hint about --like is only added when --like was not already used.
        return Complain(in + ": cannot be repaired: " + unplayable->reason + (like ? "" : "; " + unplayable->withLike));
    }
    bool needed = plan.Needed();
    // A file needing no change still fails when errors are left in it. Only a file with neither
    // changes nor errors exits 0 with nothing written.
    if (!needed) {
        if (std::optional<std::string> errors = repair::ErrorsLeft(*source)) {
            return Complain(in + ": cannot be repaired: " + *errors);
        }
    }
    PrintChanges(plan, options.json);
    std::string name = structure::SafeText(in);
    if (!needed) {
        std::cerr << ProgramName << ": " << name << ": nothing to repair; nothing written\n";
        return Done;
    }
    // The dry run is tested after needed. A file that needs nothing reports "nothing to repair"
    // even with --dry-run.
    if (options.dryRun) {
        std::cerr << ProgramName << ": " << name << ": dry run; nothing written\n";
        return Done;
    }
    if (options.inPlace) {
        // A repair that inserts, moves or drops bytes cannot be done in place. The message points
        // to naming an OUT instead.
        if (!plan.OverwritesOnly()) {
            return Complain(in + ": cannot be repaired in place: the repair inserts, moves or leaves out bytes; "
                                 "name an OUT");
        }
        if (auto failed = repair::PatchInPlace(in, plan.inLength, repair::PatchesOf(plan, *source))) {
            return Complain(*failed);
        }
        std::cerr << ProgramName << ": " << name << ": repaired in place; " << repair::UndoPath(in).string()
                  << " puts it back\n";
        return Done;
    }
    // paths[1] exists here because CheckCombination requires two operands unless --in-place or
    // --undo is given.
    const std::string& out = options.paths[1];
    if (auto failed = WriteWithProgress(plan, in, out, options.force)) return Complain(*failed);
    std::cerr << ProgramName << ": " << structure::SafeText(out) << " written";
    // The size and place of the left-out bytes are mentioned only when the plan has a rest.
    if (!plan.rest.empty()) {
        std::cerr << "; " << structure::ByteCount(plan.RestLength()) << " left out in "
                  << structure::SafeText(repair::RestPath(out).string());
    }
    // An unsettled plan still writes OUT. The note tells the user that another check may find
    // more.
    if (!plan.settled) std::cerr << "; faults that show only once these are mended are left in it (marlith-report --check)";
    std::cerr << "\n";
    return Done;
}

} // namespace

// Help and Version exit 1 when stdout cannot be flushed, for example when the output cannot be
// written.
int Main(int argc, char** argv) {
    ParsedRepairLine parsed = ParseRepairLine(argc, argv);
    switch (parsed.action) {
    case RepairAction::Help:
        std::cout << Usage << About << RepairOptionsHelp() << HelpNotes;
        return std::cout.flush() ? Done : Failed;
    case RepairAction::Version:
        std::cout << ProgramName << " " << MARLITH_VERSION << "\n";
        return std::cout.flush() ? Done : Failed;
    case RepairAction::UsageError:
        // An empty error means getopt_long has already printed its own message.
        if (!parsed.error.empty()) std::cerr << ProgramName << ": " << parsed.error << "\n";
        std::cerr << "Try '" << ProgramName << " --help' for more information.\n";
        return UsageError;
    case RepairAction::Repair:
        break;
    }
    // The signal cleanup is set up only before real work; help, version and usage errors return
    // before it.
    repair::RemoveTemporariesOnSignal();
    // With --undo, CheckCombination has made sure IN is the only operand.
    int status = parsed.options.undo ? Undo(parsed.options.paths[0]) : Repair(parsed.options);
    // A failed flush of the change list reports a write error and exits 1, even when the repair
    // itself succeeded.
    if (!std::cout.flush()) return Complain("write error");
    return status;
}

} // namespace marlith::repair_cli

int main(int argc, char** argv) { return marlith::repair_cli::Main(argc, argv); }
