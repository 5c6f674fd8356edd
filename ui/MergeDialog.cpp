// "Fusionner des doublons…": the duplicate spellings of the catalogue, merged into the name kept.
#include "ui/MergeDialog.h"
#include "ui/ToolWidgets.h"

#include "ui/DlgMain.h"
#include "ui/FileText.h"
#include "ui/Messages.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The lists show one group, and one name to keep, at a time.
constexpr auto kOneRow = QAbstractItemView::SingleSelection;

// Where a row of the entries keeps its Id.
constexpr int kIdRole = Qt::UserRole;

// How many cocktails of the book have a line of this Id.
std::size_t CocktailsUsing(const CocktailBook& book, int32_t id) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        const std::vector<Ingredient>& lines = book.At(i).Ingredients;
        // A cocktail counts once however many of its lines carry the Id: for Id 7, cocktails with
        // lines {7, 7}, {7, 9} and {9} give 2.
        count +=
            std::any_of(lines.begin(), lines.end(), [id](const Ingredient& line) { return line.Id == id; })
                ? 1
                : 0;
    }
    return count;
}

} // namespace

// The widgets come first, then the connections, then Refresh, because Fill and ShowGroup use the
// lists, the button and the label without checking that they exist.
MergeDialog::MergeDialog(TFrmMain& window) : FollowingDialog(window), window_(window) {
    setObjectName(QStringLiteral("MergeDialog"));
    setWindowTitle(QStringLiteral("Fusionner des doublons"));
    setModal(false);
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral(
            "Ces ingrédients d'une même famille s'écrivent de la même façon, à la casse, aux accents, "
            "à la ponctuation et aux mots comme « fresh » près. Choisissez le nom à garder : la fusion "
            "fait pointer vers lui les lignes des cocktails et le bar, et retire les autres du "
            "catalogue. « Sauvegarder » l'enregistre ; quitter sans sauvegarder l'annule."),
        this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto* lists = new QHBoxLayout;
    LstDoublons =
        MakeList(this, "LstDoublons", {QStringLiteral("Doublons"), QStringLiteral("Famille")}, kOneRow);
    LstDoublons->setColumnWidth(0, 300);
    lists->addWidget(LstDoublons, 3);
    auto* names = new QVBoxLayout;
    names->addWidget(new QLabel(QStringLiteral("Nom à garder :"), this));
    LstNomsDoublon = MakeList(this, "LstNomsDoublon",
                              {QStringLiteral("Nom"), QStringLiteral("Id"), QStringLiteral("Cocktails"),
                               QStringLiteral("Dans le bar")}, kOneRow);
    LstNomsDoublon->setColumnWidth(0, 170);
    LstNomsDoublon->setColumnWidth(1, 45);
    LstNomsDoublon->setColumnWidth(2, 65);
    names->addWidget(LstNomsDoublon, 1);
    BtnFusionner =
        Named(new QPushButton(QStringLiteral("Fusionner en gardant ce nom"), this), "BtnFusionner");
    names->addWidget(BtnFusionner, 0, Qt::AlignLeft);
    lists->addLayout(names, 2);
    column->addLayout(lists, 1);
    LblDoublons = Named(new QLabel(this), "LblDoublons");
    column->addWidget(LblDoublons);
    resize(960, 520);

    FollowWindow(window_);
    // Fill also changes the current row, so ShowGroup can run in the middle of a Fill and has to
    // cope with a list and groups_ that are only partly rebuilt.
    connect(LstDoublons, &QTreeWidget::currentItemChanged, this, [this] { ShowGroup(); });
    connect(BtnFusionner, &QPushButton::clicked, this, [this] { RunGuarded([&] { BtnFusionnerClick(); }); });
    Refresh();
}

