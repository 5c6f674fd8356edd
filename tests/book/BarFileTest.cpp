// bar.txt: one ingredient Id per line, read with its problems, and saved beside the data files.
#include "BookFixtures.h"
#include "TestFiles.h"

#include "book/BarFile.h"
#include "book/BarFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

TEST(BarFile, WritesAscendingIdsWithCrLfAndReadsThemBack) {
    const HomeBar bar({12, -3, 5, 2147483647, -2147483647 - 1});
    const std::string bytes = FormatBar(bar);
    EXPECT_EQ(bytes, "-2147483648\r\n-3\r\n5\r\n12\r\n2147483647\r\n");
    const BarRead read = ParseBar(bytes);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(HomeBar(read.ids), bar);
    EXPECT_EQ(FormatBar(HomeBar()), "");
}

TEST(BarFile, LinesThatAreNoIdAreLeftOutAndReported) {
    struct Case {
        std::string bytes;
        std::set<int32_t> ids;
        // The lines of the problems, and a word each problem holds.
        std::vector<std::pair<int, std::string>> problems;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"3\n1\n", {1, 3}, {}},
        // CR LF and LF mixed, blank lines, spaces and TABs around an Id, no line end at the end.
        {"3\r\n\r\n  7 \t\n \t\n\n4", {3, 4, 7}, {}},
        {"+5\n-0\n5\n", {0, 5}, {}},
        {"1\ngin\n2\n", {1, 2}, {{2, "« gin »"}}},
        {"99999999999\n-2147483649\n8\n", {8}, {{1, "32 bits"}, {2, "32 bits"}}},
        {"1 2\n12abc\n1.5\n\xE9t\xE9\n",
         {},
         {{1, "« 1 2 »"}, {2, "« 12abc »"}, {3, "« 1.5 »"}, {4, "« été »"}}},
        // A CR that ends no line stays inside it.
        {"1\r2\n6\r", {6}, {{1, "n'est pas un identifiant"}}},
        // Control characters, which a terminal would obey, are quoted as \xNN.
        {"\x1B[2J\n7\x9D\n", {}, {{1, "« \\x1B[2J »"}, {2, "« 7\\x9D »"}}},
    };
    for (const Case& c : cases) {
        const BarRead read = ParseBar(c.bytes);
        EXPECT_EQ(read.ids, c.ids) << c.bytes;
        ASSERT_EQ(read.problems.size(), c.problems.size()) << c.bytes;
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_EQ(read.problems[i].line, c.problems[i].first) << c.bytes;
            EXPECT_NE(read.problems[i].what.find(c.problems[i].second), std::string::npos)
                << read.problems[i].what;
            EXPECT_TRUE(read.problems[i].lost);
        }
    }
    // A long line is quoted cut short; past the reader's limit the problems are counted.
    const BarRead longLine = ParseBar(std::string(300, 'x'));
    ASSERT_EQ(longLine.problems.size(), 1u);
    EXPECT_LT(longLine.problems[0].what.size(), 150u);
    std::string many;
    for (std::size_t i = 0; i < kMaxProblemsPerFile + 5; ++i) {
        many += "x\n";
    }
    EXPECT_EQ(ParseBar(many).problems.size(), kMaxProblemsPerFile + 1);
}

class BarFolderTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    IngredientCatalogue catalogue{"fr"};
    CocktailBook book{"fr"};
    std::filesystem::path File() const { return folder.Path() / kBarFile; }

    // Loads the folder as the window does: the data files, then the bar.
    std::vector<LoadProblem> Load(DataFolder& data, BarFolder& bars, HomeBar& bar) {
        EXPECT_TRUE(data.Load(catalogue, book).empty());
        return bars.Load(data, bar);
    }
    // The problem of bar.txt in a save, if any.
    static std::optional<SaveProblem> BarProblem(const SaveResult& result) {
        for (const SaveProblem& problem : result.problems) {
            if (problem.file == kBarFile) {
                return problem;
            }
        }
        return std::nullopt;
    }
};

TEST_F(BarFolderTest, AnAbsentFileIsAnEmptyBarAndOnlyAChangeCreatesIt) {
    DataFolder data(folder.Path());
    BarFolder bars;
    HomeBar bar;
    EXPECT_TRUE(Load(data, bars, bar).empty());
    EXPECT_TRUE(bar.Ids().empty());
    EXPECT_TRUE(SaveBookAndBar(data, bars, catalogue, book, bar).Saved());
    EXPECT_FALSE(std::filesystem::exists(File()));

    ASSERT_TRUE(bar.Set(7, true));
    EXPECT_TRUE(bars.Changed(bar));
    EXPECT_TRUE(SaveBookAndBar(data, bars, catalogue, book, bar).Saved());
    EXPECT_EQ(ReadBytes(File()), "7\r\n");
    EXPECT_FALSE(bars.Changed(bar));
    // Emptied again: the file exists, so it is written empty rather than left holding 7.
    bar.Set(7, false);
    EXPECT_TRUE(SaveBookAndBar(data, bars, catalogue, book, bar).Saved());
    EXPECT_EQ(ReadBytes(File()), "");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bar.txt.bak"));
}

