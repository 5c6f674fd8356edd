// calvora-book report: the IBA book as JSON and as text, whatever the C locale, and the books it refuses.
#include "CliRunner.h"

#include "LocaleGuard.h"
#include "TestFiles.h"
#include "book/DataFolder.h"
#include "knowledge/IngredientKnowledge.h"
#include "learning/ModelReport.h"
#include "learning/ReportText.h"

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

const std::string kIba = std::string(CALVORA_EXAMPLES_DIR) + "/iba";

// ordered_json keeps members in the order they were written, where plain nlohmann::json would sort
// them. Comparing this list with a literal one therefore checks the order of the members, and that
// none is missing or extra.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// The doubles of a JSON array, as bits.
std::vector<uint64_t> DoubleBits(const nlohmann::ordered_json& array) {
    // Bits rather than values: a difference in the last binary digit fails, and so does -0.0
    // against 0.0, which == on doubles would let through. Comparing the vectors checks their
    // lengths as well.
    std::vector<uint64_t> bits;
    for (const auto& value : array) {
        bits.push_back(std::bit_cast<uint64_t>(value.get<double>()));
    }
    return bits;
}

std::vector<uint64_t> DoubleBits(const std::vector<double>& values) {
    std::vector<uint64_t> bits;
    for (const double value : values) {
        bits.push_back(std::bit_cast<uint64_t>(value));
    }
    return bits;
}

// The floats of a JSON array, each read as a double first, as bits.
std::vector<uint32_t> FloatBits(const nlohmann::ordered_json& array) {
    std::vector<uint32_t> bits;
    for (const auto& value : array) {
        // A float widened to double and narrowed again is the same float, so going through double
        // loses nothing and the bits can be held against the report's own floats.
        bits.push_back(std::bit_cast<uint32_t>(static_cast<float>(value.get<double>())));
    }
    return bits;
}

// Takes a pointer and a count because the report keeps its rows end to end in one array. The
// caller must make sure that count floats follow first.
std::vector<uint32_t> FloatBits(const float* first, std::size_t count) {
    std::vector<uint32_t> bits;
    for (std::size_t i = 0; i < count; ++i) {
        bits.push_back(std::bit_cast<uint32_t>(first[i]));
    }
    return bits;
}

