/*
 * Runs the structure view over a list of files. RunStructure lists the operands and hands them to
 * Batch. Batch::Run works with up to `jobs` threads, the calling thread being one of them, and
 * each thread takes the next index from an atomic counter. Each file is checked by One, and its
 * text goes through OrderedOutput by index, so the output keeps the list's order. Each file's
 * FileOutcome sits in its own slot; after the threads join, RunStructure flushes the output, adds
 * up the slots and chooses the exit status.
 */
#include "cli/structure_command.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/file_list.h"
#include "cli/input.h"
#include "cli/ordered_output.h"
#include "cli/structure_source.h"
#include "core/file_patterns.h"
#include "core/little_endian.h"
#include "structure/check_text.h"
#include "structure/findings.h"
#include "structure/json_writer.h"
#include "structure/output_budget.h"
#include "structure/text.h"
#include "structure/tree_text.h"

namespace marlith::cli {

std::string StructureHelp() {
    return "\n"
           "The structure view (see docs/structure.md):\n"
           "--json writes one JSON object per file (JSON Lines): chunks, fields, findings.\n"
           "--tree writes the chunk tree for people: every field on a line of its own, lists\n"
           "folded after 20 items (--full shows them all), findings under their chunk.\n"
           "--check writes findings only, one per line, PATH: OFFSET: SEVERITY: CODE:\n"
           "message, and exits 1 when a file has an error finding (with --json or --tree:\n"
           "that output, the same exit status). -r walks directories, taking files named\n" +
           std::string(BatchFilePattern) +
           ",\nor with --all these and every file that starts with a RIFF, RF64 or BW64\n"
           "header. What it cannot read there (a directory, a dangling link, a FIFO with\n"
           "such a name) is a cannot-open note; a directory named that cannot be read is\n"
           "an error. --explain CODE prints what a finding code means and what to do.\n";
}

namespace {

using structure::ByteSource;
using structure::Finding;
using structure::FindingCounts;
using structure::Severity;
using structure::TextSink;

// A path the listing found it cannot read: an error for one the user named, a note
// for one a directory walk came upon and went past.
Finding Unreadable(const ListedFile& file) {
    Finding finding = file.directory ? structure::CannotReadDirectory(file.unreadable)
                                     : structure::CannotOpen(file.unreadable);
    if (file.fromDirectory) finding.severity = Severity::Note;
    return finding;
}

bool StartsAsRiff(ByteSource& source) {
    std::array<std::uint8_t, 4> bytes{};
    source.ReadAt(0, bytes);
    FourCC id = IdAt(bytes.data());
    return id == FourCC("RIFF") || id == FourCC("RF64") || id == FourCC("BW64");
}

bool UseColour() {
    const char* noColour = std::getenv("NO_COLOR");
    // Colour is used only when stdout is a terminal and NO_COLOR is unset or empty; any other
    // value of NO_COLOR turns it off.
    return ::isatty(STDOUT_FILENO) && (noColour == nullptr || *noColour == '\0');
}

// One per listed file, written only by the worker that took its index and read by RunStructure
// only after every thread has joined.
struct FileOutcome {
    bool checked = false;   // false: skipped by --all
    bool readable = true;   // a RIFF file that could be opened
    FindingCounts counts;
    bool cut = false;       // its output reached the budget and was cut
};

class Batch {
public:
    // `outcomes_` and `output_` get one slot per file. Progress is shown on recursive runs only
    // when stderr is a terminal and stdout is not, so the counter never lands in the middle of a
    // report on the same terminal.
    Batch(const StructureOptions& options, std::vector<ListedFile> files, Output& out)
        : options_(options), files_(std::move(files)), outcomes_(files_.size()), output_(files_.size(), out),
          colour_(options.tree && UseColour()),
          progress_(options.recursive && ::isatty(STDERR_FILENO) && !::isatty(STDOUT_FILENO)) {}

