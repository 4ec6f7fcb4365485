#include "app/repaint_pacer.h"

#include <algorithm>

namespace marlith {

void RepaintPacer::Restart() {
    sinceShown.start();
    lastReadNs = 0;
    chunksPerClockRead = 1;
    chunksUnread = 0;
}

bool RepaintPacer::Due() {
    if (++chunksUnread < chunksPerClockRead) return false;
    chunksUnread = 0;
    const qint64 nowNs = sinceShown.nsecsElapsed();
    const bool quick = nowNs - lastReadNs < QuickNs;
    chunksPerClockRead = quick ? std::min(2 * chunksPerClockRead, MaxChunksPerClockRead) : 1;
    lastReadNs = nowNs;
    return nowNs >= IntervalMs * 1'000'000;
}

} // namespace marlith
