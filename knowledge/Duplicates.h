#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "book/HomeBar.h"
#include "knowledge/IngredientKnowledge.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Catalogue entries that are one ingredient spelt twice, and their merging into one.

// Entries of one family whose names are the same spelling (see SpellingKey).
struct DuplicateGroup {
    // Their family (UTF-8); empty for entries the program does not know (a suggested family does not count).
    std::string family;
    // Their names' spelling key.
    std::string key;
    // Their catalogue positions, ascending; at least two.
    std::vector<std::size_t> positions;
};

// Every group of duplicates of the catalogue, in the order of their first positions.
std::vector<DuplicateGroup> FindDuplicates(const IngredientCatalogue& catalogue, const CatalogueFacts& facts);

// What a merge changed.
struct MergeResult {
    // Why nothing was merged (French), or empty.
    std::string error;
    // Cocktail lines that named a merged entry and now name the kept one.
    std::size_t linesRepointed = 0;
    // Cocktails that held more than one of the merged entries, whose lines became one.
    std::size_t cocktailsJoined = 0;
    // Catalogue entries removed.
    std::size_t entriesRemoved = 0;
};

// Why the entries of these Ids cannot be merged into the entry of keep (French), or empty when they can:
// each Id must name a catalogue entry, and one other than keep.
std::string CheckMerge(const IngredientCatalogue& catalogue, int32_t keep,
                       const std::vector<int32_t>& others);

// Merges the entries of the other Ids into the entry of keep: every cocktail line naming one of them names
// keep (a cocktail holding several keeps its first such line, their shares added), the bar holds keep instead
// of them, keep takes over a correction when it has none, and the other entries leave the catalogue (their
// Ids then name nothing). Nothing changes when CheckMerge finds a fault.
MergeResult MergeIngredients(IngredientCatalogue& catalogue, CocktailBook& book, HomeBar& bar,
                             FamilyCorrections& corrections, int32_t keep,
                             const std::vector<int32_t>& others);
