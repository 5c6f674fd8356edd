#include "ui/FileDialogs.h"

#include <QFileDialog>

std::function<ChosenFile(const QString&, const QString&)> FileDialogSeams::Open;
std::function<ChosenFile(const QString&, const QString&)> FileDialogSeams::Save;

ChosenFile ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filters) {
    if (FileDialogSeams::Open) {
        return FileDialogSeams::Open(caption, filters);
    }
    ChosenFile chosen;
    chosen.path = QFileDialog::getOpenFileName(parent, caption, QString(), filters, &chosen.filter);
    return chosen;
}

ChosenFile ChooseFileToSave(QWidget* parent, const QString& caption, const QString& filters) {
    if (FileDialogSeams::Save) {
        return FileDialogSeams::Save(caption, filters);
    }
    ChosenFile chosen;
    chosen.path = QFileDialog::getSaveFileName(parent, caption, QString(), filters, &chosen.filter);
    return chosen;
}
