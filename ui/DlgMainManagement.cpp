// Handlers of the cocktail management tab: catalogue, composer, book and ratings.
#include "ui/BarDialog.h"
#include "ui/BookModels.h"
#include "ui/DlgMain.h"
#include "ui/FileText.h"
#include "ui/IngredientRows.h"
#include "ui/Messages.h"
#include "ui/Ratings.h"
#include "ui/WholeNumber.h"
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTreeWidget>

namespace {

// The sign follows the number with no space: 40 gives "40%".
QString Percent(int32_t share) {
    return QString::asprintf("%d%%", share);
}

// For names as the book and the catalogue store them, which need FileTextToQString before they can
// be shown. A title read from an edit field is already a QString, so UserOutsideBook puts its own
// quotes around it.
QString Quoted(const std::string& bytes) {
    return QStringLiteral("« %1 »").arg(FileTextToQString(bytes));
}

} // namespace

// Each refusal returns before IssueId is called, so a name that is not accepted or a full
// catalogue uses up no Id.
void TFrmMain::BtnAjouterIngredientClick() {
    const QString typed = EdIngredient->text();
    if (typed.isEmpty()) {
        ShowMessage(QStringLiteral("Aucun ingrédient saisi"));
        return;
    }
    const std::optional<std::string> name = AcceptTypedName(typed, kMaxIngredientName);
    if (!name) {
        return;
    }
    if (catalogue_.Count() >= kMaxEntries) {
        ShowMessage(QStringLiteral("Le catalogue est plein : il ne peut pas compter plus de %1 ingrédients")
                        .arg(kMaxEntries));
        return;
    }
    if (!catalogue_.CanIssueId()) {
        ShowMessage(QStringLiteral("Plus aucun identifiant d'ingrédient n'est disponible"));
        return;
    }
    Ingredient ingredient;
    ingredient.Nom = *name;
    ingredient.Id = catalogue_.IssueId();
    catalogueModel_->AddIngredient(std::move(ingredient));
    // The networks' inputs are catalogue positions, which have just moved.
    MarkNetworksUntrained();
}

// Tells which cocktail uses the ingredient, as the end of a message, or returns an empty string
// when none does. The search stops at the first user found, the book's cocktails coming before
// those outside it.
QString TFrmMain::UserOfIngredient(int32_t id) const {
    for (std::size_t i = 0; i < book_.Count(); ++i) {
        for (const Ingredient& line : book_.At(i).Ingredients) {
            if (line.Id == id) {
                return QStringLiteral("le cocktail %1 l'utilise").arg(Quoted(book_.NameAt(i)));
            }
        }
    }
    return UserOutsideBook(id);
}

// Looks where lines can hold an ingredient's Id without being in the book: first the composer,
// then the generated cocktail, then the bar's dialog. A cocktail with no title yet still counts as
// a user and gets a wording without a name.
QString TFrmMain::UserOutsideBook(int32_t id) const {
    if (HasIngredientRow(LstIngredientsCocktail, id)) {
        const QString title = EdTitreCocktail->text();
        return title.isEmpty()
                   ? QStringLiteral("le cocktail en cours de création l'utilise")
                   : QStringLiteral("le cocktail en cours de création « %1 » l'utilise").arg(title);
    }
    // The generated cocktail can still be added to the book.
    if (HasIngredientRow(LstGeneratedCocktail, id)) {
        const QString title = EdTitreCocktailGenere->text();
        return title.isEmpty() ? QStringLiteral("le cocktail généré l'utilise")
                               : QStringLiteral("le cocktail généré « %1 » l'utilise").arg(title);
    }
    // The pointer is null when there is no such dialog, and then it proposes nothing.
    if (barDialog_ != nullptr && barDialog_->ProposesIngredient(id)) {
        return QStringLiteral("un cocktail inventé avec votre bar l'utilise");
    }
    return {};
}

