#include "cli/ordered_output.h"

#include <utility>

namespace marlith::cli {

OrderedOutput::OrderedOutput(std::size_t count, structure::TextSink out)
    : out_(std::move(out)), waiting_(count), finished_(count, false) {}

void OrderedOutput::Write(std::size_t index, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (index == head_) {
        out_(text);
    } else {
        waiting_[index] += text;
    }
}

void OrderedOutput::Finish(std::size_t index) {
    std::lock_guard lock(mutex_);
    finished_[index] = true;
    while (head_ < finished_.size() && finished_[head_]) {
        ++head_;
        if (head_ < waiting_.size() && !waiting_[head_].empty()) {
            out_(waiting_[head_]);
            std::string().swap(waiting_[head_]);
        }
    }
}

} // namespace marlith::cli