void MergeDialog::Fill() {
    // Read before the list is cleared, which destroys its items. With no current row the index is
    // -1, raised here to 0 so that the first group is chosen.
    const int chosen = std::max(0, LstDoublons->indexOfTopLevelItem(LstDoublons->currentItem()));
    const IngredientCatalogue& catalogue = window_.Catalogue();
    // One set of facts serves both the grouping and the family shown below, where it is indexed by
    // catalogue position.
    const CatalogueFacts facts = window_.Facts();
    // Emptied before the list, so that a ShowGroup set off by the clearing finds no group to show.
    groups_.clear();
    LstDoublons->clear();
    for (const std::vector<std::size_t>& group : window_.DuplicateGroups(facts)) {
        QStringList names;
        std::vector<int32_t> ids;
        for (const std::size_t p : group) {
            names << FileTextToQString(catalogue.At(p).Nom);
            // The Ids are kept rather than the positions, which shift when entries leave the
            // catalogue; ShowGroup looks each entry up again by its Id.
            ids.push_back(catalogue.At(p).Id);
        }
        const std::string& family = facts.entries[group.front()].family;
        new QTreeWidgetItem(LstDoublons, {names.join(QStringLiteral(" / ")), QString::fromStdString(family)});
        // Row i of LstDoublons stands for groups_[i], and both ShowGroup and the merge rely on it:
        // rows and groups must keep the same order.
        groups_.push_back(std::move(ids));
    }
    LblDoublons->setText(groups_.empty() ? QStringLiteral("Aucun doublon dans le catalogue")
                                         : QStringLiteral("%1 %2 de doublons")
                                               .arg(groups_.size())
                                               .arg(groups_.size() == 1 ? QStringLiteral("groupe")
                                                                        : QStringLiteral("groupes")));
    BtnFusionner->setEnabled(!groups_.empty());
    // If the last group was the one merged, its place is gone and the new last row is taken: place
    // 4 with four groups left gives min(4, 3) = 3.
    if (!groups_.empty()) {
        // The group at the same place: after a merge, the next one.
        LstDoublons->setCurrentItem(
            LstDoublons->topLevelItem(std::min(chosen, LstDoublons->topLevelItemCount() - 1)));
    }
    // Called directly as well, since with no group left no row becomes current and the names of
    // the former group would otherwise stay listed.
    ShowGroup();
}

void MergeDialog::ShowGroup() {
    LstNomsDoublon->clear();
    const int group = LstDoublons->indexOfTopLevelItem(LstDoublons->currentItem());
    // The index is -1 without a current row. The upper bound matters too, as Fill adds a row
    // before it stores that row's Ids.
    if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) {
        return;
    }
    const IngredientCatalogue& catalogue = window_.Catalogue();
    QTreeWidgetItem* mostUsed = nullptr;
    std::size_t most = 0;
    for (const int32_t id : groups_[static_cast<std::size_t>(group)]) {
        const Ingredient* entry = catalogue.TrouverIngredient(id);
        // An Id the catalogue does not hold gets no row, and so cannot be chosen as the name to
        // keep.
        if (entry == nullptr) {
            continue;
        }
        const std::size_t used = CocktailsUsing(window_.Book(), id);
        auto* row = new QTreeWidgetItem(
            LstNomsDoublon, {FileTextToQString(entry->Nom), QString::number(id), QString::number(used),
                             window_.Bar().Contains(id) ? QStringLiteral("oui") : QString()});
        row->setData(0, kIdRole, id);
        // The first row is taken even when no cocktail uses it; after that only a strictly greater
        // count wins, so a tie keeps the earlier name: counts 3, 5, 5 choose the second.
        if (mostUsed == nullptr || used > most) {
            mostUsed = row;
            most = used;
        }
    }
    // The most used spelling is offered first.
    LstNomsDoublon->setCurrentItem(mostUsed);
}

// Merges the chosen group into the chosen name. The lists are not refilled here: that is left to
// the change signals connected by FollowWindow.
void MergeDialog::BtnFusionnerClick() {
    const int group = LstDoublons->indexOfTopLevelItem(LstDoublons->currentItem());
    const QTreeWidgetItem* kept = LstNomsDoublon->currentItem();
    if (group < 0 || static_cast<std::size_t>(group) >= groups_.size() || kept == nullptr) {
        ShowMessage(QStringLiteral("Choisir d'abord un groupe de doublons et le nom à garder"));
        return;
    }
    // Copied out of the row before the merge, because a refill during it would destroy the row.
    const int32_t keep = kept->data(0, kIdRole).toInt();
    // A separate list, since a refill during the merge would clear groups_. From the group {4, 9,
    // 12} with 9 kept, it holds 4 and 12.
    std::vector<int32_t> others;
    for (const int32_t id : groups_[static_cast<std::size_t>(group)]) {
        if (id != keep) {
            others.push_back(id);
        }
    }
    window_.MergeIngredients(keep, others);
}

void TFrmMain::Doublons1Click() {
    // Looks for the dialog under the object name its constructor sets, so a later click finds the
    // same dialog, with its chosen group, instead of making a second one.
    auto* dialog = findChild<MergeDialog*>(QStringLiteral("MergeDialog"), Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
        dialog = new MergeDialog(*this);
    }
    // Showing a hidden dialog first brings it up to date through showEvent. When it is already
    // open, show changes nothing, and the next two calls bring it to the front and give it the
    // focus.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
