// "Mon bar…": the bar's dialog driven by object names beside the window.
#include "ui/BarDialog.h"
#include "WindowFixture.h"
#include "learning/GenerationRun.h"
#include "neural/Random.h"
#include "ui/Ratings.h"
#include "ui/FileDialogs.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Angostura 6, Citron vert 1, Crème de cassis 5, Fresh lime juice 7, Gin 2, Lime 4, Tonic 3.
const std::string kIngredients =
    "Citron vert\t1\tGin\t2\tTonic\t3\tLime\t4\tCr\xE8me de cassis\t5\tAngostura\t6\tFresh lime juice\t7\t";
const char* const kCocktails = "Gimlet\t2\t2\t60\t4\t40\t0.900000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n"
                               "Gin seul\t1\t2\t100\t0.700000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n"
                               "Gin tonic\t2\t2\t50\t3\t50\t0.800000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n"
                               "Kir\t1\t5\t100\t0.400000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n";

class BarDialogTest : public WindowTest {
protected:
    BarDialog* OpenDialog(const std::string& bar = {}, const std::string& ingredients = kIngredients) {
        folder.Write("ingredients.txt", ingredients);
        folder.Write("cocktails.txt", kCocktails);
        if (!bar.empty()) {
            folder.Write("bar.txt", bar);
        }
        Open();
        window->MonBar1->trigger();
        Settle();
        auto* dialog = Find<BarDialog>("BarDialog");
        EXPECT_TRUE(dialog != nullptr && dialog->isVisible());
        return dialog;
    }
    // The names the bar's list shows, in order.
    std::vector<QString> BarNames() const {
        const QListView* list = Find<QListView>("LstBar");
        std::vector<QString> names;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            names.push_back(list->model()->index(r, 0).data().toString());
        }
        return names;
    }
    // Checks or unchecks the entry of the bar's list showing this name, by the keyboard.
    void ToggleBarEntry(const QString& name) {
        auto* list = Find<QListView>("LstBar");
        const std::vector<QString> names = BarNames();
        const auto row = std::find(names.begin(), names.end(), name);
        ASSERT_NE(row, names.end()) << name.toStdString();
        ClickRow(list, static_cast<int>(row - names.begin()));
        QTest::keyClick(list, Qt::Key_Space);
        Settle();
    }
    // The first column of a list's rows.
    std::vector<QString> Rows(const char* name, int column = 0) const {
        const QTreeWidget* list = Find<QTreeWidget>(name);
        std::vector<QString> rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            rows.push_back(list->topLevelItem(r)->text(column));
        }
        return rows;
    }
    std::vector<QString> SelectedBookNames() const {
        std::vector<QString> names;
        for (const std::size_t i : window->SelectedCocktails()) {
            names.push_back(BookNames()[i]);
        }
        return names;
    }
};

TEST_F(BarDialogTest, TheMenuOpensOneDialogWhoseCheckedEntriesAreSavedInBarTxt) {
    BarDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    window->MonBar1->trigger();
    Settle();
    EXPECT_EQ(window->findChildren<BarDialog*>().size(), 1);
    EXPECT_EQ(Find<QLabel>("LblNbBar")->text(), QStringLiteral("Aucun ingrédient dans votre bar"));

    // The filter ignores case and accents, and finds the French and English names of what an entry is:
    // "Citron vert" is the French for lime.
    Type("EdFiltreBar", "lim");
    EXPECT_EQ(BarNames(), (std::vector<QString>{"Citron vert", "Fresh lime juice", "Lime"}));
    Type("EdFiltreBar", "citron vert");
    EXPECT_EQ(BarNames(), (std::vector<QString>{"Citron vert", "Fresh lime juice", "Lime"}));
    Type("EdFiltreBar", "CREME");
    EXPECT_EQ(BarNames(), (std::vector<QString>{QStringLiteral("Crème de cassis")}));
    Type("EdFiltreBar", "");
    EXPECT_EQ(BarNames().size(), 7u);

    ToggleBarEntry("Gin");
    EXPECT_EQ(Find<QLabel>("LblNbBar")->text(), QStringLiteral("1 ingrédient dans votre bar"));
    EXPECT_EQ(Rows("LstFaisables"), (std::vector<QString>{"Gin seul"}));
    EXPECT_EQ(Rows("LstFaisables", 1), (std::vector<QString>{"70"}));
    EXPECT_EQ(Find<QTabWidget>("PgBar")->tabText(0), QStringLiteral("Faisables maintenant (1)"));
    EXPECT_TRUE(window->BarChanged());
    ToggleBarEntry("Tonic");
    EXPECT_EQ(Find<QLabel>("LblNbBar")->text(), QStringLiteral("2 ingrédients dans votre bar"));

    window->Sauvegarder1->trigger();
    Settle();
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("bar.txt"), "2\r\n3\r\n");
    EXPECT_FALSE(window->BarChanged());
}

