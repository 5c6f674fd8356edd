/*
 * Flags the cocktails still awaiting a rating, by combining the mark on the name with the ratings
 * held.
 */
#include "recipes/ToRate.h"

bool HoldsImportRatings(const Cocktail& cocktail) {
    // Exact comparison works because 0 and 0.5 have exact float forms.
    return cocktail.Note == 0.0f && cocktail.Beaute == 0.5f && cocktail.Arome == 0.5f &&
           cocktail.Fraicheur == 0.5f && cocktail.Douceur == 0.5f && cocktail.Longueur == 0.5f;
}

LeftOut CocktailsToRate(const CocktailBook& book, const RecipeNotes& notes) {
    LeftOut flags(book.Count(), false);
    bool any = false;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        flags[i] = notes.ToRate(book.NameAt(i)) && HoldsImportRatings(book.At(i));
        any = any || flags[i];
    }
    if (!any) flags.clear();
    return flags;
}
