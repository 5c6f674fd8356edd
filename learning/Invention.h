#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "learning/Generation.h"
#include "learning/GenerationRun.h"
#include "neural/Random.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Cocktails invented from the user's bar: the generator's random search, drawing only among the bar's
// ingredients, keeping the few best distinct mixes that the book does not already hold.

// How many proposals an invention keeps.
inline constexpr std::size_t kInventedProposals = 5;

// One invented mix and what the networks predict of it.
struct InventedProposal {
    // The try's lines, in catalogue positions and shares.
    Candidate candidate;
    // The try that found it, from 0.
    int32_t tryIndex = 0;
    // The predicted rating, taste and taste distance.
    float rating = 0;
    std::array<float, kTasteCriteria> taste{};
    float distance = 0;
};

// The rows of a proposal: one per ingredient, in the order of its first line, with the summed share of
// its lines, leaving out ingredients without share; names and Ids from the catalogue. Kept in the book,
// such rows give the cocktail the very vector the networks scored (a cocktail learns only the last of two
// lines of one ingredient).
std::vector<GeneratedRow> ProposalRows(const InventedProposal& proposal,
                                       const IngredientCatalogue& catalogue);

// Why an invention cannot run (French, UTF-8), or none: networks not both trained (the generator's
// message), an empty bar, a negative number of tries, or what the generator itself refuses.
std::optional<std::string> RefuseInvention(const GenerationNetworks& networks,
                                           const IngredientCatalogue& catalogue,
                                           const std::vector<std::size_t>& barPositions, int32_t lines,
                                           int32_t tries);
// The same for the bar and the settings alone, before there are networks to look at.
std::optional<std::string> RefuseInventionSettings(const IngredientCatalogue& catalogue,
                                                   const std::vector<std::size_t>& barPositions,
                                                   int32_t lines, int32_t tries);

// Makes `tries` tries of `lines` lines drawn with `random` among the bar's catalogue positions, each
// gated and measured as the generator does, and gives the best distinct mixes, at most
// kInventedProposals: lowest distance first, ties to the earlier try. A try whose mix (ingredients with
// their summed shares) is a book cocktail's is skipped. RefuseInvention must have accepted the settings.
std::vector<InventedProposal> Invent(CNeuralNet& notes, CNeuralNet& gout,
                                     const IngredientCatalogue& catalogue, const CocktailBook& book,
                                     const std::vector<std::size_t>& barPositions, uint16_t lines,
                                     int32_t tries, const WantedCocktail& wanted, RandomGenerator& random);
