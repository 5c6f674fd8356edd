#pragma once
#include "recipes/PartyList.h"
#include <QDialog>
#include <functional>
#include <vector>

class QListWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TFrmMain;

// "Outils" > "Soirée…": cocktails chosen with their servings, and the bottles and volumes they need (by
// ingredient, families merged), ticked when the bar has them; printed or copied as text. Not modal.
class PartyDialog : public QDialog {
    Q_OBJECT
public:
    explicit PartyDialog(TFrmMain& window, QWidget* parent = nullptr);

    // The party's rows as shown.
    const std::vector<PartyRow>& Rows() const { return rows_; }
    // Answers the print dialog: fills the printer and returns whether to print. Empty: Qt's dialog.
    static std::function<bool(QPrinter&)> PrintSeam;

    QListWidget* LstCocktailsSoiree = nullptr;
    QSpinBox* SpinVerresSoiree = nullptr;
    QPushButton* BtnAjouterSoiree = nullptr;
    QPushButton* BtnRetirerSoiree = nullptr;
    QTreeWidget* LstCommande = nullptr;
    QTreeWidget* LstAchats = nullptr;
    QPushButton* BtnImprimerSoiree = nullptr;
    QPushButton* BtnCopierSoiree = nullptr;

public slots:
    // Adds the cocktail chosen on the left with the servings (to those it already has).
    void BtnAjouterSoireeClick();
    // Takes the chosen order out.
    void BtnRetirerSoireeClick();
    // The list's text on the clipboard.
    void BtnCopierSoireeClick();
    // The print dialog, then the list.
    void BtnImprimerSoireeClick();
    // Recomputes the volumes.
    void Refresh();

private:
    TFrmMain& window_;
    // Cocktail names (Windows-1252) and servings.
    std::vector<std::pair<std::string, int>> orders_;
    std::vector<PartyRow> rows_;
};
