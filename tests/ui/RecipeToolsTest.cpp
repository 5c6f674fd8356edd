// "Outils" > "Fiche du cocktail…", "Chercher…" and "Soirée…", and recettes.json in the window: edits
// of a card are changes to save, a printed card is one page of PDF, the search finds by ingredient
// family and selects in the book, a party adds up its volumes; all of them with the user's family
// corrections.
#include "WindowFixture.h"
#include "recipes/RecipeFile.h"
#include "ui/FileDialogs.h"
#include "ui/PartyDialog.h"
#include "ui/RecipeCardDialog.h"
#include "ui/SearchDialog.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The sample book and ingredient list that SetUp copies into each test's own folder. The tests
// lean on its content: ingredient 19 is the gin, 28 the sugar syrup, and Gin Fizz, Mojito, White
// Lady and Daiquiri are looked up by exact name.
const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

// Each test starts with a window opened on the sample files plus a recettes.json with one entry,
// for the Gin Fizz. Dialogs are reached as children of that window, and the volumes expected
// further down all derive from that entry.
class RecipeToolsTest : public WindowTest {
protected:
    // The three files have to be in the folder before Open(), because the window takes its book
    // and recipe notes from there.
    void SetUp() override {
        folder.Write("ingredients.txt", ReadBytes(kIba / "ingredients.txt"));
        folder.Write("cocktails.txt", ReadBytes(kIba / "cocktails.txt"));
        RecipeNotes notes;
        RecipeNote fizz;
        // The volume of one glass in ml, from which the tests' figures follow. The expected card
        // lines amount to 45 % gin, 30 % lemon, 10 % syrup and 15 % soda, so one glass holds 67.5,
        // 45, 15 and 22.5 ml.
        fizz.volume = 150;
        fizz.method = Method::Shaken;
        fizz.glass = "Highball";
        fizz.garnish = "Rondelle de citron";
        notes.Set("Gin Fizz", fizz);
        folder.Write("recettes.json", FormatRecipes(notes));
        Open();
    }
    // Saves a grab of a widget when CALVORA_RECIPE_SHOTS names a folder.
    static void Shoot(QWidget* widget, const char* name) {
        if (const char* shots = std::getenv("CALVORA_RECIPE_SHOTS")) {
            widget->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(name));
        }
    }
    // The dialog of this type that the window opened last.
    template <class T> T* Opened() const {
        // QObject keeps children in the order they were added, so the last match is the newest
        // dialog even if an earlier one of the same type still exists.
        const QList<T*> all = window->findChildren<T*>();
        // EXPECT rather than ASSERT, as a gtest ASSERT can't be used in a function that returns a
        // value. The null result is left for the caller to check with ASSERT_NE.
        EXPECT_FALSE(all.isEmpty());
        return all.isEmpty() ? nullptr : all.back();
    }
    // Reads one column of the top-level rows from top to bottom, so a comparison with a list
    // checks the order of the rows too.
    static QStringList Column(const QTreeWidget* list, int column) {
        QStringList texts;
        for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(column);
        return texts;
    }
};

