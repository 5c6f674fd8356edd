// Start-up over the data files of a folder, the load message, saving, and a second window that reads
// back what the first one saved.
#include "FloatBits.h"
#include "WindowFixture.h"
#include "learning/Fractions.h"
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <bit>
#include <unistd.h>

namespace {

class StartupSaveTest : public WindowTest {
protected:
    // Saves through the menu bar: "Fichier", then "Sauvegarder".
    void SaveWithTheMenu() {
        QMenuBar* bar = window->MainMenu1;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(window->Fichier1->menuAction()).center());
        Settle();
        QMenu* menu = window->Fichier1;
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(window->Sauvegarder1).center());
        Settle();
    }
};

TEST_F(StartupSaveTest, NoDataFilesGiveAnEmptyWindow) {
    Open();
    EXPECT_EQ(window->Catalogue().Count(), 0u);
    EXPECT_EQ(window->Book().Count(), 0u);
    EXPECT_EQ(window->MaxIdIngredient(), 0);
    EXPECT_EQ(window->RnaNotes, nullptr);
    EXPECT_EQ(window->RnaGout, nullptr);
    EXPECT_FALSE(window->RnaNotesOk);
    EXPECT_FALSE(window->RnaGoutOk);
    EXPECT_TRUE(messages.information.empty());
    EXPECT_TRUE(window->isVisible());
    // Closing without saving keeps the folder as it was.
    AddIngredient("Gin");
    messages.answers = {1};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages.questions.size(), 1u);
    window.reset();
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "ingredients.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "cocktails.txt"));
}

TEST_F(StartupSaveTest, DataFilesFillTheListsWithIconsAndSliders) {
    folder.Write("ingredients.txt", "Citron vert\t2\tGin\t7\t" + Cp1252("Crème de cassis") + "\t3\t");
    folder.Write("cocktails.txt",
                 "Gimlet\t2\t7\t60\t2\t40\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n"
                 "Arrow\t1\t3\t100\t1.000000\t0.000000\t0.500000\t0.510000\t0.005000\t0.995000\r\n"
                 "mojito\t0\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n");
    Open();
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(CatalogueNames(),
              (std::vector<QString>{"Citron vert", QStringLiteral("Crème de cassis"), "Gin"}));
    EXPECT_EQ(window->MaxIdIngredient(), 7);
    ASSERT_EQ(BookNames(), (std::vector<QString>{"Arrow", "Gimlet", "mojito"}));
    EXPECT_EQ(BookRowIcon(0), 0);
    EXPECT_EQ(BookRowIcon(1), 0);
    EXPECT_EQ(BookRowIcon(2), 1); // 0.5 is not well rated
    EXPECT_EQ(window->Book().At(1).Ingredients[0].Nom, "Gin");

    window->PCont->setCurrentIndex(1);
    ClickRow(window->LstCocktails, 0);
    EXPECT_EQ(window->TbNote->value(), 100);
    EXPECT_EQ(window->TbBeaute->value(), 0);
    EXPECT_EQ(window->TbArome->value(), 50);
    EXPECT_EQ(window->TbFraicheur->value(), 51);
    EXPECT_EQ(window->TbDouceur->value(), 0); // the float nearest 0.005 lies below it
    EXPECT_EQ(window->TbLongueur->value(), 100);

    // The next ingredient gets the largest Id read plus one.
    AddIngredient("Rhum");
    EXPECT_EQ(window->Catalogue().At(static_cast<std::size_t>(CatalogueRow("Rhum"))).Id, 8);
}

TEST_F(StartupSaveTest, NoIdentifierIsIssuedBeyondTheLargest32BitOne) {
    folder.Write("ingredients.txt", "Gin\t2147483647\t");
    Open();
    window->PCont->setCurrentIndex(1);
    AddIngredient("Rhum");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0],
              QStringLiteral("Plus aucun identifiant d'ingrédient n'est disponible"));
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin"}));
}

