#pragma once
#include "book/BarFolder.h"
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/DataFolder.h"
#include "book/HomeBar.h"
#include "knowledge/FamiliesFolder.h"
#include "knowledge/IngredientKnowledge.h"
#include "learning/Usage.h"
#include "neural/NeuralNet.h"
#include "recipes/RecipeFolder.h"
#include "recipes/RecipeNotes.h"
#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QCloseEvent;
class FolderLock;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QLogValueAxis;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class BarDialog;
class BookModel;
class CatalogueModel;
class ImageList;
class PointCloud;
class UsageBars;

// The main window: four tabs (training, cocktail management, generator, ingredient usage), the main
// menu and three pop-up menus. It owns the ingredient catalogue, the cocktail book and both networks.
// Every control, menu item, chart and series carries its name as its objectName; every handler is a
// public slot named after its control and event.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Width of the window's client area (the central widget), in pixels.
    static constexpr int kClientWidth = 934;
    // Height of the window's client area (the central widget), in pixels.
    static constexpr int kClientHeight = 703;

    // Builds the window over the data files of the current folder.
    TFrmMain();
    // Builds the window over the data files of the given folder. When the book is already open in
    // another window, asks first whether to open it anyway (see Opened).
    explicit TFrmMain(const std::filesystem::path& folder, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Whether the window holds the folder's book: false when the user chose not to open a book already
    // open in another window. The window then read nothing, touches nothing and is not to be shown.
    bool Opened() const { return opened_; }
    // Whether the catalogue or the book differ from what the data files held at the last load or save.
    bool HasUnsavedChanges() const;

    // Shows the window centred on its screen.
    void ShowCentred();

    // --- The catalogue, the book and the networks ---

    // The ingredient catalogue (the handlers change it through its model, so that the list follows).
    IngredientCatalogue& Catalogue() { return catalogue_; }
    const IngredientCatalogue& Catalogue() const { return catalogue_; }
    // The cocktail book (the handlers change it through its model, so that the list follows).
    CocktailBook& Book() { return book_; }
    const CocktailBook& Book() const { return book_; }
    // Highest ingredient identifier issued or read.
    int32_t MaxIdIngredient() const { return catalogue_.MaxIdIngredient(); }
    // The user's bar (bar.txt beside the data files), which the bar's dialog edits.
    HomeBar& Bar() { return bar_; }
    const HomeBar& Bar() const { return bar_; }
    // Whether the bar differs from the one last read or saved.
    bool BarChanged() const { return barFolder_.Changed(bar_); }
    // The user's corrections of the ingredient facts (familles.txt beside the data files).
    FamilyCorrections& Corrections() { return corrections_; }
    const FamilyCorrections& Corrections() const { return corrections_; }
    // What the program knows of every catalogue entry now: the shipped table, the corrections, and the
    // families suggested from the book (DlgMainKnowledge.cpp).
    CatalogueFacts Facts() const;
    // Sets or (none) forgets the correction of an ingredient Id; the dialogs that show facts follow.
    void SetCorrection(int32_t id, const std::optional<FamilyCorrection>& correction);
    // The groups of duplicate spellings of the catalogue under these facts: catalogue positions, each
    // group ascending (DlgMainKnowledge.cpp).
    std::vector<std::vector<std::size_t>> DuplicateGroups(const CatalogueFacts& facts) const;
    // Merges the entries of Ids others into the entry of Id keep: every cocktail line and the bar then
    // name it, the others leave the catalogue. Refused with a message, changing nothing, while the
    // composer, the generated cocktail or an invented proposal still uses one of the others.
    void MergeIngredients(int32_t keep, const std::vector<int32_t>& others);
    // What each cocktail holds beyond the data files (recettes.json beside them), which the recipe card edits.
    RecipeNotes& Recipes() { return recipes_; }
    const RecipeNotes& Recipes() const { return recipes_; }
    // The cocktails "à noter" as the learners' flags (empty when none is marked).
    std::vector<bool> CocktailsLeftOut() const;
    // The load problems that start-up found, already shown once the window appeared.
    const std::vector<LoadProblem>& LoadProblems() const { return loadProblems_; }

    // The rating network, or none.
    std::unique_ptr<CNeuralNet> RnaNotes;
    // The taste network, or none.
    std::unique_ptr<CNeuralNet> RnaGout;
    // The taste network has been trained for the current catalogue.
    bool RnaGoutOk = false;
    // The rating network has been trained for the current catalogue.
    bool RnaNotesOk = false;

    // --- Selections ---

    // The index of the current cocktail: the first selected book entry in book order, or none.
    std::optional<std::size_t> CurrentCocktail() const;
    // The indices of the selected book entries, ascending.
    std::vector<std::size_t> SelectedCocktails() const;
    // Selects exactly the book entries whose flag is true (one selection change for the whole book).
    void SetBookSelection(const std::vector<bool>& selected);
    // The positions of the selected catalogue entries, ascending.
    std::vector<std::size_t> SelectedIngredients() const;
    // One flag per catalogue position: whether that entry is selected.
    std::vector<bool> IngredientSelectionFlags() const;
    // The position of the focused catalogue entry, or none when the catalogue is empty.
    std::optional<std::size_t> FocusedIngredient() const;

    // --- Changes of the catalogue and the book ---

    // Adds a cocktail to the book under a Windows-1252 name; its icon follows its Note. Returns its index.
    std::size_t AddCocktailToBook(std::string name, Cocktail cocktail);
    // Tells the book's list that the cocktail at an index changed (ratings, hence perhaps its icon).
    void CocktailChanged(std::size_t index);
    // Checks a typed name for the data files (Windows-1252, no TAB or line break, at most limit
    // characters); shows the French reason and returns none when it is refused.
    std::optional<std::string> AcceptTypedName(const QString& typed, std::size_t limit);
    // Writes the data files, bar.txt, familles.txt and recettes.json (each when it changed or the file
    // exists) as "Sauvegarder" does, as one set, showing what could not be saved and asking before
    // replacing a file that another program changed; returns whether everything was saved (false when the user chose to save nothing).
    bool SaveDataFiles();
    // Marks both networks as not trained for the current catalogue.
    void MarkNetworksUntrained();
    // Adds to the book a cocktail named by a typed title, with the ratings of the given cocktail and one
    // line per row of a report list (the row's name, its share without the "%", its Id); shows the
    // message that refuses an empty title, an empty list or a name the files cannot hold, and then
    // changes nothing.
    void AddCocktailFromRows(const QString& title, const QTreeWidget* list, const QString& noTitle,
                             const QString& noRows, const Cocktail& ratings);

    // --- Charts ---

    // Replaces the points of a line or point series by values at horizontal positions 0, 1, 2, ... in one
    // change of the series, and fits the chart's axes to what its series show. On a logarithmic axis a
    // value that is not above 0 takes its position but is not drawn; nor is an infinity or a NaN on any
    // axis.
    // A line series (Series1, Series5) keeps the values themselves, 4 bytes each, and is given only the
    // points its line needs at the plot's width (every point while they are few, at most 64 per pixel
    // column); it is given them again when the plot's width changes.
    void ReplaceValues(QXYSeries* series, const std::vector<float>& values);
    // The values last given to a line series, or none.
    const std::vector<float>* LineValues(const QXYSeries* series) const;
    // Replaces a chart's title; a line feed starts a new line.
    void SetChartTitle(QChartView* chart, const QString& title);
    // A chart's title as last given, line feeds included.
    QString ChartTitle(const QChartView* chart) const;
    // Replaces the bars of the usage chart: one bar per entry, in order, each with its own colour, its
    // label on the horizontal axis and its value shown above it.
    void SetUsageBars(const std::vector<IngredientBar>& bars);
    // The bars last given to the usage chart.
    const std::vector<IngredientBar>& ShownUsageBars() const { return usageBars_; }
    // The item that draws the points of a chart's point series (Series3 in Chart2, Series2 in Chart3),
    // or none.
    const PointCloud* PointCloudOf(const QChartView* chart) const;

    // --- Controls (named as their objectName) ---

    QTabWidget* PCont = nullptr;
    QLabel* Label9 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;

    // Tab "Equilibrage RNA".
    QPushButton* Button1 = nullptr;
    QChartView* Chart1 = nullptr;
    QLineEdit* EdNbIt = nullptr;
    QPushButton* Button2 = nullptr;
    QProgressBar* PbEquilibrage = nullptr;
    QLineSeries* Series1 = nullptr;
    QLineSeries* Series5 = nullptr;

    // Tab "Gestion des cocktails".
    QGroupBox* GroupBox1 = nullptr;
    QListView* LstCocktails = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* EdIngredient = nullptr;
    QPushButton* BtnAjouterIngredient = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QSlider* TBarQtite = nullptr;
    QPushButton* BtnAjouterIngreAuCocktail = nullptr;
    QLabel* EdPcentage = nullptr;
    QTreeWidget* LstIngredientsCocktail = nullptr;
    QLineEdit* EdTitreCocktail = nullptr;
    QPushButton* AjouterCocktail = nullptr;
    QPushButton* BtnRaz = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QListView* LstIngredients = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* TbNote = nullptr;
    QLabel* Label7 = nullptr;
    QSlider* TbBeaute = nullptr;
    QLabel* Label6 = nullptr;
    QSlider* TbArome = nullptr;
    QLabel* Label5 = nullptr;
    QSlider* TbFraicheur = nullptr;
    QLabel* Label2 = nullptr;
    QSlider* TbDouceur = nullptr;
    QLabel* Label4 = nullptr;
    QSlider* TbLongueur = nullptr;
    QPushButton* BtnNoteCocktail = nullptr;

    // Tab "Génération magique de cocktails".
    QGroupBox* GroupBox6 = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* EdNbCombinaisons = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* EdNbIngredients = nullptr;
    QPushButton* BtnGenererCocktail = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label8 = nullptr;
    QSlider* TbNoteVoulue = nullptr;
    QFrame* Bevel2 = nullptr;
    QCheckBox* ChkBeaute = nullptr;
    QSlider* TbBeauteVoulue = nullptr;
    QCheckBox* ChkArome = nullptr;
    QSlider* TbAromeVoulu = nullptr;
    QCheckBox* ChkFraicheur = nullptr;
    QSlider* TbFraicheurVoulue = nullptr;
    QCheckBox* ChkDouceur = nullptr;
    QSlider* TbDouceurVoulue = nullptr;
    QCheckBox* ChkLongueur = nullptr;
    QSlider* TbLongueurVoulue = nullptr;
    QProgressBar* PbGenerationCock = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QTreeWidget* LstGeneratedCocktail = nullptr;
    QChartView* Chart2 = nullptr;
    QChartView* Chart3 = nullptr;
    // The points of Chart2 and Chart3; each chart's point cloud draws them.
    QScatterSeries* Series3 = nullptr;
    QScatterSeries* Series2 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QLineEdit* EdTitreCocktailGenere = nullptr;
    QPushButton* BtnValiderCocktail = nullptr;

    // Tab "Ingredients".
    QChartView* ChFreqIngre = nullptr;
    QPushButton* BtnMajFreqIngre = nullptr;
    // The bars of the usage chart, with their marks and names, in one item of the chart.
    UsageBars* Series4 = nullptr;
    QValueAxis* Series4Values = nullptr;

    // Menus and the image list.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Fichier1 = nullptr;
    QAction* Sauvegarder1 = nullptr;
    // Imports cocktails from a JSON or CSV file, after "Sauvegarder".
    QAction* Importer1 = nullptr;
    // Exports the book to a JSON or CSV file.
    QAction* Exporter1 = nullptr;
    // The menu of the tools beside the tabs (reports, the bar), after "Fichier".
    QMenu* Outils1 = nullptr;
    // "Mon bar…" in "Outils": the bar's dialog.
    QAction* MonBar1 = nullptr;
    // "Qualité des réseaux…": the report on how well both networks predict unseen cocktails.
    QAction* QualiteReseaux1 = nullptr;
    // "Ingrédients et familles…": what the program knows of each ingredient, and the corrections.
    QAction* Familles1 = nullptr;
    // "Fusionner des doublons…": the duplicate spellings of the catalogue, merged on demand.
    QAction* Doublons1 = nullptr;
    // "Fiche du cocktail…": the current cocktail's recipe card.
    QAction* FicheCocktail1 = nullptr;
    // "Chercher…": the search of the book.
    QAction* Chercher1 = nullptr;
    // "Soirée…": a party's volumes.
    QAction* Soiree1 = nullptr;
    // "Apprentissage sur plusieurs processeurs": checked, the training runs of a big catalogue share each
    // step among several threads (the same values, sooner); unchecked at every start, every run stays on
    // the window's thread.
    QAction* PlusieursProcesseurs1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Supprimer1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* BtnSupprimerDuCockt = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* BtnSupprimerCocktail = nullptr;
    ImageList* ImageList1 = nullptr;

public slots:
    // Training tab: trains the rating network (DlgMainLearning.cpp).
    void Button1Click();
    // Training tab: trains the taste network (DlgMainLearning.cpp).
    void Button2Click();
    // Adds the name typed in EdIngredient to the catalogue.
    void BtnAjouterIngredientClick();
    // Every change of the catalogue's selection: the makeable-cocktails selection (DlgMainLearning.cpp).
    void LstIngredientsClick();
    // Shows the share slider's position in EdPcentage.
    void TBarQtiteChange();
    // Appends a composer row for the focused catalogue entry.
    void BtnAjouterIngreAuCocktailClick();
    // Turns the composer into a new cocktail of the book.
    void AjouterCocktailClick();
    // Empties the composer.
    void BtnRazClick();
    // Stores the six rating sliders into the current cocktail.
    void BtnNoteCocktailClick();
    // Every change of the book's selection, focus, text or icon: shows the current cocktail's ratings.
    void LstCocktailsChange();
    // A mouse click in the book: shows the current cocktail's ratings.
    void LstCocktailsClick();
    // Loads the current cocktail into the composer.
    void LstCocktailsDblClick();
    // Generator tab: proposes a cocktail (DlgMainLearning.cpp).
    void BtnGenererCocktailClick();
    // Generator tab: keeps the proposed cocktail in the book (DlgMainLearning.cpp).
    void BtnValiderCocktailClick();
    // Usage tab: counts the ingredients' use and redraws the chart (DlgMainLearning.cpp).
    void BtnMajFreqIngreClick();
    // Removes the selected catalogue entries.
    void Supprimer1Click();
    // Removes the selected composer row.
    void BtnSupprimerDuCocktClick();
    // Removes the selected cocktails.
    void BtnSupprimerCocktailClick();
    // Writes both data files.
    void Sauvegarder1Click();
    // Merges a JSON or CSV file into the catalogue and the book (DlgMainExchange.cpp).
    void Importer1Click();
    // Writes the catalogue and the book to a JSON or CSV file (DlgMainExchange.cpp).
    void Exporter1Click();
    // Shows the bar's dialog beside the window (BarDialog.cpp), one for the window's life.
    void MonBar1Click();
    // Opens the "Qualité des réseaux" window, which reports the book as it is (ReportDialog.cpp).
    void QualiteReseaux1Click();
    // Shows "Ingrédients et familles" beside the window (FamiliesDialog.cpp).
    void Familles1Click();
    // Shows "Fusionner des doublons" beside the window (MergeDialog.cpp).
    void Doublons1Click();
    // Opens the current cocktail's recipe card (DlgMainRecipes.cpp).
    void FicheCocktail1Click();
    // Opens the search of the book (DlgMainRecipes.cpp).
    void Chercher1Click();
    // Opens the party's list (DlgMainRecipes.cpp).
    void Soiree1Click();
    // The threads a training run may share its steps among, as "Apprentissage sur plusieurs processeurs"
    // says.
    uint32_t TrainingThreads() const;
    // Opens the recipe card of the cocktail of this name (Windows-1252), beside the window.
    void OpenCard(const std::string& name);
    // Opens the search with a text already typed.
    void OpenSearch(const QString& text);

signals:
    // The user's corrections changed: what is known of the ingredients, hence the bar's lists.
    void CorrectionsChanged();

protected:
    // Shows the load problems once, after the window first appears.
    void showEvent(QShowEvent* event) override;
    // Raises LstCocktailsClick on mouse clicks in the book.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Lets the window close once the user chose what becomes of unsaved changes (DlgMainClosing.cpp).
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildTrainingTab();
    void BuildManagementTab();
    void BuildGeneratorTab();
    void BuildUsageTab();
    void BuildErrorChart();
    void BuildGeneratorCharts();
    void BuildUsageChart();
    void BuildMenus();
    void BindEvents();
    void ShowRatingsOfCurrentCocktail();
    // The cocktail, composer row or generated row that still uses an ingredient Id, in French, or empty.
    QString UserOfIngredient(int32_t id) const;
    // The same without the book's cocktails: the composer, the generated cocktail, an invented proposal.
    QString UserOutsideBook(int32_t id) const;

    // Asks whether to save unsaved changes; returns whether the window may close.
    bool MayClose();
    // The bytes of every data file as a save would write them now, in a fixed order.
    std::vector<std::string> DataFileBytes() const;

    IngredientCatalogue catalogue_;
    CocktailBook book_;
    DataFolder dataFolder_;
    BarFolder barFolder_;
    HomeBar bar_;
    FamiliesFolder familiesFolder_;
    FamilyCorrections corrections_;
    RecipeFolder recipeFolder_;
    RecipeNotes recipes_;
    QPointer<BarDialog> barDialog_;
    // The lock of the folder's book while this window holds it, or none.
    std::unique_ptr<FolderLock> bookLock_;
    bool opened_ = true;
    // DataFileBytes() as of the last load or save.
    std::vector<std::string> savedBytes_;
    std::vector<LoadProblem> loadProblems_;
    bool loadProblemsShown_ = false;
    CatalogueModel* catalogueModel_ = nullptr;
    BookModel* bookModel_ = nullptr;
    std::vector<IngredientBar> usageBars_;
    std::vector<PointCloud*> pointClouds_;
    // The values of the line series, from which FeedLine gives each the points its line needs.
    std::map<const QXYSeries*, std::vector<float>> lineValues_;
    void FeedLine(QXYSeries* series);
    std::map<const QChartView*, QString> titles_;
    // The book's viewport, whose mouse clicks raise LstCocktailsClick and LstCocktailsDblClick.
    QObject* bookViewport_ = nullptr;
};
