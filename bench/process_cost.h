// What a child process costs, as its parent sees it once it has ended: for benchmarks
// that measure each run in a fresh process.
#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

namespace marlith::bench {

struct ProcessCost {
    double cpuMs = 0;
    double wallMs = 0;
    double peakBytes = 0;
    std::string output; // its standard output, unless sent to /dev/null
};

// User and system time of `usage`, in milliseconds.
double CpuMs(const rusage& usage);

// The monotonic clock, in milliseconds.
double NowMs();

// Runs `command` (argv[0] a path) and waits for it; exits the benchmark with status 2,
// naming `who`, when it cannot start or does not end with status 0.
ProcessCost RunProcess(const std::vector<std::string>& command, bool keepOutput, const char* who);

double Median(std::vector<double> values);

} // namespace marlith::bench
