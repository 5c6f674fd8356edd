#pragma once
#include "ui/FollowingDialog.h"
#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFrmMain;

// "Ingrédients et familles…": what the program knows of every catalogue entry (its French name, family,
// kind and strength, from the shipped table, the user's corrections or a family suggested from the
// book), the unknown entries first, and the user's corrections of them. A correction is kept by the
// window and saved in familles.txt with the data files. Every control carries its name as its objectName.
class FamiliesDialog : public FollowingDialog {
    Q_OBJECT
public:
    // Builds the dialog over the window's catalogue, book and corrections; the window owns it.
    explicit FamiliesDialog(TFrmMain& window);

    // The filter (French and English names, aliases, families) and the list.
    QLineEdit* EdFiltreFamilles = nullptr;
    QTreeWidget* LstFamilles = nullptr;
    QLabel* LblFamilles = nullptr;
    // The chosen entry's correction: a family from the list or typed, a kind, a strength.
    QComboBox* CbFamille = nullptr;
    QComboBox* CbSorte = nullptr;
    QLineEdit* EdDegre = nullptr;
    QPushButton* BtnCorriger = nullptr;
    QPushButton* BtnReprendre = nullptr;

public slots:
    // Keeps the editors' family, kind and strength as the correction of the chosen entry.
    void BtnCorrigerClick();
    // Forgets the chosen entry's correction: the table's facts, or the suggestion, come back.
    void BtnReprendreClick();

protected:
    // Shows every entry again from the catalogue, the book and the corrections.
    void Fill() override;

private:
    // Fills the editors with the chosen entry's facts.
    void ShowChosen();
    // The Id of the chosen entry, or none.
    std::optional<int32_t> ChosenId() const;
    void ApplyFilter();

    TFrmMain& window_;
};

// A strength as typed ("40", "40,5", "40.5"; empty: none), between 0 and 100 % vol; nullopt in the
// outer optional when the text is no such number.
std::optional<std::optional<double>> ParseStrength(const QString& text);
