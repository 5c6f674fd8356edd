// The bar's dialog: the bar as a checkable list, and what it makes of the book.
#include "ui/BarDialog.h"
#include "ui/ToolWidgets.h"

#include "knowledge/IngredientKnowledge.h"
#include "learning/BarInvention.h"
#include "learning/BarSummary.h"
#include "learning/FrenchNumber.h"
#include "ui/BarListModel.h"
#include "ui/DlgMain.h"
#include "ui/FileText.h"
#include "ui/GeneratorWanted.h"
#include "ui/ImageList.h"
#include "ui/IngredientRows.h"
#include "ui/Messages.h"
#include "ui/Ratings.h"
#include "ui/WholeNumber.h"
#include <QGridLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

// The lists let several rows be chosen at once (their cocktails go to the book tab together).
constexpr auto kManyRows = QAbstractItemView::ExtendedSelection;

// Where a row of a cocktail list keeps the book indices of its cocktails.
constexpr int kCocktailsRole = Qt::UserRole;

// The tabs of the right side, in order.
enum Page { kMakeablePage, kAlmostPage, kBottlesPage, kInventionPage };

// Makes the button that sits under a list of cocktails. It has no behaviour of its own: the
// constructor's loop pairs it with its list and connects the click, so a new button must join that
// loop as well.
QPushButton* MakeBookButton(QWidget* parent, const char* name) {
    auto* button = Named(new QPushButton(QStringLiteral("Sélectionner dans le livre"), parent), name);
    button->setToolTip(QStringLiteral("Sélectionne dans le livre les cocktails des lignes choisies, ou de "
                                      "toute la liste quand aucune ne l'est, et montre l'onglet du livre"));
    return button;
}

// Book texts go through FileTextToQString, while texts computed by the learning code go through
// QString::fromStdString, which reads UTF-8. Swapping the two conversions could garble accented
// letters.
QString CocktailName(const CocktailBook& book, std::size_t index) {
    return FileTextToQString(book.NameAt(index));
}

// Keeps the order of the indices given; an empty vector gives an empty string.
QString Names(const CocktailBook& book, const std::vector<std::size_t>& indices) {
    QStringList names;
    for (const std::size_t i : indices) {
        names << CocktailName(book, i);
    }
    return names.join(QStringLiteral(", "));
}

// A row whose cocktails can be selected in the book.
QTreeWidgetItem* AddRow(QTreeWidget* list, const QStringList& texts,
                        const std::vector<std::size_t>& cocktails) {
    // Constructing the item with the list as parent appends it there and makes the list its owner,
    // so clear() on the list deletes it and no pointer to a row may be kept past a refill.
    auto* row = new QTreeWidgetItem(list, texts);
    QVariantList indices;
    // The indices are stored as qulonglong, a type QVariant knows on each platform, and
    // RowCocktails reads them back with toULongLong. Both sides must change together.
    for (const std::size_t i : cocktails) {
        indices << QVariant::fromValue(static_cast<qulonglong>(i));
    }
    // The indices lie under a user role of column 0, so they are not displayed. They are positions
    // in the book, true only until the book changes, which is why the rows are rebuilt rather than
    // patched.
    row->setData(0, kCocktailsRole, indices);
    return row;
}

// The reverse of AddRow. A row without this data gives an empty vector, since an invalid QVariant
// converts to an empty list.
std::vector<std::size_t> RowCocktails(const QTreeWidgetItem* row) {
    std::vector<std::size_t> indices;
    for (const QVariant& index : row->data(0, kCocktailsRole).toList()) {
        indices.push_back(static_cast<std::size_t>(index.toULongLong()));
    }
    return indices;
}

// What is missing or to buy: the family's name where the summary gives one, else the catalogue's.
QString NeedNames(const IngredientCatalogue& catalogue, const BarSummary& summary,
                  const std::vector<std::size_t>& positions, const QString& separator) {
    QStringList names;
    for (const std::size_t p : positions) {
        // needNames is looked up by catalogue position but may be shorter than the catalogue, so
        // the bound is tested before the entry is read. With needNames {"", "Gin"} and positions
        // {1, 3}, position 1 gives "Gin" and position 3 falls back to the catalogue's Nom.
        names << (p < summary.needNames.size() && !summary.needNames[p].empty()
                      ? QString::fromStdString(summary.needNames[p])
                      : FileTextToQString(catalogue.At(p).Nom));
    }
    return names.join(separator);
}

