// The cocktail management tab driven through its controls: catalogue, composer, book and ratings.
#include "FloatBits.h"
#include "WindowFixture.h"
#include "learning/Fractions.h"
#include "ui/IngredientRows.h"
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <bit>
#include <cstdint>

namespace {

// Fixture for the management tab. It opens the window with nothing written beforehand, so
// catalogue and book are empty and Ids start at 1. Entries go from the catalogue to the composer
// rows and from there into the book. Tests work the controls and compare what is shown with what
// Catalogue() and Book() hold, and read refusals from messages.
class ManagementTest : public WindowTest {
protected:
    void SetUp() override {
        Open();
        // Brings the management page to the front so that its lists and buttons can be clicked;
        // Settle lets the change take effect before the test body starts.
        window->PCont->setCurrentIndex(1);
        Settle();
    }
    // The composer rows as (caption, share, Id) texts.
    std::vector<std::array<QString, 3>> ComposerRows() const {
        // Shares and Ids come back as shown, so an expected row reads {"Gin", "60%", "1"}.
        std::vector<std::array<QString, 3>> rows;
        for (int r = 0; r < window->LstIngredientsCocktail->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = window->LstIngredientsCocktail->topLevelItem(r);
            rows.push_back({item->text(0), item->text(1), item->text(2)});
        }
        return rows;
    }
    // The Id of the catalogue entry shown at a row.
    int32_t CatalogueId(int row) const { return window->Catalogue().At(static_cast<std::size_t>(row)).Id; }
    // A book of Gin and Citron with the cocktails of these names, each of one line of Gin at 60 %.
    void MakeBook(const std::vector<QString>& names) {
        // The order of adding fixes the Ids: Gin gets 1 and Citron 2, although Citron stands first
        // in the sorted catalogue.
        AddIngredient("Gin");
        AddIngredient("Citron");
        AddComposerRow("Gin", 60);
        for (const QString& name : names) {
            // Adding a cocktail leaves the composer rows in place, so the single Gin row above
            // serves all the names.
            ValidateCocktail(name);
        }
        // Empties the composer. A row left there would count as a use of Gin and would also end up
        // in cocktails a test adds later.
        Click("BtnRaz");
    }
};

// Ids follow the order of adding while the list is sorted by name, and equal names are accepted as
// separate entries. The test then removes the highest Id to see what the next entry gets.
TEST_F(ManagementTest, IngredientsGetIdsFromOneAndNoIdIsIssuedTwice) {
    AddIngredient("Vodka");
    AddIngredient("citron");
    AddIngredient("Citron");
    AddIngredient("Vodka");
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"citron", "Citron", "Vodka", "Vodka"}));
    std::vector<int32_t> ids;
    for (int r = 0; r < 4; ++r) {
        ids.push_back(CatalogueId(r));
    }
    // Added as Vodka 1, citron 2, Citron 3, Vodka 4, then read in list order: 2, 3, 1, 4. Names
    // that differ in case only stand together, and the second Vodka comes after the first.
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 1, 4}));
    EXPECT_EQ(window->MaxIdIngredient(), 4);
    EXPECT_TRUE(messages.information.empty());
    // The editor keeps its text.
    EXPECT_EQ(Find<QLineEdit>("EdIngredient")->text(), QStringLiteral("Vodka"));

    // Removing the highest Id does not give it back.
    ClickRow(window->LstIngredients, 3);
    // Makes sure the second Vodka, with Id 4, is the one about to be removed.
    ASSERT_EQ(window->SelectedIngredients(), (std::vector<std::size_t>{3}));
    ChoosePopupItemOverRow(window->LstIngredients, 3, "Supprimer1");
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"citron", "Citron", "Vodka"}));
    AddIngredient("Absinthe");
    EXPECT_EQ(CatalogueNames().front(), QStringLiteral("Absinthe"));
    // The catalogue holds Ids 1 to 3 at this point, but the highest one issued was 4, so the new
    // entry gets 5. Reusing 4 would give a new ingredient the Id of a removed one.
    EXPECT_EQ(CatalogueId(0), 5);
}