TEST_F(StartupSaveTest, RatingsOutsideTheSliderRangeAreReadAndClamped) {
    // A hand-edited file may hold such ratings; they load, told once since the networks cannot learn them,
    // and stay as they are.
    folder.Write("cocktails.txt", "Fort\t0\t1.500000\t-0.250000\t0.500000\t0.500000\t0.500000\t0.500000\r\n");
    Open();
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0], QString::fromStdString(DescribeLoadProblems(window->LoadProblems())));
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral(
                  "lus entièrement, mais :\n- cocktails.txt, ligne 1 : la note vaut 1.500000, hors de 0 à 1 : les "
                  "réseaux ne peuvent pas l'apprendre ; ligne gardée")),
              -1)
        << messages.information[0].toStdString();
    ASSERT_EQ(BookNames(), (std::vector<QString>{"Fort"}));
    EXPECT_EQ(BookRowIcon(0), 0);
    window->PCont->setCurrentIndex(1);
    ClickRow(window->LstCocktails, 0);
    EXPECT_EQ(window->TbNote->value(), 100);
    EXPECT_EQ(window->TbBeaute->value(), 0);
    EXPECT_EQ(Bits(window->Book().At(0).Note), Bits(1.5f));
}

TEST_F(StartupSaveTest, LoadProblemsAreShownOnceAfterTheWindowAppears) {
    folder.Write("ingredients.txt", "Gin\t1\tCitron\tdeux\t");
    window = std::make_unique<TFrmMain>(folder.Path());
    Settle();
    EXPECT_TRUE(messages.information.empty()) << "shown before the window";
    window->ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Settle();
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0], QString::fromStdString(DescribeLoadProblems(window->LoadProblems())));
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("ingredients.txt")), -1);
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin"}));
    window->hide();
    window->show();
    Settle();
    EXPECT_EQ(messages.information.size(), 1u);
}

TEST_F(StartupSaveTest, SavedStateOpensAgainInASecondWindow) {
    Open();
    window->PCont->setCurrentIndex(1);
    AddIngredient("Gin");
    AddIngredient(QStringLiteral("Citron vert"));
    AddIngredient(QStringLiteral("Crème de cassis"));
    AddComposerRow("Gin", 60);
    AddComposerRow(QStringLiteral("Citron vert"), 40);
    ValidateCocktail("Gimlet");
    Click("BtnRaz");
    AddComposerRow(QStringLiteral("Crème de cassis"), 10);
    ValidateCocktail("Kir");
    ClickRow(window->LstCocktails, BookRow("Gimlet"));
    window->TbNote->setValue(80);
    window->TbLongueur->setValue(57);
    Click("BtnNoteCocktail");
    SaveWithTheMenu();
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("ingredients.txt"),
              "Citron vert\t2\t" + Cp1252("Crème de cassis") + "\t3\tGin\t1\t");
    EXPECT_EQ(folder.Read("cocktails.txt"),
              "Gimlet\t2\t1\t60\t2\t40\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.570000\r\n"
              "Kir\t1\t3\t10\t0.000000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n");

    // The first window still has the book open: the second one opens it anyway.
    messages.answers = {1};
    TFrmMain second(folder.Path());
    ASSERT_TRUE(second.Opened());
    EXPECT_EQ(second.Catalogue().Count(), window->Catalogue().Count());
    for (std::size_t i = 0; i < second.Catalogue().Count(); ++i) {
        EXPECT_EQ(second.Catalogue().At(i), window->Catalogue().At(i));
    }
    ASSERT_EQ(second.Book().Count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(second.Book().NameAt(i), window->Book().NameAt(i));
        EXPECT_EQ(second.Book().At(i), window->Book().At(i)) << i;
    }
    EXPECT_EQ(Bits(second.Book().At(0).Longueur), Bits(Hundredths(57)));
    EXPECT_EQ(second.MaxIdIngredient(), 3);
    EXPECT_EQ(second.LstCocktails->model()->rowCount(), 2);
    EXPECT_EQ(second.LstIngredients->model()->rowCount(), 3);
}

