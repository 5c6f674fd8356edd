/*
 * Builds a search form over the main window's book and lists the cocktails that match. The
 * constructor creates the controls, fills the two filter lists, wires each control to Refresh and
 * runs it once. Refresh turns the controls into a query, then rebuilds the visible rows and
 * results_ together, so that row n of the list stands for the book index results_[n]. The
 * double-click and the selection button both read results_, not the text of the rows, so the two
 * must stay in step.
 */
#include "ui/SearchDialog.h"

#include "book/Windows1252.h"
#include "knowledge/IngredientKnowledge.h"
#include "learning/FrenchNumber.h"
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The window is kept by reference and read at each search, so it must outlive the dialog.
SearchDialog::SearchDialog(TFrmMain& window, QWidget* parent) : QDialog(parent), window_(window) {
    setObjectName(QStringLiteral("FrmChercher"));
    setWindowTitle(QStringLiteral("Chercher des cocktails"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    EdRecherche = new QLineEdit(this);
    EdRecherche->setObjectName(QStringLiteral("EdRecherche"));
    EdRecherche->setPlaceholderText(QStringLiteral("Nom ou ingrédients : « gin citron »"));
    EdRecherche->setClearButtonEnabled(true);
    layout->addWidget(EdRecherche);
    auto* filters = new QHBoxLayout;
    ChkFaisables = new QCheckBox(QStringLiteral("Faisables maintenant"), this);
    ChkFaisables->setObjectName(QStringLiteral("ChkFaisables"));
    ChkFavoris = new QCheckBox(QStringLiteral("Favoris"), this);
    ChkFavoris->setObjectName(QStringLiteral("ChkFavoris"));
    CmbEtiquette = new QComboBox(this);
    CmbEtiquette->setObjectName(QStringLiteral("CmbEtiquette"));
    CmbBase = new QComboBox(this);
    CmbBase->setObjectName(QStringLiteral("CmbBase"));
    filters->addWidget(ChkFaisables);
    filters->addWidget(ChkFavoris);
    filters->addWidget(new QLabel(QStringLiteral("Étiquette"), this));
    filters->addWidget(CmbEtiquette);
    filters->addWidget(new QLabel(QStringLiteral("Base"), this));
    filters->addWidget(CmbBase);
    filters->addStretch(1);
    layout->addLayout(filters);
    LstResultats = new QTreeWidget(this);
    LstResultats->setObjectName(QStringLiteral("LstResultats"));
    LstResultats->setHeaderLabels({QStringLiteral("Cocktail"), QStringLiteral("Note"), QStringLiteral("Degré"),
                                   QStringLiteral("Manque au bar")});
    LstResultats->setRootIsDecorated(false);
    LstResultats->setColumnWidth(0, 200);
    LstResultats->setColumnWidth(1, 50);
    LstResultats->setColumnWidth(2, 70);
    layout->addWidget(LstResultats, 1);
    auto* bottom = new QHBoxLayout;
    LblNbResultats = new QLabel(this);
    LblNbResultats->setObjectName(QStringLiteral("LblNbResultats"));
    BtnSelectionner = new QPushButton(QStringLiteral("Sélectionner dans le livre"), this);
    BtnSelectionner->setObjectName(QStringLiteral("BtnSelectionner"));
    bottom->addWidget(LblNbResultats, 1);
    bottom->addWidget(BtnSelectionner);
    layout->addLayout(bottom);
    resize(640, 480);

    // Tags and bases are read once, here: Refresh does not refill these lists, so one added to the
    // book later is missing until a new dialog is built.
    const CatalogueFacts facts = window_.Facts();
    // Entry 0 stands for no filter; Refresh relies on it being first.
    CmbEtiquette->addItem(QStringLiteral("(toutes)"));
    for (const std::string& tag : BookTags(window_.Recipes())) CmbEtiquette->addItem(Utf8(tag));
    CmbBase->addItem(QStringLiteral("(toutes)"));
    for (const std::string& base : BookBases(window_.Book(), window_.Catalogue(), facts)) CmbBase->addItem(Utf8(base));

    // Connected only after the lists are filled: the first addItem moves a combo box from index -1
    // to 0, which would already start a search.
    connect(EdRecherche, &QLineEdit::textChanged, this, &SearchDialog::Refresh);
    connect(ChkFaisables, &QCheckBox::toggled, this, &SearchDialog::Refresh);
    connect(ChkFavoris, &QCheckBox::toggled, this, &SearchDialog::Refresh);
    connect(CmbEtiquette, &QComboBox::currentIndexChanged, this, &SearchDialog::Refresh);
    connect(CmbBase, &QComboBox::currentIndexChanged, this, &SearchDialog::Refresh);
    connect(BtnSelectionner, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnSelectionnerClick(); }); });
    connect(LstResultats, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        RunGuarded([this, item] {
            // An item not found gives -1, which the cast turns into the largest std::size_t, so
            // the bounds check below rejects it as well.
            const std::size_t row = static_cast<std::size_t>(LstResultats->indexOfTopLevelItem(item));
            if (row < results_.size()) window_.OpenCard(window_.Book().NameAt(results_[row]));
        });
    });
    Refresh();
}

