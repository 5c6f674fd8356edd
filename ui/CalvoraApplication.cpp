/*
 * Wraps Qt's event delivery in a catch-all; an event whose handler threw is reported to Qt as
 * unhandled.
 */
#include "ui/CalvoraApplication.h"
#include "ui/Messages.h"

CalvoraApplication::CalvoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CalvoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}
