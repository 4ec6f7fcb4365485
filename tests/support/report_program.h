// Runs the marlith-report program under test (its path in MARLITH_REPORT) through the
// shell and keeps its exit status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace marlith::test {

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReportProgram() {
    const char* program = std::getenv("MARLITH_REPORT");
    EXPECT_NE(program, nullptr) << "MARLITH_REPORT names the program under test";
    return program ? program : "marlith-report";
}

// `arguments` already quoted for the shell; output is kept in `scratch`.
inline ProgramRun RunReport(const std::string& arguments, const std::filesystem::path& scratch) {
    std::filesystem::path out = scratch / "run.out";
    std::filesystem::path err = scratch / "run.err";
    std::string command = ShellQuoted(ReportProgram()) + " " + arguments + " >" + ShellQuoted(out.string()) +
                          " 2>" + ShellQuoted(err.string()) + " </dev/null";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}

} // namespace marlith::test
