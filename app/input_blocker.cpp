#include "app/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace marlith {

namespace {

bool IsUserInput(const QEvent& event) {
    if (event.isInputEvent()) return true; // keys, mouse, wheel, touch, tablet, context menu
    switch (event.type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

InputBlocker::InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }

InputBlocker::~InputBlocker() { QCoreApplication::instance()->removeEventFilter(this); }

void InputBlocker::ProcessEvents() { QCoreApplication::processEvents(); }

bool InputBlocker::eventFilter(QObject*, QEvent* event) {
    if (!IsUserInput(*event)) return false;
    // An ignored close keeps the window open; an ignored drag is refused.
    event->ignore();
    return true;
}

} // namespace marlith
