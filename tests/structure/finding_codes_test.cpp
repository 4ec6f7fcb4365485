// docs/findings.md, which --explain prints, against the codes the program can emit:
// every code passed where a finding is made in structure/ and cli/ has an entry, with
// the severities it is made with, and every entry a code that is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "structure/finding_explanations.h"
#include "support/report_program.h"

namespace marlith::test {
namespace {

namespace fs = std::filesystem;

// Each code, with the severities written beside it where a finding is made ("" where
// the severity is not written there).
using EmittedCodes = std::map<std::string, std::set<std::string>>;

// Reads the whole file in binary mode into a string, so the patterns see its bytes unchanged.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds each match of `pattern` to `codes` under its code group. A severityGroup of -1 records the
// code with an empty severity. A severity group that took no part in the match also gives an empty
// string, as when besideSeverity matched the bare word severity. Severities are lowercased, so
// Severity::Error is stored as error, the spelling the documentation's lines use.
void AddMatches(EmittedCodes& codes, const std::string& text, const std::regex& pattern, int codeGroup,
                int severityGroup) {
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        std::string severity = severityGroup > 0 ? (*it)[severityGroup].str() : "";
        for (char& c : severity) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        codes[(*it)[codeGroup].str()].insert(severity);
    }
}

// The places findings are made: a severity followed by the code (Finding{offset,
// Severity::Error, "code", ...}, Report(chunk, severity, "code", ...)), a too-short
// chunk's error, and a code named as a constant.
EmittedCodes CodesInSources() {
    // Group 1 is the severity name when an enum value is written, and group 2 is the code either
    // way. Codes are lowercase words joined by hyphens.
    const std::regex besideSeverity(R"re((?:Severity::(Error|Warning|Note)|severity)\s*,\s*"([a-z][a-z0-9-]*)")re");
    // The lazy [^;]*? stops at the first semicolon, so only a code in the same statement as
    // ReportTooShort is taken.
    const std::regex tooShort(R"re(ReportTooShort\([^;]*?"([a-z][a-z0-9-]*)")re");
    const std::regex constant(R"re(\w+Code\s*=\s*"([a-z][a-z0-9-]*)")re");
    EmittedCodes codes;
    // Only these two directories under MARLITH_SOURCE_DIR are scanned, recursively, and only their
    // .cpp and .h files.
    for (const char* directory : {"structure", "cli"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(MARLITH_SOURCE_DIR) / directory)) {
            std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::string text = FileText(entry.path());
            AddMatches(codes, text, besideSeverity, 2, 1);
            AddMatches(codes, text, tooShort, 1, -1);
            AddMatches(codes, text, constant, 1, -1);
        }
    }
    return codes;
}

// The severities an entry's "Severity: error, note." line names.
std::set<std::string> DocumentedSeverities(const std::string& entry) {
    std::set<std::string> severities;
    std::smatch line;
    // The line must sit between newlines and end in a period. Without it, the empty set is
    // returned, which the severity test turns into a failure.
    if (!std::regex_search(entry, line, std::regex(R"(\nSeverity: ([a-z, ]+)\.\n)"))) return severities;
    std::string names = line[1];
    const std::regex word("[a-z]+");
    for (std::sregex_iterator it(names.begin(), names.end(), word), end; it != end; ++it) {
        severities.insert(it->str());
    }
    return severities;
}

TEST(FindingCodes, EveryCodeMadeHasAnEntryAndEveryEntryIsMade) {
    EmittedCodes emitted = CodesInSources();
    // A floor on the number of codes found. If a change of source style stops the patterns
    // matching, the test fails here instead of passing with nothing to compare.
    ASSERT_GT(emitted.size(), 50u) << "the patterns no longer find where findings are made";
    std::set<std::string> documented;
    for (std::string_view code : structure::ExplainedCodes()) {
        // insert's second member is false for a code already seen, which catches an entry written
        // twice.
        EXPECT_TRUE(documented.insert(std::string(code)).second) << code << " has two entries";
    }
    for (const auto& [code, severities] : emitted) {
        EXPECT_TRUE(documented.count(code)) << code << " is made in the sources but has no entry in docs/findings.md";
    }
    for (const std::string& code : documented) {
        EXPECT_TRUE(emitted.count(code)) << code << " has an entry in docs/findings.md but is made nowhere";
    }
}

TEST(FindingCodes, EachEntryGivesTheSeveritiesTheCodeIsMadeWith) {
    const std::set<std::string> known = {"error", "warning", "note"};
    for (const auto& [code, severities] : CodesInSources()) {
        SCOPED_TRACE(code);
        std::optional<std::string> entry = structure::ExplainFinding(code);
        if (!entry) continue; // the test above names it
        std::set<std::string> documented = DocumentedSeverities(*entry);
        ASSERT_FALSE(documented.empty()) << "no line 'Severity: ...' in\n" << *entry;
        for (const std::string& severity : documented) EXPECT_TRUE(known.count(severity)) << severity;
        for (const std::string& severity : severities) {
            // An empty severity means the code was found where no severity is written, so there is
            // nothing to hold the entry to.
            if (!severity.empty()) {
                EXPECT_TRUE(documented.count(severity)) << "made as " << severity;
            }
        }
        EXPECT_NE(entry->find("\nWriters known to cause it: "), std::string::npos) << *entry;
        EXPECT_NE(entry->find("\nWhat to do: "), std::string::npos) << *entry;
    }
}

TEST(FindingCodes, ExplainPrintsTheEntryOrListsTheCodes) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::vector<std::string> inErr;
    };
    const std::string entry = structure::ExplainFinding("chunk-truncated").value_or("");
    // rfind at position 0 checks that the entry starts with the code, a blank line and its
    // severity line.
    ASSERT_EQ(entry.rfind("chunk-truncated\n\nSeverity: error, note.\n", 0), 0u) << entry;
    // Both --explain forms print the entry alone to standard output with status 0, and --json
    // makes no difference. An unknown code gives status 2 and a list on standard error that starts
    // with not-riff and ends with dls-wave-link-past-pool, just before the help hint. --explain
    // with no code also gives status 2.
    const Case cases[] = {
        {{"--explain", "chunk-truncated"}, 0, entry, {}},
        {{"--explain=chunk-truncated", "--json"}, 0, entry, {}},
        {{"--explain", "no-such-code"}, 2, "",
         {"marlith-report: unknown finding code 'no-such-code'\nValid codes are:\n  - 'not-riff'\n",
          "\n  - 'dls-wave-link-past-pool'\nTry 'marlith-report --help' for more information.\n"}},
        {{"--explain"}, 2, "", {"Try 'marlith-report --help'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        ProgramResult run = RunReport(c.arguments);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.out, c.out);
        for (const std::string& part : c.inErr) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        // Where no text is expected on standard error, any text there fails.
        if (c.inErr.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

} // namespace
} // namespace marlith::test
