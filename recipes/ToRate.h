#pragma once
#include "book/CocktailBook.h"
#include "learning/TrainingSet.h"
#include "recipes/RecipeNotes.h"

// The cocktails marked "à noter" as the learners' flags, one per book index; empty when none is marked,
// so that such a book trains exactly as it always did.
LeftOut CocktailsToRate(const CocktailBook& book, const RecipeNotes& notes);
