// familles.txt: the user's corrections of families, kinds and strengths, read with their problems and
// saved with the data files.
#include "BookRecords.h"
#include "TestFiles.h"

#include "knowledge/FamiliesFile.h"
#include "knowledge/FamiliesFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The corrections are given out of order to show that the writer sorts them, and a negative
// identifier and the largest 32-bit one are both valid.
TEST(FamiliesFile, WritesAscendingIdsWithCrLfAndReadsThemBack) {
    const FamilyCorrections corrections = {
        {12, {"Liqueur d'orange", IngredientKind::Liqueur, 40.0}},
        {-3, {"Eau-de-vie de poire", IngredientKind::Spirit, 43.5}},
        {5, {"Crème", IngredientKind::Dairy, std::nullopt}},
        {2147483647, {"Bitter aromatique", IngredientKind::Bitters, 44.7}},
        {7, {"Sucre", IngredientKind::Sweetener, 0.0}},
        {8, {"Xérès", IngredientKind::Wine, 100.0}},
        {9, {"Tisane", IngredientKind::Other, 0.1 + 0.2}},
    };
    const std::string bytes = FormatFamilies(corrections);
    // A strength is written with just the digits needed to read back the same double: 43.5 stays
    // short, while 0.1 + 0.2 needs 0.30000000000000004. An absent strength leaves an empty fourth
    // field but keeps its tab, which tells it apart from a strength of 0.
    EXPECT_EQ(bytes, "-3\tEau-de-vie de poire\tspirit\t43.5\r\n"
                     "5\tCrème\tdairy\t\r\n"
                     "7\tSucre\tsweetener\t0\r\n"
                     "8\tXérès\twine\t100\r\n"
                     "9\tTisane\tother\t0.30000000000000004\r\n"
                     "12\tLiqueur d'orange\tliqueur\t40\r\n"
                     "2147483647\tBitter aromatique\tbitters\t44.7\r\n");
    const FamiliesRead read = ParseFamilies(bytes);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.corrections, corrections); // strengths bit for bit
    EXPECT_EQ(FormatFamilies({}), "");
    // A family cannot break its line: control characters become spaces, a blank family is not written.
    EXPECT_EQ(FormatFamilies({{1, {"Gin\tsec\n", IngredientKind::Spirit, 40.0}},
                              {2, {"\t", IngredientKind::Spirit, {}}}}),
              "1\tGin sec\tspirit\t40\r\n");
}