// The files of a book are saved together or not at all: the other file waits until both can be written.
TEST_F(StartupSaveTest, AFileThatCannotBeWrittenIsReportedAndNeitherIsWritten) {
    std::filesystem::create_directory(folder.Path() / "cocktails.txt");
    Open();
    // The folder in the way is not a readable book: whatever the loader says, start clean.
    messages.Clear();
    AddIngredient("Gin");
    window->Sauvegarder1->trigger();
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("cocktails.txt")), -1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "ingredients.txt"));
    // Once the way is clear, saving says nothing.
    std::filesystem::remove(folder.Path() / "cocktails.txt");
    messages.Clear();
    window->Sauvegarder1->trigger();
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("cocktails.txt"), "");
    EXPECT_EQ(folder.Read("ingredients.txt"), "Gin\t1\t");
}

// A file edited by hand may hold identifiers and shares that the composer never gives: they are shown,
// composed again, trained on, generated from and counted without fault, and saved back as they were.
TEST_F(StartupSaveTest, IdentifiersAndSharesBeyondTheComposersRangeWorkEverywhere) {
    const std::string ingredients = "Gin\t-3\tRhum\t0\tVodka\t2147483647\t";
    const std::string ratings = "\t0.900000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";
    const std::string cocktails =
        "Doux\t1\t-3\t-5" + ratings + "Fort\t3\t-3\t60\t0\t-5\t2147483647\t101" + ratings;
    folder.Write("ingredients.txt", ingredients);
    folder.Write("cocktails.txt", cocktails);
    Open();
    // The shares outside 0 to 100 are told once, and kept.
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("- cocktails.txt, ligne 1 : la part de l'ingrédient 1 "
                                                             "vaut -5, hors de 0 à 100")),
              -1)
        << messages.information[0].toStdString();
    messages.Clear();
    EXPECT_EQ(window->MaxIdIngredient(), 2147483647);
    window->PCont->setCurrentIndex(1);
    DoubleClickRow(window->LstCocktails, BookRow("Fort"));
    QTreeWidget* composer = window->LstIngredientsCocktail;
    ASSERT_EQ(composer->topLevelItemCount(), 3);
    const std::vector<QStringList> rows = {
        {"Gin", "60%", "-3"}, {"Rhum", "-5%", "0"}, {"Vodka", "101%", "2147483647"}};
    for (int r = 0; r < 3; ++r) {
        const QTreeWidgetItem* row = composer->topLevelItem(r);
        EXPECT_EQ((QStringList{row->text(0), row->text(1), row->text(2)}), rows[static_cast<std::size_t>(r)]);
    }
    ValidateCocktail("Fort bis");
    ASSERT_EQ(BookNames(), (std::vector<QString>{"Doux", "Fort", "Fort bis"}));
    EXPECT_EQ(window->Book().At(2).Ingredients, window->Book().At(1).Ingredients);

    Type("EdNbIt", QStringLiteral("20"));
    Click("Button1");
    Click("Button2");
    ASSERT_TRUE(window->RnaNotesOk && window->RnaGoutOk);
    // Every try passes the rating gate.
    Find<QSlider>("TbNoteVoulue")->setValue(0);
    Click("BtnGenererCocktail");
    ASSERT_GT(window->LstGeneratedCocktail->topLevelItemCount(), 0);
    Type("EdTitreCocktailGenere", QStringLiteral("Propos\u00E9"));
    Click("BtnValiderCocktail");
    ASSERT_EQ(window->Book().Count(), 4u);
    for (const Ingredient& line :
         window->Book().At(static_cast<std::size_t>(BookRow(QStringLiteral("Propos\u00E9")))).Ingredients) {
        const Ingredient* entry = window->Catalogue().TrouverIngredient(line.Id);
        ASSERT_NE(entry, nullptr) << line.Id;
        EXPECT_EQ(entry->Nom, line.Nom);
    }
    Click("BtnMajFreqIngre");
    EXPECT_EQ(window->Catalogue().At(0).Freq, 2);
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_TRUE(messages.information.empty());

    // No identifier is left to issue.
    AddIngredient("Citron");
    EXPECT_EQ(messages.information,
              (std::vector<QString>{QStringLiteral("Plus aucun identifiant d'ingrédient n'est disponible")}));
    messages.Clear();
    window->Sauvegarder1->trigger();
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("ingredients.txt"), ingredients);
    EXPECT_EQ(folder.Read("cocktails.txt").substr(0, cocktails.size()), cocktails);
}

