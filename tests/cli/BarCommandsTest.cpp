// calvora-book bottles and invent over a small book folder with its bar.txt.
#include "CliRunner.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// Citron vert (Id 2), Crème de cassis (Id 4), Gin (Id 1), Tonic (Id 3), Vermouth (Id 5), as
// Windows-1252 bytes.
const std::string kIngredients = "Gin\t1\tCitron vert\t2\tTonic\t3\tCr\xE8me de cassis\t4\tVermouth\t5\t";

// Builds one line of cocktails.txt: name, number of lines, an Id and a share for each, then six
// ratings of which the first is the note. Line("Gimlet", {{1, 60}, {2, 40}}, "0.800000") gives
// Gimlet, 2, 1, 60, 2, 40, 0.800000 and five times 0.500000, separated by tabs. The note is passed
// as text so that it reaches the file exactly as written.
std::string Line(const std::string& name, const std::vector<std::pair<int, int>>& lines, const char* note) {
    std::string text = name + "\t" + std::to_string(lines.size()) + "\t";
    for (const auto& [id, share] : lines) {
        text += std::to_string(id) + "\t" + std::to_string(share) + "\t";
    }
    return text + note + "\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";
}

// Each test runs on its own fixture object and so its own folder. SetUp writes the ingredients and
// five cocktails but no bar.txt: a test calls WriteBar before Run, and may overwrite the other
// files first.
class BarCommandsTest : public ::testing::Test {
protected:
    TemporaryFolder folder;

    void SetUp() override {
        WriteBytes(folder.Path() / "ingredients.txt", kIngredients);
        WriteBytes(folder.Path() / "cocktails.txt", Line("Gimlet", {{1, 60}, {2, 40}}, "0.800000") +
                                                        Line("Gin Tonic", {{1, 50}, {3, 50}}, "0.700000") +
                                                        Line("Kir gin", {{1, 50}, {4, 50}}, "0.600000") +
                                                        Line("Martini", {{1, 70}, {5, 30}}, "0.900000") +
                                                        Line("Tonic cassis", {{3, 50}, {4, 50}}, "0.950000"));
    }
    // The bar holds one ingredient Id a line. The bytes are written as given, so a test chooses
    // its line endings and can write lines the program refuses.
    void WriteBar(const std::string& bytes) const { WriteBytes(folder.Path() / "bar.txt", bytes); }
    CliRun Run(std::vector<std::string> arguments) const {
        // The folder goes right after the command: {"bottles", "--json"} becomes bottles, folder,
        // --json. The list must therefore hold at least the command. It is a copy, so a caller can
        // run the same arguments again.
        arguments.insert(arguments.begin() + 1, folder.Path().string());
        return RunCli(arguments);
    }
};

TEST_F(BarCommandsTest, BottlesGivesEachListAsJson) {
    // Gin and Citron vert are owned, which is all the Gimlet needs.
    WriteBar("1\n2\n");
    const CliRun run = Run({"bottles", "--json"});
    // Stops here on failure, since parsing output that is not JSON would throw and hide the error
    // text.
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["makeable"], nlohmann::json({"Gimlet"}));
    // Missing names come in alphabetical order, not in that of the cocktail's lines: Tonic cassis
    // pours Tonic first, yet Crème de cassis is listed first. They are UTF-8 here, though the data
    // files hold Windows-1252 bytes.
    EXPECT_EQ(report["almost"], nlohmann::json::parse(R"([
        {"cocktail": "Gin Tonic", "missing": ["Tonic"]},
        {"cocktail": "Kir gin", "missing": ["Crème de cassis"]},
        {"cocktail": "Martini", "missing": ["Vermouth"]},
        {"cocktail": "Tonic cassis", "missing": ["Crème de cassis", "Tonic"]}])"));
    // Tonic, Crème de cassis and Vermouth would each unlock one cocktail. Vermouth leads, its
    // Martini having the best note: 0.9 against 0.7 for Gin Tonic and 0.6 for Kir gin.
    ASSERT_EQ(report["bottles"].size(), 3u);
    EXPECT_EQ(report["bottles"][0]["ingredients"], nlohmann::json({"Vermouth"}));
    EXPECT_EQ(report["bottles"][0]["unlocks"], 1);
    // Notes are floats, and 0.9f widened to double is not the double 0.9, so the expected value
    // has to be widened the same way for an exact comparison.
    EXPECT_EQ(report["bottles"][0]["noteSum"].get<double>(), static_cast<double>(0.9f));
    EXPECT_EQ(report["bottles"][0]["cocktails"], nlohmann::json({"Martini"}));
    // Cassis and Tonic together make three cocktails, Tonic cassis among them.
    EXPECT_EQ(report["pairs"][0]["ingredients"], nlohmann::json({"Crème de cassis", "Tonic"}));
    // Book order, not note order: Tonic cassis has the best note, 0.95, and still comes last.
    EXPECT_EQ(report["pairs"][0]["cocktails"], nlohmann::json({"Gin Tonic", "Kir gin", "Tonic cassis"}));
    EXPECT_EQ(report["pairs"][0]["unlocks"], 3);
}