TEST_F(BarFolderTest, AnExistingFileIsRewrittenKeepingItsPermissions) {
    WriteBytes(File(), "9\n3\n");
    ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
    DataFolder data(folder.Path());
    BarFolder bars;
    HomeBar bar;
    EXPECT_TRUE(Load(data, bars, bar).empty());
    EXPECT_EQ(bar, HomeBar({3, 9}));
    EXPECT_FALSE(bars.Changed(bar));
    EXPECT_TRUE(SaveBookAndBar(data, bars, catalogue, book, bar).Saved());
    EXPECT_EQ(ReadBytes(File()), "3\r\n9\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(File().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(BarFolderTest, AFileWithProblemsIsKeptAsBakBeforeItIsReplaced) {
    const std::string old = "4\nvodka\n";
    WriteBytes(File(), old);
    DataFolder data(folder.Path());
    BarFolder bars;
    HomeBar bar;
    const std::vector<LoadProblem> problems = Load(data, bars, bar);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, kBarFile);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_TRUE(problems[0].lost);
    EXPECT_EQ(problems[0].backup, "bar.txt.bak");
    EXPECT_TRUE(AnyLost(problems));
    EXPECT_EQ(bar, HomeBar({4}));
    EXPECT_TRUE(SaveBookAndBar(data, bars, catalogue, book, bar).Saved());
    EXPECT_EQ(ReadBytes(folder.Path() / "bar.txt.bak"), old);
    EXPECT_EQ(ReadBytes(File()), "4\r\n");
    // Once only: the next save neither replaces the copy nor makes another.
    bar.Set(5, true);
    EXPECT_TRUE(SaveBookAndBar(data, bars, catalogue, book, bar).Saved());
    EXPECT_EQ(ReadBytes(folder.Path() / "bar.txt.bak"), old);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bar.txt.bak.1"));
}

TEST_F(BarFolderTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    WriteBytes(File(), "1\r\n");
    DataFolder data(folder.Path(), [](int, std::string_view) { return ENOSPC; });
    BarFolder bars;
    HomeBar bar;
    ASSERT_TRUE(Load(data, bars, bar).empty());
    bar.Set(2, true);
    const std::optional<SaveProblem> problem = BarProblem(SaveBookAndBar(data, bars, catalogue, book, bar));
    ASSERT_TRUE(problem.has_value());
    EXPECT_FALSE(problem->reason.empty());
    EXPECT_EQ(ReadBytes(File()), "1\r\n");
    // Only the bar and the two data files (created empty, or not at all) are left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == kBarFile || name == "ingredients.txt" || name == "cocktails.txt") << name;
    }
    // Still to save.
    EXPECT_TRUE(bars.Changed(bar));
}

TEST_F(BarFolderTest, AnotherProgramsChangeIsAskedAboutWithTheDataFiles) {
    WriteBytes(File(), "1\r\n");
    DataFolder data(folder.Path());
    BarFolder bars;
    HomeBar bar;
    ASSERT_TRUE(Load(data, bars, bar).empty());
    WriteBytes(File(), "1\r\n2\r\n3\r\n");
    bar.Set(4, true);
    std::vector<std::string> asked;
    const SaveResult kept = SaveBookAndBar(data, bars, catalogue, book, bar, [&](const std::string& name) {
        asked.push_back(name);
        return false;
    });
    EXPECT_TRUE(kept.abandoned);
    EXPECT_EQ(asked, std::vector<std::string>{kBarFile});
    EXPECT_EQ(ReadBytes(File()), "1\r\n2\r\n3\r\n");
    EXPECT_TRUE(bars.Changed(bar));
    EXPECT_TRUE(
        SaveBookAndBar(data, bars, catalogue, book, bar, [](const std::string&) { return true; }).Saved());
    EXPECT_EQ(ReadBytes(File()), "1\r\n4\r\n");
}

TEST_F(BarFolderTest, AnUnreadableFileIsAProblemAndIsNotOverwrittenBlindly) {
    // A folder of that name: it is no regular file, and a save must not replace it.
    std::filesystem::create_directory(File());
    DataFolder data(folder.Path());
    BarFolder bars;
    HomeBar bar;
    const std::vector<LoadProblem> problems = Load(data, bars, bar);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 0);
    EXPECT_TRUE(problems[0].lost);
    EXPECT_TRUE(bar.Ids().empty());
    EXPECT_TRUE(BarProblem(SaveBookAndBar(data, bars, catalogue, book, bar)).has_value());
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

} // namespace