// A refused entry uses up no Id: the highest issued stays 0.
TEST_F(ManagementTest, EmptyIngredientNameIsRefused) {
    Click("BtnAjouterIngredient");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0], QStringLiteral("Aucun ingrédient saisi"));
    EXPECT_EQ(window->Catalogue().Count(), 0u);
    EXPECT_EQ(window->MaxIdIngredient(), 0);
}

// Names are stored as code page bytes but sorted as text. By byte value É (0xC9) would come after
// Z (0x5A); the list expects it between Crème and Zeste.
TEST_F(ManagementTest, AccentedNamesAreKeptInTheFilesCodePage) {
    AddIngredient(QStringLiteral("Crème de cassis"));
    AddIngredient(QStringLiteral("Éclat"));
    AddIngredient(QStringLiteral("Zeste"));
    AddIngredient(QStringLiteral("Bitter"));
    EXPECT_EQ(CatalogueNames(),
              (std::vector<QString>{QStringLiteral("Bitter"), QStringLiteral("Crème de cassis"),
                                    QStringLiteral("Éclat"), QStringLiteral("Zeste")}));
    // Compares the stored bytes, where è takes a single byte, and not the text shown in the list.
    EXPECT_EQ(window->Catalogue().At(1).Nom, Cp1252("Crème de cassis"));
    EXPECT_EQ(window->Catalogue().At(2).Nom, Cp1252("Éclat"));
}

// Names and titles are checked on the way in. A refusal gives one message and changes neither the
// count nor the highest Id, and the length limits are tried from both sides.
TEST_F(ManagementTest, NamesTheFilesCannotHoldAreRefusedAndNothingChanges) {
    // A letter outside the code page, a tab, a line break, and a name one character longer than
    // the limit of 149.
    const QString refused[] = {QStringLiteral("Ωmega"), QStringLiteral("Gin\tTonic"),
                               QStringLiteral("Gin\nTonic"), QString(150, QLatin1Char('a'))};
    for (const QString& name : refused) {
        messages.Clear();
        // Set as text and not typed, because a Tab key moves the focus instead of entering a
        // character.
        window->EdIngredient->setText(name);
        Click("BtnAjouterIngredient");
        ASSERT_EQ(messages.information.size(), 1u) << name.toStdString();
        EXPECT_FALSE(messages.information[0].isEmpty());
        EXPECT_EQ(window->Catalogue().Count(), 0u);
        EXPECT_EQ(window->MaxIdIngredient(), 0);
    }
    // The longest name that is accepted, one character short of the last refused one.
    window->EdIngredient->setText(QString(149, QLatin1Char('a')));
    Click("BtnAjouterIngredient");
    EXPECT_EQ(window->Catalogue().Count(), 1u);

    // A cocktail title of 400 characters is refused, one of 399 accepted.
    AddComposerRow(QString(149, QLatin1Char('a')), 10);
    // Clears the refusals above, so that the count of two at the end covers the title checks
    // alone.
    messages.Clear();
    window->EdTitreCocktail->setText(QString(400, QLatin1Char('t')));
    Click("AjouterCocktail");
    ASSERT_EQ(messages.information.size(), 1u);
    // The message must tell the user the limit, whatever the rest of its wording.
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("399")), -1);
    EXPECT_EQ(window->Book().Count(), 0u);
    window->EdTitreCocktail->setText(QString(399, QLatin1Char('t')));
    Click("AjouterCocktail");
    EXPECT_EQ(window->Book().Count(), 1u);
    window->EdTitreCocktail->setText(QStringLiteral("Ω"));
    Click("AjouterCocktail");
    EXPECT_EQ(window->Book().Count(), 1u);
    // One message for the title of 400 characters and one for Ω; the title of 399 was accepted
    // without any.
    EXPECT_EQ(messages.information.size(), 2u);
}

