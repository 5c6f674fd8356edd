// The sample book as the program knows it: every ingredient in the table, no duplicate spelling left,
// and a small home bar that makes the classics it should.
#include "CliRunner.h"
#include "TestFiles.h"

#include "book/DataFolder.h"
#include "book/Windows1252.h"
#include "knowledge/Duplicates.h"
#include "knowledge/IngredientKnowledge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

class SampleBook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DataFolder(kIba).Load(catalogue, book).empty()); }
    // The Id of the catalogue entry of this name (UTF-8).
    int32_t IdOf(const std::string& name) const {
        for (std::size_t p = 0; p < catalogue.Count(); ++p) {
            if (Windows1252ToUtf8(catalogue.At(p).Nom) == name) {
                return catalogue.At(p).Id;
            }
        }
        ADD_FAILURE() << "no " << name;
        return 0;
    }
    IngredientCatalogue catalogue;
    CocktailBook book;
};

TEST_F(SampleBook, EveryIngredientIsKnownByItsFrenchNameAndNoneIsSpeltTwice) {
    const CatalogueFacts facts = DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue, book, {});
    ASSERT_EQ(facts.entries.size(), catalogue.Count());
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        const std::string name = Windows1252ToUtf8(catalogue.At(p).Nom);
        EXPECT_TRUE(facts.entries[p].known) << name;
        EXPECT_FALSE(facts.entries[p].suggested) << name;
        // The catalogue shows the table's French names.
        EXPECT_EQ(facts.entries[p].frenchName, name);
    }
    EXPECT_TRUE(FindDuplicates(catalogue, facts).empty());
}

// Gin, sweet vermouth, Campari, lime juice, sugar syrup and soda water.
TEST_F(SampleBook, ASixBottleBarMakesNegroniAndAmericanoAndHasDaiquiriOneBottleAway) {
    TemporaryFolder folder;
    for (const char* name : {"ingredients.txt", "cocktails.txt"}) {
        fs::copy_file(kIba / name, folder.Path() / name);
    }
    std::string bar;
    for (const char* name :
         {"Gin", "Vermouth rouge", "Campari", "Jus de citron vert", "Sirop de sucre", "Eau gazeuse"}) {
        bar += std::to_string(IdOf(name)) + "\n";
    }
    WriteBytes(folder.Path() / "bar.txt", bar);

    const CliRun run = RunCli({"bottles", folder.Path().string(), "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["makeable"], nlohmann::json({"Americano", "Negroni"}));
    nlohmann::json daiquiri;
    for (const nlohmann::json& almost : report["almost"]) {
        if (almost["cocktail"] == "Daiquiri") {
            daiquiri = almost;
        }
    }
    // Its sugar is covered by the sugar syrup; only a rum is missing, and buying one makes it.
    EXPECT_EQ(daiquiri["missing"], nlohmann::json({"Rhum"})) << run.out;
    EXPECT_NE(report["substitutes"].dump().find(
                  R"({"cocktail":"Daiquiri","line":"Sucre","with":"Sirop de sucre"})"),
              std::string::npos)
        << report["substitutes"].dump();
    bool rum = false;
    for (const nlohmann::json& bottle : report["bottles"]) {
        if (bottle["ingredients"] == nlohmann::json({"Rhum"})) {
            rum = true;
            EXPECT_EQ(bottle["cocktails"], nlohmann::json({"Daiquiri"}));
        }
    }
    EXPECT_TRUE(rum) << run.out;

    // Counting each entry alone, the sugar is missing too.
    const CliRun strict = RunCli({"bottles", folder.Path().string(), "--strict", "--json"});
    ASSERT_EQ(strict.code, 0) << strict.err;
    const nlohmann::json alone = nlohmann::json::parse(strict.out);
    EXPECT_EQ(alone["makeable"], nlohmann::json({"Americano", "Negroni"}));
    for (const nlohmann::json& almost : alone["almost"]) {
        if (almost["cocktail"] == "Daiquiri") {
            EXPECT_EQ(almost["missing"], nlohmann::json({"Rhum blanc", "Sucre"}));
        }
    }
}

} // namespace
