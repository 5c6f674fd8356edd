// calvora-book import --format recipes: recipes with measures join the book with their entries of
// recettes.json, marked "à noter", and the learners leave them out until they are rated.
#include "CliRunner.h"
#include "TestFiles.h"

#include "book/DataFolder.h"
#include "recipes/RecipeFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

// A copy of the sample book in a temporary folder.
void CopyBook(const fs::path& to) {
    fs::create_directories(to);
    fs::copy_file(kIba / kIngredientsFile, to / kIngredientsFile);
    fs::copy_file(kIba / kCocktailsFile, to / kCocktailsFile);
}

TEST(RecipeImportCommand, TheSampleSourceImportsWithItsMeasuresAndMarks) {
    TemporaryFolder temp;
    const fs::path folder = temp.Path() / "livre";
    const CliRun run = RunCli({"import", (kIba / "source-iba-cocktails-ingredients-web.csv").string(),
                               folder.string(), "--format", "recipes"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "Ingrédients : 167 ajoutés, 0 déjà au catalogue. Cocktails : 90 ajoutés, 0 déjà au livre.");
    // Every line read, the counted pieces (a lime, sugar cubes, mint) too: nothing goes to the garnish.
    EXPECT_EQ(run.out.find("sans mesure lisible"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("356 lignes lues sur 356 (100,0 %)"), std::string::npos) << run.out;
    const RecipesRead notes = ParseRecipes(ReadBytes(folder / kRecipesFile));
    EXPECT_TRUE(notes.problems.empty());
    ASSERT_EQ(notes.notes.All().size(), 90u);
    const RecipeNote* bellini = notes.notes.Find("Bellini");
    ASSERT_NE(bellini, nullptr);
    EXPECT_EQ(bellini->volume, 150);
    EXPECT_TRUE(bellini->toRate);
    EXPECT_EQ(bellini->tags, std::vector<std::string>{"Contemporary Classics"});
    // Nothing rated: nothing to learn.
    const CliRun report = RunCli({"report", folder.string(), "--passes", "2"});
    EXPECT_EQ(report.code, 1);
    EXPECT_NE(report.err.find("il en contient 0"), std::string::npos) << report.err;
}

TEST(RecipeImportCommand, CocktailsToRateAreLeftOutOfTheReport) {
    TemporaryFolder temp;
    const fs::path folder = temp.Path() / "livre";
    CopyBook(folder);
    const fs::path file = temp.Path() / "mes-recettes.csv";
    WriteBytes(file, "cocktail,ingredient,measure\nMaison,Gin,4 cl\nMaison,Cognac,top up\n"
                     "Autre,Vodka,2 oz\nAutre,Jus de citron,Juice of 1/2\n");
    const CliRun run = RunCli({"import", file.string(), folder.string(), "--format", "recipes"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Cocktails : 2 ajoutés"), std::string::npos) << run.out;
    const CliRun report = RunCli({"report", folder.string(), "--passes", "2", "--json"});
    ASSERT_EQ(report.code, 0) << report.err;
    // The 90 rated cocktails, as on the sample book alone, bit for bit.
    const CliRun sample = RunCli({"report", kIba.string(), "--passes", "2", "--json"});
    EXPECT_EQ(nlohmann::json::parse(report.out)["cocktails"], 90);
    EXPECT_EQ(report.out, sample.out);
    // Rated by hand (the mark taken off recettes.json): learned again.
    RecipesRead notes = ParseRecipes(ReadBytes(folder / kRecipesFile));
    RecipeNote maison = notes.notes.Of("Maison");
    maison.toRate = false;
    notes.notes.Set("Maison", maison);
    WriteBytes(folder / kRecipesFile, FormatRecipes(notes.notes));
    const CliRun rated = RunCli({"report", folder.string(), "--passes", "2", "--json"});
    ASSERT_EQ(rated.code, 0) << rated.err;
    EXPECT_EQ(nlohmann::json::parse(rated.out)["cocktails"], 91);
    // A recettes.json that cannot be read stops the commands that learn.
    WriteBytes(folder / kRecipesFile, "{");
    const CliRun broken = RunCli({"report", folder.string(), "--passes", "2"});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("corrigez recettes.json"), std::string::npos) << broken.err;
}

} // namespace