// Runs the command, then computes the same report in this process from the same folder, and
// compares the two figure by figure. The expected numbers are thus computed, not written down
// here; only the shape and the counts are literals.
TEST(ReportCommand, JsonHoldsTheCoresFiguresBitForBit) {
    const CliRun run = RunCli({"report", kIba, "--passes", "4", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(Keys(json),
              (std::vector<std::string>{"cocktails", "ingredients", "folds", "passes", "rating", "taste",
                                        "predictor"}));
    EXPECT_EQ(json["cocktails"], 90);
    EXPECT_EQ(json["ingredients"], 110);
    EXPECT_EQ(json["folds"], 5);
    EXPECT_EQ(json["passes"], 4);

    IngredientCatalogue catalogue;
    CocktailBook book;
    // Load returns the problems it met, so an empty result means both files were read whole.
    // Anything less would make the figures below those of another book.
    ASSERT_TRUE(DataFolder(kIba).Load(catalogue, book).empty());
    // Stays false to the end, so the run is never cancelled and an empty report can only be a
    // failure.
    const std::atomic<bool> cancel{false};
    // The 4 has to match the --passes 4 given to the command above; change one without the other
    // and the figures part.
    const std::optional<ModelReport> report =
        RunModelReport(
            CopyReportBook(catalogue, book, DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue, book, {})),
            {4, 1}, {}, cancel);
    ASSERT_TRUE(report);
    for (const auto& [key, quality] :
         {std::pair{"rating", &report->rating}, std::pair{"taste", &report->taste}}) {
        const nlohmann::ordered_json& network = json[key];
        EXPECT_EQ(Keys(network),
                  (std::vector<std::string>{"heldOut", "training", "baseline", "bestPasses", "predictions"}));
        EXPECT_EQ(DoubleBits(network["heldOut"]), DoubleBits(quality->heldOut)) << key;
        EXPECT_EQ(DoubleBits(network["training"]), DoubleBits(quality->training)) << key;
        EXPECT_EQ(std::bit_cast<uint64_t>(network["baseline"].get<double>()),
                  std::bit_cast<uint64_t>(quality->baseline));
        EXPECT_EQ(network["bestPasses"], quality->bestPasses);
        const nlohmann::ordered_json& predictions = network["predictions"];
        // An ASSERT, because the loop below indexes this const array, and reading past the end of
        // a const JSON array is undefined behaviour.
        ASSERT_EQ(predictions.size(), 90u);
        // Number of values per cocktail, which is the width of a row in the flat arrays: cocktail
        // r owns indexes r * k to r * k + k - 1. With k at 5, cocktail 2 would start at 10.
        const std::size_t k = quality->outputs;
        for (std::size_t r = 0; r < 90; ++r) {
            const nlohmann::ordered_json& prediction = predictions[r];
            EXPECT_EQ(Keys(prediction), (std::vector<std::string>{"name", "targets", "predicted"}));
            EXPECT_EQ(prediction["name"], report->names[r]);
            EXPECT_EQ(FloatBits(prediction["targets"]), FloatBits(&quality->targets[r * k], k)) << r;
            EXPECT_EQ(FloatBits(prediction["predicted"]), FloatBits(&quality->predicted[r * k], k)) << r;
        }
    }
    const nlohmann::ordered_json& predictor = json["predictor"];
    EXPECT_EQ(Keys(predictor), (std::vector<std::string>{"heldOut", "training", "baseline", "predictions"}));
    // The predictor nests the other way round from the networks: the figure comes first, then
    // "rating" or "taste" inside it. Hence predictor[name][key] below, where a network is read as
    // json[key] and then the figure.
    for (const auto& [key, figures] : {std::pair{"rating", &report->predictor.rating},
                                       std::pair{"taste", &report->predictor.taste}}) {
        for (const auto& [name, value] : {std::pair{"heldOut", figures->heldOut},
                                          std::pair{"training", figures->training},
                                          std::pair{"baseline", figures->baseline}}) {
            EXPECT_EQ(Keys(predictor[name]), (std::vector<std::string>{"rating", "taste"}));
            EXPECT_EQ(std::bit_cast<uint64_t>(predictor[name][key].get<double>()), std::bit_cast<uint64_t>(value))
                << name << ' ' << key;
        }
    }
    ASSERT_EQ(predictor["predictions"].size(), 90u);
    for (std::size_t r = 0; r < 90; ++r) {
        const nlohmann::ordered_json& prediction = predictor["predictions"][r];
        EXPECT_EQ(Keys(prediction), (std::vector<std::string>{"name", "targets", "predicted"}));
        EXPECT_EQ(prediction["name"], report->names[r]);
        // Here a row is always six values, the rating and the taste together: the last cocktail,
        // 89, takes indexes 534 to 539.
        EXPECT_EQ(FloatBits(prediction["targets"]), FloatBits(&report->predictor.targets[r * 6], 6)) << r;
        EXPECT_EQ(FloatBits(prediction["predicted"]), FloatBits(&report->predictor.predicted[r * 6], 6)) << r;
    }
    // Names are UTF-8.
    const nlohmann::ordered_json& predictions = json["rating"]["predictions"];
    // C3 A8 is è in UTF-8. The lone Windows-1252 byte E8 would have made the parse at the top of
    // the test throw.
    EXPECT_TRUE(std::any_of(predictions.begin(), predictions.end(), [](const nlohmann::ordered_json& p) {
        return p["name"] == "Vieux Carr\xC3\xA8";
    }));
}

TEST(ReportCommand, TextAndJsonDoNotDependOnTheCLocale) {
    const CliRun text = RunCli({"report", kIba, "--passes", "3"});
    const CliRun json = RunCli({"report", kIba, "--passes", "3", "--json"});
    ASSERT_EQ(text.code, 0) << text.err;
    // rfind with position 0 can only match at the very start, so a result of 0 means that the text
    // begins with this headline.
    EXPECT_EQ(
        text.out.rfind("Qualité des réseaux : 90 cocktails, 110 ingrédients, validation croisée en 5 plis, "
                       "3 passes.\n",
                       0),
        0u)
        << text.out;
    // Each part stops before the digits that depend on training. Those ending in "0," still pin
    // the decimal comma, which the text must have before any French locale is set.
    for (const char* part :
         {"\nRéseau des notes\nLe réseau des notes prédit les cocktails inconnus ",
          "\nRéseau du goût\nLe réseau du goût prédit les cocktails inconnus ",
          "Après 3 passes : erreur moyenne de 0,", "Meilleur nombre de passes : ",
          "\nPrédicteur\nPour la note, le prédicteur prédit les cocktails inconnus ",
          "\nPour le goût, le prédicteur prédit les cocktails inconnus ",
          "\nSur les cocktails appris, le prédicteur fait 0,",
          "Les cocktails les moins bien prédits par le réseau des notes (note, prédiction) :\n"}) {
        EXPECT_NE(text.out.find(part), std::string::npos) << part;
    }
    // Has to come after the two reference runs, which are made before this locale is in force.
    // Where none can be made, the test is skipped here, with the checks above already done.
    const FrenchNumericLocale french;
    if (!french.Active()) {
        GTEST_SKIP() << "no French locale could be made";
    }
    // Whole outputs are compared. In the JSON a decimal comma would be worse than a wrong look:
    // 0,5 inside an array reads as two numbers.
    EXPECT_EQ(RunCli({"report", kIba, "--passes", "3"}).out, text.out);
    EXPECT_EQ(RunCli({"report", kIba, "--passes", "3", "--json"}).out, json.out);
}

class ReportCommandBook : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Writes both files afresh at each call, so one test can try several books in turn. The
    // options go after the folder.
    CliRun Report(const std::string& cocktails, const std::vector<std::string>& options = {}) {
        // Name and Id pairs separated by tabs: Gin is 1 and Tonic is 2, the Ids that the cocktail
        // lines below refer to.
        WriteBytes(folder.Path() / "ingredients.txt", "Gin\t1\tTonic\t2\t");
        WriteBytes(folder.Path() / "cocktails.txt", cocktails);
        std::vector<std::string> arguments{"report", folder.Path().string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunCli(arguments);
    }
};

// Tab-separated: the name, the number of ingredient lines, an Id and a share for each, then six
// ratings. Here 2 lines, Gin (1) at 40 and Tonic (2) at 60, then 0.8 to 0.5.
const std::string kGinTonic = "Gin tonic\t2\t1\t40\t2\t60\t0.800000\t0.7\t0.6\t0.9\t0.3\t0.5\r\n";
const std::string kTonic = "Tonic\t1\t2\t100\t0.300000\t0.2\t0.4\t0.6\t0.8\t0.1\r\n";

TEST_F(ReportCommandBook, ABookOfOneCocktailOrNoFolderIsRefused) {
    const CliRun run = Report(kGinTonic);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("calvora-book : Il faut au moins deux cocktails dans le livre"), std::string::npos)
        << run.err;
    const CliRun missing = RunCli({"report", (folder.Path() / "ailleurs").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("ailleurs n'existe pas"), std::string::npos) << missing.err;
    // A link to itself is there, but cannot be followed: the system's reason, not a missing folder.
    std::filesystem::create_symlink("boucle", folder.Path() / "boucle");
    const CliRun loop = RunCli({"report", (folder.Path() / "boucle").string()});
    EXPECT_EQ(loop.code, 1);
    // The match stops at the colon because the reason after it is the system's, whose wording
    // varies.
    EXPECT_NE(loop.err.find("boucle n'a pas pu être examiné : "), std::string::npos) << loop.err;
}

TEST_F(ReportCommandBook, ProblemsThatLoseRecordsStopItAndTheOthersAreListed) {
    // "deux" stands where the number of lines should be, so this record is lost. The two sound
    // cocktails would be enough for a report by themselves, which shows that the loss is what
    // stops it.
    const CliRun lost = Report(kGinTonic + kTonic + "Sour\tdeux\t1\t50\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n");
    EXPECT_EQ(lost.code, 1);
    EXPECT_TRUE(lost.out.empty());
    EXPECT_NE(lost.err.find("ligne ignorée"), std::string::npos) << lost.err;
    EXPECT_NE(lost.err.find("n'a pas pu être lu entièrement"), std::string::npos) << lost.err;

    // A carriage return without its line feed keeps the line: the report goes on.
    std::string kept = kGinTonic;
    // Drops the final \n and leaves the \r, so "Tonic" follows straight after it.
    kept.erase(kept.size() - 1);
    const CliRun run = Report(kept + kTonic, {"--passes", "2", "--json"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The problem is listed on the error stream, even with exit code 0, which leaves the standard
    // output as JSON that parses.
    EXPECT_NE(run.err.find("ligne gardée"), std::string::npos) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["cocktails"], 2);
}

// The book is a valid one of two cocktails, so only the count can be at fault. Code 2 sets bad
// arguments apart from a refused book, which gives 1.
TEST_F(ReportCommandBook, APassOrThreadCountBelowOneIsAnArgumentError) {
    for (const char* option : {"--passes", "--threads"}) {
        for (const char* count : {"0", "-3", "beaucoup"}) {
            const CliRun run = Report(kGinTonic + kTonic, {option, count});
            EXPECT_EQ(run.code, 2) << option << ' ' << count;
            EXPECT_NE(run.err.find("arguments incorrects"), std::string::npos) << run.err;
        }
    }
}

// The single-thread run is the reference, and the others must equal it byte for byte. 64 threads
// are far more than the 5 folds, which covers having more threads than folds.
TEST(ReportCommand, TheThreadCountChangesNoFigure) {
    const CliRun one = RunCli({"report", kIba, "--passes", "3", "--json", "--threads", "1"});
    ASSERT_EQ(one.code, 0) << one.err;
    for (const char* threads : {"3", "64"}) {
        const CliRun many = RunCli({"report", kIba, "--passes", "3", "--json", "--threads", threads});
        EXPECT_EQ(many.code, 0) << many.err;
        EXPECT_EQ(many.out, one.out) << threads;
    }
}

} // namespace
