// What start-up does with the temporary files that interrupted saves left.
#include "BookFixtures.h"

#include "book/DataFolder.h"
#include "book/FileHandle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void SetModified(const fs::path& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

} // namespace

// Only complete temporary files of the data files themselves, newer than the file and holding other
// bytes, are kept (under <name>.recovered) and reported; the others of this program are removed, one
// that a running save holds is left to it, and what is no temporary file of this program (a link, an
// older version's name, another name) is left alone; a link at a temporary name is named in the message.
TEST(Leftovers, StartUpKeepsWhatIsNewAndRemovesTheRest) {
    const TemporaryFolder dir;
    const TemporaryFolder outside;
    const fs::path& folder = dir.Path();
    WriteDataFiles(folder, kGimletIngredients, kGimletCocktails);
    WriteBytes(outside.Path() / "notes.txt", "mes notes");
    const time_t loaded = 1700000000;
    const std::string newer = "Negroni\t0\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n";
    struct Entry {
        const char* name;
        std::string bytes;
        time_t modified;
        bool stays;
    };
    const std::vector<Entry> entries = {
        {".ingredients.txt.Ab12Cd", "Citron v", loaded + 5, false},
        {".ingredients.txt.bak.Ef34Gh", kGimletIngredients, loaded + 5, false},
        {".ingredients.txt.bak.2.Ij56Kl.ready", kGimletIngredients, loaded + 5, false},
        {".cocktails.txt.Qr90St.ready", "Mojito\t0\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n", loaded - 5, false},
        {".ingredients.txt.Uv12Wx.ready", kGimletIngredients, loaded + 5, false},
        {".cocktails.txt.Mn78Op.ready", newer, loaded + 5, false},
        {".ingredients.txt.Yz34Ab", "being written", loaded + 5, true},
        {".ingredients.txt.toolong7", "other", loaded + 5, true},
        {"ingredients.txt.tmp", "older version", loaded + 5, true},
        {".ingredients.txt.Ab12C", "other", loaded + 5, true},
    };
    for (const Entry& entry : entries) {
        WriteBytes(folder / entry.name, entry.bytes);
        SetModified(folder / entry.name, entry.modified);
    }
    SetModified(folder / kIngredientsFile, loaded);
    SetModified(folder / kCocktailsFile, loaded);
    fs::create_symlink(outside.Path() / "notes.txt", folder / ".ingredients.txt.Lk56Mn");
    // A save running in another program holds its temporary file locked.
    const FileHandle running(::open((folder / ".ingredients.txt.Yz34Ab").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(running.Get(), LOCK_EX), 0);

    DataFolder data(folder);
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    const std::vector<LoadProblem> problems = data.Load(catalogue, book);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].file, kIngredientsFile);
    EXPECT_FALSE(problems[0].lost);
    EXPECT_EQ(problems[0].what,
              "le fichier .ingredients.txt.Lk56Mn, laissé par un enregistrement, appartient à un "
              "autre utilisateur ou n'est pas un fichier ordinaire : il est laissé tel quel");
    EXPECT_EQ(problems[1].file, kCocktailsFile);
    EXPECT_EQ(problems[1].line, 0);
    EXPECT_FALSE(problems[1].lost);
    EXPECT_TRUE(problems[1].backup.empty());
    EXPECT_NE(problems[1].what.find("gardée dans cocktails.txt.recovered ("), std::string::npos)
        << problems[1].what;
    EXPECT_EQ(ReadBytes(folder / "cocktails.txt.recovered"), newer);
    EXPECT_EQ(BookNames(book), (std::vector<std::string>{"Gimlet"}));

    std::vector<std::string> expected = {kCocktailsFile, "cocktails.txt.recovered", kIngredientsFile,
                                         ".ingredients.txt.Lk56Mn"};
    for (const Entry& entry : entries) {
        if (entry.stays) {
            expected.push_back(entry.name);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);
    EXPECT_EQ(ReadBytes(outside.Path() / "notes.txt"), "mes notes");
    EXPECT_TRUE(fs::is_symlink(folder / ".ingredients.txt.Lk56Mn"));
}
