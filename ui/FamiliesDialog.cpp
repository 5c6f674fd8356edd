// "Ingrédients et familles…": the facts of every catalogue entry and the user's corrections of them.
#include "ui/FamiliesDialog.h"
#include "ui/ToolWidgets.h"

#include "knowledge/IngredientKnowledge.h"
#include "learning/FrenchNumber.h"
#include "ui/DlgMain.h"
#include "ui/FileText.h"
#include "ui/Messages.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <charconv>
#include <set>
#include <string>

namespace {

// Where a row keeps its entry's Id.
constexpr int kIdRole = Qt::UserRole;

// The list's columns.
enum Column { kNameColumn, kFrenchColumn, kFamilyColumn, kKindColumn, kStrengthColumn, kSourceColumn };

// The kinds as the dialog names them, in the order of IngredientKind.
const std::array<const char*, kIngredientKinds> kKindLabels = {
    "spiritueux", "liqueur",         "vin, bière, cidre", "amer",       "agrume",       "jus",
    "sucrant",    "boisson gazeuse", "laitage, œuf",      "herbe, eau", "épice, sauce", "autre"};

// The kind's value is the index in kKindLabels, so both must keep the same order. The array's size
// comes from kIngredientKinds: a kind added without its label would still compile and show an
// empty text.
QString KindLabel(IngredientKind kind) {
    return QString::fromUtf8(kKindLabels[static_cast<std::size_t>(kind)]);
}

// An unknown strength leaves the cell empty, which keeps it apart from a strength of 0.
QString StrengthText(const std::optional<double>& abv) {
    return abv ? QStringLiteral("%1 %").arg(QString::fromStdString(FrenchDecimal(*abv, 1))) : QString();
}

// The first case that holds wins: a correction hides the table, and the table hides a suggestion.
QString SourceText(const IngredientFacts& facts, bool corrected) {
    if (corrected) {
        return QStringLiteral("correction");
    }
    if (facts.known) {
        return QStringLiteral("table");
    }
    return facts.suggested ? QStringLiteral("suggestion") : QStringLiteral("inconnu");
}

} // namespace

