/*
 * Fills a RecipeNotes through the caller's RecipeFolder and hands it back only when the whole file
 * was read. The caller keeps the RecipeFolder, since a later save, as in import, takes the same
 * object.
 */
#include "cli/FolderRecipes.h"

#include "cli/CommandLine.h"
#include "recipes/RecipeFile.h"

#include <ostream>

RecipeNotes LoadFolderRecipes(BookFolder& loaded, RecipeFolder& recipes, std::ostream& err) {
    RecipeNotes notes;
    const std::vector<LoadProblem> problems = recipes.Load(*loaded.data, notes);
    if (!problems.empty()) {
        err << DescribeLoadProblems(problems) << '\n'
            << "calvora-book : les fiches de " << loaded.folder.string()
            << " n'ont pas pu être lues entièrement ; corrigez " << kRecipesFile << " avant de recommencer.\n";
        throw CommandFailed{1};
    }
    return notes;
}