TEST_F(ManagementTest, ShareSliderShowsItsPercent) {
    auto* slider = Find<QSlider>("TBarQtite");
    auto* label = Find<QLabel>("EdPcentage");
    // Includes both ends of the range and jumps up and down. It ends on 7, from where the key
    // press below goes to 8.
    for (const int p : {35, 0, 100, 7}) {
        slider->setValue(p);
        EXPECT_EQ(label->text(), QString::number(p) + QLatin1Char('%'));
    }
    // The label follows the slider when it is moved by keyboard too, in steps of one.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(label->text(), QStringLiteral("8%"));
}

// Takes one cocktail through the composer: rows are added, checked, turned into book entries,
// removed and cleared. The rows stay after the cocktail is added, which is why the same title can
// be added twice in a row.
TEST_F(ManagementTest, ComposerRowsAndValidation) {
    AddIngredient("Gin");
    AddIngredient(QStringLiteral("Citron vert"));
    AddComposerRow("Gin", 60);
    AddComposerRow(QStringLiteral("Citron vert"), 40);
    // A share of 0 and an ingredient that is already listed are both accepted; the row is appended
    // and not merged with the first Gin.
    AddComposerRow("Gin", 0);
    EXPECT_EQ(ComposerRows(),
              (std::vector<std::array<QString, 3>>{
                  {"Gin", "60%", "1"}, {QStringLiteral("Citron vert"), "40%", "2"}, {"Gin", "0%", "1"}}));
    EXPECT_EQ(Find<QSlider>("TBarQtite")->value(), 0);

    // Title checked first, then the rows.
    Click("AjouterCocktail");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0], QStringLiteral("Donner un titre au cocktail"));
    EXPECT_EQ(window->Book().Count(), 0u);

    ValidateCocktail("Gimlet");
    ValidateCocktail("Gimlet");
    // Still the single refusal from before: neither adding the cocktail nor repeating its title
    // gives a message.
    EXPECT_EQ(messages.information.size(), 1u);
    ASSERT_EQ(BookNames(), (std::vector<QString>{"Gimlet", "Gimlet"}));
    for (std::size_t i = 0; i < 2; ++i) {
        // Both copies must carry the three rows in composer order, including the one with a share
        // of 0.
        const Cocktail& c = window->Book().At(i);
        ASSERT_EQ(c.NbIngredients(), 3);
        EXPECT_EQ(c.Ingredients[0], (Ingredient{"Gin", 1, 60, 0}));
        EXPECT_EQ(c.Ingredients[1], (Ingredient{"Citron vert", 2, 40, 0}));
        EXPECT_EQ(c.Ingredients[2], (Ingredient{"Gin", 1, 0, 0}));
        // Compared bit by bit, which is stricter than ==: a negative zero would pass == but fails
        // here.
        EXPECT_EQ(Bits(c.Note), Bits(0.0f));
        for (const float taste : {c.Beaute, c.Arome, c.Fraicheur, c.Douceur, c.Longueur}) {
            // Tastes start in the middle at 0.5, while the overall rating starts at 0.
            EXPECT_EQ(Bits(taste), Bits(0.5f));
        }
        EXPECT_EQ(BookRowIcon(static_cast<int>(i)), 1);
    }
    // The composer stays as it was.
    EXPECT_EQ(ComposerRows().size(), 3u);
    EXPECT_EQ(window->EdTitreCocktail->text(), QStringLiteral("Gimlet"));

    // Remove the selected composer row with its pop-up menu.
    ClickRow(window->LstIngredientsCocktail, 1);
    ChoosePopupItemOverRow(window->LstIngredientsCocktail, 1, "BtnSupprimerDuCockt");
    // The middle row is gone and both Gin rows remain, so the removal goes by row and not by name
    // or Id.
    EXPECT_EQ(ComposerRows(), (std::vector<std::array<QString, 3>>{{"Gin", "60%", "1"}, {"Gin", "0%", "1"}}));

    // Raz empties rows and title and keeps the share slider.
    Find<QSlider>("TBarQtite")->setValue(35);
    Click("BtnRaz");
    EXPECT_TRUE(ComposerRows().empty());
    EXPECT_TRUE(window->EdTitreCocktail->text().isEmpty());
    EXPECT_EQ(Find<QSlider>("TBarQtite")->value(), 35);
    EXPECT_EQ(Find<QLabel>("EdPcentage")->text(), QStringLiteral("35%"));

    // A title but no rows.
    messages.Clear();
    ValidateCocktail("Vide");
    ASSERT_EQ(messages.information.size(), 1u);
    // With a title given, the check for rows is the one that answers, and the book keeps its two
    // cocktails.
    EXPECT_EQ(messages.information[0], QStringLiteral("Ajouter d'abord des ingredients"));
    EXPECT_EQ(window->Book().Count(), 2u);
}

