/*
 * Turns change signals from the window's two lists and its corrections into a refill of the
 * dialog, or into a mark when it is hidden or held. The mark is settled by the next show or by a
 * direct Refresh, so many changes made meanwhile cost one Fill.
 */
#include "ui/FollowingDialog.h"

#include "ui/DlgMain.h"
#include <QAbstractItemModel>
#include <QListView>

// Fill is still pure virtual here, so the derived constructor builds its widgets and then calls
// Refresh itself.
FollowingDialog::FollowingDialog(TFrmMain& window) : QDialog(&window) {}

void FollowingDialog::Refresh() {
    outOfDate_ = false;
    Fill();
}

void FollowingDialog::FollowWindow(TFrmMain& window) {
    for (QAbstractItemModel* model : {window.LstIngredients->model(), window.LstCocktails->model()}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &FollowingDialog::Follow);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FollowingDialog::Follow);
        connect(model, &QAbstractItemModel::dataChanged, this, &FollowingDialog::Follow);
        connect(model, &QAbstractItemModel::modelReset, this, &FollowingDialog::Follow);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FollowingDialog::Follow);
    }
    connect(&window, &TFrmMain::CorrectionsChanged, this, &FollowingDialog::Follow);
}

void FollowingDialog::Follow() {
    if (Held() || !isVisible()) {
        outOfDate_ = true;
        return;
    }
    Refresh();
}

void FollowingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (outOfDate_) {
        Refresh();
    }
}