// All or nothing: the whole selection is checked before anything is removed. With three
// ingredients selected and the second one in use, the message names the second and all three stay.
void TFrmMain::Supprimer1Click() {
    const std::vector<std::size_t> selected = SelectedIngredients();
    if (selected.empty()) {
        return;
    }
    // An ingredient still in use stays: every line's Id must keep naming a catalogue entry.
    for (const std::size_t position : selected) {
        const Ingredient& ingredient = catalogue_.At(position);
        const QString user = UserOfIngredient(ingredient.Id);
        if (!user.isEmpty()) {
            // Both texts go into one arg call, which replaces the two markers in a single pass.
            // With two chained calls, a "%2" inside an ingredient's name would be taken for the
            // second marker.
            ShowMessage(QStringLiteral("Impossible de supprimer l'ingrédient %1 : %2")
                            .arg(Quoted(ingredient.Nom), user));
            return;
        }
    }
    {
        // Scattered entries leave in one block of rows each: the bar's dialog follows them once.
        const BarDialog::RefreshHold hold(barDialog_);
        catalogueModel_->RemovePositions(selected);
    }
    // Removing an entry shifts those after it, position 4 becoming 3, so the networks' inputs no
    // longer stand for the same ingredients.
    MarkNetworksUntrained();
}

void TFrmMain::TBarQtiteChange() {
    EdPcentage->setText(Percent(TBarQtite->value()));
}

// Adds the focused ingredient with the slider's share. The handler looks neither for a row with
// the same Id nor at the sum of the shares, and without a focused entry it does nothing.
void TFrmMain::BtnAjouterIngreAuCocktailClick() {
    const std::optional<std::size_t> focused = FocusedIngredient();
    if (!focused) {
        return;
    }
    const Ingredient& ingredient = catalogue_.At(*focused);
    AppendIngredientRow(LstIngredientsCocktail, ingredient.Nom, TBarQtite->value(), ingredient.Id);
}

void TFrmMain::BtnSupprimerDuCocktClick() {
    const QList<QTreeWidgetItem*> selected = LstIngredientsCocktail->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    // Only the first selected row goes.
    delete selected.first();
}

// The Cocktail built here only carries the starting ratings: Note at 0, the five others at 0.5.
// Its title and lines come from the composer, through AddCocktailFromRows.
void TFrmMain::AjouterCocktailClick() {
    Cocktail ratings;
    ratings.Note = 0;
    ratings.Beaute = 0.5f;
    ratings.Arome = 0.5f;
    ratings.Fraicheur = 0.5f;
    ratings.Douceur = 0.5f;
    ratings.Longueur = 0.5f;
    AddCocktailFromRows(EdTitreCocktail->text(), LstIngredientsCocktail,
                        QStringLiteral("Donner un titre au cocktail"),
                        QStringLiteral("Ajouter d'abord des ingredients"), ratings);
}

// Shared by the composer and the generator tab, which differ in their fields, their messages and
// the ratings they pass. Each check returns before the book is touched, so a refusal leaves both
// the book and the list as they were.
void TFrmMain::AddCocktailFromRows(const QString& title, const QTreeWidget* list, const QString& noTitle,
                                   const QString& noRows, const Cocktail& ratings) {
    if (title.isEmpty()) {
        ShowMessage(noTitle);
        return;
    }
    const int rows = list->topLevelItemCount();
    if (rows == 0) {
        ShowMessage(noRows);
        return;
    }
    std::optional<std::string> name = AcceptTypedName(title, kMaxCocktailName);
    if (!name) {
        return;
    }
    if (static_cast<std::size_t>(rows) > kMaxEntries) {
        ShowMessage(
            QStringLiteral("Un cocktail ne peut pas compter plus de %1 ingrédients").arg(kMaxEntries));
        return;
    }
    if (book_.Count() >= kMaxEntries) {
        ShowMessage(QStringLiteral("Le livre est plein : il ne peut pas compter plus de %1 cocktails")
                        .arg(kMaxEntries));
        return;
    }
    Cocktail cocktail = ratings;
    // Only the ratings are wanted from the copy: the lines must come from the list's rows alone.
    cocktail.Ingredients.clear();
    cocktail.Ingredients.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const QTreeWidgetItem* row = list->topLevelItem(r);
        Ingredient line;
        line.Nom = IngredientRowName(row);
        QString share = row->text(kQtiteColumn);
        // Drops the last character, the percent sign, so that "40%" leaves "40" for
        // ParseWholeNumber.
        share.chop(1);
        line.Qtite = ParseWholeNumber(share.toStdString());
        // The Id is read back from the row's own column, so the line keeps its link to the
        // catalogue whatever the name shown.
        line.Id = ParseWholeNumber(row->text(kIdColumn).toStdString());
        cocktail.Ingredients.push_back(std::move(line));
    }
    AddCocktailToBook(std::move(*name), std::move(cocktail));
}

