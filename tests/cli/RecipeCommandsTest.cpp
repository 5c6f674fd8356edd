// calvora-book card and party: a cocktail's card and a party's volumes, in text and JSON, over the same core,
// with the folder's family corrections.
#include "CliRunner.h"
#include "TestFiles.h"

#include "book/DataFolder.h"
#include "recipes/RecipeFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

// Each test works on its own copy of the sample's two data files, so it can add a bar or family
// corrections without touching the sample. Only Gin Fizz has a recipe note, written with the
// program's own formatter.
class RecipeCommands : public ::testing::Test {
protected:
    TemporaryFolder temp;
    // Built from temp, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    fs::path folder = temp.Path() / "livre";
    void SetUp() override {
        fs::create_directories(folder);
        fs::copy_file(kIba / kIngredientsFile, folder / kIngredientsFile);
        fs::copy_file(kIba / kCocktailsFile, folder / kCocktailsFile);
        RecipeNotes notes;
        RecipeNote fizz;
        // In millilitres per glass; the amounts expected in the tests below all follow from it.
        fizz.volume = 150;
        fizz.method = Method::Shaken;
        fizz.glass = "Highball";
        fizz.garnish = "Rondelle de citron";
        notes.Set("Gin Fizz", fizz);
        WriteBytes(folder / kRecipesFile, FormatRecipes(notes));
    }
};

