/*
 * Swallows right-button mouse events by returning true from the event filter, and hands everything
 * else to the base filter.
 */
#include "ui/ListBoxRightButton.h"
#include <QEvent>
#include <QMouseEvent>

bool ListBoxRightButton::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // These events are judged by the button that caused them; a move has no such button, so it
        // is judged by the exact set held down.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            return true;
        }
        break;
    case QEvent::MouseMove:
        // A drag with the left button held goes on as usual.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::RightButton) {
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
