/*
 * Turns a list of cocktail orders into a shopping list. PartyTotals converts each line's
 * proportion into millilitres and accumulates them in a map, whose keys decide which ingredients
 * merge. A second pass names the merged rows, checks them against the bar and sorts them.
 * PartyText then prints the rows in the order it receives.
 */
#include "recipes/PartyList.h"

#include "book/Windows1252.h"
#include "learning/FrenchNumber.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

std::vector<PartyRow> PartyTotals(const std::vector<PartyOrder>& orders, const CocktailBook& book,
                                  const IngredientCatalogue& catalogue, const CatalogueFacts& facts,
                                  const RecipeNotes& notes, const HomeBar& bar) {
    // Rows keyed by family index, or by -1 - position for an ingredient of its own.
    std::map<long, PartyRow> rows;
    // Shares its keys with rows. The set drops repeats and keeps positions ascending, the order
    // PartyRow promises.
    std::map<long, std::set<std::size_t>> members;
    for (const PartyOrder& order : orders) {
        if (order.cocktail >= book.Count() || order.servings <= 0) continue;
        const Cocktail& cocktail = book.At(order.cocktail);
        const double volume = notes.Of(book.NameAt(order.cocktail)).volume;
        double shareTotal = 0;
        for (const Ingredient& line : cocktail.Ingredients)
            if (line.Qtite > 0) shareTotal += line.Qtite;
        for (const Ingredient& line : cocktail.Ingredients) {
            const int found = catalogue.PositionIngredient(line.Id);
            if (found < 0 || line.Qtite <= 0) continue;
            const auto position = static_cast<std::size_t>(found);
            // A suggested family doesn't merge: the ingredient keeps its own negative key, which
            // can't meet a family index (position 0 gives -1).
            const bool family = position < facts.familyIndex.size() && facts.familyIndex[position] >= 0 &&
                                position < facts.entries.size() && !facts.entries[position].suggested;
            const long key = family ? facts.familyIndex[position] : -1 - static_cast<long>(position);
            PartyRow& row = rows[key];
            // shareTotal can't be zero here, since this line's own positive Qtite is in it. With 2
            // of 5 shares, a 100 ml volume and 3 servings, this adds 120 ml.
            row.ml += line.Qtite / shareTotal * volume * order.servings;
            members[key].insert(position);
        }
    }
    std::vector<PartyRow> out;
    for (auto& [key, row] : rows) {
        const std::set<std::size_t>& positions = members[key];
        row.positions.assign(positions.begin(), positions.end());
        // A family with a single ingredient in use is shown under that ingredient's own name.
        if (positions.size() > 1 && key >= 0) {
            row.ingredient = facts.families[static_cast<std::size_t>(key)];
        } else {
            row.ingredient = Windows1252ToUtf8(catalogue.At(*positions.begin()).Nom);
        }
        for (const std::size_t position : positions) row.inBar = row.inBar || bar.Contains(catalogue.At(position).Id);
        out.push_back(std::move(row));
    }
    std::stable_sort(out.begin(), out.end(), [](const PartyRow& a, const PartyRow& b) {
        if (a.ml != b.ml) return a.ml > b.ml;
        return a.ingredient < b.ingredient;
    });
    return out;
}

std::string PartyText(const std::vector<PartyRow>& rows) {
    std::string text;
    for (const PartyRow& row : rows) {
        text += FrenchDecimal(std::round(row.ml), 0) + " ml " + row.ingredient +
                (row.inBar ? " (dans le bar)\n" : " (à acheter)\n");
    }
    return text;
}
