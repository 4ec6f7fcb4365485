#include "cli/ordered_output.h"

namespace marlith::cli {

OrderedOutput::OrderedOutput(std::size_t count, Output& out, std::size_t holdLimit)
    : out_(out), holdLimit_(holdLimit), waiting_(count), finished_(count, false) {}

void OrderedOutput::Write(std::size_t index, std::string_view text) {
    std::unique_lock lock(mutex_);
    // The first file never waits, so the files before a waiting one always move on.
    // A text larger than the bound waits until its file comes first.
    auto room = [&] {
        return index == head_ || held_ + text.size() <= holdLimit_ || out_.error() != 0;
    };
    if (!room()) {
        ++writersWaiting_;
        roomMade_.wait(lock, room);
        --writersWaiting_;
    }
    if (index == head_) {
        out_.Write(text);
    } else {
        waiting_[index] += text;
        held_ += text.size();
    }
}

void OrderedOutput::Finish(std::size_t index) {
    std::lock_guard lock(mutex_);
    finished_[index] = true;
    if (index != head_) return;
    while (head_ < finished_.size() && finished_[head_]) {
        ++head_;
        if (head_ < waiting_.size() && !waiting_[head_].empty()) {
            out_.Write(waiting_[head_]);
            held_ -= waiting_[head_].size();
            std::string().swap(waiting_[head_]);
        }
    }
    out_.Flush();
    roomMade_.notify_all();
}

bool OrderedOutput::Failed() {
    std::lock_guard lock(mutex_);
    return out_.error() != 0;
}

std::size_t OrderedOutput::WritersWaiting() {
    std::lock_guard lock(mutex_);
    return writersWaiting_;
}

} // namespace marlith::cli