TEST(FamiliesFile, LinesThatAreNoCorrectionAreLeftOutAndReported) {
    // The identifiers are listed in ascending order, because the test collects them by walking the
    // corrections that were read.
    struct Case {
        std::string bytes;
        std::vector<int32_t> ids;
        // The lines of the problems, and words each problem holds.
        std::vector<std::pair<int, std::string>> problems;
    };
    // The byte order mark is a literal of its own because a hex escape takes every hex digit that
    // follows, so the 3 of the first identifier would join \xBF. The explicit length 42 is needed
    // as the bytes hold a NUL, where a plain literal would be cut. Strengths must be plain numbers
    // from 0 to 100, so 4e1 is refused although it would be 40. Of two lines for one identifier
    // the first is kept, and the problem is told on the second.
    const Case cases[] = {
        {"", {}, {}},
        // A BOM, LF and CR LF, blank lines, spaces around fields, a comma, no line end at the end.
        {"\xEF\xBB\xBF"
         "3\tGin\tspirit\t40\r\n\n  \n 4 \t Rhum blanc \t spirit \t 37,5 \n5\tEau\therb\t",
         {3, 4, 5},
         {}},
        {"1\tGin\tspirit\n", {}, {{1, "4 champs"}}},
        {"1\tGin\tspirit\t40\textra\n", {}, {{1, "elle en a 5"}}},
        {"gin\tGin\tspirit\t40\n", {}, {{1, "« gin » n'est pas un identifiant"}}},
        {"99999999999\tGin\tspirit\t40\n", {}, {{1, "32 bits"}}},
        {"1\t\tspirit\t40\n", {}, {{1, "la famille est vide"}}},
        // Found by the fuzzer: a family holding a NUL or a lone CR read as it was, then saved otherwise.
        {std::string("1\tBitter\0i\tbitters\t40\n2\tGin\rsec\tspirit\t40\n", 42),
         {},
         {{1, "caractère de contrôle"}, {2, "caractère de contrôle"}}},
        {"1\tGin\tSpiritueux\t40\n",
         {},
         {{1, "« Spiritueux » n'est pas un type d'ingrédient (spirit, liqueur"}}},
        {"1\tGin\tspirit\tfort\n2\tGin\tspirit\t101\n3\tGin\tspirit\t-"
         "1\n4\tGin\tspirit\tnan\n5\tGin\tspirit\t4e1\n",
         {},
         {{1, "« fort » n'est pas un degré"}, {2, "« 101 »"}, {3, "« -1 »"}, {4, "« nan »"}, {5, "« 4e1 »"}}},
        {"1\tGin\tspirit\t40\n1\tRhum\tspirit\t40\n",
         {1},
         {{2, "l'ingrédient 1 est déjà corrigé à la ligne 1"}}},
        {"1\tCr\xE8me\tdairy\t\n2\tCrème\tdairy\t\n", {2}, {{1, "UTF-8"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const FamiliesRead read = ParseFamilies(c.bytes);
        std::vector<int32_t> ids;
        for (const auto& [id, correction] : read.corrections) {
            ids.push_back(id);
        }
        EXPECT_EQ(ids, c.ids);
        // An assertion that ends the test, since the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(read.problems.size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_EQ(read.problems[i].line, c.problems[i].first);
            EXPECT_NE(read.problems[i].what.find(c.problems[i].second), std::string::npos)
                << read.problems[i].what;
            EXPECT_NE(read.problems[i].what.find("laissée de côté"), std::string::npos);
            EXPECT_TRUE(read.problems[i].lost);
        }
    }
    // The table above compares identifiers only, so the values are checked here: spaces go from
    // the ends of a field but stay inside it, and the comma of 37,5 is read as a decimal point.
    const FamiliesRead spaced = ParseFamilies(" 4 \t Rhum blanc \t spirit \t 37,5 \n");
    EXPECT_EQ(spaced.corrections.at(4), (FamilyCorrection{"Rhum blanc", IngredientKind::Spirit, 37.5}));
    const FamiliesRead empty = ParseFamilies("5\tEau\therb\t");
    EXPECT_EQ(empty.corrections.at(5).abv, std::nullopt);
}

// The two side-file objects remember the state last loaded or saved, which Changed compares with
// the values it is given, so a test loads before it saves. The DataFolder is left to each test,
// because one of them needs a writer that fails.
class FamiliesFolderTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    IngredientCatalogue catalogue{kTestLocale};
    CocktailBook book{kTestLocale};
    HomeBar bar;
    BarFolder bars;
    FamiliesFolder families;
    std::filesystem::path File() const { return folder.Path() / kFamiliesFile; }

    // Loads the folder as the window does: the data files, the bar, then the corrections.
    std::vector<LoadProblem> Load(DataFolder& data, FamilyCorrections& corrections) {
        // The tests put at most familles.txt in the folder, so the data files and the bar file are
        // absent here, and that must not count as a problem. Only the problems of the corrections
        // are returned to the test.
        EXPECT_TRUE(data.Load(catalogue, book).empty());
        EXPECT_TRUE(bars.Load(data, bar).empty());
        return families.Load(data, corrections);
    }
    // The confirm function receives the name of a file that changed on disk since it was loaded,
    // and returns whether to overwrite it. It is left empty where no such question is expected.
    SaveResult Save(DataFolder& data, const FamilyCorrections& corrections,
                    const ConfirmOverwrite& confirm = {}) {
        return SaveBookBarAndFamilies(data, bars, families, catalogue, book, bar, corrections, confirm);
    }
};

TEST_F(FamiliesFolderTest, AnAbsentFileIsNoCorrectionAndOnlyAChangeCreatesIt) {
    DataFolder data(folder.Path());
    FamilyCorrections corrections;
    EXPECT_TRUE(Load(data, corrections).empty());
    EXPECT_TRUE(corrections.empty());
    EXPECT_TRUE(Save(data, corrections).Saved());
    EXPECT_FALSE(std::filesystem::exists(File()));

    corrections[7] = {"Gin", IngredientKind::Spirit, 41.0};
    // Changed turns true with the edit and false again only after a successful save, as checked
    // below.
    EXPECT_TRUE(families.Changed(corrections));
    // The bar changed too: both side files go in the same set as the data files.
    bar.Set(7, true);
    EXPECT_TRUE(Save(data, corrections).Saved());
    EXPECT_EQ(ReadBytes(File()), "7\tGin\tspirit\t41\r\n");
    EXPECT_EQ(ReadBytes(folder.Path() / kBarFile), "7\r\n");
    EXPECT_FALSE(families.Changed(corrections));
    EXPECT_FALSE(bars.Changed(bar));
    // Emptied again: the file exists, so it is written empty rather than left holding the correction.
    corrections.clear();
    EXPECT_TRUE(Save(data, corrections).Saved());
    EXPECT_EQ(ReadBytes(File()), "");

    DataFolder again(folder.Path());
    FamiliesFolder reread;
    // Starts with a correction that is not in the file, to show that loading replaces what the
    // caller holds instead of adding to it.
    FamilyCorrections read = {{1, {"x", IngredientKind::Other, {}}}};
    EXPECT_TRUE(reread.Load(again, read).empty());
    EXPECT_TRUE(read.empty());
}

TEST_F(FamiliesFolderTest, AFileWithProblemsIsAFrenchLoadProblemAndIsKeptAsBak) {
    // The second line is refused for its kind, alcool, which is not one of the words the format
    // knows, while the first is still read.
    const std::string old = "4\tGin\tspirit\t40\n5\tGin\talcool\t40\n";
    WriteBytes(File(), old);
    DataFolder data(folder.Path());
    FamilyCorrections corrections;
    const std::vector<LoadProblem> problems = Load(data, corrections);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, kFamiliesFile);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].backup, "familles.txt.bak");
    const std::string message = DescribeLoadProblems(problems);
    EXPECT_NE(message.find("familles.txt, ligne 2 : « alcool » n'est pas un type d'ingrédient"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("familles.txt.bak"), std::string::npos) << message;
    EXPECT_EQ(corrections.size(), 1u);
    // Nothing was edited since the load, yet the save rewrites the file without the refused line
    // and with CR LF. The backup is then the only place where that line survives, so it must hold
    // the old bytes unchanged.
    EXPECT_TRUE(Save(data, corrections).Saved());
    EXPECT_EQ(ReadBytes(folder.Path() / "familles.txt.bak"), old);
    EXPECT_EQ(ReadBytes(File()), "4\tGin\tspirit\t40\r\n");
}

