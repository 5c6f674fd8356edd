#pragma once
#include "recipes/RecipeCard.h"
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class MixScorer;
class TFrmMain;

// "Outils" > "Fiche du cocktail…": a cocktail's recipe card beside the main window (not modal). Its
// servings and unit choose the volumes; its favourite star, tags, method, glass, garnish and notes are
// the cocktail's entry of recettes.json, changed as they are edited. Every control carries its name as
// its objectName.
class RecipeCardDialog : public QDialog {
    Q_OBJECT
public:
    // The card of the cocktail of this name (Windows-1252 bytes) in the window's book.
    RecipeCardDialog(TFrmMain& window, std::string name, QWidget* parent = nullptr);
    ~RecipeCardDialog() override;

    // The unit the cards open in: the last one chosen on any card of the program's run.
    static CardUnit& RememberedUnit();
    // Answers the print dialog: fills the printer and returns whether to print. Empty: Qt's dialog.
    static std::function<bool(QPrinter&)> PrintSeam;

    // The card as the controls show it now.
    RecipeCard Card() const;
    // The card laid out for printing or reading (HTML).
    QString CardHtml() const;
    // Prints the card on one page of the printer.
    void PrintOn(QPrinter& printer) const;

    QLabel* LblNom = nullptr;
    QCheckBox* ChkFavori = nullptr;
    QLineEdit* EdEtiquettes = nullptr;
    QSpinBox* SpinVerres = nullptr;
    QComboBox* CmbUnite = nullptr;
    QTreeWidget* LstLignes = nullptr;
    QLabel* LblDegre = nullptr;
    QComboBox* CmbMethode = nullptr;
    QLineEdit* EdVerre = nullptr;
    QLineEdit* EdDecoration = nullptr;
    QPlainTextEdit* EdNotes = nullptr;
    QLabel* LblNotes = nullptr;
    QPushButton* BtnImprimer = nullptr;
    QPushButton* BtnCopier = nullptr;

public slots:
    // Recomputes the lines and the strength from the servings, the unit and the book.
    void Refresh();
    // Stores the edited fields into the cocktail's entry.
    void StoreEntry();
    // "Imprimer…": the print dialog (PDF included), then the card on one page.
    void BtnImprimerClick();
    // "Copier": the card's text on the clipboard.
    void BtnCopierClick();

private:
    // The book index of the cocktail, or none when it has left the book.
    std::optional<std::size_t> Index() const;

    TFrmMain& window_;
    std::string name_;
    std::unique_ptr<MixScorer> scorer_;
    bool loading_ = false;
};
