// Saving into a folder that refuses the write: read-only, a data file that is a folder, a full disk.
// In every case the old files keep their bytes, the message names the file, and nothing else in the
// folder changes.
#include "SavedBook.h"
#include "TestFiles.h"
#include "tests/fault/MountSandbox.h"

#include "book/DataFolder.h"
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every entry under a folder, with the bytes of each file ("<dir>" for folders).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? std::string("<dir>") : ReadBytes(entry.path());
    }
    return entries;
}

// Loads the folder and adds ingredients and cocktails whose names take about bytesEach bytes in each
// file, so that a save must write at least that much per file.
void LoadAndGrow(DataFolder& data, LoadedBook& state, std::size_t bytesEach) {
    ASSERT_TRUE(data.Load(state.catalogue, state.book).empty());
    const std::string filler(100, 'x');
    for (std::size_t written = 0; written < bytesEach; written += filler.size() + 8) {
        Ingredient ingredient;
        ingredient.Nom = "Sirop " + std::to_string(written) + filler;
        ingredient.Id = state.catalogue.IssueId();
        state.catalogue.Add(ingredient);
        Cocktail cocktail;
        cocktail.Ingredients.push_back(ingredient);
        state.book.Add("Cocktail " + std::to_string(written) + filler, cocktail);
    }
}

class SaveFault : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/calvora-fault-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
        root_ = pattern;
        folder_ = root_ / "livre";
        fs::create_directory(folder_);
    }
    void TearDown() override {
        mount_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Puts a small file system of its own on the data folder, or skips the test with the reason.
    bool MountFolder(std::size_t bytes) {
        std::string why;
        mount_ = MountSandbox::Tmpfs(folder_, bytes, why);
        if (!mount_) {
            skipReason_ = why;
        }
        return mount_ != nullptr;
    }

    void WriteOldFiles() { WriteDataFiles(folder_, kGimletIngredients, kGimletCocktails); }

    // Checks that each problem names one of the given files, that the message names them, and that
    // the folder holds exactly what it held before.
    void ExpectRefused(const std::vector<SaveProblem>& problems, const std::vector<std::string>& files,
                       const std::string& reasonPart, const std::map<std::string, std::string>& before) {
        ASSERT_EQ(problems.size(), files.size());
        const std::string message = DescribeSaveProblems(problems);
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(problems[i].file, files[i]);
            EXPECT_NE(problems[i].reason.find(reasonPart), std::string::npos) << problems[i].reason;
            EXPECT_NE(message.find("- " + files[i] + " : "), std::string::npos) << message;
        }
        EXPECT_EQ(Snapshot(folder_), before);
    }

    fs::path root_;
    fs::path folder_;
    std::unique_ptr<MountSandbox> mount_;
    std::string skipReason_;
};

TEST_F(SaveFault, ReadOnlyFolderKeepsBothFiles) {
    if (!MountFolder(1 << 20)) {
        GTEST_SKIP() << skipReason_;
    }
    WriteOldFiles();
    DataFolder data(folder_);
    LoadedBook state;
    LoadAndGrow(data, state, 200);
    std::string why;
    if (!mount_->MakeReadOnly(why)) {
        GTEST_SKIP() << why;
    }
    const auto before = Snapshot(folder_);

    ExpectRefused(data.Save(state.catalogue, state.book).problems, {kIngredientsFile, kCocktailsFile},
                  "lecture seule", before);
    EXPECT_EQ(ReadBytes(folder_ / kIngredientsFile), kGimletIngredients);
    EXPECT_EQ(ReadBytes(folder_ / kCocktailsFile), kGimletCocktails);
}

