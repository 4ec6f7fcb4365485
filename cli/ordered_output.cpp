#include "cli/ordered_output.h"

namespace marlith::cli {

OrderedOutput::OrderedOutput(std::size_t count, Output& out)
    : out_(out), waiting_(count), finished_(count, false) {}

void OrderedOutput::Write(std::size_t index, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (index == head_) {
        out_.Write(text);
    } else {
        waiting_[index] += text;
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
            std::string().swap(waiting_[head_]);
        }
    }
    out_.Flush();
}

bool OrderedOutput::Failed() {
    std::lock_guard lock(mutex_);
    return out_.error() != 0;
}

} // namespace marlith::cli
