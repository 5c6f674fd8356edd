#pragma once
#include "book/DataFormat.h"
#include "recipes/RecipeNotes.h"
#include <string>
#include <string_view>
#include <vector>

// recettes.json as bytes (UTF-8 JSON), with no file access: one object per cocktail name, whose members
// are "volume" (ml), "glass", "method", "garnish", "notes", "tags", "favourite", "source" and "mark"
// ("à noter" for a cocktail imported without ratings), each left out when it holds the default.

// Name of the file, beside the data files.
inline constexpr const char* kRecipesFile = "recettes.json";

// The entries read from recettes.json and the problems met.
struct RecipesRead {
    RecipeNotes notes;
    std::vector<ParseProblem> problems;
};

// Reads recettes.json. A text that is no JSON object is read as no entry, with one problem; an entry that
// is no object, or whose name the data files cannot hold, is left out with a problem; a member of the
// wrong type or value is left at its default with a problem, and the rest of the entry kept. Unknown
// members are ignored.
RecipesRead ParseRecipes(std::string_view bytes);
// recettes.json for the entries, sorted by name, indented, ending with a line feed.
std::string FormatRecipes(const RecipeNotes& notes);