// With no entry there is no caret to take an ingredient from. The click is ignored without a
// message, unlike an empty name or title.
TEST_F(ManagementTest, NoFocusedEntryInAnEmptyCatalogueAddsNoRow) {
    Click("BtnAjouterIngreAuCocktail");
    EXPECT_TRUE(ComposerRows().empty());
    EXPECT_TRUE(messages.information.empty());
}

// The add button takes the entry that has the focus, which is not the same as the selection. The
// test pulls the two apart.
TEST_F(ManagementTest, TheFocusedEntryIsTheLastClickedOneSelectedOrNot) {
    AddIngredient("Vodka");
    AddIngredient("Gin");
    // Before any click the caret stands on the first entry, like a list box's.
    Click("BtnAjouterIngreAuCocktail");
    // Row 1 is Vodka, since Gin sorts first although it was added second and has Id 2.
    ClickRow(window->LstIngredients, 1);
    // A control-click takes the selection off the entry, which keeps the focus.
    ClickRow(window->LstIngredients, 1, Qt::ControlModifier);
    // Without this check the second row could come from a selection that was still there.
    ASSERT_TRUE(window->SelectedIngredients().empty());
    Click("BtnAjouterIngreAuCocktail");
    EXPECT_EQ(ComposerRows(),
              (std::vector<std::array<QString, 3>>{{"Gin", "0%", "2"}, {"Vodka", "0%", "1"}}));
}

// Loading a cocktail copies its title and rows into the composer. It keeps no link to the
// original, so adding again creates a second cocktail.
TEST_F(ManagementTest, DoubleClickLoadsTheCurrentCocktailBack) {
    AddIngredient("Gin");
    AddIngredient("Citron");
    AddComposerRow("Gin", 60);
    AddComposerRow("Citron", 40);
    ValidateCocktail("Gimlet");
    // Empties the composer, so the rows seen after the double-click can only come from the book.
    Click("BtnRaz");
    // Rate it 0.8.
    ClickRow(window->LstCocktails, 0);
    window->TbNote->setValue(80);
    Click("BtnNoteCocktail");
    // Position 80 must be stored as exactly the float that Hundredths(80) gives, not merely as
    // something close to 0.8.
    ASSERT_EQ(Bits(window->Book().At(0).Note), Bits(Hundredths(80)));
    const int slidersBefore = window->TBarQtite->value();

    DoubleClickRow(window->LstCocktails, 0);
    EXPECT_EQ(window->EdTitreCocktail->text(), QStringLiteral("Gimlet"));
    EXPECT_EQ(ComposerRows(),
              (std::vector<std::array<QString, 3>>{{"Gin", "60%", "1"}, {"Citron", "40%", "2"}}));
    // Loading fills the rows and leaves the share slider alone.
    EXPECT_EQ(window->TBarQtite->value(), slidersBefore);

    Click("AjouterCocktail");
    ASSERT_EQ(window->Book().Count(), 2u);
    int rated = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        // The two cocktails share a title, so the rated one is counted and not looked up by
        // position. One match means the rating was neither copied to the new cocktail nor lost
        // from the old one.
        rated += Bits(window->Book().At(i).Note) == Bits(Hundredths(80)) ? 1 : 0;
        // 1 - i is the other of the two: the ingredients are the same even though the ratings
        // differ.
        EXPECT_EQ(window->Book().At(i).Ingredients, window->Book().At(1 - i).Ingredients);
    }
    EXPECT_EQ(rated, 1);
}

