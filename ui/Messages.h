#pragma once
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// Where the window's messages go. Empty functions show the real modal boxes; tests install their own
// to read the texts without a modal dialog.
struct MessageSeams {
    // Receives the text of every plain message (text, one OK button, no icon).
    static std::function<void(const QString&)> Information;
    // Receives the text of every error box, full stop already added.
    static std::function<void(const QString&)> Error;
    // Answers every question: receives its text and the answers' captions, returns the index chosen.
    static std::function<int(const QString&, const QStringList&)> Question;
};

// The application's title: the program file's name cut at its first full stop, every letter after
// the first in lower case.
QString TitleFromProgramName(const QString& fileName);
// The title of the running application, from its program file.
QString ApplicationTitle();
// The text with a full stop added when it does not already end with one.
QString WithFullStop(const QString& text);

// Shows a plain message: the text, one OK button, no icon, the application's title as caption.
void ShowMessage(const QString& text);
// Shows an error: the error icon, the text with a full stop added, the application's title.
void ShowError(const QString& text);
// Asks a question in a modal box with one button per answer (the first is the default) and the
// application's title; returns the index of the answer chosen, or `escape` when the box is closed.
int AskQuestion(const QString& text, const QStringList& answers, int escape);
// Shows the error held by an exception (its what() as UTF-8; "Mémoire insuffisante pour …" for a failed
// allocation; an empty text for anything else).
void ShowException(std::exception_ptr error);

// Runs a handler and shows any error that escapes it; the program then goes on.
template <typename Handler> void RunGuarded(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ShowException(std::current_exception());
    }
}
