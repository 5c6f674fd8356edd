#pragma once
#include "book/CocktailBook.h"
#include "learning/TrainingSet.h"
#include "recipes/RecipeNotes.h"

// Whether a cocktail holds the ratings an import gives a cocktail that has none: Note 0, each taste 0.5.
bool HoldsImportRatings(const Cocktail& cocktail);

// The cocktails marked "à noter" as the learners' flags, one per book index: a cocktail whose name bears
// the mark and that still holds the ratings of an import (a rated cocktail of the same name, already in
// the book before the import, is learned as before). Empty when none is flagged, so that such a book
// trains exactly as it always did.
LeftOut CocktailsToRate(const CocktailBook& book, const RecipeNotes& notes);
