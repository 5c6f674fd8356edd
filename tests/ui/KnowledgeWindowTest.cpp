// "Ingrédients et familles…" and "Fusionner des doublons…", driven by object names beside the window.
#include "WindowFixture.h"
#include "ui/BarDialog.h"
#include "ui/FamiliesDialog.h"
#include "ui/MergeDialog.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Gin 1, London Dry Gin 2, Mystère 3 (no table entry), Tonic 4.
const std::string kIngredients = Cp1252("Gin\t1\tLondon Dry Gin\t2\tMystère\t3\tTonic\t4\t");
const std::string kCocktails =
    Cp1252("Gin tonic\t2\t1\t50\t4\t50\t0.800000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n"
           "Mystère tonic\t2\t3\t50\t4\t50\t0.700000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n");

class KnowledgeWindowTest : public WindowTest {
protected:
    void OpenBook(const std::string& bar = {}) {
        folder.Write("ingredients.txt", kIngredients);
        folder.Write("cocktails.txt", kCocktails);
        if (!bar.empty()) {
            folder.Write("bar.txt", bar);
        }
        Open();
    }
    FamiliesDialog* OpenFamilies() {
        window->Familles1->trigger();
        Settle();
        auto* dialog = Find<FamiliesDialog>("FamiliesDialog");
        EXPECT_TRUE(dialog != nullptr && dialog->isVisible() && !dialog->isModal());
        return dialog;
    }
    // A column of a list's shown rows.
    std::vector<QString> Rows(const char* name, int column = 0) const {
        const QTreeWidget* list = Find<QTreeWidget>(name);
        std::vector<QString> rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            if (!list->topLevelItem(r)->isHidden()) {
                rows.push_back(list->topLevelItem(r)->text(column));
            }
        }
        return rows;
    }
    // Makes the row showing this name in its first column the current one.
    void Choose(const char* list, const QString& name) {
        auto* tree = Find<QTreeWidget>(list);
        for (int r = 0; r < tree->topLevelItemCount(); ++r) {
            if (tree->topLevelItem(r)->text(0) == name) {
                tree->setCurrentItem(tree->topLevelItem(r));
                Settle();
                return;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
};

TEST_F(KnowledgeWindowTest, FamiliesShowsTheUnknownFirstAndKeepsACorrection) {
    OpenBook("2\n4\n");
    OpenFamilies();
    window->Familles1->trigger();
    Settle();
    EXPECT_EQ(window->findChildren<FamiliesDialog*>().size(), 1);
    EXPECT_EQ(Rows("LstFamilles"),
              (std::vector<QString>{QStringLiteral("Mystère"), "Gin", "London Dry Gin", "Tonic"}));
    EXPECT_EQ(Rows("LstFamilles", 2)[1], "Gin");
    EXPECT_EQ(Rows("LstFamilles", 2)[2], "Gin");
    EXPECT_EQ(Rows("LstFamilles", 5)[1], "table");

    // The bar cannot make Mystère tonic: Mystère is in no family of the bar.
    window->MonBar1->trigger();
    Settle();
    auto* makeable = Find<QTreeWidget>("LstFaisables");
    ASSERT_EQ(makeable->topLevelItemCount(), 1);
    EXPECT_EQ(makeable->topLevelItem(0)->text(0), "Gin tonic");

    // The table's own facts, shown for the chosen entry, are no correction.
    Choose("LstFamilles", "London Dry Gin");
    EXPECT_EQ(Find<QComboBox>("CbFamille")->currentText(), "Gin");
    Click("BtnCorriger");
    EXPECT_TRUE(messages.information.empty());
    EXPECT_TRUE(window->Corrections().empty());
    EXPECT_FALSE(window->HasUnsavedChanges());

    // A strength that is no number is refused, and nothing changes.
    Choose("LstFamilles", QStringLiteral("Mystère"));
    Find<QComboBox>("CbFamille")->setCurrentText("Gin");
    Find<QComboBox>("CbSorte")->setCurrentIndex(static_cast<int>(IngredientKind::Spirit));
    Type("EdDegre", "fort");
    Click("BtnCorriger");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(messages.information[0].startsWith(QStringLiteral("Le degré doit être un nombre")));
    EXPECT_TRUE(window->Corrections().empty());
    messages.Clear();

    Type("EdDegre", "45,5");
    Click("BtnCorriger");
    EXPECT_TRUE(messages.information.empty());
    ASSERT_EQ(window->Corrections().size(), 1u);
    const FamilyCorrection& kept = window->Corrections().at(3);
    EXPECT_EQ(kept.family, "Gin");
    EXPECT_EQ(kept.kind, IngredientKind::Spirit);
    EXPECT_EQ(kept.abv, std::optional<double>(45.5));
    // Known now: among the others, in catalogue order, marked as the user's.
    EXPECT_EQ(Rows("LstFamilles"),
              (std::vector<QString>{"Gin", "London Dry Gin", QStringLiteral("Mystère"), "Tonic"}));
    EXPECT_EQ(Rows("LstFamilles", 5)[2], "correction");
    EXPECT_EQ(Rows("LstFamilles", 4)[2], QStringLiteral("45,5 %"));
    // The bar's dialog follows: London Dry Gin stands in for Mystère.
    ASSERT_EQ(makeable->topLevelItemCount(), 2);
    EXPECT_EQ(makeable->topLevelItem(1)->text(2), QStringLiteral("Mystère → London Dry Gin"));

    // Counted among the unsaved changes, it is saved beside the data files; a second window reads it.
    EXPECT_TRUE(window->HasUnsavedChanges());
    window->Sauvegarder1->trigger();
    Settle();
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(folder.Read("familles.txt"), "3\tGin\tspirit\t45.5\r\n");
    EXPECT_FALSE(window->HasUnsavedChanges());
    {
        // The book is open in the first window: the second one opens it anyway.
        messages.answers = {1};
        TFrmMain second(folder.Path());
        ASSERT_TRUE(second.Opened());
        EXPECT_EQ(second.Corrections(), window->Corrections());
    }

    // Taken back, the correction goes and the bar's dialog follows again.
    Choose("LstFamilles", QStringLiteral("Mystère"));
    Click("BtnReprendre");
    EXPECT_TRUE(window->Corrections().empty());
    EXPECT_EQ(makeable->topLevelItemCount(), 1);
    EXPECT_EQ(Rows("LstFamilles")[0], QStringLiteral("Mystère"));
    EXPECT_TRUE(window->HasUnsavedChanges());
}

TEST_F(KnowledgeWindowTest, TheFamiliesFilterFindsFrenchAndEnglishNames) {
    OpenBook();
    OpenFamilies();
    Type("EdFiltreFamilles", "london");
    EXPECT_EQ(Rows("LstFamilles"), (std::vector<QString>{"London Dry Gin"}));
    Type("EdFiltreFamilles", "");
    EXPECT_EQ(Rows("LstFamilles").size(), 4u);
}

// Fresh lime juice 1, Lime Juice 2, Gin 3, Tonic 4, GIN 5: two spellings of lime juice, two of gin.
const std::string kDuplicates = "Fresh lime juice\t1\tLime Juice\t2\tGin\t3\tTonic\t4\tGIN\t5\t";
const std::string kDuplicateCocktails = "Gimlet\t2\t3\t60\t1\t40\t0.800000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n"
                                        "Gin double\t2\t3\t30\t5\t70\t0.700000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n"
                                        "Gin lime\t2\t5\t50\t2\t50\t0.600000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n";

TEST_F(KnowledgeWindowTest, MergingAGroupRepointsTheLinesAndTheBarAndIsUndoneByNotSaving) {
    folder.Write("ingredients.txt", kDuplicates);
    folder.Write("cocktails.txt", kDuplicateCocktails);
    folder.Write("bar.txt", "5\n4\n");
    Open();
    window->MonBar1->trigger();
    window->Doublons1->trigger();
    Settle();
    auto* dialog = Find<MergeDialog>("MergeDialog");
    ASSERT_TRUE(dialog != nullptr && dialog->isVisible() && !dialog->isModal());
    // In the order of their first catalogue positions, with their families.
    EXPECT_EQ(Rows("LstDoublons"), (std::vector<QString>{"Fresh lime juice / Lime Juice", "Gin / GIN"}));
    EXPECT_EQ(Rows("LstDoublons", 1), (std::vector<QString>{"Jus de citron vert", "Gin"}));
    EXPECT_EQ(Find<QLabel>("LblDoublons")->text(), QStringLiteral("2 groupes de doublons"));
    Choose("LstDoublons", "Gin / GIN");
    EXPECT_EQ(Rows("LstNomsDoublon"), (std::vector<QString>{"Gin", "GIN"}));
    EXPECT_EQ(Rows("LstNomsDoublon", 2), (std::vector<QString>{"2", "2"}));
    EXPECT_EQ(Rows("LstNomsDoublon", 3), (std::vector<QString>{"", "oui"}));

    // While the composer uses GIN, nothing is merged.
    window->PCont->setCurrentIndex(1);
    Settle();
    AddComposerRow("GIN", 50);
    Choose("LstNomsDoublon", "Gin");
    Click("BtnFusionner");
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0],
              QStringLiteral("Impossible de fusionner l'ingrédient « GIN » : le cocktail en "
                             "cours de création l'utilise"));
    EXPECT_NE(CatalogueRow("GIN"), -1);
    Click("BtnRaz");
    messages.Clear();

    Click("BtnFusionner");
    EXPECT_TRUE(messages.information.empty());
    EXPECT_EQ(CatalogueRow("GIN"), -1);
    EXPECT_EQ(window->Catalogue().TrouverIngredient(5), nullptr);
    // A cocktail holding both keeps one line, the shares added; the others name the kept entry.
    const Cocktail& gin = window->Book().At(static_cast<std::size_t>(BookRow("Gin double")));
    ASSERT_EQ(gin.Ingredients.size(), 1u);
    EXPECT_EQ(gin.Ingredients[0].Id, 3);
    EXPECT_EQ(gin.Ingredients[0].Qtite, 100);
    const Cocktail& lime = window->Book().At(static_cast<std::size_t>(BookRow("Gin lime")));
    EXPECT_EQ(lime.Ingredients[0].Id, 3);
    EXPECT_EQ(lime.Ingredients[0].Nom, "Gin");
    EXPECT_TRUE(window->Bar().Contains(3));
    EXPECT_FALSE(window->Bar().Contains(5));
    EXPECT_EQ(Rows("LstDoublons"), (std::vector<QString>{"Fresh lime juice / Lime Juice"}));
    // The bar's dialog follows: Gin double is makeable from the merged bar.
    auto* makeable = Find<QTreeWidget>("LstFaisables");
    ASSERT_GE(makeable->topLevelItemCount(), 1);
    EXPECT_EQ(makeable->topLevelItem(0)->text(0), "Gin double");

    // Not saved, it is undone: the files still hold both spellings.
    EXPECT_TRUE(window->HasUnsavedChanges());
    EXPECT_EQ(folder.Read("ingredients.txt"), kDuplicates);
    messages.answers = {1};
    window->close();
    Settle();
    EXPECT_EQ(folder.Read("ingredients.txt"), kDuplicates);
    EXPECT_EQ(folder.Read("cocktails.txt"), kDuplicateCocktails);
    EXPECT_EQ(folder.Read("bar.txt"), "5\n4\n");
}

TEST(ParseStrength, TakesFrenchAndDotDecimalsBetweenZeroAndAHundred) {
    struct Case {
        const char* text;
        std::optional<std::optional<double>> strength;
    };
    const Case cases[] = {
        {"", std::optional<double>{}},
        {"  ", std::optional<double>{}},
        {"40", 40.0},
        {"12,5", 12.5},
        {"12.5 %", 12.5},
        {"0", 0.0},
        {"100", 100.0},
        {"100,1", std::nullopt},
        {"-1", std::nullopt},
        {"quarante", std::nullopt},
        {"4O", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStrength(QString::fromUtf8(c.text)), c.strength) << c.text;
    }
}

} // namespace
