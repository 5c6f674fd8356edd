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
    std::filesystem::path File() const { return folder.Path() / kBarFile; }
};

TEST_F(BarFolderTest, AnAbsentFileIsAnEmptyBarAndOnlyAChangeCreatesIt) {
    BarFolder bars(folder.Path());
    HomeBar bar;
    EXPECT_TRUE(bars.Load(bar).empty());
    EXPECT_TRUE(bar.Ids().empty());
    EXPECT_FALSE(bars.Save(bar).has_value());
    EXPECT_FALSE(std::filesystem::exists(File()));

    ASSERT_TRUE(bar.Set(7, true));
    EXPECT_TRUE(bars.Changed(bar));
    EXPECT_FALSE(bars.Save(bar).has_value());
    EXPECT_EQ(ReadBytes(File()), "7\r\n");
    EXPECT_FALSE(bars.Changed(bar));
    // Emptied again: the file exists, so it is written empty rather than left holding 7.
    bar.Set(7, false);
    EXPECT_FALSE(bars.Save(bar).has_value());
    EXPECT_EQ(ReadBytes(File()), "");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bar.txt.bak"));
}

TEST_F(BarFolderTest, AnExistingFileIsRewrittenKeepingItsPermissions) {
    WriteBytes(File(), "9\n3\n");
    ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
    BarFolder bars(folder.Path());
    HomeBar bar;
    EXPECT_TRUE(bars.Load(bar).empty());
    EXPECT_EQ(bar, HomeBar({3, 9}));
    EXPECT_FALSE(bars.Changed(bar));
    EXPECT_FALSE(bars.Save(bar).has_value());
    EXPECT_EQ(ReadBytes(File()), "3\r\n9\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(File().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(BarFolderTest, AFileWithProblemsIsKeptAsBakBeforeItIsReplaced) {
    const std::string old = "4\nvodka\n";
    WriteBytes(File(), old);
    BarFolder bars(folder.Path());
    HomeBar bar;
    const std::vector<LoadProblem> problems = bars.Load(bar);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, kBarFile);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_TRUE(problems[0].lost);
    EXPECT_TRUE(AnyLost(problems));
    EXPECT_EQ(bar, HomeBar({4}));
    EXPECT_FALSE(bars.Save(bar).has_value());
    EXPECT_EQ(ReadBytes(folder.Path() / "bar.txt.bak"), old);
    EXPECT_EQ(ReadBytes(File()), "4\r\n");
    // Once only: the next save does not replace the copy.
    bar.Set(5, true);
    EXPECT_FALSE(bars.Save(bar).has_value());
    EXPECT_EQ(ReadBytes(folder.Path() / "bar.txt.bak"), old);
}

TEST_F(BarFolderTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    WriteBytes(File(), "1\r\n");
    BarFolder bars(folder.Path(), [](int, std::string_view) { return ENOSPC; });
    HomeBar bar;
    ASSERT_TRUE(bars.Load(bar).empty());
    bar.Set(2, true);
    const std::optional<SaveProblem> problem = bars.Save(bar);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->file, kBarFile);
    EXPECT_FALSE(problem->reason.empty());
    EXPECT_EQ(ReadBytes(File()), "1\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bar.txt.tmp"));
    // Still to save.
    EXPECT_TRUE(bars.Changed(bar));
}

TEST_F(BarFolderTest, AnUnreadableFileIsAProblemAndIsNotOverwrittenBlindly) {
    // A folder of that name: it opens, but reading it fails, even for the super-user.
    std::filesystem::create_directory(File());
    BarFolder bars(folder.Path());
    HomeBar bar;
    const std::vector<LoadProblem> problems = bars.Load(bar);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 0);
    EXPECT_TRUE(problems[0].lost);
    EXPECT_TRUE(bar.Ids().empty());
    // What stands there cannot be kept as bar.txt.bak: the save is refused and nothing is replaced.
    EXPECT_TRUE(bars.Save(bar).has_value());
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bar.txt.tmp"));
}

} // namespace