// Stores all 101 positions on all six sliders and reads them back. This catches a conversion to a
// fraction and back that is off by one anywhere.
TEST_F(ManagementTest, EveryRatingPositionComesBackAndTheGemFollowsTheNote) {
    MakeBook({"Alpha", "Beta"});
    QSlider* sliders[] = {window->TbNote,      window->TbBeaute,  window->TbArome,
                          window->TbFraicheur, window->TbDouceur, window->TbLongueur};
    for (int p = 0; p <= 100; ++p) {
        ClickRow(window->LstCocktails, 0);
        for (int s = 0; s < 6; ++s) {
            // Gives the six sliders different positions, so a mix-up between two of them shows.
            // The offsets run from 0 to 85 and wrap at 101: for p = 100 the sixth slider gets (100
            // + 85) % 101 = 84.
            sliders[s]->setValue((p + 17 * s) % 101);
        }
        Click("BtnNoteCocktail");
        const Cocktail& c = window->Book().At(0);
        const float stored[] = {c.Note, c.Beaute, c.Arome, c.Fraicheur, c.Douceur, c.Longueur};
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(Bits(stored[s]), Bits(Hundredths((p + 17 * s) % 101))) << p << " slider " << s;
        }
        // Show the other cocktail, then this one again.
        ClickRow(window->LstCocktails, 1);
        // The second cocktail is rated 0, so the slider has really moved away. The positions
        // checked next come from the book and are not left over from before.
        EXPECT_EQ(window->TbNote->value(), 0);
        ClickRow(window->LstCocktails, 0);
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(sliders[s]->value(), (p + 17 * s) % 101) << p << " slider " << s;
        }
        // The icon changes strictly above one half: a rating of 50 still shows icon 1 and 51 shows
        // icon 0.
        EXPECT_EQ(BookRowIcon(0), p > 50 ? 0 : 1) << p;
    }
    // The other cocktail was never changed.
    EXPECT_EQ(Bits(window->Book().At(1).Note), Bits(0.0f));
    EXPECT_EQ(Bits(window->Book().At(1).Beaute), Bits(0.5f));
}

// The sliders are moved first, so the values expected afterwards must come from selecting the
// cocktail and not from where the sliders happened to stand.
TEST_F(ManagementTest, FreshCocktailShowsZeroAndFifties) {
    MakeBook({"Alpha"});
    window->TbNote->setValue(90);
    window->TbArome->setValue(3);
    ClickRow(window->LstCocktails, 0);
    EXPECT_EQ(window->TbNote->value(), 0);
    for (QSlider* s :
         {window->TbBeaute, window->TbArome, window->TbFraicheur, window->TbDouceur, window->TbLongueur}) {
        EXPECT_EQ(s->value(), 50) << s->objectName().toStdString();
    }
}

