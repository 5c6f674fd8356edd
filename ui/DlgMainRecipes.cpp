// "Outils" > "Fiche du cocktail…", "Chercher…" and "Soirée…": the recipe tools, each a window of its own
// beside the main one.
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include "ui/PartyDialog.h"
#include "ui/RecipeCardDialog.h"
#include "ui/SearchDialog.h"
#include <QLineEdit>

// Opens the recipe card, the search and the party windows, each created anew on every call with
// the main window as parent. Qt deletes each one when it closes, so no pointer to it is kept. A
// card needs a current cocktail and receives its name, not its index.
void TFrmMain::FicheCocktail1Click() {
    const std::optional<std::size_t> current = CurrentCocktail();
    if (!current) {
        ShowMessage(QStringLiteral("Choisissez d'abord un cocktail dans le livre (onglet «\u00A0Gestion des "
                                   "cocktails\u00A0»)."));
        return;
    }
    OpenCard(book_.NameAt(*current));
}

void TFrmMain::OpenCard(const std::string& name) {
    auto* card = new RecipeCardDialog(*this, name, this);
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->show();
    card->raise();
}

void TFrmMain::Chercher1Click() {
    OpenSearch(QString());
}

// The text is put in the search field before the window is shown; Chercher1Click passes an empty
// one.
void TFrmMain::OpenSearch(const QString& text) {
    auto* search = new SearchDialog(*this, this);
    search->setAttribute(Qt::WA_DeleteOnClose);
    search->EdRecherche->setText(text);
    search->show();
    search->raise();
}

void TFrmMain::Soiree1Click() {
    auto* party = new PartyDialog(*this, this);
    party->setAttribute(Qt::WA_DeleteOnClose);
    party->show();
    party->raise();
}