TEST_F(RecipeToolsTest, TheCardShowsVolumesInTheChosenUnitAndItsEditsAreChangesToSave) {
    // A clean start matters here: the unsaved state found further down can then come only from the
    // edits made on the card.
    EXPECT_FALSE(window->HasUnsavedChanges());
    // Without a current cocktail, the card asks for one.
    window->FicheCocktail1->trigger();
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(messages.information[0].startsWith(QStringLiteral("Choisissez d'abord un cocktail")));

    ClickRow(window->LstCocktails, BookRow(QStringLiteral("Gin Fizz")));
    window->FicheCocktail1->trigger();
    Settle();
    RecipeCardDialog* card = Opened<RecipeCardDialog>();
    ASSERT_NE(card, nullptr);
    // The card is not modal, so the window stays usable while it is open; the test saves the data
    // files with the card still showing.
    EXPECT_FALSE(card->isModal());
    EXPECT_TRUE(card->isVisible());
    // The unit is set explicitly because the card starts from a remembered one. Index 0 gives ml
    // and index 2 gives oz.
    card->CmbUnite->setCurrentIndex(0);
    card->SpinVerres->setValue(2);
    // Two glasses of 150 ml make 300 ml: 135 of gin, 90 of lemon, 30 of syrup. The soda fills the
    // remaining 45, so its line says to top up instead of giving a measure, and the estimate goes
    // into its name.
    EXPECT_EQ(Column(card->LstLignes, 0),
              (QStringList{"135 ml", "90 ml", "30 ml", QStringLiteral("compléter")}));
    EXPECT_EQ(card->LstLignes->topLevelItem(3)->text(1), QStringLiteral("Eau gazeuse (environ 45 ml)"));
    EXPECT_EQ(card->CmbMethode->currentText(), QStringLiteral("Au shaker"));
    EXPECT_EQ(card->EdVerre->text(), QStringLiteral("Highball"));
    // 67.5 ml of gin at 40 % is 27 ml of alcohol in a 150 ml glass, which is 18 %. The number of
    // glasses makes no difference to it.
    EXPECT_TRUE(card->LblDegre->text().startsWith(QStringLiteral("18,0 % vol")));
    EXPECT_TRUE(card->LblNotes->text().contains(QStringLiteral("Prédite : note ")));
    Shoot(card, "card-ml.png");
    card->CmbUnite->setCurrentIndex(2);
    // The same 135 ml as before, at about 30 ml to the ounce, written with a fraction instead of
    // decimals.
    EXPECT_EQ(Column(card->LstLignes, 0).front(), QStringLiteral("4 ½ oz"));
    Shoot(card, "card-oz.png");
    // The unit is remembered for the next card.
    EXPECT_EQ(RecipeCardDialog::RememberedUnit(), CardUnit::Oz);

    card->BtnCopier->click();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Gin Fizz\n2 verres")));

    // Edits are the cocktail's entry, and a change the window saves.
    card->ChkFavori->setChecked(true);
    QTest::keyClicks(card->EdEtiquettes, QStringLiteral("aperitif, soir"));
    // Nothing is confirmed on the card before this: ticking the box and typing are enough to reach
    // the window's recipes. The typed tags are split at the comma and lose the space after it.
    EXPECT_TRUE(window->HasUnsavedChanges());
    EXPECT_TRUE(window->Recipes().Of("Gin Fizz").favourite);
    EXPECT_EQ(window->Recipes().Of("Gin Fizz").tags, (std::vector<std::string>{"aperitif", "soir"}));
    ASSERT_TRUE(window->SaveDataFiles());
    // Parsed back from the file on disk, so the comparison covers writing and reading as well as
    // what the window holds in memory.
    const RecipesRead saved = ParseRecipes(folder.Read("recettes.json"));
    EXPECT_EQ(saved.notes, window->Recipes());
    EXPECT_FALSE(window->HasUnsavedChanges());

    // Printed: one page of PDF.
    const fs::path pdf = folder.Path() / "fiche.pdf";
    // Takes the place of the print dialog: it points the printer at a PDF file, and returning true
    // lets the printing go ahead. The lambda holds a reference to the local pdf, so it must be
    // removed before this test ends.
    RecipeCardDialog::PrintSeam = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    };
    card->BtnImprimer->click();
    RecipeCardDialog::PrintSeam = nullptr;
    const std::string bytes = ReadBytes(pdf);
    ASSERT_TRUE(bytes.starts_with("%PDF"));
    // The page tree of a PDF gives its number of pages under /Count. The search works on the raw
    // bytes, so it needs that object to be written uncompressed.
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
    if (const char* shots = std::getenv("CALVORA_RECIPE_SHOTS")) {
        fs::copy_file(pdf, fs::path(shots) / "card.pdf", fs::copy_options::overwrite_existing);
    }
    // The remembered unit is static and outlives this window. Left at Oz, it would carry over to
    // cards opened by later tests in the same process.
    RecipeCardDialog::RememberedUnit() = CardUnit::Ml;
}

