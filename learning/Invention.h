#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include "learning/Generation.h"
#include "learning/GenerationRun.h"
#include "learning/InventionRules.h"
#include "learning/MixScorer.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Cocktails invented from the user's bar: a seeded search, among mixes of the bar's ingredients that
// follow the rules of a drink, for the best predicted note and the tastes nearest to the wanted ones;
// variations of the user's best-rated makeable cocktails beside new combinations.

// How many proposals an invention keeps.
inline constexpr std::size_t kInventedProposals = 5;

// Where a proposal's idea came from.
enum class ProposalIdea : uint8_t {
    // One ingredient of a makeable book cocktail swapped for another of the bar.
    Variation,
    // A new combination of the bar's ingredients around a base.
    Combination,
};

// One invented mix and what the predictor says of it.
struct InventedProposal {
    // The lines, in catalogue positions and whole percent, the largest share first.
    Mix mix;
    ProposalIdea idea = ProposalIdea::Combination;
    // With a variation: the book cocktail, the position taken out and the one put in.
    std::size_t cocktail = 0;
    std::size_t swappedOut = 0;
    std::size_t swappedIn = 0;
    // The predicted note and tastes, and the taste distance (0 when no taste is ticked).
    MixPrediction prediction;
    float distance = 0;
    // The strength in % vol.
    double strength = 0;
};

// The settings of an invention.
struct InventionSettings {
    // The most lines of a proposal (at least 2).
    int32_t lines = 3;
    // How many mixes the search may score.
    int32_t tries = 2000;
    // The note to exceed and the wanted tastes.
    WantedCocktail wanted;
    // The search's own generator's seed.
    uint32_t seed = 0;
};

// An invention's outcome: up to kInventedProposals proposals, best first, or why there is none (French,
// UTF-8).
struct InventionOutcome {
    std::vector<InventedProposal> proposals;
    std::optional<std::string> refusal;
    // How many mixes were scored.
    int32_t scored = 0;
};

// Why the settings alone forbid an invention (French, UTF-8), or none: an empty bar, fewer than two
// lines or more than a cocktail holds, a negative number of tries.
std::optional<std::string> RefuseInventionSettings(const std::vector<std::size_t>& barPositions, int32_t lines,
                                                   int32_t tries);

// The refusal of a bar without spirit, liqueur or wine.
inline constexpr const char* kNoBaseInBar =
    "Rien à inventer : votre bar n'a ni alcool ni vin (ni spiritueux, ni liqueur, ni vin reconnu).";
// The refusal of a bar whose other ingredients go with none of its bases.
inline constexpr const char* kNothingGoesWithBase =
    "Rien à inventer : aucun autre ingrédient de votre bar ne va avec ses alcools, ni dans un cocktail du "
    "livre ni dans les accords classiques.";
// The refusal of a bar whose mixes that follow the rules are all the book's cocktails.
inline constexpr const char* kOnlyBookCocktails =
    "Rien à inventer : tout ce que votre bar permet de verser dans les règles a les familles d'un "
    "cocktail du livre.";

// Searches the mixes of the bar's positions that follow the rules and gives the best, each with its
// own set of families: the highest predicted note less the taste distance, those not above the wanted
// note left out. Only the seed's own generator draws; the same inputs give the same proposals.
InventionOutcome Invent(const MixScorer& scorer, const InventionRules& rules, const IngredientCatalogue& catalogue,
                        const CocktailBook& book, const std::vector<std::size_t>& barPositions,
                        const InventionSettings& settings);

// The rows of a proposal, with names and Ids from the catalogue, in the proposal's order.
std::vector<GeneratedRow> ProposalRows(const InventedProposal& proposal, const IngredientCatalogue& catalogue);
// The name a proposal is offered to be kept under (Windows-1252, as book names are): "Variation de
// Negroni", or "Création au Gin" after its largest base.
std::string ProposalName(const InventedProposal& proposal, const IngredientCatalogue& catalogue,
                         const CocktailBook& book, const CatalogueFacts& facts);
// Where its idea came from (French, UTF-8): the swap of a variation, or a new combination.
std::string ProposalIdeaText(const InventedProposal& proposal, const IngredientCatalogue& catalogue,
                             const CocktailBook& book);
