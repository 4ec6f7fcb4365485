// When the report box is due for a repaint during a walk: at most every 100 ms, asked
// after each chunk. Showing the report after every chunk would make a long walk slow.
#pragma once

#include <QElapsedTimer>

namespace marlith {

class RepaintPacer {
public:
    static constexpr qint64 IntervalMs = 100;

    // A walk begins, or the report was just shown.
    void Restart();

    // Asked after each chunk: true once IntervalMs have passed since Restart.
    bool Due();

private:
    // Reading the clock after each of a million tiny chunks costs a twentieth of the
    // walk. Chunks that come faster than one a millisecond are counted instead, and
    // the clock read after up to MaxChunksPerClockRead of them.
    static constexpr int MaxChunksPerClockRead = 64;
    static constexpr qint64 QuickNs = 1'000'000;

    QElapsedTimer sinceShown;
    qint64 lastReadNs = 0;
    int chunksPerClockRead = 1;
    int chunksUnread = 0;
};

} // namespace marlith