// The substitutes of each cocktail that has some ("Gin → London Dry Gin, ..."), by book index.
std::map<std::size_t, QString> SubstituteTexts(const IngredientCatalogue& catalogue,
                                               const BarSummary& summary) {
    // The substitutes may come in any order of cocktail: operator[] opens a list at the first one
    // found for a cocktail and extends it afterwards. A cocktail without a substitute gets no
    // entry at all, which TextOf relies on.
    std::map<std::size_t, QStringList> lists;
    for (const BarSubstitute& s : summary.substitutes) {
        lists[s.cocktail] << QStringLiteral("%1 → %2").arg(FileTextToQString(catalogue.At(s.line).Nom),
                                                           FileTextToQString(catalogue.At(s.with).Nom));
    }
    std::map<std::size_t, QString> texts;
    for (const auto& [cocktail, list] : lists) {
        texts[cocktail] = list.join(QStringLiteral(", "));
    }
    return texts;
}

// Uses find because the map is const and operator[] would insert. A cocktail with no entry gives
// an empty cell in the "À la place" column.
QString TextOf(const std::map<std::size_t, QString>& texts, std::size_t cocktail) {
    const auto found = texts.find(cocktail);
    return found == texts.end() ? QString() : found->second;
}

// Serves both the single bottles and the pairs: a choice of two ingredients simply reads "Gin +
// Tonic" in the first column. The list is emptied first, so refilling does not pile up rows.
void FillChoices(QTreeWidget* list, const IngredientCatalogue& catalogue, const CocktailBook& book,
                 const BarSummary& summary, const std::vector<BottleChoice>& choices) {
    list->clear();
    for (const BottleChoice& choice : choices) {
        // The four texts follow the column order set in BuildBottlesPage: what to buy, number of
        // cocktails, sum of their notes with two decimals, and their names. The row also carries
        // all these cocktails, so choosing it selects the whole group in the book.
        AddRow(list,
               {NeedNames(catalogue, summary, choice.ingredients, QStringLiteral(" + ")),
                QString::number(choice.cocktails.size()),
                QString::fromStdString(FrenchDecimal(choice.noteSum, 2)), Names(book, choice.cocktails)},
               choice.cocktails);
    }
}

// A predicted value as the sliders show a rating: in hundredths, rounded (predictions lie in -1..1).
QString Hundredths(float value) {
    // For example 0.734 becomes 73.4 and shows "73", and -0.256 shows "-26": lround goes to the
    // nearest whole number, with halves away from zero.
    return QString::number(std::lround(static_cast<double>(value) * 100.0));
}

QString BarCount(std::size_t count) {
    if (count == 0) {
        return QStringLiteral("Aucun ingrédient dans votre bar");
    }
    // The first arg fills %1 with the count and the second fills %2 with the noun, so 1 gives "1
    // ingrédient dans votre bar" and 3 gives "3 ingrédients dans votre bar".
    return QStringLiteral("%1 %2 dans votre bar")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("ingrédient") : QStringLiteral("ingrédients"));
}

} // namespace

