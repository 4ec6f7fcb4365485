/*
 * Due reads the clock only once per batch of chunks, and Restart resets the batch size and the
 * time baseline.
 */
#include "app/repaint_pacer.h"

#include <QElapsedTimer>
#include <algorithm>
#include <utility>

namespace marlith {

RepaintPacer::RepaintPacer(Clock clock) : clock_(std::move(clock)) {}

void RepaintPacer::Restart() {
    shownNs_ = clock_();
    lastReadNs_ = 0;
    chunksPerClockRead_ = 1;
    chunksUnread_ = 0;
}

bool RepaintPacer::Due() {
    if (++chunksUnread_ < chunksPerClockRead_) return false;
    chunksUnread_ = 0;
    const qint64 nowNs = clock_() - shownNs_;
    const bool quick = nowNs - lastReadNs_ < QuickNs;
    // For example, reads 0.5 ms apart double the batch 1, 2, 4 and so on up to 64; one slower gap
    // drops it back to 1.
    chunksPerClockRead_ = quick ? std::min(2 * chunksPerClockRead_, MaxChunksPerClockRead) : 1;
    lastReadNs_ = nowNs;
    return nowNs >= IntervalMs * 1'000'000;
}

RepaintPacer::Clock ElapsedTimerClock() {
    QElapsedTimer timer;
    timer.start();
    return [timer] { return timer.nsecsElapsed(); };
}

} // namespace marlith
