// Output of files worked on in parallel, written in the files' order whatever order
// they finish in: the first unfinished file writes straight through, the others wait in
// memory until every file before them is done. What waits is bounded: a writer whose
// text would pass the bound waits itself until its file comes first or room is made,
// so memory does not grow with the number of files done early.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"

namespace marlith::cli {

// Text held for files done early, at most.
constexpr std::size_t DefaultHoldLimit = 64 * 1024 * 1024;

class OrderedOutput {
public:
    OrderedOutput(std::size_t count, Output& out, std::size_t holdLimit = DefaultHoldLimit);

    void Write(std::size_t index, std::string_view text);
    // File `index` has written all it will; what is ready is written out, so that a
    // terminal shows each file as it is done.
    void Finish(std::size_t index);
    // A write has failed: whatever comes now is dropped.
    bool Failed();
    // Writers waiting for room in what is held.
    std::size_t WritersWaiting();

private:
    std::mutex mutex_;
    std::condition_variable roomMade_;
    Output& out_;
    std::size_t holdLimit_;
    std::size_t held_ = 0; // bytes in waiting_
    std::size_t writersWaiting_ = 0;
    std::size_t head_ = 0; // the first file not finished, whose text goes straight out
    std::vector<std::string> waiting_;
    std::vector<bool> finished_;
};

} // namespace marlith::cli