    void Run(unsigned jobs) {
        // For example, `jobs` 8 and 3 files give 3 workers: two new threads plus this one. With no
        // files the count is 0, no thread starts, and Work returns at once.
        unsigned workers = static_cast<unsigned>(std::min<std::size_t>(jobs, files_.size()));
        std::vector<std::thread> threads;
        for (unsigned i = 1; i < workers; ++i) threads.emplace_back([this] { Work(); });
        Work();
        for (std::thread& thread : threads) thread.join();
        // Carriage return, then erase to the end of the line: this removes the last progress
        // count.
        if (progress_) WriteError("\r\x1B[K");
    }

    const std::vector<FileOutcome>& Outcomes() const { return outcomes_; }

private:
    void Work() {
        // Once a write has failed nothing more can be shown: the files left are not read.
        for (std::size_t index = next_++; index < files_.size() && !output_.Failed(); index = next_++) {
            // Each index comes from the atomic `next_++`, so exactly one worker handles a given
            // file and writes its slot in `outcomes_`.
            try {
                outcomes_[index] = One(index);
            } catch (const std::bad_alloc&) {
                WriteError("marlith-report: out of memory checking '" +
                           structure::SafeText(OperandName(files_[index].path)) + "'\n");
                // A file whose checking threw still counts as checked, but as unreadable, so
                // outside --check the run exits 1.
                outcomes_[index] = FileOutcome{true, false, FindingCounts{1, 0, 0}};
            } catch (const std::runtime_error& error) {
                WriteError("marlith-report: cannot finish checking '" +
                           structure::SafeText(OperandName(files_[index].path)) + "': " + error.what() + "\n");
                outcomes_[index] = FileOutcome{true, false, FindingCounts{1, 0, 0}};
            }
            // Finish runs for every file taken, even one whose checking threw; otherwise
            // OrderedOutput's head could never pass it, and later files' text would stay held.
            output_.Finish(index);
            if (progress_) Progress();
        }
    }

    FileOutcome One(std::size_t index) {
        const ListedFile& file = files_[index];
        // The sink tags every piece of text with the file's index, so OrderedOutput can hold it
        // back or write it straight out.
        TextSink out = [this, index](std::string_view text) { output_.Write(index, text); };
        FileOutcome outcome;
        // What the listing found unreadable is not opened: a FIFO could wait forever.
        OperandSource opened = file.unreadable.empty() ? Open(file.path) : OperandSource{};
        std::optional<ByteSource>& source = opened.source;
        // The reason used is the listing's when the listing found the file unreadable, and Open's
        // otherwise.
        const std::string& whyNot = file.unreadable.empty() ? opened.whyNot : file.unreadable;
        const std::string name = OperandName(file.path);
        // --all widens -r: a file the patterns take is checked whatever its first bytes.
        if (source && options_.all && file.fromDirectory && !StartsAsRiff(*source) &&
            !MatchesFilePattern(BatchFilePattern, std::filesystem::path(file.path).filename().string())) {
            // A file skipped here stays unchecked: it writes nothing and adds nothing to the
            // totals.
            return outcome;
        }
        outcome.checked = true;

        std::vector<Finding> findings;
        if (!source) {
            // A file the listing passed but Open failed on gets CannotOpen at its own severity,
            // even from a directory walk; one the listing marked goes through Unreadable and
            // becomes a note when a walk found it.
            findings.push_back(file.unreadable.empty() ? structure::CannotOpen(whyNot) : Unreadable(file));
        } else if (options_.json) {
            structure::JsonWriter writer(out, structure::OutputLimit(source->Length()));
            writer.Begin(name, source->Length());
            structure::WalkStructure(*source, writer);
            writer.End();
            findings = writer.Findings();
        } else if (options_.tree) {
            // The "==> name <==" header and the blank line after the tree are written only when
            // there are several files, to tell their trees apart.
            if (files_.size() > 1) out("==> " + structure::SafeText(name) + " <==\n");
            findings = structure::WriteTree(*source, out, {.colour = colour_, .full = options_.full});
            if (files_.size() > 1) out("\n");
        } else {
            findings = structure::CollectFindings(*source);
        }

        // An unopened file still gets JSON output, built from the single finding pushed above; in
        // --tree mode the message goes to standard error instead. In --check mode the third branch
        // writes its line, with the limit computed from length 0.
        if (!source && options_.json) {
            structure::WriteUnopenedJson(name, findings.front(), out);
        } else if (!source && options_.tree) {
            WriteError("marlith-report: cannot open '" + structure::SafeText(name) + "': " + whyNot + "\n");
        } else if (!options_.json && !options_.tree) {
            std::uint64_t limit = structure::OutputLimit(source ? source->Length() : 0);
            std::optional<Finding> tooLarge = structure::WriteCheckLines(name, findings, out, limit);
            if (tooLarge) findings.push_back(*tooLarge);
        }
        // A cut is recognised only by the "output-too-large" code, whether the writer returned it
        // or WriteCheckLines added it above.
        outcome.cut = std::any_of(findings.begin(), findings.end(),
                                  [](const Finding& finding) { return finding.code == "output-too-large"; });
        outcome.counts = structure::CountFindings(findings);
        // A note on what a directory walk could not read leaves the run's verdict alone.
        outcome.readable = std::none_of(findings.begin(), findings.end(), [](const Finding& finding) {
            // Only error-severity not-riff or cannot-open findings count here, so a note from
            // Unreadable does not make the file unreadable.
            return (finding.code == "not-riff" || finding.code == "cannot-open") && finding.severity == Severity::Error;
        });
        return outcome;
    }

