#include "recipes/ToRate.h"

LeftOut CocktailsToRate(const CocktailBook& book, const RecipeNotes& notes) {
    LeftOut flags(book.Count(), false);
    bool any = false;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        flags[i] = notes.ToRate(book.NameAt(i));
        any = any || flags[i];
    }
    if (!any) flags.clear();
    return flags;
}