// The order of construction matters. PgBar must exist before the pages, which take it as parent;
// the Build methods must have run before the connections, which use their widgets; and the first
// Refresh comes last, when the lists to fill exist.
BarDialog::BarDialog(TFrmMain& window) : FollowingDialog(window), window_(window) {
    setObjectName(QStringLiteral("BarDialog"));
    setWindowTitle(QStringLiteral("Mon bar"));
    // Not modal, so the main window stays usable while the dialog is open, and the catalogue, the
    // book and the generator's settings can change underneath it.
    setModal(false);
    // At the top, the search of the book's cocktails: Enter opens "Chercher…" with the text typed.
    auto* outer = new QVBoxLayout(this);
    EdChercherCocktail = Named(new QLineEdit(this), "EdChercherCocktail");
    EdChercherCocktail->setPlaceholderText(
        QStringLiteral("Chercher un cocktail par son nom ou ses ingrédients (par exemple « gin citron »), puis Entrée"));
    EdChercherCocktail->setClearButtonEnabled(true);
    outer->addWidget(EdChercherCocktail);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    layout->addWidget(BuildBarSide());
    PgBar = Named(new QTabWidget(this), "PgBar");
    // The tabs must be added in the order of the Page enum, because Fill addresses the first two
    // by kMakeablePage and kAlmostPage. Those two start without a title, as Fill writes it with
    // the current count.
    PgBar->addTab(BuildMakeablePage(), QString());
    PgBar->addTab(BuildAlmostPage(), QString());
    PgBar->addTab(BuildBottlesPage(), QStringLiteral("Prochaine bouteille"));
    PgBar->addTab(BuildInventionPage(), QStringLiteral("Inventer avec mon bar"));
    layout->addWidget(PgBar, 1);
    resize(1280, 660);

    // Every change of the catalogue or the book shows at once: the lists' book indices stay true.
    FollowWindow(window_);
    // These four lists have rows made by AddRow, which carry book indices. LstPropositions is left
    // out: its mixes are not in the book yet and its rows hold no indices.
    for (const auto& [list, button] :
         {std::pair{LstFaisables, BtnFaisablesLivre}, std::pair{LstPresqueFaisables, BtnPresqueLivre},
          std::pair{LstBouteilles, BtnBouteillesLivre}, std::pair{LstPairesBouteilles, BtnPairesLivre}}) {
        // A structured binding cannot be captured by a lambda before C++20, so the pointer goes
        // through an ordinary variable. It is captured by value, since the loop's variables are
        // gone when the button is clicked.
        const QTreeWidget* shown = list;
        connect(button, &QPushButton::clicked, this,
                [this, shown] { RunGuarded([&] { SelectInBook(shown); }); });
        // A double-click acts on the cocktails of that row alone, whatever other rows are
        // selected, unlike the button, which takes the whole selection.
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem* row) { RunGuarded([&] { SelectCocktails(RowCocktails(row)); }); });
    }
    connect(EdChercherCocktail, &QLineEdit::returnPressed, this,
            [this] { RunGuarded([&] { window_.OpenSearch(EdChercherCocktail->text()); }); });
    connect(BtnInventer, &QPushButton::clicked, this, [this] { RunGuarded([&] { BtnInventerClick(); }); });
    connect(BtnGarderProposition, &QPushButton::clicked, this,
            [this] { RunGuarded([&] { BtnGarderPropositionClick(); }); });
    // The signal also fires when code moves the current row, as BtnInventerClick does with
    // setCurrentItem, so ShowProposalLines has to cope with no current row and with an empty
    // proposals_.
    connect(LstPropositions, &QTreeWidget::currentItemChanged, this, [this] { ShowProposalLines(); });
    Refresh();
}

QWidget* BarDialog::BuildBarSide() {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Cochez les ingrédients que vous avez :"), side));
    EdFiltreBar = Named(new QLineEdit(side), "EdFiltreBar");
    EdFiltreBar->setPlaceholderText(QStringLiteral("Filtrer (par exemple « citron »)"));
    EdFiltreBar->setClearButtonEnabled(true);
    column->addWidget(EdFiltreBar);
    LstBar = Named(new QListView(side), "LstBar");
    // The model is built on the main window's own catalogue model and bar rather than on copies,
    // and gets Refresh as its callback so that the right side can follow the ticks. The dialog is
    // its parent and deletes it.
    barModel_ = new BarListModel(
        window_.LstIngredients->model(), window_.Bar(), [this] { Refresh(); }, this);
    LstBar->setModel(barModel_);
    // Tells the view that the rows share one height, so it need not measure them all when the
    // catalogue is long.
    LstBar->setUniformItemSizes(true);
    column->addWidget(LstBar, 1);
    LblNbBar = Named(new QLabel(side), "LblNbBar");
    column->addWidget(LblNbBar);
    ChkFamilles = Named(new QCheckBox(QStringLiteral("Compter les ingrédients de la même famille"), side),
                        "ChkFamilles");
    // Ticked before toggled is connected below. The other way round, this call would run Refresh
    // while the tabs and their lists do not exist yet.
    ChkFamilles->setChecked(true);
    ChkFamilles->setToolTip(QStringLiteral("Un ingrédient du bar remplace ceux de sa famille : un « London "
                                           "Dry Gin » sert pour les cocktails au « Gin »"));
    column->addWidget(ChkFamilles);
    connect(ChkFamilles, &QCheckBox::toggled, this, [this] { RunGuarded([&] { Refresh(); }); });
    side->setFixedWidth(310);
    // The filter goes straight to the model without a Refresh: it narrows the rows displayed, not
    // the bar, and Fill computes from the window's bar, so ingredients filtered out of sight still
    // count.
    connect(EdFiltreBar, &QLineEdit::textChanged, barModel_, &BarListModel::SetFilterText);
    return side;
}

