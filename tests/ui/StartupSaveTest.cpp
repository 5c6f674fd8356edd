// Start-up over the data files of a folder, the load message, saving, and a second window that reads
// back what the first one saved.
#include "FloatBits.h"
#include "WindowFixture.h"
#include "learning/Fractions.h"
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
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

TEST_F(StartupSaveTest, NoIdentifierIsIssuedAboveTheHighestTheFilesTake) {
    folder.Write("ingredients.txt", "Gin\t999999999\t");
    Open();
    window->PCont->setCurrentIndex(1);
    AddIngredient("Rhum");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0],
              QStringLiteral("Plus aucun identifiant d'ingrédient n'est disponible"));
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin"}));
}

TEST_F(StartupSaveTest, RatingsOutsideTheSliderRangeAreReadAndClamped) {
    // A hand-edited file may hold such ratings; they load without a message and stay as they are.
    folder.Write("cocktails.txt", "Fort\t0\t1.500000\t-0.250000\t0.500000\t0.500000\t0.500000\t0.500000\r\n");
    Open();
    EXPECT_TRUE(messages.information.empty());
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

TEST_F(StartupSaveTest, AFileThatCannotBeWrittenIsReportedAndTheOtherIsStillWritten) {
    std::filesystem::create_directory(folder.Path() / "cocktails.txt");
    Open();
    // The folder in the way is not a readable book: whatever the loader says, start clean.
    messages.Clear();
    AddIngredient("Gin");
    window->Sauvegarder1->trigger();
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("cocktails.txt")), -1);
    EXPECT_EQ(folder.Read("ingredients.txt"), "Gin\t1\t");
    // Once the way is clear, saving says nothing.
    std::filesystem::remove(folder.Path() / "cocktails.txt");
    messages.Clear();
    window->Sauvegarder1->trigger();
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("cocktails.txt"), "");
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
