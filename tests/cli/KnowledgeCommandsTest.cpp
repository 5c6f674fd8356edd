// calvora-book families and merge over a small book folder with its bar.txt and familles.txt.
#include "CliRunner.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// As Windows-1252 bytes: two spellings of lime juice, gin, an ingredient the table does not know used as
// the gin is, and one used nowhere.
const std::string kIngredients =
    "Fresh Lime Juice\t1\tLime juice\t2\tGin\t3\tSweet Vermouth\t4\tCampari\t5\tK\xFCmmelgeist Sp\xE9"
    "cial\t6\t"
    "Rarity\t7\t";

// Builds one record of cocktails.txt. The line count comes from the pairs themselves, so the two
// cannot disagree: {{2, 100}} for "Sour" starts the record with "Sour", 1, 2, 100, parted by tabs.
std::string Line(const std::string& name, const std::vector<std::pair<int, int>>& lines) {
    std::string text = name + "\t" + std::to_string(lines.size()) + "\t";
    for (const auto& [id, share] : lines) {
        text += std::to_string(id) + "\t" + std::to_string(share) + "\t";
    }
    // Each pair has left a tab behind it, so the six figures follow directly. They are the same
    // for every cocktail, as these tests look only at ingredients and shares.
    return text + "0.700000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";
}

// Each test gets a fresh folder holding only the two data files. A test that needs bar.txt or
// familles.txt writes it before running the command.
class KnowledgeCommandsTest : public ::testing::Test {
protected:
    TemporaryFolder folder;

    void SetUp() override {
        WriteBytes(folder.Path() / "ingredients.txt", kIngredients);
        // Gimlet holds both lime juices, so merging them must join two lines; Sour holds only Id
        // 2, so its line just changes Id. Odd Negroni is Negroni with Id 6 in the gin's place,
        // which is what earns Id 6 its suggested family.
        WriteBytes(folder.Path() / "cocktails.txt", Line("Gimlet", {{3, 60}, {1, 20}, {2, 20}}) +
                                                        Line("Negroni", {{3, 33}, {4, 33}, {5, 34}}) +
                                                        Line("Odd Negroni", {{6, 33}, {4, 33}, {5, 34}}) +
                                                        Line("Sour", {{2, 100}}));
    }
    std::filesystem::path File(const char* name) const { return folder.Path() / name; }
    CliRun Run(std::vector<std::string> arguments) const {
        // The folder goes right after the command's name, so {"merge", "--into", "1", "2"} becomes
        // merge, folder, --into, 1, 2. The list must hold at least the command's name, or this
        // position would lie past its end.
        arguments.insert(arguments.begin() + 1, folder.Path().string());
        return RunCli(arguments);
    }
};

