// Runs the marlith-report program under test, its path in MARLITH_REPORT, without a
// shell: arguments are passed as they are.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.h"

namespace marlith::test {

inline std::string ReportProgram() {
    const char* program = std::getenv("MARLITH_REPORT");
    EXPECT_NE(program, nullptr) << "MARLITH_REPORT names the program under test";
    return program ? program : "marlith-report";
}

// Runs marlith-report with `arguments`, `input` on its standard input.
inline ProgramResult RunReport(std::vector<std::string> arguments, std::string_view input = {},
                               RunOptions options = {}) {
    arguments.insert(arguments.begin(), ReportProgram());
    return RunProgram(arguments, input, options);
}

} // namespace marlith::test
