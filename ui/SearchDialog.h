#pragma once
#include "recipes/RecipeSearch.h"
#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFrmMain;

// "Outils" > "Chercher…": the cocktails of the book by name and by ingredient (French and English names
// and families of the ingredient table), narrowed by filters; not modal. A double-click opens the card;
// "Sélectionner dans le livre" selects the results in the book tab.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SearchDialog(TFrmMain& window, QWidget* parent = nullptr);

    // The book indices of the results shown, in book order.
    const std::vector<std::size_t>& Results() const { return results_; }

    QLineEdit* EdRecherche = nullptr;
    QCheckBox* ChkFaisables = nullptr;
    QCheckBox* ChkFavoris = nullptr;
    QComboBox* CmbEtiquette = nullptr;
    QComboBox* CmbBase = nullptr;
    QTreeWidget* LstResultats = nullptr;
    QLabel* LblNbResultats = nullptr;
    QPushButton* BtnSelectionner = nullptr;

public slots:
    // Runs the search again with the controls as they are.
    void Refresh();
    // Selects the results in the book tab.
    void BtnSelectionnerClick();

private:
    TFrmMain& window_;
    std::vector<std::size_t> results_;
};
