#pragma once
#include <QApplication>

// The application object. Errors must not cross Qt's event loop, so every error that escapes the
// delivery of an event is caught here and shown in the error box; the program then goes on.
class CalvoraApplication : public QApplication {
    Q_OBJECT
public:
    // Initialises the application from the command line.
    CalvoraApplication(int& argc, char** argv);

    // Delivers an event, showing any error that escapes its handler.
    bool notify(QObject* receiver, QEvent* event) override;
};