// The three columns are filled by position in Fill: name, note on the slider's scale, substitutes.
// A column added or moved here must be added or moved there too.
QWidget* BarDialog::BuildMakeablePage() {
    auto* page = new QWidget(PgBar);
    auto* column = new QVBoxLayout(page);
    LstFaisables =
        MakeList(page, "LstFaisables",
                 {QStringLiteral("Cocktail"), QStringLiteral("Note"), QStringLiteral("À la place")},
                 kManyRows);
    LstFaisables->setColumnWidth(0, 260);
    LstFaisables->setColumnWidth(1, 50);
    column->addWidget(LstFaisables, 1);
    BtnFaisablesLivre = MakeBookButton(page, "BtnFaisablesLivre");
    column->addWidget(BtnFaisablesLivre, 0, Qt::AlignLeft);
    return page;
}

// Same layout as the makeable page, with the missing ingredients in place of the note; Fill passes
// its texts in this column order.
QWidget* BarDialog::BuildAlmostPage() {
    auto* page = new QWidget(PgBar);
    auto* column = new QVBoxLayout(page);
    LstPresqueFaisables =
        MakeList(page, "LstPresqueFaisables",
                 {QStringLiteral("Cocktail"), QStringLiteral("Il manque"), QStringLiteral("À la place")},
                 kManyRows);
    LstPresqueFaisables->setColumnWidth(0, 220);
    LstPresqueFaisables->setColumnWidth(1, 220);
    column->addWidget(LstPresqueFaisables, 1);
    BtnPresqueLivre = MakeBookButton(page, "BtnPresqueLivre");
    column->addWidget(BtnPresqueLivre, 0, Qt::AlignLeft);
    return page;
}

QWidget* BarDialog::BuildBottlesPage() {
    auto* page = new QWidget(PgBar);
    auto* column = new QVBoxLayout(page);
    // Both lists of this page take these four columns because FillChoices fills them with the same
    // code. The pairs list below changes two titles to the plural, not the order.
    const QStringList columns = {QStringLiteral("Bouteille"), QStringLiteral("Cocktails"),
                                 QStringLiteral("Notes"),
                                 QStringLiteral("Cocktails bien notés qu'elle rend faisables")};
    column->addWidget(new QLabel(QStringLiteral("Une bouteille de plus :"), page));
    LstBouteilles = MakeList(page, "LstBouteilles", columns, kManyRows);
    column->addWidget(LstBouteilles, 1);
    BtnBouteillesLivre = MakeBookButton(page, "BtnBouteillesLivre");
    column->addWidget(BtnBouteillesLivre, 0, Qt::AlignLeft);
    column->addWidget(new QLabel(QStringLiteral("Deux bouteilles de plus :"), page));
    QStringList pairColumns = columns;
    pairColumns[0] = QStringLiteral("Bouteilles");
    pairColumns[3] = QStringLiteral("Cocktails bien notés qu'elles rendent faisables");
    LstPairesBouteilles = MakeList(page, "LstPairesBouteilles", pairColumns, kManyRows);
    column->addWidget(LstPairesBouteilles, 1);
    BtnPairesLivre = MakeBookButton(page, "BtnPairesLivre");
    column->addWidget(BtnPairesLivre, 0, Qt::AlignLeft);
    for (QTreeWidget* list : {LstBouteilles, LstPairesBouteilles}) {
        list->setColumnWidth(0, 280);
        list->setColumnWidth(1, 70);
        list->setColumnWidth(2, 50);
    }
    return page;
}

