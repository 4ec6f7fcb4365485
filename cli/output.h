// Standard output written in large blocks, with the first write error kept, so that a
// full disk or a closed stdout ends the program with a message instead of silently.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace marlith::cli {

class Output {
public:
    explicit Output(int descriptor);

    void Write(std::string_view text) {
        if (text.size() <= capacity_ - used_) {
            std::memcpy(block_.get() + used_, text.data(), text.size());
            used_ += text.size();
        } else {
            WriteLarge(text);
        }
    }

    // Room for `count` bytes at the end of the block, for writing in place; then
    // Commit how many were written.
    char* Reserve(std::size_t count) {
        if (count > capacity_ - used_) MakeRoom(count);
        return block_.get() + used_;
    }
    void Commit(std::size_t count) { used_ += count; }

    // Writes out what the block holds. False once any write has failed.
    bool Flush();

    // errno of the first failed write, 0 while none has failed. After a failure
    // everything is dropped.
    int error() const { return error_; }

private:
    void WriteLarge(std::string_view text);
    void MakeRoom(std::size_t count);
    void WriteOut(std::string_view bytes);

    int descriptor_;
    std::size_t capacity_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
    int error_ = 0;
};

// Writes to standard error at once, not buffered; there is nobody left to tell when
// that fails.
void WriteError(std::string_view text);

// Writes out what is left. False when any write has failed, said on standard error as
// "marlith-report: write error: REASON"; a broken pipe is not said, as its reader has
// gone on purpose (| head).
bool FinishOutput(Output& out);

} // namespace marlith::cli
