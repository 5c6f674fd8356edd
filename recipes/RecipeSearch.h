#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/HomeBar.h"
#include "knowledge/IngredientFacts.h"
#include "recipes/RecipeNotes.h"
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finding cocktails by name and by ingredient, with filters.

// Whether a word of a search (UTF-8) names a catalogue ingredient (its name in UTF-8): the ingredient
// table's MatchesSearch where the program has it.
using IngredientMatch = std::function<bool(std::string_view name, std::string_view word)>;

// What to look for.
struct SearchQuery {
    // Words (UTF-8), each of which must be found in the cocktail's name or in one of its ingredients.
    std::string text;
    // Only what the bar makes now.
    bool makeable = false;
    // Only the favourites.
    bool favourites = false;
    // Only the cocktails with this tag (case and accents ignored); empty: any.
    std::string tag;
    // Only the cocktails whose base (the family of their largest spirit line) is this one (case and
    // accents ignored); empty: any.
    std::string base;
};

// Where to look.
struct SearchBook {
    const IngredientCatalogue& catalogue;
    const CocktailBook& book;
    // Per catalogue position; may be empty.
    const CatalogueFacts& facts;
    const RecipeNotes& notes;
    const HomeBar& bar;
    // Tried beside the ingredient's own name and its facts' French name and family; may be empty.
    IngredientMatch match;
};

// One cocktail found.
struct SearchHit {
    // Its book index.
    std::size_t index = 0;
    // The ingredients of its lines that the bar lacks (UTF-8), in line order.
    std::vector<std::string> missing;
    // Its strength in % vol, when every line's is known.
    std::optional<double> abv;
};

// The cocktails of the book that answer the query, in book order.
std::vector<SearchHit> SearchCocktails(const SearchBook& where, const SearchQuery& query);

// The base of a cocktail: the family (UTF-8) of its largest line among the spirits, or the spirit's own
// name when its family is unknown; empty when it has no spirit line.
std::string CocktailBase(const Cocktail& cocktail, const IngredientCatalogue& catalogue,
                         const CatalogueFacts& facts);

// Every base of the book, each once, sorted.
std::vector<std::string> BookBases(const CocktailBook& book, const IngredientCatalogue& catalogue,
                                   const CatalogueFacts& facts);
// Every tag of the entries, each once, sorted.
std::vector<std::string> BookTags(const RecipeNotes& notes);
