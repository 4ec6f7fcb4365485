// Temporary files removed when the process is ended by SIGINT, SIGTERM or SIGHUP,
// not only when they are given up: an interrupted repair of a large file would
// otherwise leave a hidden copy of it beside OUT.
#pragma once

#include <filesystem>
#include <optional>

namespace marlith::repair {

// Sets the handler for SIGINT, SIGTERM and SIGHUP, except where a signal is ignored
// (as under nohup): it removes every temporary file registered, then ends the
// process by the same signal.
void RemoveTemporariesOnSignal();

// A temporary file's name, registered for the handler until this goes.
class RemovedOnSignal {
public:
    // Nothing when every slot is taken (more temporary files at once than a repair
    // makes) or the name does not fit one.
    static std::optional<RemovedOnSignal> Register(const std::filesystem::path& path);

    RemovedOnSignal(RemovedOnSignal&& other) noexcept;
    RemovedOnSignal& operator=(RemovedOnSignal&&) = delete;
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
    ~RemovedOnSignal();

private:
    explicit RemovedOnSignal(int slot) : slot_(slot) {}
    int slot_ = -1;
};

} // namespace marlith::repair