void TFrmMain::BtnRazClick() {
    LstIngredientsCocktail->clear();
    EdTitreCocktail->clear();
}

// Copies a cocktail of the book into the composer, replacing the title and rows there. The ratings
// are not copied: AjouterCocktailClick passes its own starting values.
void TFrmMain::LstCocktailsDblClick() {
    const std::optional<std::size_t> current = CurrentCocktail();
    if (!current) {
        return;
    }
    EdTitreCocktail->setText(FileTextToQString(book_.NameAt(*current)));
    LstIngredientsCocktail->clear();
    for (const Ingredient& line : book_.At(*current).Ingredients) {
        AppendIngredientRow(LstIngredientsCocktail, line.Nom, line.Qtite, line.Id);
    }
}

void TFrmMain::BtnSupprimerCocktailClick() {
    const std::vector<std::size_t> selected = SelectedCocktails();
    if (selected.empty()) {
        return;
    }
    // The names are taken before the removal, after which these indices no longer lead to the same
    // cocktails. The recipes are looked up by name, not by index.
    std::vector<std::string> names;
    for (const std::size_t index : selected) {
        names.push_back(book_.NameAt(index));
    }
    {
        // Scattered entries leave in one block of rows each: the bar's dialog follows them once.
        const BarDialog::RefreshHold hold(barDialog_);
        bookModel_->RemoveIndices(selected);
    }
    // Their entries of recettes.json go with them.
    recipes_.Removed(names, book_);
}

// Without a current cocktail the sliders stay where they are.
void TFrmMain::ShowRatingsOfCurrentCocktail() {
    const std::optional<std::size_t> current = CurrentCocktail();
    if (!current) {
        return;
    }
    const Cocktail& cocktail = book_.At(*current);
    TbNote->setValue(RatingToSlider(cocktail.Note));
    TbBeaute->setValue(RatingToSlider(cocktail.Beaute));
    TbArome->setValue(RatingToSlider(cocktail.Arome));
    TbFraicheur->setValue(RatingToSlider(cocktail.Fraicheur));
    TbDouceur->setValue(RatingToSlider(cocktail.Douceur));
    TbLongueur->setValue(RatingToSlider(cocktail.Longueur));
}

// A click on the cocktail that is already current puts its stored ratings back on the sliders,
// dropping moves not yet kept by BtnNoteCocktailClick.
void TFrmMain::LstCocktailsClick() {
    ShowRatingsOfCurrentCocktail();
}

void TFrmMain::LstCocktailsChange() {
    ShowRatingsOfCurrentCocktail();
}

// Stores all six sliders at once, including those the user has not moved. The cocktail is changed
// in place in the book, which is why CocktailChanged has to be called at the end.
void TFrmMain::BtnNoteCocktailClick() {
    const std::optional<std::size_t> current = CurrentCocktail();
    if (!current) {
        return;
    }
    Cocktail& cocktail = book_.At(*current);
    cocktail.Note = SliderToRating(TbNote->value());
    cocktail.Beaute = SliderToRating(TbBeaute->value());
    cocktail.Arome = SliderToRating(TbArome->value());
    cocktail.Fraicheur = SliderToRating(TbFraicheur->value());
    cocktail.Douceur = SliderToRating(TbDouceur->value());
    cocktail.Longueur = SliderToRating(TbLongueur->value());
    // Rated now: a cocktail imported "à noter" is learned from here on.
    if (recipes_.ToRate(book_.NameAt(*current))) {
        // Works on a copy of the whole note and sets it back, so that only the toRate mark changes
        // and the rest of the recipe is kept.
        RecipeNote note = recipes_.Of(book_.NameAt(*current));
        note.toRate = false;
        recipes_.Set(book_.NameAt(*current), note);
    }
    // The entry's icon follows the new Note.
    CocktailChanged(*current);
}
