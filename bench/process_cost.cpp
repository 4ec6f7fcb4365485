/*
 * Runs a command as a child process and measures what it cost: CPU time, wall time, peak resident
 * memory and, if asked, its standard output. RunProcess starts the clock just before posix_spawn
 * and stops it only after wait4 has reaped the child, so the wall time covers start-up and exit.
 * It takes the CPU and memory figures from the rusage that wait4 fills. Any failure to start the
 * child, or any exit other than status 0, ends the benchmark with status 2.
 */
#include "bench/process_cost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marlith::bench {

double CpuMs(const rusage& usage) {
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

ProcessCost RunProcess(const std::vector<std::string>& command, bool keepOutput, const char* who) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // The child drops its copy of the read end, so only the parent holds it.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    ProcessCost cost;
    const double start = NowMs();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", who, argv[0]);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read would never see end of file and the loop below
    // would block after the child ended.
    close(pipeEnds[1]);
    char buffer[4096];
    // The pipe is drained before waiting, so a child that fills the pipe buffer is not left
    // blocked while the parent waits for it.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        cost.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and fills the child's resource usage, which getrusage in the
    // parent would not isolate.
    wait4(child, &status, 0, &usage);
    cost.wallMs = NowMs() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: %s failed\n", who, argv[0]);
        std::exit(2);
    }
    cost.cpuMs = CpuMs(usage);
    // On Linux ru_maxrss is in kilobytes.
    cost.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    return cost;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Needs at least one value; with an even count it takes the upper middle, e.g. {1, 2, 3, 4}
    // gives index 2, so 3.
    return values[values.size() / 2];
}

} // namespace marlith::bench
