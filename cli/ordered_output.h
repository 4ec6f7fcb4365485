// Output of files worked on in parallel, written in the files' order whatever order
// they finish in: the first unfinished file writes straight through, the others wait in
// memory until every file before them is done.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"

namespace marlith::cli {

class OrderedOutput {
public:
    OrderedOutput(std::size_t count, Output& out);

    void Write(std::size_t index, std::string_view text);
    // File `index` has written all it will; what is ready is written out, so that a
    // terminal shows each file as it is done.
    void Finish(std::size_t index);
    // A write has failed: whatever comes now is dropped.
    bool Failed();

private:
    std::mutex mutex_;
    Output& out_;
    std::size_t head_ = 0; // the first file not finished, whose text goes straight out
    std::vector<std::string> waiting_;
    std::vector<bool> finished_;
};

} // namespace marlith::cli