    // A stream is read whole as it is opened: one at a time, so that "- -" gives all of
    // standard input to one of them rather than pieces to both.
    OperandSource Open(const std::string& operand) {
        // OpenOperand runs under this lock, so only one thread opens an operand at a time.
        std::lock_guard lock(openMutex_);
        return OpenOperand(operand);
    }

    void Progress() {
        std::size_t done = ++done_;
        std::lock_guard lock(progressMutex_);
        // The leading carriage return makes each count overwrite the previous one on the same
        // line.
        WriteError("\r" + std::to_string(done) + " of " + std::to_string(files_.size()) + " files");
    }

    const StructureOptions& options_;
    std::vector<ListedFile> files_;
    std::vector<FileOutcome> outcomes_;
    OrderedOutput output_;
    bool colour_;
    bool progress_;
    // The index of the next file to take. Each worker moves it past the end once when it stops,
    // which the loop's bound check absorbs.
    std::atomic<std::size_t> next_ = 0;
    std::atomic<std::size_t> done_ = 0;
    std::mutex progressMutex_;
    std::mutex openMutex_;
};

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    // For example, 1 gives "1 file" and 0 gives "0 files".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

int RunStructure(const StructureOptions& options, const std::vector<std::string>& paths, Output& out) {
    std::vector<ListedFile> files = ListFiles(paths, {options.recursive, options.all});
    // hardware_concurrency may report 0, hence the floor of 1.
    unsigned jobs = options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    Batch batch(options, std::move(files), out);
    batch.Run(jobs);
    // Output lost is an error whatever the files held; no summary of what was not seen.
    if (!FinishOutput(out)) return 1;

    std::uint64_t checked = 0;
    FindingCounts total;
    bool allReadable = true;
    bool anyCut = false;
    for (const FileOutcome& outcome : batch.Outcomes()) {
        // Files skipped by --all count neither as checked nor in the totals.
        if (!outcome.checked) continue;
        ++checked;
        total.errors += outcome.counts.errors;
        total.warnings += outcome.counts.warnings;
        total.notes += outcome.counts.notes;
        allReadable = allReadable && outcome.readable;
        anyCut = anyCut || outcome.cut;
    }
    // With --check the status rests only on error counts, not on readability or cuts. Notes are
    // added up but not shown; a summary might read "3 files checked, 1 error, 0 warnings", and
    // that run exits 1.
    if (options.check) {
        WriteError("marlith-report: " + Counted(checked, "file", "files") + " checked, " +
            Counted(total.errors, "error", "errors") + ", " + Counted(total.warnings, "warning", "warnings") + "\n");
        return total.errors > 0 ? 1 : 0;
    }
    // Outside --check the status is 1 when any checked file was unreadable or had its output cut.
    return allReadable && !anyCut ? 0 : 1;
}

} // namespace marlith::cli