QWidget* BarDialog::BuildInventionPage() {
    auto* page = new QWidget(PgBar);
    auto* column = new QVBoxLayout(page);
    auto* intro = new QLabel(
        QStringLiteral("Des cocktails qu'un barman verserait, avec les seuls ingrédients de votre bar : un "
                       "alcool ou un vin au moins, des familles qui vont ensemble et des parts comme dans "
                       "les cocktails du livre, jamais les familles d'un cocktail du livre. Le prédicteur, "
                       "appris sur le livre, les note ; l'onglet « Génération magique de cocktails » donne "
                       "le nombre d'ingrédients au plus, les essais, la note et les goûts voulus."),
        page);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto* row = new QHBoxLayout;
    BtnInventer = Named(new QPushButton(QStringLiteral("Inventer avec mon bar"), page), "BtnInventer");
    row->addWidget(BtnInventer);
    LblInvention = Named(new QLabel(page), "LblInvention");
    LblInvention->setWordWrap(true);
    row->addWidget(LblInvention, 1);
    column->addLayout(row);
    // Eleven columns, matched by position in BtnInventerClick: number, mix, idea and note, then
    // the tastes in the order of prediction.taste, then the distance and the strength.
    LstPropositions =
        MakeList(page, "LstPropositions",
                 {QStringLiteral("N°"), QStringLiteral("Mélange"), QStringLiteral("Idée"), QStringLiteral("Note"),
                  QStringLiteral("Beauté"), QStringLiteral("Arôme"), QStringLiteral("Fraîcheur"),
                  QStringLiteral("Douceur"), QStringLiteral("Longueur"), QStringLiteral("Écart"),
                  QStringLiteral("% vol")}, kManyRows);
    // Replaces the mode given to MakeList: the lower part of the page details and keeps one
    // proposal at a time.
    LstPropositions->setSelectionMode(QAbstractItemView::SingleSelection);
    // The mix takes the width that the figures and the idea leave; the whole idea is in its tooltip.
    QHeaderView* header = LstPropositions->header();
    // By default a tree's last column stretches; turned off so that the spare width goes to the
    // mix, the one column set to Stretch.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    LstPropositions->setColumnWidth(2, 170);
    column->addWidget(LstPropositions, 1);
    auto* keep = new QHBoxLayout;
    LstLignesProposition =
        MakeList(page, "LstLignesProposition",
                 {QStringLiteral("Ingredient"), QStringLiteral("Qtite"), QStringLiteral("Index")},
                 kManyRows);
    LstLignesProposition->setColumnWidth(0, 220);
    // Hidden rather than left out: the id must stay in the rows because the same table is handed
    // to AddCocktailFromRows when the proposal is kept.
    LstLignesProposition->setColumnHidden(kIdColumn, true);
    LstLignesProposition->setSelectionMode(QAbstractItemView::NoSelection);
    keep->addWidget(LstLignesProposition, 1);
    auto* name = new QVBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("Nom du cocktail à garder :"), page));
    EdNomProposition = Named(new QLineEdit(page), "EdNomProposition");
    name->addWidget(EdNomProposition);
    auto* ratingsLabel = new QLabel(QStringLiteral("Votre note et vos goûts, sur 100 (partis des valeurs "
                                                   "prédites : corrigez-les après l'avoir goûté) :"),
                                    page);
    ratingsLabel->setWordWrap(true);
    name->addWidget(ratingsLabel);
    auto* ratings = new QGridLayout;
    // Places the boxes three to a line with the label just above, so each line of boxes takes two
    // grid rows. Index 4 gives 4 / 3 * 2 = 2: its label goes in row 2, column 1, and its box in
    // row 3, column 1.
    const auto addRating = [&](const char* objectName, const QString& label, int index) {
        auto* box = Named(new QSpinBox(page), objectName);
        // The same bounds as the sliders, so what SliderToRating later receives stays within
        // kSliderMin to kSliderMax.
        box->setRange(kSliderMin, kSliderMax);
        ratings->addWidget(new QLabel(label, page), index / 3 * 2, index % 3);
        ratings->addWidget(box, index / 3 * 2 + 1, index % 3);
        return box;
    };
    EdNoteProposition = addRating("EdNoteProposition", QStringLiteral("Note"), 0);
    // These names, the labels below and EdGoutsProposition share one order, which is also that of
    // prediction.taste and of the ratings saved on keeping. Reordering one alone would store a
    // taste under another's name.
    static constexpr std::array<const char*, kTasteCriteria> kTasteBoxes = {
        "EdBeauteProposition", "EdAromeProposition", "EdFraicheurProposition", "EdDouceurProposition",
        "EdLongueurProposition"};
    const std::array<QString, kTasteCriteria> tasteLabels = {
        QStringLiteral("Beauté"), QStringLiteral("Arôme"), QStringLiteral("Fraîcheur"),
        QStringLiteral("Douceur"), QStringLiteral("Longueur")};
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        // Shifted by one because index 0 of the grid belongs to the note.
        EdGoutsProposition[i] = addRating(kTasteBoxes[i], tasteLabels[i], static_cast<int>(i) + 1);
    }
    name->addLayout(ratings);
    BtnGarderProposition = Named(new QPushButton(QStringLiteral("Ajouter le cocktail a la liste"), page),
                                 "BtnGarderProposition");
    name->addWidget(BtnGarderProposition);
    name->addStretch(1);
    keep->addLayout(name, 1);
    column->addLayout(keep, 1);
    return page;
}