TEST_F(RecipeToolsTest, SearchByFamilyNarrowsAndSelectsInTheBook) {
    window->Chercher1->trigger();
    Settle();
    SearchDialog* search = Opened<SearchDialog>();
    ASSERT_NE(search, nullptr);
    // With nothing typed the search leaves out no cocktail, which gives the total that the
    // narrower results are compared with.
    const std::size_t all = search->Results().size();
    EXPECT_EQ(all, window->Book().Count());
    QTest::keyClicks(search->EdRecherche, QStringLiteral("citron"));
    const std::size_t lemons = search->Results().size();
    EXPECT_GT(lemons, 10u);
    EXPECT_LT(lemons, all);
    // These keys are added to the text already there, making "citron gin". Both words have to
    // match, so the list shrinks: White Lady has gin and lemon and stays, while Daiquiri, made
    // with rum, drops out.
    QTest::keyClicks(search->EdRecherche, QStringLiteral(" gin"));
    const QStringList names = Column(search->LstResultats, 0);
    EXPECT_LT(static_cast<std::size_t>(names.size()), lemons);
    EXPECT_TRUE(names.contains(QStringLiteral("Gin Fizz")));
    EXPECT_TRUE(names.contains(QStringLiteral("White Lady")));
    EXPECT_FALSE(names.contains(QStringLiteral("Daiquiri")));
    Shoot(search, "search.png");
    search->BtnSelectionner->click();
    EXPECT_EQ(window->SelectedCocktails(), search->Results());
    // Favourites only: none yet.
    search->ChkFavoris->setChecked(true);
    EXPECT_TRUE(search->Results().empty());
    search->ChkFavoris->setChecked(false);
    // A double-click opens the card of the result.
    QTreeWidgetItem* first = search->LstResultats->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    // The signal is emitted directly, which runs the connected slot without needing the position
    // of the row on screen.
    emit search->LstResultats->itemDoubleClicked(first, 0);
    Settle();
    RecipeCardDialog* card = Opened<RecipeCardDialog>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->LblNom->text(), first->text(0));
}

TEST_F(RecipeToolsTest, TheCardThePartyAndTheSearchUseTheUsersFamilyCorrections) {
    // The user says the gin (19) is 50 % vol of a family of their own, and counts the sugar syrup (28) in it.
    window->Corrections()[19] = FamilyCorrection{"Zorglub", IngredientKind::Spirit, 50.0};
    window->Corrections()[28] = FamilyCorrection{"Zorglub", IngredientKind::Spirit, 0.0};
    ClickRow(window->LstCocktails, BookRow(QStringLiteral("Gin Fizz")));
    window->FicheCocktail1->trigger();
    Settle();
    RecipeCardDialog* card = Opened<RecipeCardDialog>();
    ASSERT_NE(card, nullptr);
    // 67.5 ml at 50 % is 33.75 ml of alcohol in 150 ml, so 22.5 % instead of 18. The syrup,
    // corrected to 0 %, adds nothing.
    EXPECT_TRUE(card->LblDegre->text().startsWith(QStringLiteral("22,5 % vol")))
        << card->LblDegre->text().toStdString();

    window->Soiree1->trigger();
    Settle();
    PartyDialog* party = Opened<PartyDialog>();
    ASSERT_NE(party, nullptr);
    const QList<QListWidgetItem*> fizz =
        party->LstCocktailsSoiree->findItems(QStringLiteral("Gin Fizz"), Qt::MatchExactly);
    ASSERT_EQ(fizz.size(), 1);
    party->LstCocktailsSoiree->setCurrentItem(fizz.front());
    party->SpinVerresSoiree->setValue(4);
    party->BtnAjouterSoiree->click();
    // 4 × 150 ml: 270 ml of gin and 60 ml of syrup bought as one family.
    ASSERT_FALSE(party->Rows().empty());
    EXPECT_EQ(party->LstAchats->topLevelItem(0)->text(0), QStringLiteral("Zorglub"));
    EXPECT_EQ(party->LstAchats->topLevelItem(0)->text(1), QStringLiteral("330 ml"));

    window->Chercher1->trigger();
    Settle();
    SearchDialog* search = Opened<SearchDialog>();
    ASSERT_NE(search, nullptr);
    // findText gives -1 for a missing entry. Asking for at least 1 also requires another entry
    // ahead of the families.
    EXPECT_GE(search->CmbBase->findText(QStringLiteral("Zorglub")), 1);
    QTest::keyClicks(search->EdRecherche, QStringLiteral("zorglub"));
    EXPECT_TRUE(Column(search->LstResultats, 0).contains(QStringLiteral("Gin Fizz")));
}

