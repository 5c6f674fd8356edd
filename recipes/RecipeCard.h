#pragma once
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "knowledge/IngredientFacts.h"
#include "learning/MixScorer.h"
#include "recipes/RecipeNotes.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A recipe card: a cocktail's lines as volumes to pour for some servings, in the bar's measures.

// The units a card is shown in.
enum class CardUnit { Ml, Cl, Oz };

// The unit named "ml", "cl" or "oz", or none.
std::optional<CardUnit> CardUnitNamed(std::string_view name);
// "ml", "cl" or "oz".
std::string_view CardUnitName(CardUnit unit);

// Most servings a card is made for.
inline constexpr int kMostServings = 50;
// A bitters or spice line under this share of the drink (percent) is poured in dashes.
inline constexpr double kDashShareLimit = 1.5;
// Grams of alcohol in one standard drink, and the density of alcohol.
inline constexpr double kGramsPerStandardDrink = 10;
inline constexpr double kAlcoholDensity = 0.789;

// One line of a card.
struct CardLine {
    // The ingredient's name (UTF-8).
    std::string ingredient;
    // The amount in the line's unit, rounded to the bar's measures.
    double amount = 0;
    // "ml", "cl", "oz", or "trait" for dashes.
    std::string unit;
    // The line as the card shows it (UTF-8): "4,5 cl Gin", "2 traits Angostura", "compléter avec Soda
    // (environ 6 cl)".
    std::string text;
    // The volume before rounding, in ml.
    double ml = 0;
    bool dashes = false;
    // A carbonated line, poured last to fill the glass.
    bool topUp = false;
};

// A card.
struct RecipeCard {
    // UTF-8.
    std::string name;
    int servings = 1;
    CardUnit unit = CardUnit::Ml;
    // The lines to pour, the carbonated ones last.
    std::vector<CardLine> lines;
    // Strength in % vol before dilution; none when a line's strength is unknown.
    std::optional<double> abv;
    // Standard drinks (10 g of alcohol) in all the servings; none with the strength.
    std::optional<double> standardDrinks;
    // The volume of all the servings, in ml.
    double totalMl = 0;
    // How it is served (UTF-8; the method as shown, empty when unknown).
    std::string glass;
    std::string method;
    std::string garnish;
    std::string notes;
    // The ratings as the user gave them.
    Cocktail rated;
    // The ratings predicted by the scorer, when one was given.
    std::optional<MixPrediction> predicted;
};

// Makes a cocktail's card for servings (clamped to 1..kMostServings) in a unit. Each line holds its share
// of the drink's volume (the shares taken against their total) times the servings, rounded to 5 ml, ½ cl
// or ¼ oz and never to nothing; a bitters or spice line under kDashShareLimit % is counted in dashes
// ("1 trait", "2 traits"); a carbonated line goes last as "compléter avec …". facts (per catalogue
// position, possibly empty) give the kinds and strengths; scorer, when given, the predicted ratings.
RecipeCard MakeCard(const std::string& name, const Cocktail& cocktail, const RecipeNote& note,
                    const IngredientCatalogue& catalogue, const CatalogueFacts& facts, int servings,
                    CardUnit unit, const MixScorer* scorer = nullptr);

// The card as plain text (UTF-8) for the clipboard and the command line.
std::string CardText(const RecipeCard& card);

// An amount in a unit as the card writes it: "45 ml", "4,5 cl", "1 ½ oz".
std::string FormatAmount(double amount, CardUnit unit);
