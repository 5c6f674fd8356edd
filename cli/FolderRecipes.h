#pragma once
#include "cli/BookFolder.h"
#include "recipes/RecipeFolder.h"
#include "recipes/RecipeNotes.h"
#include <iosfwd>

// The entries of recettes.json of a loaded book folder (none when the file is absent). A problem in the
// file is listed on err in French and the command cannot go on: CommandFailed (exit code 1) is thrown.
RecipeNotes LoadFolderRecipes(BookFolder& loaded, RecipeFolder& recipes, std::ostream& err);