TEST_F(FamiliesFolderTest, AFailedWriteIsReportedAndTheCorrectionsStayToSave) {
    WriteBytes(File(), "1\tGin\tspirit\t40\r\n");
    // The second argument takes the place of the real write and returns an error number, here the
    // one for a full disk, so no write succeeds.
    DataFolder data(folder.Path(), [](int, std::string_view) { return ENOSPC; });
    FamilyCorrections corrections;
    ASSERT_TRUE(Load(data, corrections).empty());
    corrections[2] = {"Rhum", IngredientKind::Spirit, 40.0};
    const SaveResult result = Save(data, corrections);
    // Looks for one problem among others, because the data files are written through the same
    // failing function and may be reported too.
    EXPECT_TRUE(std::any_of(result.problems.begin(), result.problems.end(), [](const SaveProblem& p) {
        return p.file == kFamiliesFile && !p.reason.empty();
    }));
    EXPECT_EQ(ReadBytes(File()), "1\tGin\tspirit\t40\r\n");
    // The corrections must still count as changed, or a later save would skip them and the edit
    // would be lost.
    EXPECT_TRUE(families.Changed(corrections));
}

TEST_F(FamiliesFolderTest, AnotherProgramsChangeIsAskedAboutWithTheDataFiles) {
    WriteBytes(File(), "1\tGin\tspirit\t40\r\n");
    DataFolder data(folder.Path());
    FamilyCorrections corrections;
    ASSERT_TRUE(Load(data, corrections).empty());
    // Changes the file after the load, as another program would, so that the save finds bytes it
    // did not read.
    WriteBytes(File(), "1\tGin\tspirit\t40\r\n2\tRhum\tspirit\t40\r\n");
    corrections[3] = {"Vodka", IngredientKind::Spirit, 40.0};
    std::vector<std::string> asked;
    // Answering no abandons the save: the other program's bytes stay and the correction remains to
    // be saved. The comparison with a list of one name also checks that the question is asked
    // once, and for this file alone.
    const SaveResult kept = Save(data, corrections, [&](const std::string& name) {
        asked.push_back(name);
        return false;
    });
    EXPECT_TRUE(kept.abandoned);
    EXPECT_EQ(asked, std::vector<std::string>{kFamiliesFile});
    EXPECT_EQ(ReadBytes(File()), "1\tGin\tspirit\t40\r\n2\tRhum\tspirit\t40\r\n");
    EXPECT_TRUE(families.Changed(corrections));
    // Answering yes overwrites without merging: the line for identifier 2, which was never loaded,
    // disappears, and the file holds just corrections 1 and 3.
    EXPECT_TRUE(Save(data, corrections, [](const std::string&) { return true; }).Saved());
    EXPECT_EQ(ReadBytes(File()), "1\tGin\tspirit\t40\r\n3\tVodka\tspirit\t40\r\n");
}

} // namespace
