/*
 * Builds a shopping list from a set of orders. The add and remove buttons change orders_, then
 * call Refresh, which redraws the orders, looks each name up in the book and has PartyTotals
 * compute rows_. Copying and printing take the volumes from rows_ as the last Refresh left them,
 * without computing anew. Orders hold names in Windows-1252, so a name is converted to UTF-8 on
 * its way to a control or a page.
 */
#include "ui/PartyDialog.h"

#include "book/Windows1252.h"
#include "learning/FrenchNumber.h"
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include "ui/PrintPage.h"
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

std::function<bool(QPrinter&)> PartyDialog::PrintSeam;

namespace {

// Expects UTF-8: cocktail names go through Windows1252ToUtf8 first, whereas PartyRow ingredients
// are passed straight in.
QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

PartyDialog::PartyDialog(TFrmMain& window, QWidget* parent) : QDialog(parent), window_(window) {
    setObjectName(QStringLiteral("FrmSoiree"));
    setWindowTitle(QStringLiteral("Soirée"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    LstCocktailsSoiree = new QListWidget(this);
    LstCocktailsSoiree->setObjectName(QStringLiteral("LstCocktailsSoiree"));
    // Rows are added in book order, so row i stands for book index i; BtnAjouterSoireeClick and
    // the double-click handler turn a row back into a name this way.
    for (std::size_t i = 0; i < window_.Book().Count(); ++i)
        LstCocktailsSoiree->addItem(Utf8(Windows1252ToUtf8(window_.Book().NameAt(i))));
    SpinVerresSoiree = new QSpinBox(this);
    SpinVerresSoiree->setObjectName(QStringLiteral("SpinVerresSoiree"));
    SpinVerresSoiree->setRange(1, 1000);
    SpinVerresSoiree->setValue(6);
    SpinVerresSoiree->setSuffix(QStringLiteral(" verre(s)"));
    BtnAjouterSoiree = new QPushButton(QStringLiteral("Ajouter →"), this);
    BtnAjouterSoiree->setObjectName(QStringLiteral("BtnAjouterSoiree"));
    BtnRetirerSoiree = new QPushButton(QStringLiteral("Retirer"), this);
    BtnRetirerSoiree->setObjectName(QStringLiteral("BtnRetirerSoiree"));
    LstCommande = new QTreeWidget(this);
    LstCommande->setObjectName(QStringLiteral("LstCommande"));
    LstCommande->setHeaderLabels({QStringLiteral("Cocktail"), QStringLiteral("Verres")});
    LstCommande->setRootIsDecorated(false);
    LstCommande->setColumnWidth(0, 180);
    LstAchats = new QTreeWidget(this);
    LstAchats->setObjectName(QStringLiteral("LstAchats"));
    LstAchats->setHeaderLabels({QStringLiteral("Ingrédient"), QStringLiteral("Volume"), QStringLiteral("Bar")});
    LstAchats->setRootIsDecorated(false);
    LstAchats->setColumnWidth(0, 220);
    BtnImprimerSoiree = new QPushButton(QStringLiteral("Imprimer…"), this);
    BtnImprimerSoiree->setObjectName(QStringLiteral("BtnImprimerSoiree"));
    BtnCopierSoiree = new QPushButton(QStringLiteral("Copier"), this);
    BtnCopierSoiree->setObjectName(QStringLiteral("BtnCopierSoiree"));
    auto* middle = new QVBoxLayout;
    middle->addWidget(SpinVerresSoiree);
    middle->addWidget(BtnAjouterSoiree);
    middle->addWidget(BtnRetirerSoiree);
    middle->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Cocktails du livre"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("La soirée"), this), 0, 2);
    grid->addWidget(LstCocktailsSoiree, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(LstCommande, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ce qu'il faut (✓ : dans le bar)"), this), 2, 0, 1, 3);
    grid->addWidget(LstAchats, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnImprimerSoiree);
    buttons->addWidget(BtnCopierSoiree);
    grid->addLayout(buttons, 4, 0, 1, 3);
    resize(700, 560);
    // A double-click on a cocktail, of the book or of the party, opens its card.
    connect(LstCocktailsSoiree, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Qt does not support exceptions leaving a slot, so the handler bodies run inside
        // RunGuarded, which shows the error instead.
        RunGuarded([this, item] {
            const int row = LstCocktailsSoiree->row(item);
            if (row >= 0 && static_cast<std::size_t>(row) < window_.Book().Count())
                window_.OpenCard(window_.Book().NameAt(static_cast<std::size_t>(row)));
        });
    });
    connect(LstCommande, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        RunGuarded([this, item] {
            // Refresh adds one row per order, in the order of orders_, so the row number is also
            // the index into orders_.
            const int row = LstCommande->indexOfTopLevelItem(item);
            if (row >= 0 && static_cast<std::size_t>(row) < orders_.size()) window_.OpenCard(orders_[static_cast<std::size_t>(row)].first);
        });
    });
    connect(BtnAjouterSoiree, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnAjouterSoireeClick(); }); });
    connect(BtnRetirerSoiree, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnRetirerSoireeClick(); }); });
    connect(BtnCopierSoiree, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnCopierSoireeClick(); }); });
    connect(BtnImprimerSoiree, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnImprimerSoireeClick(); }); });
}