// Several cocktails can be selected, but the sliders and the rating button work on one, the
// topmost of them.
TEST_F(ManagementTest, RatingActsOnTheFirstSelectedCocktailOnly) {
    MakeBook({"A1", "A2", "A3", "A4", "A5"});
    ClickRow(window->LstCocktails, 1);
    ClickRow(window->LstCocktails, 4, Qt::ControlModifier);
    ASSERT_EQ(window->SelectedCocktails(), (std::vector<std::size_t>{1, 4}));
    ASSERT_EQ(window->CurrentCocktail(), std::optional<std::size_t>(1));
    window->TbNote->setValue(90);
    Click("BtnNoteCocktail");
    for (std::size_t i = 0; i < 5; ++i) {
        // The second selected cocktail, at index 4, keeps its 0.
        EXPECT_EQ(Bits(window->Book().At(i).Note), Bits(i == 1 ? Hundredths(90) : 0.0f)) << i;
    }
    // The topmost selected is current whatever the order of the clicks.
    ClickRow(window->LstCocktails, 3);
    ClickRow(window->LstCocktails, 2, Qt::ControlModifier);
    EXPECT_EQ(window->CurrentCocktail(), std::optional<std::size_t>(2));
    // Nothing selected: nothing changes, no message.
    window->LstCocktails->clearSelection();
    window->TbNote->setValue(10);
    Click("BtnNoteCocktail");
    EXPECT_EQ(Bits(window->Book().At(1).Note), Bits(Hundredths(90)));
    EXPECT_TRUE(messages.information.empty());
}

// The sliders show the current cocktail however the selection came about: by a click, by the
// program, or by a change of the book.
TEST_F(ManagementTest, SlidersFollowEverySelectionChangeOfTheBook) {
    MakeBook({"A1", "A2"});
    ClickRow(window->LstCocktails, 0);
    window->TbNote->setValue(70);
    Click("BtnNoteCocktail");
    // A selection made by the program, not by a click.
    window->SetBookSelection({false, true});
    EXPECT_EQ(window->TbNote->value(), 0);
    window->SetBookSelection({true, false});
    EXPECT_EQ(window->TbNote->value(), 70);
    // A new entry in the book shows the current cocktail again over unsaved slider moves.
    window->TbNote->setValue(12);
    AddComposerRow("Gin", 10);
    ValidateCocktail("A0");
    // 70 and not 0 shows that the current cocktail is still A1 and not the unrated one just added.
    EXPECT_EQ(window->TbNote->value(), 70);
}

// Removes several rows at once from both lists, picked with gaps between them.
TEST_F(ManagementTest, RemovingSeveralCocktailsAndIngredients) {
    MakeBook({"A1", "A2", "A3", "A4"});
    AddIngredient("Menthe");
    AddIngredient("Sucre");
    ClickRow(window->LstCocktails, 0);
    ClickRow(window->LstCocktails, 2, Qt::ControlModifier);
    ClickRow(window->LstCocktails, 3, Qt::ControlModifier);
    ChoosePopupItemOverRow(window->LstCocktails, 3, "BtnSupprimerCocktail");
    // Rows 0, 2 and 3 were chosen. Removing row 0 moves the others up by one, so working downwards
    // with unchanged row numbers would take the wrong cocktails.
    EXPECT_EQ(BookNames(), (std::vector<QString>{"A2"}));

    // Three unused catalogue entries at once.
    ASSERT_EQ(CatalogueNames(), (std::vector<QString>{"Citron", "Gin", "Menthe", "Sucre"}));
    ClickRow(window->LstIngredients, 0);
    ClickRow(window->LstIngredients, 2, Qt::ControlModifier);
    ClickRow(window->LstIngredients, 3, Qt::ControlModifier);
    ChoosePopupItemOverRow(window->LstIngredients, 3, "Supprimer1");
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin"}));
    EXPECT_TRUE(messages.information.empty());

    // Nothing selected: nothing happens.
    window->LstCocktails->clearSelection();
    // Opens the menu at a fixed point and not over a chosen row, since a right click on an
    // unselected cocktail would select it.
    ChoosePopupItem(window->LstCocktails, QPoint(300, 500), "BtnSupprimerCocktail");
    EXPECT_EQ(BookNames(), (std::vector<QString>{"A2"}));
}

