// calvora-book predict: the predictor's figures for the mixes of a file, as JSON and as text, and the files
// and books it refuses (the cocktails still to be rated are not learned).
#include "CliRunner.h"

#include "TestFiles.h"
#include "book/DataFolder.h"
#include "book/IdPositions.h"
#include "knowledge/IngredientKnowledge.h"
#include "learning/FrenchNumber.h"
#include "learning/Predictor.h"
#include "recipes/RecipeFile.h"

#include <bit>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The sample book is read where it stands; what the tests write goes to their temporary folder.
const std::string kIba = std::string(CALVORA_EXAMPLES_DIR) + "/iba";

class PredictCommand : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Writes the file of mixes and runs the command on the IBA book.
    CliRun Predict(const std::string& mixes, const std::vector<std::string>& options = {}) {
        // The file is written anew at each call, so one test can run many mixes in turn.
        WriteBytes(folder.Path() / "melanges.json", mixes);
        std::vector<std::string> arguments{"predict", kIba, (folder.Path() / "melanges.json").string()};
        // Options come after the book and the file of mixes, which are found by their place.
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunCli(arguments);
    }
};

// Three mixes: by name (one in UTF-8 whose data-file name is Windows-1252), by Id, and one ingredient on
// two lines.
const std::string kMixes = R"({"cocktails": [
  {"name": "Négroni d'essai", "lines": [{"ingredient": "Gin", "share": 40},
                                       {"ingredient": "Campari", "share": 30},
                                       {"ingredient": "Vermouth rouge", "share": 30}]},
  {"name": "Par Id", "lines": [{"id": 3, "share": 60}, {"id": 6, "share": 40}]},
  {"name": "Caipi", "lines": [{"ingredient": "Cachaça", "share": 50}, {"id": 13, "share": 20},
                              {"ingredient": "Cachaça", "share": 30}]}
]})";