void SearchDialog::Refresh() {
    const CatalogueFacts facts = window_.Facts();
    const IngredientKnowledge& knowledge = IngredientKnowledge::Shipped();
    const SearchBook where{window_.Catalogue(), window_.Book(), facts, window_.Recipes(), window_.Bar(),
                           [&knowledge](std::string_view name, std::string_view word) {
                               return MatchesSearch(knowledge, name, word);
                           }};
    SearchQuery query;
    query.text = EdRecherche->text().toStdString();
    query.makeable = ChkFaisables->isChecked();
    query.favourites = ChkFavoris->isChecked();
    // The entry's text is the filter itself; at index 0 the query's tag keeps its default.
    if (CmbEtiquette->currentIndex() > 0) query.tag = CmbEtiquette->currentText().toStdString();
    if (CmbBase->currentIndex() > 0) query.base = CmbBase->currentText().toStdString();
    const std::vector<SearchHit> hits = SearchCocktails(where, query);
    LstResultats->clear();
    results_.clear();
    for (const SearchHit& hit : hits) {
        results_.push_back(hit.index);
        // Given the list as parent, the item is appended as its last row and belongs to it, so the
        // clear() above deletes it at the next search.
        auto* row = new QTreeWidgetItem(LstResultats);
        // The book's name is in Windows-1252: it is converted for display only, and looked up in
        // the recipes as it is.
        const std::string& name = window_.Book().NameAt(hit.index);
        row->setText(0, Utf8(Windows1252ToUtf8(name)));
        // A cocktail still to be rated shows no number; otherwise the note is scaled by 100 and
        // rounded, so 0.734 shows as 73.
        row->setText(1, window_.Recipes().ToRate(name)
                            ? QStringLiteral("à noter")
                            : QString::number(std::lround(static_cast<double>(window_.Book().At(hit.index).Note) * 100)));
        // A strength that is not known shows as a question mark, not as zero.
        row->setText(2, hit.abv ? Utf8(FrenchDecimal(*hit.abv, 1)) + QStringLiteral(" %") : QStringLiteral("?"));
        QStringList missing;
        for (const std::string& lacking : hit.missing) missing << Utf8(lacking);
        row->setText(3, missing.isEmpty() ? QStringLiteral("rien") : missing.join(QStringLiteral(", ")));
    }
    // French keeps the singular for zero as for one: "0 cocktail", "1 cocktail", "2 cocktails".
    LblNbResultats->setText(hits.size() < 2 ? QStringLiteral("%1 cocktail").arg(hits.size())
                                            : QStringLiteral("%1 cocktails").arg(hits.size()));
}

// Takes every result of the last search, whichever row is highlighted in the list.
void SearchDialog::BtnSelectionnerClick() {
    std::vector<bool> selected(window_.Book().Count(), false);
    // The dialog is not modal, so the book may have shrunk since the search: an index past its end
    // is skipped. With five cocktails and results 1, 3 and 6, only flags 1 and 3 are set.
    for (const std::size_t index : results_)
        if (index < selected.size()) selected[index] = true;
    window_.SetBookSelection(selected);
}
