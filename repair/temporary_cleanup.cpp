#include "repair/temporary_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace marlith::repair {

namespace {

constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches no state but static state: the names wait in fixed slots,
// each armed only once its name is whole.
enum SlotState : int { Free, Filling, Armed };

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads slot states");

// OUT, OUT.rest and OUT.rest.txt are the most a repair has at once.
constexpr std::size_t SlotCount = 8;
std::array<Slot, SlotCount> slots;

void RemoveAndEnd(int signal) {
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == Armed) unlink(slot.path);
    }
    // SA_RESETHAND restored the default action: on return the signal ends the process.
    raise(signal);
}

} // namespace

void RemoveTemporariesOnSignal() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : HandledSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : HandledSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

std::optional<RemovedOnSignal> RemovedOnSignal::Register(const std::filesystem::path& path) {
    const std::string& name = path.native();
    if (name.size() >= PATH_MAX) return std::nullopt;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acquire)) continue;
        std::memcpy(slots[i].path, name.c_str(), name.size() + 1);
        slots[i].state.store(Armed, std::memory_order_release);
        return RemovedOnSignal(static_cast<int>(i));
    }
    return std::nullopt;
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

RemovedOnSignal::~RemovedOnSignal() {
    if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(Free, std::memory_order_release);
}

} // namespace marlith::repair
