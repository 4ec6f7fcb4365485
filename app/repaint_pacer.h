// When the report box is due for a repaint during a walk: at most every 100 ms, asked
// after each chunk. Showing the report after every chunk would make a long walk slow.
#pragma once

#include <QtGlobal>
#include <functional>

namespace marlith {

class RepaintPacer {
public:
    static constexpr qint64 IntervalMs = 100;

    // Nanoseconds since a moment of the clock's own, never going back. Read at Restart
    // and when Due reads the clock, not after every chunk, so a call through it costs
    // the walk nothing to speak of. Tests give a clock they move on by hand.
    using Clock = std::function<qint64()>;

    explicit RepaintPacer(Clock clock);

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

    Clock clock_;
    qint64 shownNs_ = 0;    // the clock at Restart
    qint64 lastReadNs_ = 0; // since shownNs_
    int chunksPerClockRead_ = 1;
    int chunksUnread_ = 0;
};

// The window's clock: a QElapsedTimer's, started when the clock is made.
RepaintPacer::Clock ElapsedTimerClock();

} // namespace marlith