TEST_F(PredictCommand, JsonGivesThePredictorsFiguresInTheFilesOrder) {
    const CliRun run = Predict(kMixes, {"--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    IngredientCatalogue catalogue;
    CocktailBook book;
    ASSERT_TRUE(DataFolder(kIba).Load(catalogue, book).empty());
    // The expected figures come from a predictor trained here on the same book, with no family
    // corrections. The bitwise checks below hold only if training gives the same result each time
    // and the command prepares its input in the same way.
    const Predictor predictor = Predictor::Train(
        RatedMixes(catalogue, book), DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue, book, {}));
    // Gives the position in the catalogue, not the Id, of the ingredient with exactly these bytes
    // as its name. An ASSERT cannot be used in a lambda that returns a value, so an unknown name
    // is recorded as a failure and position 0 lets the test go on.
    auto named = [&](const std::string& windows1252) {
        for (std::size_t p = 0; p < catalogue.Count(); ++p) {
            if (catalogue.At(p).Nom == windows1252) return p;
        }
        ADD_FAILURE() << windows1252;
        return std::size_t{0};
    };
    const IdPositions positions(catalogue);
    // Mixes are made of catalogue positions, so the Ids of the JSON file have to be turned into
    // positions first; an Id used directly would point at another ingredient or past the end.
    auto ofId = [&](int32_t id) { return static_cast<std::size_t>(positions.Of(id)); };
    // Caipi names Cachaça twice, 50 and 30, which must count as a single part of 80 at the place
    // of the first line. Its name is cut in two literals because the "a" would otherwise be read
    // as one more hexadecimal digit of the escape.
    const std::vector<std::pair<std::string, Mix>> expected = {
        {"Négroni d'essai",
         {{named("Gin"), 40}, {named("Campari"), 30}, {named("Vermouth rouge"), 30}}},
        {"Par Id", {{ofId(3), 60}, {ofId(6), 40}}},
        {"Caipi", {{named("Cacha\xE7" "a"), 80}, {ofId(13), 20}}},
    };
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 1u);
    const nlohmann::json& predictions = json.at("predictions");
    // Fatal, since the loop indexes both lists with the same counter.
    ASSERT_EQ(predictions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const MixPrediction want = predictor.Predict(expected[i].second);
        const nlohmann::json& got = predictions[i];
        EXPECT_EQ(got.size(), 3u);
        EXPECT_EQ(got.at("name"), expected[i].first);
        // Comparing the bits asks for the very same float, with no tolerance: the JSON number must
        // carry enough digits to give it back unchanged.
        EXPECT_EQ(std::bit_cast<uint32_t>(got.at("rating").get<float>()), std::bit_cast<uint32_t>(want.rating));
        ASSERT_EQ(got.at("tastes").size(), kTasteCriteria);
        for (std::size_t j = 0; j < kTasteCriteria; ++j) {
            EXPECT_EQ(std::bit_cast<uint32_t>(got.at("tastes")[j].get<float>()),
                      std::bit_cast<uint32_t>(want.taste[j]))
                << i << ' ' << j;
        }
    }
    // The mixes differ, and so do some of their predicted tastes.
    EXPECT_NE(predictions[0].at("tastes"), predictions[1].at("tastes"));

    // The text says the same in French, two decimals with a comma; the folder is the current one by default.
    const CliRun text = Predict(kMixes);
    ASSERT_EQ(text.code, 0) << text.err;
    const MixPrediction first = predictor.Predict(expected[0].second);
    // Stops at the label of the second taste, so the text is checked for the rating and the first
    // taste only; the full figures are checked through the JSON.
    const std::string firstLine = "Négroni d'essai : note prédite " +
                                  FrenchDecimal(static_cast<double>(first.rating), 2) +
                                  " ; goûts prédits : beauté " +
                                  FrenchDecimal(static_cast<double>(first.taste[0]), 2) + ", arôme ";
    // Searching backwards from position 0 can match only at the very start, so this sentence must
    // open the output.
    EXPECT_EQ(text.out.rfind("Prédicteur appris sur 90 cocktails notés.\n", 0), 0u) << text.out;
    // The line break put before the text makes it match only at the start of a line.
    EXPECT_NE(text.out.find("\n" + firstLine), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nCaipi : note prédite "), std::string::npos) << text.out;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(kIba);
    const CliRun here = RunCli({"predict", (folder.Path() / "melanges.json").string()});
    // The current folder belongs to the whole process, so it is put back before any check, and
    // later tests do not start in the sample book.
    std::filesystem::current_path(before);
    EXPECT_EQ(here.code, 0) << here.err;
    // Equal to the output with the folder named, so the default leads to the same book.
    EXPECT_EQ(here.out, text.out);
}

TEST_F(PredictCommand, AFaultyMixIsToldWithItsCocktailsName) {
    struct Case {
        const char* file;
        const char* message;
    };
    // Shares of 101 and -1 lie just outside the range, while 60 and 50 are each allowed but make
    // 110, which is told at the second line. Cocktails and lines are counted from 1, and a sound
    // cocktail before the faulty one does not change the line number. The cut file is 15 bytes
    // long, so its error is at byte 16, just past the end.
    const Case cases[] = {
        {R"({"cocktails": [{"name": "Vide", "lines": []}]})", "le cocktail « Vide » n'a aucune ligne."},
        {R"({"cocktails": [{"name": "Inconnu", "lines": [{"id": 99999, "share": 50}]}]})",
         "le cocktail « Inconnu », ligne 1 : l'Id 99999 n'est pas celui d'un ingrédient du catalogue."},
        {R"({"cocktails": [{"name": "Ok", "lines": [{"id": 3, "share": 5}]},
                           {"name": "Nom", "lines": [{"id": 3, "share": 5}, {"ingredient": "Eau de lune", "share": 5}]}]})",
         "le cocktail « Nom », ligne 2 : l'ingrédient « Eau de lune » n'est pas dans le catalogue."},
        {R"({"cocktails": [{"name": "Trop", "lines": [{"id": 3, "share": 101}]}]})",
         "le cocktail « Trop », ligne 1 : \"share\" doit être un nombre entier de 0 à 100."},
        {R"({"cocktails": [{"name": "Moins", "lines": [{"id": 3, "share": -1}]}]})",
         "le cocktail « Moins », ligne 1 : \"share\" doit être un nombre entier de 0 à 100."},
        {R"({"cocktails": [{"name": "Demi", "lines": [{"id": 3, "share": 12.5}]}]})",
         "le cocktail « Demi », ligne 1 : \"share\" doit être un nombre entier de 0 à 100."},
        {R"({"cocktails": [{"name": "Deux fois", "lines": [{"id": 3, "share": 60}, {"id": 3, "share": 50}]}]})",
         "le cocktail « Deux fois », ligne 2 : les lignes d'un même ingrédient dépassent 100 % ensemble."},
        {R"({"cocktails": [{"name": "Les deux", "lines": [{"id": 3, "ingredient": "Gin", "share": 5}]}]})",
         "le cocktail « Les deux », ligne 1 : la ligne doit donner soit \"id\", soit \"ingredient\"."},
        {R"({"cocktails": [{"lines": [{"id": 3, "share": 5}]}]})",
         "le cocktail n° 1 n'a pas de nom (\"name\" doit être un texte)."},
        {R"({"cocktails": {}})", "le fichier doit contenir un objet {\"cocktails\": [...]}."},
        {R"({"cocktails": [)", "le fichier n'est pas du JSON valide (erreur à l'octet 16)."},
    };
    for (const Case& c : cases) {
        const CliRun run = Predict(c.file, {"--json"});
        EXPECT_EQ(run.code, 1) << c.file;
        // Nothing is printed even when a sound cocktail comes before the faulty one: the whole
        // file is checked before any prediction is given.
        EXPECT_TRUE(run.out.empty()) << c.file;
        // The full text is compared, so the error is one plain line naming the file, also under
        // --json.
        EXPECT_EQ(run.err, "calvora-book : " + (folder.Path() / "melanges.json").string() + " : " + c.message + "\n");
    }
    // Called directly, because the helper would first write the file of mixes.
    const CliRun missing = RunCli({"predict", kIba, (folder.Path() / "absent.json").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("absent.json n'a pas pu être lu."), std::string::npos) << missing.err;
}