TEST_F(BarDialogTest, ListedCocktailsAreSelectedInTheBookWithOneClick) {
    OpenDialog("2\n3\n");
    EXPECT_EQ(Rows("LstFaisables"), (std::vector<QString>{"Gin seul", "Gin tonic"}));
    EXPECT_EQ(Rows("LstPresqueFaisables"), (std::vector<QString>{"Gimlet", "Kir"}));
    // Gimlet's Lime is one of three spellings of lime juice: the family is missing, and bought.
    EXPECT_EQ(Rows("LstPresqueFaisables", 1),
              (std::vector<QString>{"Jus de citron vert", QStringLiteral("Crème de cassis")}));
    EXPECT_EQ(Rows("LstBouteilles"), (std::vector<QString>{"Jus de citron vert"}));
    EXPECT_EQ(Rows("LstBouteilles", 3), (std::vector<QString>{"Gimlet"}));

    window->PCont->setCurrentIndex(0);
    Click("BtnFaisablesLivre");
    EXPECT_EQ(window->PCont->currentWidget(), window->TabSheet2);
    EXPECT_EQ(SelectedBookNames(), (std::vector<QString>{"Gin seul", "Gin tonic"}));

    // The chosen rows only, when some are chosen.
    auto* almost = Find<QTreeWidget>("LstPresqueFaisables");
    almost->topLevelItem(1)->setSelected(true);
    Click("BtnPresqueLivre");
    EXPECT_EQ(SelectedBookNames(), (std::vector<QString>{"Kir"}));
    // A bottle's row selects what it unlocks.
    Click("BtnBouteillesLivre");
    EXPECT_EQ(SelectedBookNames(), (std::vector<QString>{"Gimlet"}));
}