// Orders are unique by name: adding 6 glasses and then 4 of the same cocktail leaves one order of
// 10, not two rows.
void PartyDialog::BtnAjouterSoireeClick() {
    const int row = LstCocktailsSoiree->currentRow();
    // currentRow gives -1 when nothing is chosen, and the click then does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= window_.Book().Count()) return;
    // The order keeps the name rather than the row, so it still finds its cocktail when positions
    // in the book shift.
    const std::string name = window_.Book().NameAt(static_cast<std::size_t>(row));
    bool found = false;
    for (auto& [ordered, servings] : orders_) {
        if (ordered == name) {
            servings += SpinVerresSoiree->value();
            found = true;
        }
    }
    if (!found) orders_.emplace_back(name, SpinVerresSoiree->value());
    Refresh();
}

void PartyDialog::BtnRetirerSoireeClick() {
    // With no current item the lookup gives -1, and nothing is removed.
    const int row = LstCommande->indexOfTopLevelItem(LstCommande->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= orders_.size()) return;
    orders_.erase(orders_.begin() + row);
    Refresh();
}

// Rebuilds both lists from orders_ and the window's present data. An order whose name is not in
// the book stays in LstCommande but adds nothing to the volumes, since no PartyOrder is made for
// it.
void PartyDialog::Refresh() {
    std::vector<PartyOrder> party;
    LstCommande->clear();
    for (const auto& [name, servings] : orders_) {
        auto* row = new QTreeWidgetItem(LstCommande);
        row->setText(0, Utf8(Windows1252ToUtf8(name)));
        row->setText(1, QString::number(servings));
        for (std::size_t i = 0; i < window_.Book().Count(); ++i) {
            if (window_.Book().NameAt(i) == name) {
                party.push_back({i, servings});
                // The first cocktail of that name is the one counted; without the break, a
                // duplicate name would count the servings twice.
                break;
            }
        }
    }
    const CatalogueFacts facts = window_.Facts();
    rows_ = PartyTotals(party, window_.Book(), window_.Catalogue(), facts, window_.Recipes(), window_.Bar());
    LstAchats->clear();
    for (const PartyRow& row : rows_) {
        auto* item = new QTreeWidgetItem(LstAchats);
        item->setText(0, Utf8(row.ingredient));
        // Rounded for display only: 37.5 shows as "38 ml" while rows_ keeps 37.5.
        item->setText(1, Utf8(FrenchDecimal(std::round(row.ml), 0)) + QStringLiteral(" ml"));
        item->setTextAlignment(1, Qt::AlignRight);
        item->setText(2, row.inBar ? QStringLiteral("✓") : QStringLiteral("à acheter"));
    }
}

void PartyDialog::BtnCopierSoireeClick() {
    QApplication::clipboard()->setText(Utf8(PartyText(rows_)));
}

void PartyDialog::BtnImprimerSoireeClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The seam replaces the dialog when set. Either way the printer already has A4 as its starting
    // size, and a refusal returns before anything is drawn.
    const bool accepted = PrintSeam ? PrintSeam(printer) : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!accepted) return;
    QString html = QStringLiteral("<h1>Soirée</h1><p>");
    // The escaped name goes in with the last arg call, so a "%1" inside a name is not taken for a
    // marker.
    for (const auto& [name, servings] : orders_)
        html += QStringLiteral("%1 × %2<br>").arg(servings).arg(Utf8(Windows1252ToUtf8(name)).toHtmlEscaped());
    html += QStringLiteral("</p><table cellpadding='4' style='font-size:13pt'>");
    for (const PartyRow& row : rows_) {
        // One arg call with three texts fills the markers in a single pass, so a "%2" within an
        // ingredient stays as it is.
        html += QStringLiteral("<tr><td>%1</td><td align='right'>%2 ml</td><td>%3</td></tr>")
                    .arg(Utf8(row.ingredient).toHtmlEscaped(), Utf8(FrenchDecimal(std::round(row.ml), 0)),
                         row.inBar ? QStringLiteral("dans le bar") : QStringLiteral("à acheter"));
    }
    html += QStringLiteral("</table>");
    PrintOnOnePage(printer, html);
}
