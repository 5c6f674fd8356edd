#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the program's command line asks for: calvora [--user-book] [FOLDER], --help, --version.
struct LaunchRequest {
    enum class Kind {
        Open,    // open the window over a book
        Help,    // print the help and end
        Version, // print the version and end
        Wrong,   // print the message on standard error and end with code 2
    };
    Kind kind = Kind::Open;
    // The help or the version to print, or the French message that refuses the command line.
    QString text;
    // The folder given on the command line; empty for the current folder.
    QString folder;
    // Open the user's own book instead of a folder.
    bool userBook = false;
};

// Reads a command line (the program's name first) with French help texts. Options are words after
// one or two dashes (-h, --help, -user-book).
LaunchRequest ParseLaunch(const QStringList& arguments);
// Reads a command line before the application object has taken Qt's own options (-platform, -style,
// ...) out of it: none when it holds such options, which only the application can read.
std::optional<LaunchRequest> ParseLaunchBeforeQt(const QStringList& arguments);

// Prints what a request other than Open prints (help and version on standard output, a refusal on
// standard error) and returns the program's exit code: 0, or 2 for a refusal.
int AnswerOnTerminal(const LaunchRequest& request);
