#pragma once

class QCoreApplication;

// Gives Qt's own texts (the file dialogs' labels and buttons, the edits' context menus) in French, as
// the rest of the window, from Qt's translations when they are installed (qt6-translations-l10n);
// they stay in English otherwise. The file dialogs' types of files and folders, which those
// translations lack, are French either way.
void UseFrenchQtTexts(QCoreApplication& application);
