#pragma once
#include "learning/GenerationRun.h"
#include "learning/Invention.h"
#include "ui/FollowingDialog.h"
#include <array>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class BarListModel;
class TFrmMain;

// "Mon bar…": the user's bar beside the main window. The catalogue as a checkable, filtered list on the
// left; on the right the cocktails makeable now, those one or two bottles away, the bottles to buy next
// and cocktails invented from the bar. It follows every change of the bar, the catalogue and the book.
// Every control carries its name as its objectName.
class BarDialog : public FollowingDialog {
    Q_OBJECT
public:
    // Builds the dialog over the window's bar, catalogue, book and networks; the window owns it.
    explicit BarDialog(TFrmMain& window);

    // Whether one of the invented proposals, which can still be kept in the book, has a line of this Id.
    bool ProposesIngredient(int32_t id) const;

    // While one lives, the changes of the catalogue and the book only mark the lists out of date; the
    // last one to end computes them once. Many changes in a row (an import, removing scattered entries)
    // then cost one computation instead of one each. A null dialog holds nothing.
    class RefreshHold {
    public:
        explicit RefreshHold(BarDialog* dialog);
        ~RefreshHold();
        RefreshHold(const RefreshHold&) = delete;
        RefreshHold& operator=(const RefreshHold&) = delete;

    private:
        QPointer<BarDialog> dialog_;
    };

    // The bar's side.
    QLineEdit* EdFiltreBar = nullptr;
    // The search of the book's cocktails at the top: Enter opens "Chercher…" with its text.
    QLineEdit* EdChercherCocktail = nullptr;
    QListView* LstBar = nullptr;
    QLabel* LblNbBar = nullptr;
    // "Compter les ingrédients de la même famille" (ticked): a bar entry covers the lines of its family.
    QCheckBox* ChkFamilles = nullptr;
    QTabWidget* PgBar = nullptr;
    // "Faisables maintenant".
    QTreeWidget* LstFaisables = nullptr;
    QPushButton* BtnFaisablesLivre = nullptr;
    // "Presque faisables".
    QTreeWidget* LstPresqueFaisables = nullptr;
    QPushButton* BtnPresqueLivre = nullptr;
    // "Prochaine bouteille": single bottles, then pairs.
    QTreeWidget* LstBouteilles = nullptr;
    QPushButton* BtnBouteillesLivre = nullptr;
    QTreeWidget* LstPairesBouteilles = nullptr;
    QPushButton* BtnPairesLivre = nullptr;
    // "Inventer avec mon bar".
    QPushButton* BtnInventer = nullptr;
    QLabel* LblInvention = nullptr;
    QTreeWidget* LstPropositions = nullptr;
    QTreeWidget* LstLignesProposition = nullptr;
    QLineEdit* EdNomProposition = nullptr;
    // The note and the five tastes the kept cocktail is saved with, from 0 to 100: the chosen
    // proposal's predicted values until the user changes them.
    QSpinBox* EdNoteProposition = nullptr;
    std::array<QSpinBox*, kTasteCriteria> EdGoutsProposition{};
    QPushButton* BtnGarderProposition = nullptr;

public slots:
    // Selects in the book the cocktails of the list's selected rows, or of all its rows when none is
    // selected, and shows the book's tab.
    void SelectInBook(const QTreeWidget* list);
    // Invents cocktails from the bar with the generator tab's settings, scored by the predictor learned
    // from the book.
    void BtnInventerClick();
    // Keeps the chosen proposal in the book under the typed name, with the note and tastes typed.
    void BtnGarderPropositionClick();

protected:
    // Computes every list again from the bar, the catalogue and the book.
    void Fill() override;
    // Whether a hold is alive: the changes then wait until it ends or the dialog is shown again.
    bool Held() const override { return holds_ > 0; }

private:
    QWidget* BuildBarSide();
    QWidget* BuildMakeablePage();
    QWidget* BuildAlmostPage();
    QWidget* BuildBottlesPage();
    QWidget* BuildInventionPage();
    void ShowProposalLines();
    void SelectCocktails(const std::vector<std::size_t>& indices);

    TFrmMain& window_;
    BarListModel* barModel_ = nullptr;
    // What the dialog keeps of an invented proposal, taken from the catalogue when it was invented.
    struct Shown {
        std::vector<GeneratedRow> rows;
        QString name;
        MixPrediction prediction;
    };
    std::vector<Shown> proposals_;
    // How many holds are alive.
    int holds_ = 0;
    // The seed of the next invention: from the clock at the first one, then one more at each, so two
    // clicks within one second still search otherwise.
    uint32_t nextSeed_ = 0;
    bool inventionSeeded_ = false;
};