TEST_F(RecipeToolsTest, TheBarsSearchFieldOpensTheSearch) {
    window->MonBar1->trigger();
    Settle();
    auto* field = Find<QLineEdit>("EdChercherCocktail");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("gin citron"));
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
    SearchDialog* search = Opened<SearchDialog>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->EdRecherche->text(), QStringLiteral("gin citron"));
    EXPECT_TRUE(Column(search->LstResultats, 0).contains(QStringLiteral("Gin Fizz")));
}

TEST_F(RecipeToolsTest, APartyAddsUpItsVolumesAndTicksTheBar) {
    window->Bar().Set(19, true); // the sample's Gin
    window->Soiree1->trigger();
    Settle();
    PartyDialog* party = Opened<PartyDialog>();
    ASSERT_NE(party, nullptr);
    // Orders one cocktail the way a user does: pick the name, set the glasses, press the button.
    // The ASSERT inside leaves the lambda, not the test that calls it.
    const auto choose = [&](const QString& name, int servings) {
        const QList<QListWidgetItem*> found = party->LstCocktailsSoiree->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        party->LstCocktailsSoiree->setCurrentItem(found.front());
        party->SpinVerresSoiree->setValue(servings);
        party->BtnAjouterSoiree->click();
    };
    choose(QStringLiteral("Gin Fizz"), 4);
    choose(QStringLiteral("Gin Fizz"), 2);
    // Ordering the same cocktail again adds to its row, 4 + 2 = 6, rather than making a second
    // one.
    EXPECT_EQ(Column(party->LstCommande, 1), QStringList{"6"});
    // 6 × 150 ml: 405 ml of gin, in the bar.
    ASSERT_FALSE(party->Rows().empty());
    EXPECT_EQ(party->LstAchats->topLevelItem(0)->text(0), QStringLiteral("Gin"));
    EXPECT_EQ(party->LstAchats->topLevelItem(0)->text(1), QStringLiteral("405 ml"));
    EXPECT_EQ(party->LstAchats->topLevelItem(0)->text(2), QStringLiteral("✓"));
    choose(QStringLiteral("Mojito"), 10);
    Shoot(party, "party.png");
    // A double-click on an order opens its card.
    emit party->LstCommande->itemDoubleClicked(party->LstCommande->topLevelItem(1), 0);
    Settle();
    RecipeCardDialog* card = Opened<RecipeCardDialog>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->LblNom->text(), QStringLiteral("Mojito"));
    party->BtnCopierSoiree->click();
    // Still 405 ml after ten Mojitos, which contain no gin. The note in brackets is the text form
    // of the tick in the list.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("405 ml Gin (dans le bar)\n")));
}