// A share far beyond any a composer gives makes a training run overflow: the run stops with the
// system's French message naming the cocktail and its share, and the share is kept and saved back as read.
TEST_F(StartupSaveTest, AHugeShareStopsTrainingWithAMessageAndIsKept) {
    const std::string cocktails =
        "Enorme\t1\t1\t2147483647\t0.900000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";
    folder.Write("ingredients.txt", "Gin\t1\t");
    folder.Write("cocktails.txt", cocktails);
    Open();
    window->PCont->setCurrentIndex(1);
    DoubleClickRow(window->LstCocktails, 0);
    ASSERT_EQ(window->LstIngredientsCocktail->topLevelItemCount(), 1);
    EXPECT_EQ(window->LstIngredientsCocktail->topLevelItem(0)->text(1), QStringLiteral("2147483647%"));
    Type("EdNbIt", QStringLiteral("20"));
    Click("Button1");
    EXPECT_EQ(messages.errors,
              (std::vector<QString>{QStringLiteral("Débordement en virgule flottante en apprenant le cocktail "
                                                   "« Enorme » : son ingrédient n° 1 a une part de 2147483647 %, "
                                                   "hors de 0 à 100.")}));
    window->Sauvegarder1->trigger();
    EXPECT_EQ(folder.Read("cocktails.txt"), cocktails);
}

// Two windows on one folder: when the other one saved since this one opened, this one asks before
// replacing a file, and either saves nothing at all or replaces everything.
TEST_F(StartupSaveTest, ASaveAsksBeforeReplacingWhatAnotherWindowSaved) {
    folder.Write("ingredients.txt", "Gin\t1\t");
    folder.Write("cocktails.txt", "");
    Open();
    window->PCont->setCurrentIndex(1);
    // A second window on the same book, opened anyway.
    messages.answers = {1};
    TFrmMain other(folder.Path());
    ASSERT_TRUE(other.Opened());
    other.EdIngredient->setText(QStringLiteral("Rhum"));
    other.BtnAjouterIngredientClick();
    ASSERT_TRUE(other.SaveDataFiles());
    const std::string theirs = folder.Read("ingredients.txt");
    ASSERT_EQ(theirs, "Gin\t1\tRhum\t2\t");
    AddIngredient("Vodka");
    messages.Clear();

    // "Ne rien enregistrer": no file changes and nothing more is said.
    messages.answers = {1};
    EXPECT_FALSE(window->SaveDataFiles());
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(
        messages.questions[0],
        QStringLiteral("ingredients.txt a été modifié par un autre programme depuis son ouverture. Écraser "
                       "ce fichier, ou garder l'autre version et ne rien enregistrer ?"));
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("ingredients.txt"), theirs);
    EXPECT_EQ(folder.Read("cocktails.txt"), "");
    // Asked again at the next save, until the user chooses.
    messages.Clear();
    messages.answers = {0};
    window->Sauvegarder1->trigger();
    EXPECT_EQ(messages.questions.size(), 1u);
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("ingredients.txt"), "Gin\t1\tVodka\t2\t");
    // What this window wrote itself needs no question.
    messages.Clear();
    EXPECT_TRUE(window->SaveDataFiles());
    EXPECT_TRUE(messages.questions.empty());
}

TEST_F(StartupSaveTest, TheWindowWithoutArgumentsUsesTheCurrentFolder) {
    folder.Write("ingredients.txt", "Gin\t4\t");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    auto here = std::make_unique<TFrmMain>();
    std::filesystem::current_path(before);
    ASSERT_EQ(here->Catalogue().Count(), 1u);
    EXPECT_EQ(here->Catalogue().At(0).Nom, "Gin");
    EXPECT_EQ(here->MaxIdIngredient(), 4);
}

} // namespace
