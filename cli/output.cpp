/*
 * Output collects text in one block of `capacity_` bytes and passes it to write(2) only when the
 * next text would overflow it or on Flush. Text too large for the block goes out directly instead
 * of being copied. The first errno is kept in `error_`, and WriteOut stops at once from then on,
 * so every later byte is dropped.
 */
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace marlith::cli {

namespace {

// Large enough that a report of short lines costs one write call per thousand lines.
constexpr std::size_t BlockSize = 64 * 1024;

} // namespace

Output::Output(int descriptor)
    : descriptor_(descriptor), capacity_(BlockSize), block_(new char[BlockSize]) {}

// `used_` is reset even when the write failed, so the lost bytes are never retried and the block
// is reused.
bool Output::Flush() {
    WriteOut({block_.get(), used_});
    used_ = 0;
    return error_ == 0;
}

void Output::WriteLarge(std::string_view text) {
    Flush();
    // After the flush the block is empty: text shorter than the block is kept in it, while text of
    // `capacity_` bytes or more is written straight out, skipping a copy.
    if (text.size() < capacity_) {
        std::memcpy(block_.get(), text.data(), text.size());
        used_ = text.size();
    } else {
        WriteOut(text);
    }
}

// Flushing first leaves `used_` at 0, so the pointer that Reserve then returns has `count` bytes
// of room, even after the block has grown.
void Output::MakeRoom(std::size_t count) {
    Flush();
    if (count > capacity_) { // one line longer than a block: rare, so grow for it
        block_.reset(new char[count]);
        capacity_ = count;
    }
}

void Output::WriteOut(std::string_view bytes) {
    // A short write loops on what is left; EINTR retries, and any other errno ends this loop and
    // every later one.
    while (!bytes.empty() && error_ == 0) {
        ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno != EINTR) error_ = errno;
        } else {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
}

void WriteError(std::string_view text) {
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

bool FinishOutput(Output& out) {
    if (out.Flush()) return true;
    if (out.error() != EPIPE) {
        WriteError(std::string("marlith-report: write error: ") + std::strerror(out.error()) + "\n");
    }
    return false;
}

} // namespace marlith::cli