TEST_F(BarCommandsTest, BottlesSpeaksFrenchWithoutJson) {
    // The same bar as in the JSON test but with CR LF, so both line endings must read alike.
    WriteBar("1\r\n2\r\n");
    const CliRun run = Run({"bottles"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The text form uses a decimal comma, and bottles and pairs are each numbered from 1.
    for (const char* text :
         {"Votre bar : 2 ingrédients.", "Faisables maintenant (1) :\n  Gimlet (note 0,80)",
          "Kir gin : il manque Crème de cassis", "1. Vermouth : 1 cocktail (notes 0,90) : Martini",
          "1. Crème de cassis + Tonic : 3 cocktails"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

// London Dry Gin (Id 6) in the bar covers the Gin lines (Id 1), unless --strict counts each entry alone.
TEST_F(BarCommandsTest, BottlesCountsTheSameFamilyUnlessStrict) {
    WriteBytes(folder.Path() / "ingredients.txt", kIngredients + "London Dry Gin\t6\t");
    // London Dry Gin and Tonic: plain Gin is not owned, so each gin cocktail depends on the
    // substitute.
    WriteBar("6\n3\n");
    const CliRun run = Run({"bottles", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["makeable"], nlohmann::json({"Gin Tonic"}));
    // Book order; Tonic cassis has no gin, and London Dry Gin's own line would need no substitute.
    EXPECT_EQ(report["substitutes"], nlohmann::json::parse(R"([
        {"cocktail": "Gimlet", "line": "Gin", "with": "London Dry Gin"},
        {"cocktail": "Gin Tonic", "line": "Gin", "with": "London Dry Gin"},
        {"cocktail": "Kir gin", "line": "Gin", "with": "London Dry Gin"},
        {"cocktail": "Martini", "line": "Gin", "with": "London Dry Gin"}])"));
    // No gin is offered to buy: the one owned covers them all.
    for (const nlohmann::json& bottle : report["bottles"]) {
        EXPECT_NE(bottle["ingredients"][0], "Gin") << bottle.dump();
    }
    const CliRun text = Run({"bottles"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("  Gin Tonic (note 0,70) : Gin → London Dry Gin\n"), std::string::npos)
        << text.out;
    // A cocktail that still lacks a bottle shows its substitute too, after what is missing.
    EXPECT_NE(text.out.find("  Martini : il manque Vermouth ; Gin → London Dry Gin\n"), std::string::npos)
        << text.out;

    const CliRun strict = Run({"bottles", "--strict", "--json"});
    ASSERT_EQ(strict.code, 0) << strict.err;
    const nlohmann::json alone = nlohmann::json::parse(strict.out);
    EXPECT_EQ(alone["makeable"], nlohmann::json::array());
    EXPECT_EQ(alone["substitutes"], nlohmann::json::array());
    // Counted strictly, two single bottles complete a cocktail: Crème de cassis for Tonic cassis
    // (0.95) and Gin for Gin Tonic (0.70), which is why Gin is at position 1. Citron vert or
    // Vermouth alone would still leave the Gin line open.
    ASSERT_EQ(alone["bottles"].size(), 2u);
    EXPECT_EQ(alone["bottles"][1]["ingredients"], nlohmann::json({"Gin"}));
    EXPECT_EQ(alone["bottles"][1]["cocktails"], nlohmann::json({"Gin Tonic"}));
}

TEST_F(BarCommandsTest, ABadLineOfTheBarEndsWithCodeOne) {
    WriteBar("1\ngin\n");
    for (const char* command : {"bottles", "invent"}) {
        const CliRun run = Run({command});
        EXPECT_EQ(run.code, 1) << command;
        EXPECT_NE(run.err.find("bar.txt, ligne 2"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(BarCommandsTest, InventRepeatsWithTheSameSeedAndPoursFromTheBarOnly) {
    WriteBar("1\n2\n3\n4\n5\n");
    const std::vector<std::string> arguments = {"invent", "--seed", "77",  "--lines",   "4",
                                                "--want-rating", "0", "--want", "beaute=80", "--json"};
    const CliRun first = Run(arguments);
    ASSERT_EQ(first.code, 0) << first.err;
    // The whole output must be identical, not just the mixes.
    EXPECT_EQ(Run(arguments).out, first.out);
    const nlohmann::json proposals = nlohmann::json::parse(first.out)["proposals"];
    ASSERT_FALSE(proposals.empty());
    ASSERT_LE(proposals.size(), 5u);
    std::set<std::string> mixes;
    for (const nlohmann::json& proposal : proposals) {
        int total = 0;
        std::set<std::string> names;
        for (const nlohmann::json& line : proposal["lines"]) {
            const std::string name = line["ingredient"];
            // insert reports false for a name already there, so an ingredient poured twice in one
            // proposal fails here.
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_TRUE(name == "Gin" || name == "Citron vert" || name == "Vermouth" || name == "Tonic" ||
                        name == "Crème de cassis")
                << name;
            total += line["share"].get<int>();
        }
        EXPECT_EQ(total, 100);
        EXPECT_GE(names.size(), 2u);
        // The upper bound is the 4 given to --lines.
        EXPECT_LE(names.size(), 4u);
        EXPECT_EQ(proposal["tastes"].size(), 5u);
        EXPECT_FALSE(proposal["name"].get<std::string>().empty());
        EXPECT_FALSE(proposal["idea"].get<std::string>().empty());
        EXPECT_GT(proposal["strength"].get<double>(), 0.0);
        mixes.insert(proposal["lines"].dump());
    }
    // The set drops repeated texts, so equal sizes mean that no two proposals have the same lines.
    EXPECT_EQ(mixes.size(), proposals.size());
    // The text form says what was done and which idea each proposal came from.
    const CliRun text = Run({"invent", "--seed", "77", "--lines", "4", "--want-rating", "0"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("graine 77"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Proposition 1 : "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  note prédite "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" % vol\n"), std::string::npos) << text.out;
}

TEST_F(BarCommandsTest, InventNeverProposesTheFamiliesOfABookCocktail) {
    // Gin and vermouth: the Martini's families, whatever the shares.
    WriteBar("1\n5\n");
    // Two ingredients make only one pair of families, and the Martini has it, so no candidate is
    // left and the command fails rather than repeat it.
    const CliRun run = Run({"invent", "--lines", "2", "--want-rating", "0", "--json"});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.err.find("cocktail du livre"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST_F(BarCommandsTest, InventRefusesWhatItCannotDo) {
    struct Case {
        std::string bar;
        std::vector<std::string> arguments;
        int code;
        std::string message;
    };
    // Code 1 is for a request that is understood but cannot be met, code 2 for an argument that
    // cannot be read, such as an unknown taste or a value above 100. A bar holding only the
    // unknown Id 99 counts as empty, and Tonic alone is refused for want of alcohol.
    const Case cases[] = {
        {"", {"invent"}, 1, "Votre bar est vide"},
        {"99\n", {"invent"}, 1, "Votre bar est vide"},
        {"1\n", {"invent", "--lines", "0"}, 1, "au moins un ingrédient"},
        {"1\n", {"invent", "--lines", "1"}, 1, "au moins deux ingrédients"},
        {"3\n", {"invent"}, 1, "ni alcool ni vin"},
        {"1\n", {"invent", "--tries", "-1"}, 1, "essais"},
        {"1\n", {"invent", "--want", "amertume=20"}, 2, "--want amertume=20"},
        {"1\n", {"invent", "--want", "douceur=101"}, 2, "--want douceur=101"},
        {"1\n", {"invent", "--want-rating", "120"}, 2, "arguments incorrects"},
    };
    for (const Case& c : cases) {
        // Replaces the bar of the case before, so the cases do not depend on their order.
        WriteBar(c.bar);
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // A mistyped folder is no empty book, for either command.
    for (const char* command : {"invent", "bottles"}) {
        // Calls RunCli directly because Run would insert the fixture's own folder.
        const CliRun missing = RunCli({command, (folder.Path() / "ailleurs").string()});
        EXPECT_EQ(missing.code, 1) << command;
        EXPECT_TRUE(missing.out.empty()) << missing.out;
        EXPECT_NE(missing.err.find("ailleurs n'existe pas"), std::string::npos) << missing.err;
    }
    // A book without cocktails gives the predictor nothing to learn.
    WriteBytes(folder.Path() / "cocktails.txt", "");
    // The bar holds Gin, so the refusal comes from the empty book and not from an empty bar.
    WriteBar("1\n");
    const CliRun empty = Run({"invent"});
    EXPECT_EQ(empty.code, 1);
    EXPECT_FALSE(empty.err.empty());
}

} // namespace