// Holds are counted rather than flagged so that they can nest. A null dialog is accepted, so a
// caller can create a hold without checking that the dialog exists.
BarDialog::RefreshHold::RefreshHold(BarDialog* dialog) : dialog_(dialog) {
    if (dialog_) {
        ++dialog_->holds_;
    }
}

BarDialog::RefreshHold::~RefreshHold() {
    // The decrement must stay ahead of the other tests, or a hidden or up-to-date dialog would
    // keep its hold. With two nested holds the inner one goes from 2 to 1 and does nothing; the
    // outer one reaches 0 and refreshes once if something changed. A hidden dialog is left out of
    // date.
    if (dialog_ && --dialog_->holds_ == 0 && dialog_->OutOfDate() && dialog_->isVisible()) {
        dialog_->Refresh();
    }
}

// Recomputes the summary from the window's present state and rebuilds the four book lists, the
// bar's count and two tab titles. The invented proposals are not touched, so they survive a
// refresh.
void BarDialog::Fill() {
    const IngredientCatalogue& catalogue = window_.Catalogue();
    const CocktailBook& book = window_.Book();
    // Stays empty when families are not to be counted, and SummariseBar then gets a null pointer.
    // Holding the facts in this local keeps the pointer valid throughout the call.
    std::optional<CatalogueFacts> facts;
    if (ChkFamilles->isChecked()) {
        facts = window_.Facts();
    }
    const BarSummary summary = SummariseBar(catalogue, book, window_.Bar(), facts ? &*facts : nullptr);
    LblNbBar->setText(BarCount(summary.owned.size()));
    const std::map<std::size_t, QString> substitutes = SubstituteTexts(catalogue, summary);

    LstFaisables->clear();
    for (const std::size_t i : summary.makeable) {
        const Cocktail& cocktail = book.At(i);
        // The braces around i make a vector holding that one index; parentheses would make i zeros
        // instead.
        QTreeWidgetItem* row = AddRow(
            LstFaisables,
            {CocktailName(book, i), QString::number(RatingToSlider(cocktail.Note)), TextOf(substitutes, i)},
            {i});
        row->setIcon(0, window_.ImageList1->Icon(BookIcon(cocktail)));
    }
    LstPresqueFaisables->clear();
    for (const AlmostMakeable& almost : summary.almost) {
        // Missing ingredients are joined with commas, as all of them are needed for this one
        // cocktail; the bottle lists use " + " for things to buy together.
        QTreeWidgetItem* row = AddRow(LstPresqueFaisables,
                                      {CocktailName(book, almost.cocktail),
                                       NeedNames(catalogue, summary, almost.missing, QStringLiteral(", ")),
                                       TextOf(substitutes, almost.cocktail)},
                                      {almost.cocktail});
        row->setIcon(0, window_.ImageList1->Icon(BookIcon(book.At(almost.cocktail))));
    }
    FillChoices(LstBouteilles, catalogue, book, summary, summary.bottles);
    FillChoices(LstPairesBouteilles, catalogue, book, summary, summary.pairs);
    PgBar->setTabText(kMakeablePage,
                      QStringLiteral("Faisables maintenant (%1)").arg(summary.makeable.size()));
    PgBar->setTabText(kAlmostPage, QStringLiteral("Presque faisables (%1)").arg(summary.almost.size()));
}

// Takes the selected rows, or the whole list when none is selected, as the button's tooltip
// promises. An empty list ends in an empty selection and still brings the book tab forward.
void BarDialog::SelectInBook(const QTreeWidget* list) {
    QList<QTreeWidgetItem*> rows = list->selectedItems();
    if (rows.isEmpty()) {
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            rows << list->topLevelItem(r);
        }
    }
    std::vector<std::size_t> indices;
    for (const QTreeWidgetItem* row : rows) {
        // A cocktail can appear in several rows, for instance under two different pairs of
        // bottles. The repeats are harmless, since SelectCocktails turns the indices into flags.
        const std::vector<std::size_t> cocktails = RowCocktails(row);
        indices.insert(indices.end(), cocktails.begin(), cocktails.end());
    }
    SelectCocktails(indices);
}