TEST_F(RecipeToolsTest, RatingClearsTheMarkAndRemovingTakesTheEntry) {
    // A Mojito as an import leaves it: no ratings of its own, marked "à noter".
    const int row = BookRow(QStringLiteral("Mojito"));
    // The row also serves as an index into the book and into the flags, so a name that isn't found
    // must stop the test before the cast to an unsigned type.
    ASSERT_GE(row, 0);
    Cocktail& mojito = window->Book().At(static_cast<std::size_t>(row));
    mojito.Note = 0.0f;
    mojito.Beaute = mojito.Arome = mojito.Fraicheur = mojito.Douceur = mojito.Longueur = 0.5f;
    RecipeNote toRate;
    toRate.toRate = true;
    window->Recipes().Set("Mojito", toRate);
    const std::vector<bool> leftOut = window->CocktailsLeftOut();
    // One flag per cocktail, in book order. When none is left out the vector is empty instead of
    // all false, as the check after the rating shows, so its size has to be known before it is
    // indexed.
    ASSERT_EQ(leftOut.size(), window->Book().Count());
    EXPECT_EQ(std::count(leftOut.begin(), leftOut.end(), true), 1);
    EXPECT_TRUE(leftOut[static_cast<std::size_t>(row)]);
    ClickRow(window->LstCocktails, row);
    Click("BtnNoteCocktail");
    EXPECT_FALSE(window->Recipes().ToRate("Mojito"));
    EXPECT_TRUE(window->CocktailsLeftOut().empty());
    // The removed Gin Fizz takes its entry along.
    ClickRow(window->LstCocktails, BookRow(QStringLiteral("Gin Fizz")));
    window->BtnSupprimerCocktail->trigger();
    EXPECT_EQ(window->Recipes().Find("Gin Fizz"), nullptr);
}

TEST_F(RecipeToolsTest, ImportingRecipesWithMeasuresMarksThemToRate) {
    TempFolder files;
    // One line per ingredient, joined into one cocktail by name; the glass is given on the first
    // line alone. The "1" of the Zeste has no unit, so that line can't count as a volume.
    files.Write("mes-recettes.csv", "cocktail,ingredient,measure,glass\r\n"
                                     "Maison,Gin,4 cl,Coupe\r\nMaison,Citron,2 cl,\r\nMaison,Zeste,1,\r\n");
    // Answers in place of the file dialog with a path and the filter picked. It refers to the
    // local folder, so it is reset right after the import.
    FileDialogSeams::Open = [&files](const QString&, const QString& filters) {
        EXPECT_TRUE(filters.contains(QStringLiteral("Recettes (CSV) (*.csv)")));
        return ChosenFile{QString::fromStdString((files.Path() / "mes-recettes.csv").string()),
                          QStringLiteral("Recettes (CSV) (*.csv)")};
    };
    window->Importer1->trigger();
    FileDialogSeams::Open = nullptr;
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(messages.information[0].contains(QStringLiteral("« Maison » : « 1 Zeste » sans mesure lisible")))
        << messages.information[0].toStdString();
    EXPECT_TRUE(messages.information[0].contains(QStringLiteral("2 lignes lues sur 3")));
    const RecipeNote note = window->Recipes().Of("Maison");
    EXPECT_TRUE(note.toRate);
    EXPECT_EQ(note.glass, "Coupe");
    // 4 cl + 2 cl = 6 cl, or 60 ml. The line without a readable measure adds no volume but is kept
    // as the garnish.
    EXPECT_EQ(note.volume, 60);
    EXPECT_EQ(note.garnish, "1 Zeste");
    // Left out of what the networks learn until rated.
    const std::vector<bool> leftOut = window->CocktailsLeftOut();
    ASSERT_EQ(leftOut.size(), window->Book().Count());
    EXPECT_TRUE(leftOut[static_cast<std::size_t>(BookRow(QStringLiteral("Maison")))]);
    EXPECT_TRUE(window->HasUnsavedChanges());
    ASSERT_TRUE(window->SaveDataFiles());
    EXPECT_TRUE(ParseRecipes(folder.Read("recettes.json")).notes.ToRate("Maison"));
}

} // namespace