TEST_F(RecipeCommands, CardInTextAndJson) {
    // The name is typed in lower case, yet the card shows the book's own spelling.
    const CliRun text = RunCli({"card", folder.string(), "gin fizz", "--servings", "2", "--unit", "cl"});
    // Two glasses make 300 ml: 45 percent is 13.5 cl of gin, and the last 15 percent is 4.5 cl,
    // given as a top-up. Gin at 40 % vol for 45 percent of the glass gives 18.0.
    ASSERT_EQ(text.code, 0) << text.err;
    // Gin Fizz of the sample: Gin 45, Jus de citron 30, Sirop de sucre 10, Eau gazeuse 15 percent of 150 ml.
    EXPECT_EQ(text.out, "Gin Fizz\n2 verres (30 cl)\n\n- 13,5 cl Gin\n- 9 cl Jus de citron\n"
                        "- 3 cl Sirop de sucre\n- compléter avec Eau gazeuse (environ 4,5 cl)\n\n"
                        "Méthode : Au shaker\nVerre : Highball\nDécoration : Rondelle de citron\n"
                        "Degré : 18,0 % vol, 4,3 verres standard\n")
        << text.out;
    const CliRun json = RunCli({"card", folder.string(), "Gin Fizz", "--unit", "oz", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json card = nlohmann::json::parse(json.out);
    EXPECT_EQ(card["name"], "Gin Fizz");
    // One glass when --servings is not given.
    EXPECT_EQ(card["servings"], 1);
    EXPECT_EQ(card["unit"], "oz");
    ASSERT_EQ(card["lines"].size(), 4u);
    EXPECT_EQ(card["lines"][0]["ingredient"], "Gin");
    // 45 percent of 150 ml is 67.5 ml, shown as two and a quarter ounces. Such quarters are exact
    // in binary, so plain equality is enough.
    EXPECT_EQ(card["lines"][0]["amount"], 2.25);
    EXPECT_EQ(card["lines"][0]["text"], "2 ¼ oz Gin");
    EXPECT_EQ(card["lines"][3]["text"], "compléter avec Eau gazeuse (environ ¾ oz)");
    EXPECT_EQ(card["abv"], 18.0);
    // The JSON gives a fixed English word where the text card says "Au shaker".
    EXPECT_EQ(card["method"], "shaken");
    EXPECT_EQ(card["glass"], "Highball");
    EXPECT_EQ(card["garnish"], "Rondelle de citron");
}

TEST_F(RecipeCommands, PartyVolumesAndTheBar) {
    // The bar holds the gin (Id 19 in the sample).
    WriteBytes(folder / "bar.txt", "19\r\n");
    const CliRun json = RunCli({"party", folder.string(), "Gin Fizz=4", "Dry Martini=2", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json party = nlohmann::json::parse(json.out);
    const nlohmann::json& rows = party["ingredients"];
    ASSERT_FALSE(rows.empty());
    // Gin: 45 % of 4 × 150 ml, and the Dry Martini's gin for 2 × 90 ml.
    EXPECT_EQ(rows[0]["ingredient"], "Gin");
    EXPECT_TRUE(rows[0]["inBar"]);
    double ml = rows[0]["ml"];
    // 270 ml is the gin of the Gin Fizz alone; strictly more shows that the Dry Martini's gin was
    // added to the same row.
    EXPECT_GT(ml, 0.45 * 600);
    // Starts at 1 because row 0 is the gin, the only ingredient in the bar.
    for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_FALSE(rows[r]["inBar"]) << rows[r];
    const CliRun text = RunCli({"party", folder.string(), "Gin Fizz=4"});
    ASSERT_EQ(text.code, 0) << text.err;
    // The rows go from the largest volume to the smallest, so the soda's 90 ml comes before the
    // syrup's 60 ml.
    EXPECT_EQ(text.out, "270 ml Gin (dans le bar)\n180 ml Jus de citron (à acheter)\n"
                        "90 ml Eau gazeuse (à acheter)\n60 ml Sirop de sucre (à acheter)\n");
}

TEST_F(RecipeCommands, CardAndPartyFollowTheFoldersFamilyCorrections) {
    // The user says the gin is 50 % vol and counts the sugar syrup (Id 28) among the gins.
    WriteBytes(folder / "familles.txt", "19\tGin\tspirit\t50\r\n28\tGin\tspirit\t0\r\n");
    const CliRun card = RunCli({"card", folder.string(), "Gin Fizz", "--json"});
    ASSERT_EQ(card.code, 0) << card.err;
    // 45 percent at 50 % vol is 22.5; the syrup adds nothing, its strength being corrected to 0.
    EXPECT_EQ(nlohmann::json::parse(card.out)["abv"], 22.5);
    const CliRun party = RunCli({"party", folder.string(), "Gin Fizz=4"});
    ASSERT_EQ(party.code, 0) << party.err;
    // Rows are made per family: the syrup's 60 ml joins the gin's 270 ml. This test has no
    // bar.txt, so the gin too is to be bought.
    EXPECT_EQ(party.out, "330 ml Gin (à acheter)\n180 ml Jus de citron (à acheter)\n"
                         "90 ml Eau gazeuse (à acheter)\n");
    // A faulty familles.txt stops the card as it stops the other commands.
    WriteBytes(folder / "familles.txt", "19\tGin\n");
    const CliRun faulty = RunCli({"card", folder.string(), "Gin Fizz"});
    EXPECT_EQ(faulty.code, 1);
    EXPECT_NE(faulty.err.find("familles.txt, ligne 1"), std::string::npos) << faulty.err;
}

TEST_F(RecipeCommands, WrongNamesAndArguments) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    // Code 2 is for arguments refused as such, among them zero glasses or a missing count; code 1
    // is for well-formed ones that name a cocktail or a folder that is not there.
    const std::vector<Case> cases = {
        {{"card", folder.string(), "Inconnu"}, 1, "aucun cocktail du livre ne s'appelle « Inconnu »"},
        {{"card", folder.string(), "Gin Fizz", "--servings", "51"}, 2, "arguments incorrects"},
        {{"card", folder.string(), "Gin Fizz", "--unit", "l"}, 2, "arguments incorrects"},
        {{"party", folder.string()}, 2, "donnez au moins un cocktail"},
        {{"party", folder.string(), "Gin Fizz"}, 2, "« Gin Fizz » : attendu NOM=VERRES"},
        {{"party", folder.string(), "Gin Fizz=0"}, 2, "attendu NOM=VERRES"},
        {{"party", folder.string(), "Inconnu=2"}, 1, "aucun cocktail du livre"},
        {{"party", (temp.Path() / "absent").string(), "Gin Fizz=2"}, 1, "n'existe pas"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // A refused command prints nothing on the normal output, so a script never takes half a
        // card for a result.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

} // namespace