// Makes one flag per cocktail of the book and hands them to the window. In a book of six, {3, 1,
// 3} sets flags 1 and 3 and scrolls to row 1. An index past the end sets no flag.
void BarDialog::SelectCocktails(const std::vector<std::size_t>& indices) {
    std::vector<bool> selected(window_.Book().Count(), false);
    for (const std::size_t i : indices) {
        if (i < selected.size()) {
            selected[i] = true;
        }
    }
    window_.SetBookSelection(selected);
    window_.PCont->setCurrentWidget(window_.TabSheet2);
    // min_element on an empty vector returns end(), which must not be dereferenced. The lowest
    // index is used because the rows may come in another order than the book's, and a book index
    // is also the row in LstCocktails.
    if (!indices.empty()) {
        const std::size_t first = *std::min_element(indices.begin(), indices.end());
        window_.LstCocktails->scrollTo(window_.LstCocktails->model()->index(static_cast<int>(first), 0));
    }
}

// Reads its settings from the main window's generator tab at each click, so changes made there
// count without reopening the dialog.
void BarDialog::BtnInventerClick() {
    const int32_t lines = ParseWholeNumber(window_.EdNbIngredients->text().toStdString());
    const int32_t tries = ParseWholeNumber(window_.EdNbCombinaisons->text().toStdString());
    const IngredientCatalogue& catalogue = window_.Catalogue();
    const CocktailBook& book = window_.Book();
    const std::vector<std::size_t> bar = window_.Bar().OwnedPositions(catalogue);
    // Checked before anything changes: a refused click uses up no seed and leaves the earlier
    // proposals in place.
    if (const auto refusal = RefuseInventionSettings(bar, lines, tries)) {
        ShowMessage(QString::fromStdString(*refusal));
        return;
    }
    // The search's own seed, never the program's generator: from the clock once, then the next each click.
    if (!inventionSeeded_) {
        // The clock is read on the first accepted click alone. Reading it each time would give two
        // clicks within one second the same seed and so the same search.
        nextSeed_ = static_cast<uint32_t>(CurrentSeconds());
        inventionSeeded_ = true;
    }
    InventionSettings settings;
    settings.lines = lines;
    settings.tries = tries;
    settings.wanted = WantedFromPositions(GeneratorTabWanted(window_));
    // Post-increment: this search takes the current value and the next click the one after, so a
    // first seed of 1000 is followed by 1001. The label below shows the seed used.
    settings.seed = nextSeed_++;
    // The user's family corrections and the cocktails still to be rated left out, as the report learns.
    const IngredientKnowledge& knowledge = IngredientKnowledge::Shipped();
    const CatalogueFacts facts = window_.Facts();
    const InventionOutcome outcome = InventWithPredictor(
        facts, [&](std::string_view a, std::string_view b) { return knowledge.ClassicPair(a, b); }, catalogue,
        book, bar, settings, window_.CocktailsLeftOut());
    // proposals_ and the rows of LstPropositions run in parallel, the row number being the index.
    // proposals_ is emptied first, so if clearing the list signals a change of row,
    // ShowProposalLines finds nothing to show and returns.
    proposals_.clear();
    LstPropositions->clear();
    for (std::size_t k = 0; k < outcome.proposals.size(); ++k) {
        const InventedProposal& proposal = outcome.proposals[k];
        std::vector<GeneratedRow> rows = ProposalRows(proposal, catalogue);
        QStringList mix;
        for (const GeneratedRow& row : rows) {
            // Gives for example "Gin 40 %"; the parts are then joined with commas for the second
            // column.
            mix << QStringLiteral("%1 %2 %").arg(FileTextToQString(row.nom)).arg(row.percent);
        }
        QStringList texts = {QString::number(k + 1), mix.join(QStringLiteral(", ")),
                             QString::fromStdString(ProposalIdeaText(proposal, catalogue, book)),
                             Hundredths(proposal.prediction.rating)};
        for (const float taste : proposal.prediction.taste) {
            texts << Hundredths(taste);
        }
        texts << QString::fromStdString(FrenchDecimal(static_cast<double>(proposal.distance), 3))
              << QString::fromStdString(FrenchDecimal(proposal.strength, 1));
        auto* item = new QTreeWidgetItem(LstPropositions, texts);
        item->setToolTip(1, texts[1]);
        item->setToolTip(2, texts[2]);
        // The rows are moved, so this must come after the mix text has been built from them. Name
        // and prediction are kept beside them to fill the lower part of the page when the row is
        // chosen.
        proposals_.push_back({std::move(rows),
                              FileTextToQString(ProposalName(proposal, catalogue, book, facts)),
                              proposal.prediction});
    }
    // A refusal from the search replaces the whole sentence. Otherwise the args fill the places in
    // order: proposals shown, most ingredients, mixes scored, seed.
    LblInvention->setText(
        outcome.refusal
            ? QString::fromStdString(*outcome.refusal)
            : QStringLiteral("%1 propositions d'au plus %2 ingrédients, parmi %3 mélanges évalués (graine %4) ; "
                             "notes et goûts prédits sur 100.")
                  .arg(outcome.proposals.size())
                  .arg(lines)
                  .arg(outcome.scored)
                  .arg(settings.seed));
    if (LstPropositions->topLevelItemCount() > 0) {
        LstPropositions->setCurrentItem(LstPropositions->topLevelItem(0));
    }
    // Selecting the first row already leads here through currentItemChanged, but with no proposal
    // nothing is selected, and this call then clears the lines of the previous search.
    ShowProposalLines();
}

