// Runs a program with posix_spawn, feeds it standard input and collects what it
// writes, so tests pass arguments as they are, without a shell and its quoting.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace marlith::test {

struct ProgramResult {
    int exitStatus = -1; // -1 when ended by a signal
    int signal = 0;      // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
};

// Where the program's standard output goes.
enum class StdoutTo {
    Capture,     // collected into ProgramResult::out
    Full,        // /dev/full: every write fails with "No space left on device"
    Closed,      // not open at all
    BrokenPipe,  // a pipe whose reading end is already closed
};

struct RunOptions {
    StdoutTo stdoutTo = StdoutTo::Capture;
    bool ignoreSigpipe = false; // start the program with SIGPIPE ignored
};

namespace detail {

inline void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        Check(pipe2(ends, O_CLOEXEC) == 0, "pipe2");
        read = ends[0];
        write = ends[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void CloseRead() {
        if (read >= 0) close(read);
        read = -1;
    }
    void CloseWrite() {
        if (write >= 0) close(write);
        write = -1;
    }
};

// Writes `input` to `in` and reads `out` and `err` until both end, all at once, so a
// program that writes much before it reads cannot stall either side.
inline void Exchange(Pipe& in, std::string_view input, Pipe& out, std::string& outText,
                     Pipe& err, std::string& errText) {
    if (input.empty()) in.CloseWrite();
    char buffer[65536];
    while (in.write >= 0 || out.read >= 0 || err.read >= 0) {
        pollfd fds[3] = {{in.write, POLLOUT, 0}, {out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            Check(errno == EINTR, "poll");
            continue;
        }
        if (fds[0].revents != 0) {
            ssize_t n = ::write(in.write, input.data(), input.size());
            if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
            // A program that ends without reading everything closes the pipe early.
            if (n < 0 || input.empty()) in.CloseWrite();
        }
        Pipe* readers[2] = {&out, &err};
        std::string* texts[2] = {&outText, &errText};
        for (int i = 0; i < 2; ++i) {
            if (fds[i + 1].revents == 0) continue;
            ssize_t n = ::read(readers[i]->read, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                readers[i]->CloseRead();
            }
        }
    }
}

} // namespace detail

// Runs argv[0] (a path, or a name looked up in PATH) with the arguments argv[1...], `input` on its standard input,
// and waits for it to end.
inline ProgramResult RunProgram(const std::vector<std::string>& argv, std::string_view input = {},
                                RunOptions options = {}) {
    // Writing to a program that has ended must not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);

    detail::Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, 0);
    switch (options.stdoutTo) {
    case StdoutTo::Capture:
    case StdoutTo::BrokenPipe:
        posix_spawn_file_actions_adddup2(&actions, out.write, 1);
        break;
    case StdoutTo::Full:
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    case StdoutTo::Closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    if (options.stdoutTo == StdoutTo::BrokenPipe) out.CloseRead();

    // The program starts with SIGPIPE at its default, as from a shell, unless asked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    if (!options.ignoreSigpipe) sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        throw std::runtime_error("posix_spawnp " + argv[0] + ": " + std::strerror(spawned));
    }
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();

    ProgramResult result;
    detail::Exchange(in, input, out, result.out, err, result.err);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) detail::Check(errno == EINTR, "waitpid");
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// For a program that makes a test's input: ASSERT_TRUE(Succeeds({"sox", ...})).
inline ::testing::AssertionResult Succeeds(const std::vector<std::string>& argv) {
    ProgramResult run = RunProgram(argv);
    if (run.exitStatus == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << argv[0] << " ended with status " << run.exitStatus << ", signal "
                                         << run.signal << ": " << run.err;
}

} // namespace marlith::test
