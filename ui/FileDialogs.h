#pragma once
#include <QString>
#include <functional>

class QWidget;

// A file chosen in a dialog: its path (empty when the dialog was cancelled) and the filter shown.
struct ChosenFile {
    QString path;
    QString filter;
};

// Where the window's file dialogs go. Empty functions show the real dialogs; tests install their
// own to choose a file without a modal dialog.
struct FileDialogSeams {
    // Answers every dialog that chooses a file to read: receives its caption and filters.
    static std::function<ChosenFile(const QString& caption, const QString& filters)> Open;
    // Answers every dialog that chooses a file to write: receives its caption and filters.
    static std::function<ChosenFile(const QString& caption, const QString& filters)> Save;
};

// Asks for an existing file to read; filters as QFileDialog takes them ("JSON (*.json);;...").
ChosenFile ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filters);
// Asks for a file to write (the dialog asks before replacing one).
ChosenFile ChooseFileToSave(QWidget* parent, const QString& caption, const QString& filters);