// The two levels of optional tell three cases apart. An empty outer value means the text is
// refused, an empty inner one that the strength was left blank, which is allowed. "12,5 %" loses
// its sign and the space, becomes "12.5" and gives 12.5; "" and "%" both give a blank strength;
// "120" is refused.
std::optional<std::optional<double>> ParseStrength(const QString& text) {
    std::string typed = text.trimmed().toStdString();
    if (!typed.empty() && typed.back() == '%') {
        typed.pop_back();
        while (!typed.empty() && typed.back() == ' ') {
            typed.pop_back();
        }
    }
    if (typed.empty()) {
        return std::optional<double>{};
    }
    // from_chars reads only a point as the decimal mark, whatever the locale, so the French comma
    // is replaced first.
    for (char& c : typed) {
        if (c == ',') {
            c = '.';
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // The whole text must be consumed: "12abc" stops after 12 and "1,2,5" at its second mark, so
    // both are refused. The range test is written as a negation because from_chars also accepts
    // "nan", for which every comparison is false.
    if (error != std::errc() || end != typed.data() + typed.size() || !(value >= 0 && value <= 100)) {
        return std::nullopt;
    }
    return std::optional<double>{value};
}

// Builds the list above and the correction editors below, without blocking the main window. The
// object name set first is what Familles1Click searches for to find a dialog that already exists.
FamiliesDialog::FamiliesDialog(TFrmMain& window) : FollowingDialog(window), window_(window) {
    setObjectName(QStringLiteral("FamiliesDialog"));
    setWindowTitle(QStringLiteral("Ingrédients et familles"));
    setModal(false);
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Ce que le programme sait de chaque ingrédient du catalogue, les inconnus d'abord. "
                       "Un ingrédient remplace ceux de sa famille dans « Mon bar… ». Vos corrections "
                       "sont enregistrées avec le livre (familles.txt) par « Sauvegarder »."),
        this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    EdFiltreFamilles = Named(new QLineEdit(this), "EdFiltreFamilles");
    EdFiltreFamilles->setPlaceholderText(QStringLiteral("Filtrer (par exemple « citron »)"));
    EdFiltreFamilles->setClearButtonEnabled(true);
    column->addWidget(EdFiltreFamilles);
    LstFamilles = Named(new QTreeWidget(this), "LstFamilles");
    LstFamilles->setHeaderLabels({QStringLiteral("Ingrédient"), QStringLiteral("Nom français"),
                                  QStringLiteral("Famille"), QStringLiteral("Sorte"), QStringLiteral("Degré"),
                                  QStringLiteral("Source")});
    LstFamilles->setRootIsDecorated(false);
    LstFamilles->setUniformRowHeights(true);
    LstFamilles->setSelectionMode(QAbstractItemView::SingleSelection);
    LstFamilles->setColumnWidth(kNameColumn, 220);
    LstFamilles->setColumnWidth(kFrenchColumn, 190);
    LstFamilles->setColumnWidth(kFamilyColumn, 170);
    LstFamilles->setColumnWidth(kKindColumn, 120);
    LstFamilles->setColumnWidth(kStrengthColumn, 60);
    column->addWidget(LstFamilles, 1);
    LblFamilles = Named(new QLabel(this), "LblFamilles");
    column->addWidget(LblFamilles);

    auto* edit = new QHBoxLayout;
    edit->addWidget(new QLabel(QStringLiteral("Famille :"), this));
    CbFamille = Named(new QComboBox(this), "CbFamille");
    CbFamille->setEditable(true);
    // Text typed in the family box is not added to its choices when Enter is pressed; the choices
    // come from Fill alone.
    CbFamille->setInsertPolicy(QComboBox::NoInsert);
    CbFamille->setMinimumWidth(200);
    edit->addWidget(CbFamille, 1);
    edit->addWidget(new QLabel(QStringLiteral("Sorte :"), this));
    CbSorte = Named(new QComboBox(this), "CbSorte");
    // The items are added in the order of IngredientKind, so an item's index is the kind's value.
    // ShowChosen and BtnCorrigerClick convert between the two with a plain cast.
    for (std::size_t k = 0; k < kIngredientKinds; ++k) {
        CbSorte->addItem(KindLabel(static_cast<IngredientKind>(k)));
    }
    edit->addWidget(CbSorte);
    edit->addWidget(new QLabel(QStringLiteral("Degré (% vol) :"), this));
    EdDegre = Named(new QLineEdit(this), "EdDegre");
    EdDegre->setMaximumWidth(70);
    edit->addWidget(EdDegre);
    BtnCorriger = Named(new QPushButton(QStringLiteral("Corriger"), this), "BtnCorriger");
    BtnCorriger->setToolTip(
        QStringLiteral("Garde cette famille, cette sorte et ce degré pour l'ingrédient choisi"));
    edit->addWidget(BtnCorriger);
    BtnReprendre = Named(new QPushButton(QStringLiteral("Reprendre la table"), this), "BtnReprendre");
    BtnReprendre->setToolTip(QStringLiteral("Oublie la correction de l'ingrédient choisi"));
    edit->addWidget(BtnReprendre);
    column->addLayout(edit);
    resize(1000, 620);

    FollowWindow(window_);
    connect(EdFiltreFamilles, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // This connection is how Fill loads the editors: it only sets the current row, and the signal
    // then calls ShowChosen. It must therefore exist before the list is first filled.
    connect(LstFamilles, &QTreeWidget::currentItemChanged, this, [this] { ShowChosen(); });
    connect(BtnCorriger, &QPushButton::clicked, this, [this] { RunGuarded([&] { BtnCorrigerClick(); }); });
    connect(BtnReprendre, &QPushButton::clicked, this, [this] { RunGuarded([&] { BtnReprendreClick(); }); });
    Refresh();
}

// Rebuilds the rows, the summary and the family choices from the window's present data. The chosen
// entry is found again by its Id, and the filter is applied afresh because new rows start out
// visible.
void FamiliesDialog::Fill() {
    // Read before the list is cleared, since the Id is kept in the current row.
    const std::optional<int32_t> chosen = ChosenId();
    const IngredientCatalogue& catalogue = window_.Catalogue();
    const CatalogueFacts facts = window_.Facts();
    const FamilyCorrections& corrections = window_.Corrections();
    LstFamilles->clear();
    QTreeWidgetItem* current = nullptr;
    std::size_t unknown = 0;
    // The unknown entries first, then the known ones, each in catalogue order.
    for (const bool known : {false, true}) {
        // Position p means the same ingredient in the catalogue and in the facts; the double bound
        // keeps p inside both.
        for (std::size_t p = 0; p < catalogue.Count() && p < facts.entries.size(); ++p) {
            const IngredientFacts& entry = facts.entries[p];
            const int32_t id = catalogue.At(p).Id;
            const bool corrected = corrections.count(id) != 0;
            // Each entry passes this test in exactly one of the two rounds. An entry absent from
            // the table but corrected by the user goes with the known ones; one that only has a
            // suggested family stays with the unknown.
            if ((entry.known || corrected) != known) {
                continue;
            }
            // Counts in the first round only, so corrected entries are not among the unknown ones
            // in the summary.
            unknown += known ? 0 : 1;
            auto* row = new QTreeWidgetItem(
                LstFamilles, {FileTextToQString(catalogue.At(p).Nom),
                              QString::fromStdString(entry.frenchName), QString::fromStdString(entry.family),
                              entry.known || corrected || entry.suggested ? KindLabel(entry.kind) : QString(),
                              StrengthText(entry.abv), SourceText(entry, corrected)});
            // The row keeps the Id because a position shifts when other ingredients are removed.
            row->setData(0, kIdRole, id);
            // Italics mark a family that is only a suggestion; once the user has corrected the
            // entry, the mark goes.
            if (entry.suggested && !corrected) {
                QFont font = row->font(kFamilyColumn);
                font.setItalic(true);
                row->setFont(kFamilyColumn, font);
                row->setToolTip(kFamilyColumn,
                                QStringLiteral("Famille suggérée d'après les cocktails du livre"));
            }
            if (chosen && *chosen == id) {
                current = row;
            }
        }
    }
    LblFamilles->setText(QStringLiteral("%1 ingrédients, %2 inconnus de la table, %3 corrigés")
                             .arg(catalogue.Count())
                             .arg(unknown)
                             .arg(corrections.size()));
    // The families offered: the table's, then those the catalogue or the corrections give.
    std::set<QString> families;
    // The set drops families given by both sources and puts the choices in order.
    for (const std::string& family : IngredientKnowledge::Shipped().Families()) {
        families.insert(QString::fromStdString(family));
    }
    for (const std::string& family : facts.families) {
        families.insert(QString::fromStdString(family));
    }
    // Clearing an editable box also empties its text, so the text is saved and put back. When a
    // row becomes current below, ShowChosen then writes that entry's family over it.
    const QString typed = CbFamille->currentText();
    CbFamille->clear();
    for (const QString& family : families) {
        CbFamille->addItem(family);
    }
    CbFamille->setCurrentText(typed);
    ApplyFilter();
    // The entry chosen before, else the first: the editors always show an entry's facts.
    if (current == nullptr && LstFamilles->topLevelItemCount() > 0) {
        current = LstFamilles->topLevelItem(0);
    }
    if (current != nullptr) {
        LstFamilles->setCurrentItem(current);
    }
}

// Keeps a row visible if its name or its family matches; an empty or blank filter shows them all.
// Rows are hidden, not removed, so the current row and its Id survive a change of filter.
void FamiliesDialog::ApplyFilter() {
    const std::string text = EdFiltreFamilles->text().trimmed().toStdString();
    const IngredientKnowledge& knowledge = IngredientKnowledge::Shipped();
    for (int r = 0; r < LstFamilles->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = LstFamilles->topLevelItem(r);
        const bool shown = text.empty() ||
                           MatchesSearch(knowledge, row->text(kNameColumn).toStdString(), text) ||
                           MatchesSearch(knowledge, row->text(kFamilyColumn).toStdString(), text);
        row->setHidden(!shown);
    }
}

std::optional<int32_t> FamiliesDialog::ChosenId() const {
    const QTreeWidgetItem* row = LstFamilles->currentItem();
    if (row == nullptr) {
        return std::nullopt;
    }
    return row->data(0, kIdRole).toInt();
}

// Loads the editors with the facts of the chosen entry, going from its Id to its present position.
// With no row chosen, or an Id no longer in the catalogue, the editors keep their contents.
void FamiliesDialog::ShowChosen() {
    const std::optional<int32_t> id = ChosenId();
    if (!id) {
        return;
    }
    const int position = window_.Catalogue().PositionIngredient(*id);
    if (position < 0) {
        return;
    }
    const CatalogueFacts facts = window_.Facts();
    const IngredientFacts& entry = facts.entries[static_cast<std::size_t>(position)];
    CbFamille->setCurrentText(QString::fromStdString(entry.family));
    CbSorte->setCurrentIndex(static_cast<int>(entry.kind));
    // Written without the percent sign, which the field's label already shows, and with the French
    // decimal mark that ParseStrength reads back.
    EdDegre->setText(entry.abv ? QString::fromStdString(FrenchDecimal(*entry.abv, 1)) : QString());
}

// Checks the family and the strength before storing anything; a refusal explains itself and leaves
// the editors as typed, ready to be completed.
void FamiliesDialog::BtnCorrigerClick() {
    const std::optional<int32_t> id = ChosenId();
    if (!id) {
        ShowMessage(QStringLiteral("Choisir d'abord un ingrédient dans la liste"));
        return;
    }
    const QString family = CbFamille->currentText().trimmed();
    if (family.isEmpty()) {
        ShowMessage(QStringLiteral("Donner une famille à l'ingrédient"));
        return;
    }
    // The category covers tabs, line breaks and the other control characters. Those at the ends
    // that count as white space were already trimmed, so a tab found here lies inside the name.
    for (const QChar c : family) {
        if (c.category() == QChar::Other_Control) {
            ShowMessage(QStringLiteral(
                "Le nom de la famille ne peut pas contenir de tabulation ni de retour à la ligne"));
            return;
        }
    }
    const std::optional<std::optional<double>> strength = ParseStrength(EdDegre->text());
    // Only refused text stops here. A field left empty passes, and the correction then carries no
    // strength.
    if (!strength) {
        ShowMessage(QStringLiteral(
            "Le degré doit être un nombre de 0 à 100 (par exemple 40 ou 12,5), ou rester vide"));
        return;
    }
    FamilyCorrection correction;
    correction.family = family.toStdString();
    correction.kind = static_cast<IngredientKind>(CbSorte->currentIndex());
    correction.abv = *strength;
    // Facts that the table already gives are no correction: only what differs is kept.
    const Ingredient* entry = window_.Catalogue().TrouverIngredient(*id);
    if (entry == nullptr) {
        return;
    }
    // The name is converted from the form the catalogue stores to UTF-8 before it is compared with
    // the table.
    window_.SetCorrection(*id, NeededCorrection(IngredientKnowledge::Shipped(),
                                                FileTextToQString(entry->Nom).toStdString(), correction));
}

void FamiliesDialog::BtnReprendreClick() {
    const std::optional<int32_t> id = ChosenId();
    if (!id) {
        ShowMessage(QStringLiteral("Choisir d'abord un ingrédient dans la liste"));
        return;
    }
    // An empty correction makes the window forget the one kept for this Id.
    window_.SetCorrection(*id, std::nullopt);
    // Called directly because no signal comes when the current row stays the same, and the editors
    // would go on showing the forgotten values.
    ShowChosen();
}

// Keeps to a single dialog: one that already exists as a direct child of the window is shown again
// and brought to the front, and a new one is built only when none is found.
void TFrmMain::Familles1Click() {
    auto* dialog = findChild<FamiliesDialog*>(QStringLiteral("FamiliesDialog"), Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
        dialog = new FamiliesDialog(*this);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