TEST_F(BarDialogTest, TheDialogFollowsTheCatalogueAndTheBookAndTheBarKeepsRemovedIds) {
    OpenDialog("2\n6\n");
    EXPECT_EQ(Find<QLabel>("LblNbBar")->text(), QStringLiteral("2 ingrédients dans votre bar"));
    // Angostura, used by no cocktail, leaves the catalogue: the bar counts it no more but keeps its Id.
    window->PCont->setCurrentIndex(1);
    Settle();
    ClickRow(window->LstIngredients, CatalogueRow("Angostura"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Angostura"), "Supprimer1");
    ASSERT_EQ(CatalogueRow("Angostura"), -1);
    EXPECT_EQ(Find<QLabel>("LblNbBar")->text(), QStringLiteral("1 ingrédient dans votre bar"));
    // A new ingredient is not in the bar.
    AddIngredient("Sucre");
    EXPECT_EQ(Find<QLabel>("LblNbBar")->text(), QStringLiteral("1 ingrédient dans votre bar"));
    // A cocktail composed in the window shows at once.
    AddComposerRow("Gin", 100);
    ValidateCocktail("Gin pur");
    EXPECT_EQ(Rows("LstFaisables"), (std::vector<QString>{"Gin pur", "Gin seul"}));
    window->Sauvegarder1->trigger();
    Settle();
    EXPECT_EQ(folder.Read("bar.txt"), "2\r\n6\r\n");
}

// A bar entry covers the lines of its family: London Dry Gin (Id 8) stands in for Gin, until unticked.
TEST_F(BarDialogTest, AnEntryOfTheSameFamilyStandsInUntilFamiliesAreUnticked) {
    OpenDialog("8\n3\n", kIngredients + "London Dry Gin\t8\t");
    auto* families = Find<QCheckBox>("ChkFamilles");
    EXPECT_EQ(families->text(), QStringLiteral("Compter les ingrédients de la même famille"));
    EXPECT_TRUE(families->isChecked());
    EXPECT_EQ(Rows("LstFaisables"), (std::vector<QString>{"Gin seul", "Gin tonic"}));
    EXPECT_EQ(Rows("LstFaisables", 2), (std::vector<QString>{QStringLiteral("Gin → London Dry Gin"),
                                                             QStringLiteral("Gin → London Dry Gin")}));
    EXPECT_EQ(Rows("LstPresqueFaisables"), (std::vector<QString>{"Gimlet", "Kir"}));
    EXPECT_EQ(Rows("LstPresqueFaisables", 2),
              (std::vector<QString>{QStringLiteral("Gin → London Dry Gin"), ""}));
    // No gin to buy.
    for (const QString& bottle : Rows("LstBouteilles")) {
        EXPECT_NE(bottle, "Gin");
    }

    families->click();
    Settle();
    EXPECT_EQ(Rows("LstFaisables"), std::vector<QString>{});
    EXPECT_EQ(Rows("LstPresqueFaisables"), (std::vector<QString>{"Gimlet", "Gin seul", "Gin tonic", "Kir"}));
    EXPECT_EQ(Rows("LstPresqueFaisables", 2), (std::vector<QString>{"", "", "", ""}));
    EXPECT_EQ(Rows("LstBouteilles").front(), "Gin");
    // Unticking changes no data: nothing to save.
    EXPECT_FALSE(window->HasUnsavedChanges());
}

// Changes made while the dialog is closed show when it opens again; an import shows whole once it ends.
TEST_F(BarDialogTest, ChangesWhileClosedOrDuringAnImportShowWhenTheyAreDone) {
    BarDialog* dialog = OpenDialog("2\n");
    EXPECT_EQ(Rows("LstFaisables"), (std::vector<QString>{"Gin seul"}));
    dialog->close();
    AddComposerRow("Gin", 100);
    ValidateCocktail("Gin pur");
    window->MonBar1->trigger();
    Settle();
    EXPECT_EQ(Rows("LstFaisables"), (std::vector<QString>{"Gin pur", "Gin seul"}));

    const TempFolder files;
    files.Write("recettes.csv",
                "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
                "Gin double,Gin,2,100,0.9,,,,,\r\n"
                "Gin vert,Gin,2,50,0.8,,,,,\r\n"
                "Gin vert,Citron vert,1,50,0.8,,,,,\r\n");
    FileDialogSeams::Open = [&](const QString&, const QString&) {
        return ChosenFile{QString::fromStdString((files.Path() / "recettes.csv").string()), {}};
    };
    window->Importer1->trigger();
    FileDialogSeams::Open = nullptr;
    EXPECT_EQ(BookNames().size(), 7u);
    EXPECT_EQ(Rows("LstFaisables"), (std::vector<QString>{"Gin double", "Gin pur", "Gin seul"}));
    EXPECT_EQ(Rows("LstPresqueFaisables"), (std::vector<QString>{"Gimlet", "Gin tonic", "Gin vert", "Kir"}));
}

TEST_F(BarDialogTest, InventionNeedsNoTrainedNetworksAndKeepsAProposalWithTheUsersRatings) {
    // Gin, Tonic, Lime and Angostura; the networks were never trained.
    OpenDialog("2\n3\n4\n6\n");
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Type("EdNbIngredients", "3");
    // The clock stands still: a second click in the same second searches with another seed.
    struct StillClock {
        StillClock() {
            SetSecondsClock([] { return int64_t{1'700'000'000}; });
        }
        ~StillClock() { SetSecondsClock(nullptr); }
    } still;
    const uint32_t before = ProgramRandom().State();
    Click("BtnInventer");
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(ProgramRandom().State(), before);
    const std::vector<QString> mixes = Rows("LstPropositions", 1);
    ASSERT_FALSE(mixes.empty());
    EXPECT_LE(mixes.size(), 5u);
    EXPECT_TRUE(Find<QLabel>("LblInvention")->text().contains(QStringLiteral("graine 1700000000")));
    for (std::size_t k = 0; k < mixes.size(); ++k) {
        for (const QString& part : mixes[k].split(QStringLiteral(", "))) {
            const QString name = part.section(QLatin1Char(' '), 0, -3);
            EXPECT_TRUE(name == "Gin" || name == "Tonic" || name == "Lime" || name == "Angostura")
                << mixes[k].toStdString();
        }
        EXPECT_FALSE(Rows("LstPropositions", 2)[k].isEmpty());
        EXPECT_FALSE(Rows("LstPropositions", 10)[k].isEmpty());
    }
    Click("BtnInventer");
    EXPECT_TRUE(Find<QLabel>("LblInvention")->text().contains(QStringLiteral("graine 1700000001")));

    // The first proposal is shown line by line, with its name and its predicted note and tastes to
    // start from.
    const std::vector<QString> lines = Rows("LstLignesProposition");
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(Find<QLineEdit>("EdNomProposition")->text().isEmpty());
    const QTreeWidgetItem* first = Find<QTreeWidget>("LstPropositions")->topLevelItem(0);
    EXPECT_EQ(QString::number(Find<QSpinBox>("EdNoteProposition")->value()), first->text(3));
    EXPECT_EQ(QString::number(Find<QSpinBox>("EdFraicheurProposition")->value()), first->text(6));
    Type("EdNomProposition", "");
    Click("BtnGarderProposition");
    EXPECT_EQ(messages.information, (std::vector<QString>{"Donner un nom au cocktail"}));
    // Kept under a name with the note the user typed and the predicted tastes: never all 0.
    Type("EdNomProposition", "Invention");
    Find<QSpinBox>("EdNoteProposition")->setValue(85);
    Click("BtnGarderProposition");
    const int row = BookRow("Invention");
    ASSERT_GE(row, 0);
    const Cocktail& kept = window->Book().At(static_cast<std::size_t>(row));
    EXPECT_EQ(kept.Ingredients.size(), lines.size());
    EXPECT_EQ(kept.Note, 0.85f);
    EXPECT_EQ(kept.Fraicheur, SliderToRating(first->text(6).toInt()));
    EXPECT_EQ(kept.Longueur, SliderToRating(first->text(8).toInt()));
    int total = 0;
    for (const Ingredient& line : kept.Ingredients) {
        total += line.Qtite;
    }
    EXPECT_EQ(total, 100);

    // Tonic alone has no base: the page says why and proposes nothing.
    for (const char* name : {"Gin", "Lime", "Angostura"}) {
        ToggleBarEntry(name);
    }
    messages.Clear();
    Click("BtnInventer");
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(Find<QLabel>("LblInvention")->text(), QString::fromUtf8(kNoBaseInBar));
    EXPECT_TRUE(Rows("LstPropositions").empty());
    // Emptied, the bar gives nothing to invent from.
    ToggleBarEntry("Tonic");
    Click("BtnInventer");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(messages.information[0].startsWith(QStringLiteral("Votre bar est vide")));
}

TEST_F(BarDialogTest, InventionUsesTheFamilyCorrectionsAndLeavesOutTheCocktailsToRate) {
    // Gin, Tonic, Lime and Angostura invent, until the user says the gin is a juice: then the bar has no
    // base.
    folder.Write("familles.txt", "2\tGin\tjuice\t0\r\n");
    OpenDialog("2\n3\n4\n6\n");
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Type("EdNbIngredients", "3");
    Click("BtnInventer");
    EXPECT_EQ(Find<QLabel>("LblInvention")->text(), QString::fromUtf8(kNoBaseInBar));
    window->Corrections().clear();
    Click("BtnInventer");
    EXPECT_FALSE(Rows("LstPropositions").empty()) << Find<QLabel>("LblInvention")->text().toStdString();

    // Three cocktails as an import leaves them, marked "à noter": one rated cocktail is too few to learn.
    for (const char* name : {"Gimlet", "Gin seul", "Kir"}) {
        Cocktail& cocktail = window->Book().At(static_cast<std::size_t>(BookRow(name)));
        cocktail.Note = 0.0f;
        cocktail.Beaute = cocktail.Arome = cocktail.Fraicheur = cocktail.Douceur = cocktail.Longueur = 0.5f;
        RecipeNote toRate;
        toRate.toRate = true;
        window->Recipes().Set(name, toRate);
    }
    Click("BtnInventer");
    EXPECT_EQ(Find<QLabel>("LblInvention")->text(),
              QStringLiteral("Il faut au moins deux cocktails notés dans le livre pour prédire (il en "
                             "contient 1)."));
    EXPECT_TRUE(Rows("LstPropositions").empty());
}

// An ingredient that only an invented proposal uses stays in the catalogue while the proposal can still be
// kept, as one the generated cocktail uses does: every line of the book must name a catalogue entry.
TEST_F(BarDialogTest, AnIngredientOfAProposalCannotBeRemoved) {
    // Angostura and Fresh lime juice are in no cocktail; with Gin they make a new drink.
    OpenDialog("2\n6\n7\n");
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Type("EdNbIngredients", "3");
    Click("BtnInventer");
    ASSERT_FALSE(Rows("LstLignesProposition").empty());
    ASSERT_TRUE(Rows("LstLignesProposition").size() == 3) << Find<QLabel>("LblInvention")->text().toStdString();
    messages.Clear();
    window->PCont->setCurrentIndex(1);
    Settle();
    ClickRow(window->LstIngredients, CatalogueRow("Angostura"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Angostura"), "Supprimer1");
    EXPECT_GE(CatalogueRow("Angostura"), 0);
    EXPECT_EQ(messages.information,
              (std::vector<QString>{QStringLiteral("Impossible de supprimer l'ingrédient « Angostura » : un "
                                                   "cocktail inventé avec votre bar l'utilise")}));
    // Kept, the proposal's lines all name catalogue entries.
    Type("EdNomProposition", "Amer");
    Click("BtnGarderProposition");
    const int row = BookRow("Amer");
    ASSERT_GE(row, 0);
    for (const Ingredient& line : window->Book().At(static_cast<std::size_t>(row)).Ingredients) {
        EXPECT_NE(window->Catalogue().TrouverIngredient(line.Id), nullptr) << line.Id;
    }
}

TEST_F(BarDialogTest, ABadLineOfBarTxtIsShownWithTheLoadProblems) {
    folder.Write("ingredients.txt", kIngredients);
    folder.Write("cocktails.txt", kCocktails);
    folder.Write("bar.txt", "2\ngin\n");
    Open();
    Settle();
    ASSERT_EQ(window->LoadProblems().size(), 1u);
    EXPECT_EQ(window->LoadProblems()[0].file, "bar.txt");
    EXPECT_EQ(window->LoadProblems()[0].line, 2);
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(messages.information[0].contains(QStringLiteral("bar.txt, ligne 2")));
    EXPECT_TRUE(window->Bar().Contains(2));
    // The first save keeps the old file.
    window->Sauvegarder1->trigger();
    Settle();
    EXPECT_EQ(folder.Read("bar.txt.bak"), "2\ngin\n");
    EXPECT_EQ(folder.Read("bar.txt"), "2\r\n");
}

} // namespace
