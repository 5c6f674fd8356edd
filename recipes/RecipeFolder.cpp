/*
 * Ties recettes.json to the data folder and saves it in one set with the book, the bar and the
 * family corrections. RecipeFolder remembers the entries last read or written and compares against
 * them to decide whether the file must be written. SaveBookAndSides collects the side files,
 * passes them to a single DataFolder save, then records as saved only what was really written.
 */
#include "recipes/RecipeFolder.h"

#include "book/BarFile.h"
#include "book/Windows1252.h"
#include "recipes/RecipeFile.h"

#include <algorithm>
#include <sys/stat.h>

std::vector<LoadProblem> RecipeFolder::Load(DataFolder& folder, RecipeNotes& notes) {
    std::vector<LoadProblem> problems;
    const std::optional<std::string> bytes = folder.ReadFile(kRecipesFile, problems);
    // With no bytes to read, both the caller's entries and the remembered ones stay as they were.
    if (!bytes) return problems;
    RecipesRead read = ParseRecipes(*bytes);
    folder.AddParseProblems(kRecipesFile, read.problems, problems);
    notes = std::move(read.notes);
    // The remembered entries are those that could be read, so values lost to problems do not count
    // as changes.
    saved_ = notes;
    return problems;
}

std::optional<std::pair<std::string, std::string>> RecipeFolder::FileToSave(const DataFolder& folder,
                                                                            const RecipeNotes& notes) const {
    // A name in the folder, even a dangling link or a file that cannot be read, counts as existing.
    struct stat status {};
    const bool exists = ::lstat((folder.Folder() / kRecipesFile).c_str(), &status) == 0;
    // A folder without the file does not gain one while the entries are unchanged; an existing
    // file is given to each save.
    if (!exists && !Changed(notes)) return std::nullopt;
    return std::make_pair(std::string(kRecipesFile), FormatRecipes(notes));
}

BookSave SaveBookAndSides(DataFolder& folder, BarFolder& bars, RecipeFolder& recipes,
                          const IngredientCatalogue& catalogue, const CocktailBook& book, const HomeBar& bar,
                          RecipeNotes& notes, const ConfirmOverwrite& confirm, FamiliesFolder* families,
                          const FamilyCorrections* corrections) {
    BookSave save;
    // Orphans are dropped from a copy, so an abandoned or failed save leaves the caller's entries
    // whole.
    RecipeNotes kept = notes;
    save.dropped = kept.DropOrphans(book);
    std::vector<std::pair<std::string, std::string>> others;
    const auto barFile = bars.FileToSave(folder, bar);
    if (barFile) others.push_back(*barFile);
    const auto recipesFile = recipes.FileToSave(folder, kept);
    if (recipesFile) others.push_back(*recipesFile);
    std::optional<std::pair<std::string, std::string>> familiesFile;
    if (families != nullptr && corrections != nullptr) familiesFile = families->FileToSave(folder, *corrections);
    if (familiesFile) others.push_back(*familiesFile);
    save.result = folder.Save(catalogue, book, others, confirm);
    const auto failed = [&](const char* name) {
        return std::any_of(save.result.problems.begin(), save.result.problems.end(),
                           [&](const SaveProblem& problem) { return problem.file == name; });
    };
    // Nothing is marked as saved here, and the dropped names are cleared because the caller's
    // entries still hold them.
    if (save.result.abandoned) {
        save.dropped.clear();
        return save;
    }
    if (barFile && !failed(kBarFile)) bars.Saved(bar);
    if (familiesFile && !failed(kFamiliesFile)) families->Saved(*corrections);
    if (recipesFile && !failed(kRecipesFile)) {
        // The caller's entries lose the orphans only now that the file is written. Saved must read
        // notes, as kept has been moved from.
        notes = std::move(kept);
        recipes.Saved(notes);
    } else if (recipesFile) {
        save.dropped.clear();
    }
    return save;
}

std::string DescribeDropped(const std::vector<std::string>& dropped) {
    if (dropped.empty()) return {};
    std::string names;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        // Three names read "« A », « B » et « C »".
        if (i > 0) names += i + 1 == dropped.size() ? " et " : ", ";
        names += "« " + Windows1252ToUtf8(dropped[i]) + " »";
    }
    if (dropped.size() == 1) return "La fiche de " + names + ", qui n'est plus dans le livre, a été retirée de recettes.json.";
    return "Les fiches de " + names + ", qui ne sont plus dans le livre, ont été retirées de recettes.json.";
}
