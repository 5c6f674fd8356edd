/*
 * Merges an imported book into an ingredient catalogue and a cocktail book in two steps:
 * PlanImport works out the additions without touching either, then ApplyImport carries the plan
 * out. Planning settles ingredient Ids first, since cocktail lines refer to ingredients by index
 * in the import and get their catalogue Id from that result, and only then compares cocktails with
 * those in the book. A caller has to look at the refusal before applying, because a refused result
 * can still carry a partly or wholly filled plan.
 */
#include "exchange/Merge.h"

#include "book/FieldText.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// A rating as the data files keep it: six decimals.
std::string StoredRating(float value) {
    std::string text;
    AppendRating(text, value);
    return text;
}

// Same lines (Id and share, in order) and the same ratings at the precision the data files keep, so that
// a file imported, saved and imported again finds its cocktails however many digits it gave.
bool SameRecord(const Cocktail& a, const Cocktail& b) {
    // The loop below indexes both vectors with one counter, so unequal lengths must leave here
    // first.
    if (a.Ingredients.size() != b.Ingredients.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.Ingredients.size(); ++k) {
        if (a.Ingredients[k].Id != b.Ingredients[k].Id || a.Ingredients[k].Qtite != b.Ingredients[k].Qtite) {
            return false;
        }
    }
    for (float Cocktail::*rating : kCocktailRatings) {
        // Equal bits give equal text, so the two strings are built only for ratings that differ in
        // memory. With six decimals, 0.1234561 and 0.1234562 are both stored as 0.123456 and count
        // as the same rating.
        if (std::bit_cast<std::uint32_t>(a.*rating) != std::bit_cast<std::uint32_t>(b.*rating) &&
            StoredRating(a.*rating) != StoredRating(b.*rating)) {
            return false;
        }
    }
    return true;
}

} // namespace

PlannedImport PlanImport(const ImportedBook& imported, const IngredientCatalogue& catalogue,
                         const CocktailBook& book) {
    PlannedImport planned;
    ImportPlan& plan = planned.plan;

    std::unordered_map<std::string, int32_t> catalogueIdOfName;
    std::set<std::pair<std::string, int32_t>> catalogueEntries;
    std::unordered_set<int32_t> taken;
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        // emplace leaves an existing key alone, so for a name held twice the map keeps the entry
        // that is first in catalogue order.
        catalogueIdOfName.emplace(catalogue.At(p).Nom, catalogue.At(p).Id);
        catalogueEntries.emplace(catalogue.At(p).Nom, catalogue.At(p).Id);
        taken.insert(catalogue.At(p).Id);
    }
    // A line whose ingredient was removed keeps its Id, which must not come back as another ingredient.
    for (std::size_t i = 0; i < book.Count(); ++i) {
        for (const Ingredient& line : book.At(i).Ingredients) {
            taken.insert(line.Id);
        }
    }

    const std::size_t count = imported.ingredients.size();
    // An empty target means no Id is settled yet. The three loops below fill it in turn, and the
    // code past them relies on each one being set. added marks the ingredients that are new to the
    // catalogue.
    std::vector<std::optional<int32_t>> target(count);
    std::vector<bool> added(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const ImportedIngredient& ingredient = imported.ingredients[i];
        // Of several entries of that name, the one of the same Id, so that a book exported and imported
        // again finds its own ingredients; else the first.
        if (ingredient.id && catalogueEntries.count({ingredient.name, *ingredient.id}) != 0) {
            target[i] = *ingredient.id;
        } else if (const auto found = catalogueIdOfName.find(ingredient.name);
                   found != catalogueIdOfName.end()) {
            target[i] = found->second;
        } else {
            continue;
        }
        ++plan.ingredientsFound;
    }
    // The Ids the ingredients came with first, so that a new Id never takes one of them.
    int32_t maxId = catalogue.MaxIdIngredient();
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<int32_t>& id = imported.ingredients[i].id;
        // insert also claims the Id, so when two new ingredients came with the same one, the first
        // keeps it and the second waits for the next loop.
        if (!target[i] && id && taken.insert(*id).second) {
            target[i] = *id;
            added[i] = true;
            // With a catalogue maximum of 40 and a new ingredient that came with Id 55, the next
            // Id issued is 56.
            maxId = std::max(maxId, *id);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (target[i]) {
            continue;
        }
        // Skips Ids above maxId that are taken, as a cocktail line may hold one: from 41 with 42
        // taken, the loop ends on 43. The limit is tested before the increment, since signed
        // overflow is undefined.
        do {
            if (maxId == std::numeric_limits<int32_t>::max()) {
                planned.refusal = ExchangeRefusal{"", "plus aucun identifiant d'ingrédient n'est disponible"};
                return planned;
            }
            ++maxId;
        } while (!taken.insert(maxId).second);
        target[i] = maxId;
        added[i] = true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (added[i]) {
            Ingredient ingredient;
            ingredient.Nom = imported.ingredients[i].name;
            ingredient.Id = *target[i];
            plan.ingredients.push_back(std::move(ingredient));
        }
    }
    if (catalogue.Count() + plan.ingredients.size() > kMaxEntries) {
        planned.refusal = ExchangeRefusal{"", "le catalogue compterait plus de " +
                                                  std::to_string(kMaxEntries) + " ingrédients"};
        return planned;
    }

    // Several cocktails of the book may share a name, hence a multimap: an imported cocktail is
    // new only when none of its namesakes is the same record.
    std::unordered_multimap<std::string, std::size_t> bookIndexOfName;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        bookIndexOfName.emplace(book.NameAt(i), i);
    }
    for (const ImportedCocktail& cocktail : imported.cocktails) {
        CocktailRecord record;
        record.name = cocktail.name;
        record.cocktail = cocktail.ratings;
        record.cocktail.Ingredients.clear();
        record.cocktail.Ingredients.reserve(cocktail.lines.size());
        for (const ImportedLine& line : cocktail.lines) {
            Ingredient item;
            item.Nom = imported.ingredients[line.ingredient].name;
            // line.ingredient must be a valid index into imported.ingredients, the vector that
            // target runs parallel to.
            item.Id = *target[line.ingredient];
            item.Qtite = line.share;
            record.cocktail.Ingredients.push_back(std::move(item));
        }
        const auto [first, last] = bookIndexOfName.equal_range(record.name);
        bool found = false;
        for (auto it = first; it != last && !found; ++it) {
            found = SameRecord(book.At(it->second), record.cocktail);
        }
        if (found) {
            ++plan.cocktailsFound;
        } else {
            plan.cocktails.push_back(std::move(record));
        }
    }
    if (book.Count() + plan.cocktails.size() > kMaxEntries) {
        planned.refusal =
            ExchangeRefusal{"", "le livre compterait plus de " + std::to_string(kMaxEntries) + " cocktails"};
    }
    return planned;
}

