// Drops the user's input while a file is read: the walk runs on the window's thread,
// and input that arrived during it would otherwise be replayed once it ends (three
// Enter presses, three more walks).
#pragma once

#include <QObject>

namespace marlith {

// While one lives, every key, mouse, wheel, touch, shortcut and drop event of the
// application is dropped and no window closes; paint and other events go on.
class InputBlocker : public QObject {
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // Takes every event that is waiting: repaints, and drops the input that came
    // since the last call.
    void ProcessEvents();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace marlith