TEST_F(SaveFault, FullDiskKeepsBothFilesAndFreesTheSpace) {
    constexpr std::size_t kDisk = 64 * 1024;
    if (!MountFolder(kDisk)) {
        GTEST_SKIP() << skipReason_;
    }
    WriteOldFiles();
    DataFolder data(folder_);
    LoadedBook state;
    // Each file alone is larger than the whole disk.
    LoadAndGrow(data, state, kDisk + 4096);
    const auto before = Snapshot(folder_);
    struct statvfs spaceBefore {};
    ASSERT_EQ(::statvfs(folder_.c_str(), &spaceBefore), 0);

    ExpectRefused(data.Save(state.catalogue, state.book).problems, {kIngredientsFile, kCocktailsFile},
                  "le disque est plein", before);
    struct statvfs spaceAfter {};
    ASSERT_EQ(::statvfs(folder_.c_str(), &spaceAfter), 0);
    EXPECT_EQ(spaceAfter.f_bfree, spaceBefore.f_bfree) << "the temporary files were not all removed";

    // Once there is room again (fewer records), the same folder object saves normally.
    IngredientCatalogue smaller(kTestLocale);
    CocktailBook empty(kTestLocale);
    smaller.Add(state.catalogue.At(0));
    EXPECT_TRUE(data.Save(smaller, empty).Saved());
    EXPECT_EQ(ReadBytes(folder_ / kCocktailsFile), "");
}

// The write call fails after a number of bytes, as a full disk does, on any file system.
TEST_F(SaveFault, WriteFailingPartWayKeepsTheOldFile) {
    WriteOldFiles();
    // Cut at the start, early, in the middle, and on the last byte of the smaller file.
    std::size_t smaller = 0;
    {
        DataFolder data(folder_);
        LoadedBook state;
        LoadAndGrow(data, state, 6000);
        smaller = std::min(FormatIngredients(state.catalogue).size(), FormatCocktails(state.book).size());
    }
    ASSERT_GT(smaller, 4096u);
    for (const std::size_t allowed :
         {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{4096}, smaller - 1}) {
        SCOPED_TRACE(allowed);
        const WriteCall failing = [allowed](int fd, std::string_view bytes) {
            if (bytes.size() <= allowed) {
                return WriteAll(fd, bytes);
            }
            const int error = WriteAll(fd, bytes.substr(0, allowed));
            return error != 0 ? error : ENOSPC;
        };
        DataFolder data(folder_, failing);
        LoadedBook state;
        LoadAndGrow(data, state, 6000);
        const auto before = Snapshot(folder_);
        ExpectRefused(data.Save(state.catalogue, state.book).problems, {kIngredientsFile, kCocktailsFile},
                      "le disque est plein", before);
    }
}

// cocktails.txt is a folder: either it already was at start-up (it was not read) or it became one after
// a clean start.
TEST_F(SaveFault, DataFileThatIsAFolderIsLeftAlone) {
    struct Case {
        const char* name;
        bool folderAtStart;
        const char* reasonPart;
    };
    for (const Case& c : {Case{"folder at start", true, "un dossier porte ce nom"},
                          Case{"folder after start", false, "un dossier porte ce nom"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        WriteOldFiles();
        const fs::path cocktails = folder_ / kCocktailsFile;
        const auto makeFolder = [&] {
            fs::remove(cocktails);
            fs::create_directory(cocktails);
            WriteBytes(cocktails / "recette.txt", "garder");
        };
        if (c.folderAtStart) {
            makeFolder();
        }
        DataFolder data(folder_);
        IngredientCatalogue catalogue(kTestLocale);
        CocktailBook book(kTestLocale);
        const std::vector<LoadProblem> loaded = data.Load(catalogue, book);
        ASSERT_EQ(loaded.size(), c.folderAtStart ? 1u : 0u);
        if (c.folderAtStart) {
            EXPECT_EQ(loaded[0].file, kCocktailsFile);
        } else {
            makeFolder();
        }
        Ingredient added;
        added.Nom = "Cr\xE8me de cassis";
        added.Id = catalogue.IssueId();
        catalogue.Add(added);
        const auto before = Snapshot(folder_);
        // ingredients.txt could be written, but is not: the files of the set change together or not at all.
        const std::vector<SaveProblem> problems = data.Save(catalogue, book).problems;
        ASSERT_EQ(problems.size(), 2u);
        EXPECT_EQ(problems[0].file, kIngredientsFile);
        EXPECT_NE(problems[0].reason.find("car cocktails.txt ne peut pas l'être"), std::string::npos)
            << problems[0].reason;
        ExpectRefused({problems[1]}, {kCocktailsFile}, c.reasonPart, before);
        EXPECT_EQ(ReadBytes(cocktails / "recette.txt"), "garder");
    }
}

} // namespace
