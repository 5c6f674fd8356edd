/*
 * Answers searches over the book by name, ingredient, tag, base and bar, and lists the bases and
 * tags to filter by. SearchCocktails folds the query and the catalogue's names once, then puts
 * each cocktail through the filters in turn, working out the strength only for those that pass
 * them all. Lines refer to ingredients by id; these are turned into catalogue positions, which
 * index both the facts and the folded names, and a negative position means an unknown ingredient.
 */
#include "recipes/RecipeSearch.h"

#include "book/Windows1252.h"
#include "knowledge/NameWords.h"
#include "recipes/RecipeCard.h"
#include "recipes/TextFold.h"

#include <set>

namespace {

// Gives nullptr for an unknown ingredient and for a position past the end of the facts, which may
// be shorter than the catalogue or empty.
const IngredientFacts* FactsAt(const CatalogueFacts& facts, int position) {
    return position >= 0 && static_cast<std::size_t>(position) < facts.entries.size()
               ? &facts.entries[static_cast<std::size_t>(position)]
               : nullptr;
}

// Matches inside words too: "gin" is found in "ginger".
bool Contains(const std::string& folded, const std::string& word) {
    return folded.find(word) != std::string::npos;
}

} // namespace

std::string CocktailBase(const Cocktail& cocktail, const IngredientCatalogue& catalogue,
                         const CatalogueFacts& facts) {
    std::string base;
    // Starting from 0 with a strict comparison, a line of quantity 0 is never the base, and the
    // first of two equal spirits wins. Lines are compared one by one, not added up by family: two
    // rums of 20 each lose to a gin of 30.
    int32_t largest = 0;
    for (const Ingredient& line : cocktail.Ingredients) {
        const int position = catalogue.PositionIngredient(line.Id);
        const IngredientFacts* fact = FactsAt(facts, position);
        if (!fact || fact->kind != IngredientKind::Spirit || line.Qtite <= largest) continue;
        largest = line.Qtite;
        // A fact was found, so the position is not negative here.
        base = !fact->family.empty() ? fact->family
                                     : Windows1252ToUtf8(catalogue.At(static_cast<std::size_t>(position)).Nom);
    }
    return base;
}

std::vector<std::string> BookBases(const CocktailBook& book, const IngredientCatalogue& catalogue,
                                   const CatalogueFacts& facts) {
    std::set<std::string> bases;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        std::string base = CocktailBase(book.At(i), catalogue, facts);
        // Cocktails without a spirit line have an empty base, which is left out of the list.
        if (!base.empty()) bases.insert(std::move(base));
    }
    return {bases.begin(), bases.end()};
}

std::vector<std::string> BookTags(const RecipeNotes& notes) {
    std::set<std::string> tags;
    for (const auto& [name, note] : notes.All()) tags.insert(note.tags.begin(), note.tags.end());
    return {tags.begin(), tags.end()};
}

std::vector<SearchHit> SearchCocktails(const SearchBook& where, const SearchQuery& query) {
    const std::vector<std::string> words = FoldedWords(query.text);
    const std::string tag = FoldText(query.tag);
    const std::string base = FoldText(query.base);
    // Each catalogue position's folded names, made once.
    std::vector<std::string> folded(where.catalogue.Count());
    // The unfolded names are kept as well, for the match function and for the missing ingredients
    // shown to the user.
    std::vector<std::string> utf8(where.catalogue.Count());
    for (std::size_t p = 0; p < where.catalogue.Count(); ++p) {
        utf8[p] = Windows1252ToUtf8(where.catalogue.At(p).Nom);
        folded[p] = FoldText(utf8[p]);
        if (p < where.facts.entries.size()) {
            // The line feeds keep the names apart, so a word cannot match across the end of one
            // and the start of the next.
            folded[p].push_back('\n');
            folded[p].append(FoldText(where.facts.entries[p].frenchName));
            folded[p].push_back('\n');
            folded[p].append(FoldText(where.facts.entries[p].family));
        }
    }
    std::vector<SearchHit> hits;
    for (std::size_t i = 0; i < where.book.Count(); ++i) {
        const Cocktail& cocktail = where.book.At(i);
        const std::string& name = where.book.NameAt(i);
        const RecipeNote* note = where.notes.Find(name);
        // A cocktail without an entry is no favourite, and below it has no tag either.
        if (query.favourites && !(note && note->favourite)) continue;
        if (!tag.empty()) {
            bool tagged = false;
            if (note)
                for (const std::string& t : note->tags) tagged = tagged || FoldText(t) == tag;
            if (!tagged) continue;
        }
        if (!base.empty() && FoldText(CocktailBase(cocktail, where.catalogue, where.facts)) != base) continue;
        // One position per line in line order, unknown ones included, so the same index serves
        // both this list and the cocktail's lines.
        std::vector<int> positions;
        for (const Ingredient& line : cocktail.Ingredients) positions.push_back(where.catalogue.PositionIngredient(line.Id));
        const std::string foldedName = FoldText(Windows1252ToUtf8(name));
        // Each word may be found in a different place, one in the name and another in an
        // ingredient. Without words the loop does not run and the cocktail passes.
        bool found = true;
        for (const std::string& word : words) {
            bool wordFound = Contains(foldedName, word);
            for (std::size_t k = 0; k < positions.size() && !wordFound; ++k) {
                if (positions[k] < 0) continue;
                const auto p = static_cast<std::size_t>(positions[k]);
                // The match function is tried only when the folded names fail. It receives the
                // ingredient's unfolded name but the folded word.
                wordFound = Contains(folded[p], word) || (where.match && where.match(utf8[p], word));
            }
            if (!wordFound) {
                found = false;
                break;
            }
        }
        if (!found) continue;
        SearchHit hit;
        hit.index = i;
        for (std::size_t k = 0; k < positions.size(); ++k) {
            // An ingredient unknown to the catalogue counts as missing even if the bar holds its
            // id, so such a cocktail is never makeable.
            if (!where.bar.Contains(cocktail.Ingredients[k].Id) || positions[k] < 0) {
                hit.missing.push_back(positions[k] < 0 ? std::string("(ingrédient inconnu)")
                                                       : utf8[static_cast<std::size_t>(positions[k])]);
            }
        }
        if (query.makeable && !hit.missing.empty()) continue;
        // Only the strength is taken from this card, so default notes and a single serving are
        // enough.
        hit.abv = MakeCard(name, cocktail, RecipeNote{}, where.catalogue, where.facts, 1, CardUnit::Ml).abv;
        hits.push_back(std::move(hit));
    }
    return hits;
}