TEST_F(PredictCommand, ABookOfFewerThanTwoRatedCocktailsIsRefused) {
    WriteBytes(folder.Path() / "ingredients.txt", "Gin\t1\tTonic\t2\t");
    WriteBytes(folder.Path() / "cocktails.txt", "Gin tonic\t2\t1\t40\t2\t60\t0.8\t0.7\t0.6\t0.9\t0.3\t0.5\r\n");
    // This mix is valid for the book, so the refusal below can only come from the number of rated
    // cocktails.
    WriteBytes(folder.Path() / "melanges.json", R"({"cocktails": [{"name": "G", "lines": [{"id": 1, "share": 5}]}]})");
    const CliRun run = RunCli({"predict", folder.Path().string(), (folder.Path() / "melanges.json").string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, "calvora-book : Il faut au moins deux cocktails notés dans le livre pour prédire (il en "
                       "contient 1).\n");

    // A second cocktail, imported without ratings and still to be rated, is learned by nothing.
    WriteBytes(folder.Path() / "cocktails.txt",
               "Gin tonic\t2\t1\t40\t2\t60\t0.8\t0.7\t0.6\t0.9\t0.3\t0.5\r\n"
               "Nouveau\t1\t1\t100\t0.000000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n");
    // The mark that a cocktail is still to be rated is kept in the recipes file, under the
    // cocktail's name; the name must match the one in cocktails.txt. The rating of 0 in the data
    // file is not what this test relies on.
    RecipeNotes notes;
    RecipeNote toRate;
    toRate.toRate = true;
    notes.Set("Nouveau", toRate);
    WriteBytes(folder.Path() / kRecipesFile, FormatRecipes(notes));
    const CliRun toRateLeftOut =
        RunCli({"predict", folder.Path().string(), (folder.Path() / "melanges.json").string()});
    EXPECT_EQ(toRateLeftOut.code, 1);
    // The same message, still counting 1, although cocktails.txt now holds two cocktails.
    EXPECT_EQ(toRateLeftOut.err, run.err);
}

} // namespace
