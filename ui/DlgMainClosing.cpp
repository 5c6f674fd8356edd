// Closing the main window: the question about changes that were not saved.
#include "book/BarFile.h"
#include "book/DataFormat.h"
#include "knowledge/FamiliesFile.h"
#include "recipes/RecipeFile.h"
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include <QCloseEvent>

namespace {

// The answers of the question, in the order of its buttons.
enum CloseAnswer { kSave = 0, kDiscard = 1, kCancel = 2 };

} // namespace

std::vector<std::string> TFrmMain::DataFileBytes() const {
    return {FormatIngredients(catalogue_), FormatCocktails(book_), FormatBar(bar_), FormatFamilies(corrections_),
            FormatRecipes(recipes_)};
}

bool TFrmMain::HasUnsavedChanges() const {
    // The bytes a save would write, not a count of edits: what was changed back is no change.
    return DataFileBytes() != savedBytes_;
}

bool TFrmMain::MayClose() {
    if (!HasUnsavedChanges()) {
        return true;
    }
    const int answer = AskQuestion(
        QStringLiteral("Les ingrédients, les cocktails, le bar ou les familles ont changé depuis la dernière "
                       "sauvegarde.\n\n"
                       "Les sauvegarder avant de quitter ?"),
        {QStringLiteral("Sauvegarder"), QStringLiteral("Ne pas sauvegarder"), QStringLiteral("Annuler")},
        kCancel);
    switch (answer) {
    case kSave:
        // A save that reports a problem keeps the window open, with the work still in it.
        return SaveDataFiles();
    case kDiscard:
        return true;
    default:
        return false;
    }
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Refused until the answer allows it, so that an error on the way keeps the window open.
    event->ignore();
    RunGuarded([&] {
        if (MayClose()) {
            event->accept();
        }
    });
}
