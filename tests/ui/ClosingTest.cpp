// Closing the window: the question about unsaved changes, its three answers, and no question when the
// catalogue and the book are as last loaded or saved.
#include "WindowFixture.h"
#include <QListView>
#include <QTabWidget>

namespace {

const char* const kIngredients = "Gin\t1\tTonic\t2\t";
const char* const kCocktails =
    "Gin tonic\t2\t1\t40\t2\t60\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t"
    "0.500000\r\n";

// The answers, in the order of the question's buttons.
enum Answer { kSave = 0, kDiscard = 1, kCancel = 2 };

class ClosingTest : public WindowTest {
protected:
    // A window over the two files, on the management tab.
    void OpenBook() {
        window.reset();
        messages.Clear();
        folder.Write("ingredients.txt", kIngredients);
        folder.Write("cocktails.txt", kCocktails);
        Open();
        window->PCont->setCurrentIndex(1);
        Settle();
    }
};

TEST_F(ClosingTest, EachAnswerOfTheQuestionAboutUnsavedChanges) {
    struct Case {
        Answer answer;
        bool closes;
        std::string ingredients;
    };
    const Case cases[] = {{kSave, true, "Gin\t1\tRhum\t3\tTonic\t2\t"},
                          {kDiscard, true, kIngredients},
                          {kCancel, false, kIngredients}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        OpenBook();
        AddIngredient("Rhum");
        messages.answers = {c.answer};
        EXPECT_EQ(window->close(), c.closes);
        ASSERT_EQ(messages.questions.size(), 1u);
        EXPECT_NE(messages.questions[0].indexOf(QStringLiteral("avant de quitter")), -1);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(folder.Read("ingredients.txt"), c.ingredients);
        EXPECT_EQ(folder.Read("cocktails.txt"), kCocktails);
        EXPECT_TRUE(messages.information.empty());
    }
    // After a cancel the work is still there, and the question comes again.
    EXPECT_EQ(window->Catalogue().Count(), 3u);
    messages.answers = {kDiscard};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages.questions.size(), 2u);
}

TEST_F(ClosingTest, ASaveThatFailsKeepsTheWindowOpen) {
    std::filesystem::create_directory(folder.Path() / "cocktails.txt");
    Open();
    window->PCont->setCurrentIndex(1);
    messages.Clear();
    AddIngredient("Rhum");
    messages.answers = {kSave};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("cocktails.txt")), -1);
    EXPECT_TRUE(window->HasUnsavedChanges());
}

TEST_F(ClosingTest, NoQuestionWhenNothingDiffersFromTheLastLoadOrSave) {
    // A damaged line dropped at load is not a change: the file keeps it until the user saves.
    folder.Write("ingredients.txt", kIngredients);
    folder.Write("cocktails.txt", std::string(kCocktails) + "Casse\t1\t9\r\n");
    Open();
    window->PCont->setCurrentIndex(1);
    messages.Clear();
    EXPECT_FALSE(window->HasUnsavedChanges());

    // Added, then removed again: as loaded.
    AddIngredient("Rhum");
    EXPECT_TRUE(window->HasUnsavedChanges());
    ClickRow(window->LstIngredients, CatalogueRow("Rhum"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Rhum"), "Supprimer1");
    EXPECT_FALSE(window->HasUnsavedChanges());
    // A cocktail rated again with the ratings it has.
    ClickRow(window->LstCocktails, 0);
    Click("BtnNoteCocktail");
    EXPECT_FALSE(window->HasUnsavedChanges());
    // A new rating, then saved.
    window->TbNote->setValue(90);
    Click("BtnNoteCocktail");
    EXPECT_TRUE(window->HasUnsavedChanges());
    window->Sauvegarder1->trigger();
    EXPECT_FALSE(window->HasUnsavedChanges());

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.questions.empty());
}

} // namespace
