/*
 * Gives the fault tests one fixed change to a book, made along two paths. Changed applies it in
 * memory and yields the expected bytes, while LoadChangeSave applies it through a real folder with
 * the given seams and reports both messages as text. The remaining functions write, read and
 * compare the files around such a run.
 */
#include "tests/fault/FaultBook.h"

#include "BookRecords.h"
#include "TestFiles.h"
#include "book/DataFormat.h"
#include "book/Loader.h"

#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Shared by both paths so that expected and saved bytes cannot drift apart. The id is issued by
// the catalogue and reused in the cocktail's line: with an empty catalogue, the FolderSetup test
// expects id 1.
void Change(IngredientCatalogue& catalogue, CocktailBook& book) {
    Ingredient rhum;
    rhum.Nom = "Rhum";
    rhum.Id = catalogue.IssueId();
    catalogue.Add(rhum);
    book.Add("Ti' punch", MakeCocktail({{rhum.Id, 100}}, {0.7f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
}

} // namespace

BookFiles Changed(const BookFiles& old) {
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    // Ingredients go first, because loading the cocktails takes the catalogue. Problems are not
    // looked at, so for damaged files the result holds whatever the loader kept.
    LoadIngredients(old.ingredients, catalogue);
    LoadCocktails(old.cocktails, catalogue, book);
    Change(catalogue, book);
    return {FormatIngredients(catalogue), FormatCocktails(book)};
}

std::string LoadChangeSave(const fs::path& folder, const SaveSeams& seams) {
    DataFolder data(folder, seams);
    IngredientCatalogue catalogue(kTestLocale);
    CocktailBook book(kTestLocale);
    const std::vector<LoadProblem> loaded = data.Load(catalogue, book);
    // Made even when the load reported problems, so the tests can see what a save does after a bad
    // load.
    Change(catalogue, book);
    const SaveResult saved = data.Save(catalogue, book);
    return "chargement : " + DescribeLoadProblems(loaded) +
           "\nsauvegarde : " + DescribeSaveProblems(saved.problems) + (saved.abandoned ? "\nabandon" : "");
}

void WriteBook(const fs::path& folder, const BookFiles& files) {
    WriteDataFiles(folder, files.ingredients, files.cocktails);
}

BookFiles ReadBook(const fs::path& folder) {
    return {ReadBytes(folder / kIngredientsFile), ReadBytes(folder / kCocktailsFile)};
}

// Keys are paths relative to the folder and the map sorts them, so two snapshots compare with ==
// whatever order the folder was walked in.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::string shown;
        // Must come before the folder test: is_directory follows links, so a link to a folder
        // would otherwise show as "<dir>".
        if (entry.is_symlink()) {
            shown = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            shown = "<dir>";
        } else {
            shown = ReadBytes(entry.path());
        }
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
        // The mode is printed in decimal: 0644 reads as 420.
        entries[name] = shown + " mode " + std::to_string(status.st_mode & 07777) + " owner " +
                        std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
    }
    return entries;
}

void GiveTo(const fs::path& path, uid_t uid, gid_t gid) {
    if (::lchown(path.c_str(), uid, gid) != 0) {
        throw std::runtime_error("cannot give " + path.string() + " away");
    }
}

bool operator==(const BookFiles& a, const BookFiles& b) {
    return a.ingredients == b.ingredients && a.cocktails == b.cocktails;
}

// Lets GoogleTest print both texts when an EXPECT_EQ on two BookFiles fails.
std::ostream& operator<<(std::ostream& out, const BookFiles& files) {
    return out << "ingredients.txt: \"" << files.ingredients << "\", cocktails.txt: \"" << files.cocktails
               << "\"";
}