TEST_F(KnowledgeCommandsTest, FamiliesGivesEveryEntryAsJson) {
    WriteBytes(File("familles.txt"), "5\tBitter rouge\tliqueur\t\r\n");
    const CliRun run = Run({"families", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    ASSERT_EQ(report["ingredients"].size(), 7u);
    // Keyed by Id so that the checks below do not depend on the order of the report.
    std::map<int, nlohmann::json> byId;
    for (const nlohmann::json& entry : report["ingredients"]) {
        byId[entry["id"].get<int>()] = entry;
    }
    // Comparing whole objects also fails on a key added or left out.
    EXPECT_EQ(byId[2],
              nlohmann::json::parse(R"({"id": 2, "name": "Lime juice", "frenchName": "Jus de citron vert",
        "family": "Jus de citron vert", "kind": "citrus", "abv": 0.0, "known": true, "suggested": false})"));
    EXPECT_EQ(byId[4]["family"], "Vermouth rouge");
    EXPECT_EQ(byId[4]["abv"].get<double>(), 16.0);
    // The correction wins, strength none; the unknown name comes out in UTF-8 with a suggested family.
    EXPECT_EQ(byId[5]["family"], "Bitter rouge");
    EXPECT_TRUE(byId[5]["abv"].is_null());
    EXPECT_EQ(byId[6], nlohmann::json::parse(R"({"id": 6, "name": "Kümmelgeist Spécial", "frenchName": null,
        "family": "Gin", "kind": "other", "abv": null, "known": false, "suggested": true})"));
    EXPECT_EQ(byId[7]["family"], nullptr);
    // A missing entry would read as null and pass the family check above; it cannot equal false,
    // so this line also shows that Id 7 is in the report.
    EXPECT_EQ(byId[7]["suggested"], false);
}

TEST_F(KnowledgeCommandsTest, FamiliesSpeaksFrenchWithoutJson) {
    const CliRun run = Run({"families"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Ids 6 and 7 are the two unknown ones of the seven, and only Id 6 has a suggestion. The texts
    // are looked for one by one, so their order is not checked.
    for (const char* text :
         {"3\tGin : Gin, famille « Gin », spiritueux, 40 % vol\n",
          "1\tFresh Lime Juice : Jus de citron vert, famille « Jus de citron vert », agrume, sans alcool\n",
          "6\tKümmelgeist Spécial : inconnu, famille suggérée « Gin »\n", "7\tRarity : inconnu\n",
          "7 ingrédients, 5 connus, 2 inconnus (1 avec une famille suggérée)."}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

TEST_F(KnowledgeCommandsTest, MergeRepointsTheBookAndTheBarAndSaves) {
    WriteBytes(File("bar.txt"), "2\r\n3\r\n");
    WriteBytes(File("familles.txt"), "2\tCitron vert\tcitrus\t\r\n");
    const CliRun run = Run({"merge", "--into", "1", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Fusionné dans « Fresh Lime Juice » (1) : « Lime juice » (2)."), std::string::npos)
        << run.out;
    // The two lines are those of Gimlet and Sour; only Gimlet had both Ids.
    EXPECT_NE(
        run.out.find("2 lignes de cocktails nomment maintenant « Fresh Lime Juice » (1), 1 cocktail a vu ses "
                     "lignes réunies"),
        std::string::npos)
        << run.out;
    // The file is saved in name order, without Lime juice, and the other ingredients keep their
    // Ids.
    EXPECT_EQ(ReadBytes(File("ingredients.txt")),
              "Campari\t5\tFresh Lime Juice\t1\tGin\t3\tK\xFCmmelgeist Sp\xE9"
              "cial\t6\tRarity\t7\tSweet Vermouth\t4\t");
    const std::string cocktails = ReadBytes(File("cocktails.txt"));
    // The lines of 20 and 20 become one of 40, and the cocktail's line count drops from 3 to 2.
    EXPECT_NE(cocktails.find("Gimlet\t2\t3\t60\t1\t40\t"), std::string::npos) << cocktails;
    EXPECT_NE(cocktails.find("Sour\t1\t1\t100\t"), std::string::npos) << cocktails;
    EXPECT_EQ(ReadBytes(File("bar.txt")), "1\r\n3\r\n");
    // Id 1 had no correction of its own, so it takes over the one of Id 2.
    EXPECT_EQ(ReadBytes(File("familles.txt")), "1\tCitron vert\tcitrus\t\r\n");
}

TEST_F(KnowledgeCommandsTest, AFaultyMergeWritesNothing) {
    const std::string before = ReadBytes(File("cocktails.txt"));
    // Code 1 is for a merge the catalogue rules out, code 2 for arguments that cannot be read.
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    } cases[] = {
        {{"merge", "--into", "1", "99"},
         1,
         "rien n'a été fusionné : Aucun ingrédient du catalogue n'a l'identifiant 99"},
        {{"merge", "--into", "1", "1"}, 1, "ne peut pas être fusionné avec lui-même"},
        {{"merge", "--into", "1", "two"}, 2, "« two » n'est pas un identifiant d'ingrédient"},
        {{"merge", "2"}, 2, "arguments incorrects"},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // This line has two fields only. The merge is the one that succeeds in the test above, so the
    // refusal can come only from familles.txt.
    WriteBytes(File("familles.txt"), "1\tGin\n");
    const CliRun run = Run({"merge", "--into", "1", "2"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("familles.txt, ligne 1"), std::string::npos) << run.err;
    // Compared once at the end, which covers every refused merge of this test.
    EXPECT_EQ(ReadBytes(File("cocktails.txt")), before);
    EXPECT_FALSE(std::filesystem::exists(File("bar.txt")));
}

} // namespace
