#pragma once
#include "cli/BookFolder.h"
#include "recipes/RecipeNotes.h"
#include <cstddef>
#include <iosfwd>
#include <string>

// How the recipe commands find a cocktail of a loaded folder by name.

// The book index of the cocktail a typed name (UTF-8) stands for: the first of exactly that name, else
// the only one whose name matches with case and accents ignored. A name that stands for none, or for
// several, ends the command (CommandFailed, exit code 1) with a French sentence on err.
std::size_t FindCocktail(const BookFolder& loaded, const std::string& typed, std::ostream& err);
