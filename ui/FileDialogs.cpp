#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>

std::function<ChosenFile(const QString&, const QString&)> FileDialogSeams::Open;
std::function<ChosenFile(const QString&, const QString&)> FileDialogSeams::Save;

namespace {

// Room for the names, sizes, types and dates of the files listed.
constexpr int kDialogWidth = 860;
constexpr int kDialogHeight = 520;

// Qt's own dialog (not a desktop's) gives its columns of sizes, types and dates a fixed width that cuts
// their French headers and dates short ("Dernière modifica…", "25/12/…"): each takes the width of its
// contents once a folder is listed.
void FitColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = list == nullptr ? nullptr : qobject_cast<QFileSystemModel*>(list->model());
    if (model == nullptr) {
        return;
    }
    QObject::connect(model, &QFileSystemModel::directoryLoaded, list, [list] {
        for (int column = 1; column < list->header()->count(); ++column) {
            list->resizeColumnToContents(column);
        }
    });
}

// The extension of a filter's first pattern, without its dot ("json" for "JSON (*.json)").
QString SuffixOfFilter(const QString& filter) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

ChosenFile RunFileDialog(QWidget* parent, const QString& caption, const QString& filters,
                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, caption, QString(), filters);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        // A name typed without an extension takes the filter's before the dialog looks for the file, so
        // that replacing an existing one is asked about under its real name.
        dialog.setDefaultSuffix(SuffixOfFilter(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            dialog.setDefaultSuffix(SuffixOfFilter(filter));
        });
    }
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.resize(kDialogWidth, kDialogHeight);
    FitColumns(dialog);
    ChosenFile chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen.path = dialog.selectedFiles().constFirst();
        chosen.filter = dialog.selectedNameFilter();
    }
    return chosen;
}

} // namespace

ChosenFile ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filters) {
    if (FileDialogSeams::Open) {
        return FileDialogSeams::Open(caption, filters);
    }
    return RunFileDialog(parent, caption, filters, QFileDialog::AcceptOpen);
}

ChosenFile ChooseFileToSave(QWidget* parent, const QString& caption, const QString& filters) {
    if (FileDialogSeams::Save) {
        return FileDialogSeams::Save(caption, filters);
    }
    return RunFileDialog(parent, caption, filters, QFileDialog::AcceptSave);
}