// In the catalogue the right button touches neither selection nor focus, so its menu acts on what
// was selected before, wherever it is opened. The list views of the book and the composer behave
// differently.
TEST_F(ManagementTest, ARightClickInTheCatalogueKeepsItsSelectionForThePopUpMenu) {
    for (const char* name : {"Absinthe", "Bitter", "Cognac", "Dubonnet"}) {
        AddIngredient(name);
    }
    QListView* list = window->LstIngredients;
    ClickRow(list, 0);
    ClickRow(list, 1, Qt::ControlModifier);
    // Pressing, releasing and double-clicking the right button over an entry that is not selected.
    RightClickRow(list, 3);
    // A double-click arrives as an event of its own, so ignoring single presses would not cover
    // it.
    QTest::mouseDClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                       list->visualRect(list->model()->index(2, 0)).center());
    Settle();
    EXPECT_EQ(window->SelectedIngredients(), (std::vector<std::size_t>{0, 1}));
    // The focus decides what the composer button adds, so it must not move to the entry under the
    // mouse either.
    EXPECT_EQ(window->FocusedIngredient(), std::optional<std::size_t>(1));
    // The menu opened over Dubonnet removes what is selected.
    ChoosePopupItemOverRow(list, 3, "Supprimer1");
    // Absinthe and Bitter were selected and are gone; Dubonnet, under the mouse, stays.
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Cognac", "Dubonnet"}));
    // The left button still selects.
    ClickRow(list, 1);
    EXPECT_EQ(window->SelectedIngredients(), (std::vector<std::size_t>{1}));
}

// A right click on a selected entry keeps the whole selection; on any other it selects that entry
// alone. The menu then acts on what is highlighted.
TEST_F(ManagementTest, ARightClickInTheListViewsSelectsAnEntryThatIsNotSelected) {
    MakeBook({"A1", "A2", "A3", "A4"});
    ClickRow(window->LstCocktails, 0);
    ClickRow(window->LstCocktails, 2, Qt::ControlModifier);
    RightClickRow(window->LstCocktails, 2);
    // Row 2 is part of the selection, so the cocktail in row 0 stays selected with it.
    EXPECT_EQ(window->SelectedCocktails(), (std::vector<std::size_t>{0, 2}));
    RightClickRow(window->LstCocktails, 3);
    // Row 3 was not selected and replaces both. The removal that follows takes A4 alone.
    EXPECT_EQ(window->SelectedCocktails(), (std::vector<std::size_t>{3}));
    ChoosePopupItemOverRow(window->LstCocktails, 3, "BtnSupprimerCocktail");
    EXPECT_EQ(BookNames(), (std::vector<QString>{"A1", "A2", "A3"}));

    AddComposerRow("Gin", 10);
    AddComposerRow("Citron", 20);
    ClickRow(window->LstIngredientsCocktail, 0);
    RightClickRow(window->LstIngredientsCocktail, 1);
    ChoosePopupItemOverRow(window->LstIngredientsCocktail, 1, "BtnSupprimerDuCockt");
    // The composer follows the same rule: the right click moved the selection from Gin to Citron,
    // so Citron is the row removed.
    EXPECT_EQ(ComposerRows(), (std::vector<std::array<QString, 3>>{{"Gin", "10%", "1"}}));
}