void BarDialog::ShowProposalLines() {
    LstLignesProposition->clear();
    // Without a current item the index is -1, and the guard below leaves the table empty. The name
    // and rating boxes then keep their former contents.
    const int chosen = LstPropositions->indexOfTopLevelItem(LstPropositions->currentItem());
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= proposals_.size()) {
        return;
    }
    const Shown& shown = proposals_[static_cast<std::size_t>(chosen)];
    for (const GeneratedRow& row : shown.rows) {
        AppendIngredientRow(LstLignesProposition, row.nom, row.percent, row.id);
    }
    // Choosing another proposal overwrites the name and ratings typed for the previous one: edits
    // last only while the same row stays current, unless they are kept as a cocktail.
    EdNomProposition->setText(shown.name);
    EdNoteProposition->setValue(RatingToSlider(shown.prediction.rating));
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        EdGoutsProposition[i]->setValue(RatingToSlider(shown.prediction.taste[i]));
    }
}

// Looks through all the proposals listed, not just the one detailed below the list. Without
// proposals the answer is false.
bool BarDialog::ProposesIngredient(int32_t id) const {
    return std::any_of(proposals_.begin(), proposals_.end(), [id](const Shown& shown) {
        return std::any_of(shown.rows.begin(), shown.rows.end(),
                           [id](const GeneratedRow& row) { return row.id == id; });
    });
}

void BarDialog::BtnGarderPropositionClick() {
    // The ratings the user gave, which start from the predicted ones: a kept invention is never learned
    // as a drink rated 0.
    Cocktail ratings;
    ratings.Note = SliderToRating(EdNoteProposition->value());
    for (std::size_t i = 0; i < kTasteCriteria; ++i) {
        // The taste i lies at i + 1 in kCocktailRatings, the same shift as in the grid of boxes.
        ratings.*kCocktailRatings[i + 1] = SliderToRating(EdGoutsProposition[i]->value());
    }
    // The lines are taken from the table, so what is kept is the proposal currently detailed, with
    // the name as edited. The two texts are the messages for this page: one asks for a name, the
    // other for an invention first.
    window_.AddCocktailFromRows(EdNomProposition->text(), LstLignesProposition,
                                QStringLiteral("Donner un nom au cocktail"),
                                QStringLiteral("Inventer d'abord un cocktail avec votre bar"), ratings);
}

void TFrmMain::MonBar1Click() {
    // The dialog is created at the first use and then shown again, so its filter, proposals and
    // typed values are still there the next time.
    if (barDialog_ == nullptr) {
        barDialog_ = new BarDialog(*this);
    }
    barDialog_->show();
    // show() alone does not bring forward a dialog that is already open behind another window;
    // raising and activating it does.
    barDialog_->raise();
    barDialog_->activateWindow();
}