void ApplyImport(const ImportPlan& plan, IngredientCatalogue& catalogue, CocktailBook& book) {
    // One sort each rather than one sorted insertion per entry: the same catalogue and book.
    for (const Ingredient& ingredient : plan.ingredients) {
        catalogue.NoteIdInUse(ingredient.Id);
    }
    catalogue.AddAll(plan.ingredients);
    std::vector<std::pair<std::string, Cocktail>> cocktails;
    cocktails.reserve(plan.cocktails.size());
    for (const CocktailRecord& record : plan.cocktails) {
        // The plan is const here, so names and cocktails are copied and the plan stays whole for
        // later readers such as DescribeImport.
        cocktails.emplace_back(record.name, record.cocktail);
    }
    book.AddAll(std::move(cocktails));
}

// Leaves plan.cocktails empty, so DescribeImport and anything else that reads the new cocktails
// from the plan has to run before this overload.
void ApplyImport(ImportPlan&& plan, IngredientCatalogue& catalogue, CocktailBook& book) {
    for (const Ingredient& ingredient : plan.ingredients) {
        catalogue.NoteIdInUse(ingredient.Id);
    }
    catalogue.AddAll(plan.ingredients);
    std::vector<std::pair<std::string, Cocktail>> cocktails;
    cocktails.reserve(plan.cocktails.size());
    for (CocktailRecord& record : plan.cocktails) {
        cocktails.emplace_back(std::move(record.name), std::move(record.cocktail));
    }
    plan.cocktails = {};
    book.AddAll(std::move(cocktails));
}

std::string DescribeImport(const ImportPlan& plan) {
    return "Ingrédients : " + CountOf(plan.ingredients.size(), "ajouté", "ajoutés") + ", " +
           CountOf(plan.ingredientsFound, "déjà au catalogue", "déjà au catalogue") +
           ". Cocktails : " + CountOf(plan.cocktails.size(), "ajouté", "ajoutés") + ", " +
           CountOf(plan.cocktailsFound, "déjà au livre", "déjà au livre") + ".";
}