// An ingredient counts as used when a cocktail of the book or a row of the composer has it. The
// message says which of the two, and the entry can be removed once no use is left.
TEST_F(ManagementTest, AnIngredientInUseIsNotRemoved) {
    MakeBook({"Martini"});
    AddComposerRow("Citron", 20);
    // Gin is used by a cocktail of the book.
    ClickRow(window->LstIngredients, CatalogueRow("Gin"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Gin"), "Supprimer1");
    ASSERT_EQ(messages.information.size(), 1u);
    // The message has to name the cocktail, so that the user knows where to look.
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("Martini")), -1)
        << messages.information[0].toStdString();
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Citron", "Gin"}));
    // With both selected, nothing at all is removed.
    messages.Clear();
    ClickRow(window->LstIngredients, CatalogueRow("Gin"));
    ClickRow(window->LstIngredients, CatalogueRow("Citron"), Qt::ControlModifier);
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Gin"), "Supprimer1");
    // Two entries were selected, but one message covers the whole refusal.
    EXPECT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Citron", "Gin"}));

    // Citron only by a composer row.
    messages.Clear();
    ClickRow(window->LstIngredients, CatalogueRow("Citron"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Citron"), "Supprimer1");
    ASSERT_EQ(messages.information.size(), 1u);
    // No cocktail of the book has Citron, so the message points to the composer instead.
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("création")), -1);
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Citron", "Gin"}));

    // Once neither uses it, it goes.
    Click("BtnRaz");
    messages.Clear();
    ClickRow(window->LstIngredients, CatalogueRow("Citron"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Citron"), "Supprimer1");
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin"}));
}

// The generated list is a third place that can hold an ingredient. Its rows can still become a
// cocktail, so removing one of them would leave that cocktail with an Id the catalogue lacks.
TEST_F(ManagementTest, AnIngredientOfTheGeneratedCocktailIsNotRemoved) {
    AddIngredient("Gin");
    AddIngredient("Rhum");
    // Looked up by name and not assumed, so the row below carries the Id the catalogue really gave
    // to Rhum.
    const int32_t rhum = window->Catalogue().At(static_cast<std::size_t>(CatalogueRow("Rhum"))).Id;
    // As a generation leaves it: the list can still be added to the book.
    AppendIngredientRow(window->LstGeneratedCocktail, "Rhum", 100, rhum);
    window->EdTitreCocktailGenere->setText(QStringLiteral("Zephyr"));
    ClickRow(window->LstIngredients, CatalogueRow("Rhum"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Rhum"), "Supprimer1");
    ASSERT_EQ(messages.information.size(), 1u);
    // The title typed for the generated cocktail appears in the message, even though it is not in
    // the book yet.
    EXPECT_NE(messages.information[0].indexOf(QStringLiteral("généré « Zephyr »")), -1)
        << messages.information[0].toStdString();
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin", "Rhum"}));

    window->LstGeneratedCocktail->clear();
    messages.Clear();
    // No new click on Rhum is needed: the refusal left it selected, and a right click in the
    // catalogue does not change that.
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Rhum"), "Supprimer1");
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin"}));
}

// A network is built for one state of the catalogue, so adding or removing an ingredient takes the
// trained flag from both. Changes to the book do not.
TEST_F(ManagementTest, CatalogueChangesMarkBothNetworksUntrained) {
    AddIngredient("Gin");
    // The flags are raised by hand; the test is about who lowers them and needs no real training.
    window->RnaNotesOk = true;
    window->RnaGoutOk = true;
    AddIngredient("Rhum");
    EXPECT_FALSE(window->RnaNotesOk);
    EXPECT_FALSE(window->RnaGoutOk);
    // Raised again, because after the addition they are down and the removal would have nothing to
    // show.
    window->RnaNotesOk = true;
    window->RnaGoutOk = true;
    ClickRow(window->LstIngredients, CatalogueRow("Rhum"));
    ChoosePopupItemOverRow(window->LstIngredients, CatalogueRow("Rhum"), "Supprimer1");
    EXPECT_FALSE(window->RnaNotesOk);
    EXPECT_FALSE(window->RnaGoutOk);
    // Editing the book leaves them as they are.
    window->RnaNotesOk = true;
    window->RnaGoutOk = true;
    // Goes through the three ways of editing the book's contents used here: a composer row, a new
    // cocktail and a stored rating.
    AddComposerRow("Gin", 50);
    ValidateCocktail("G");
    ClickRow(window->LstCocktails, 0);
    Click("BtnNoteCocktail");
    EXPECT_TRUE(window->RnaNotesOk);
    EXPECT_TRUE(window->RnaGoutOk);
}

} // namespace
