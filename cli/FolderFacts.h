#pragma once
#include "cli/BookFolder.h"
#include "knowledge/IngredientFacts.h"
#include <iosfwd>

// The facts of a loaded folder's ingredients as the learners take them: the user's corrections of its
// familles.txt (its load problems listed on err in French), else the shipped table, else a family
// suggested from the book.
CatalogueFacts LoadFolderFacts(BookFolder& loaded, std::ostream& err);
