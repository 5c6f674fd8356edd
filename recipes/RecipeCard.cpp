/*
 * Builds a printable recipe card from a cocktail's proportions. MakeCard scales each share to the
 * note's volume times the servings, rounds it to a bar measure or to dashes, and works out the
 * strength from the same shares. It writes each line's text as it goes, so CardText only has to
 * assemble the finished lines with the optional fields. The exact millilitres stay beside the
 * rounded amounts, and the totals come from the exact figures.
 */
#include "recipes/RecipeCard.h"

#include "book/Windows1252.h"
#include "learning/FrenchNumber.h"
#include "recipes/Measure.h"

#include <algorithm>
#include <cmath>

namespace {

double MlPerUnit(CardUnit unit) {
    switch (unit) {
    case CardUnit::Cl: return 10;
    case CardUnit::Oz: return kMlPerOunce;
    case CardUnit::Ml: break;
    }
    return 1;
}

// The bar's smallest measure in a unit.
double Step(CardUnit unit) {
    // Expressed in the unit itself, not in millilitres: 0.5 cl is 5 ml, 0.25 oz about 7.4 ml.
    switch (unit) {
    case CardUnit::Cl: return 0.5;
    case CardUnit::Oz: return 0.25;
    case CardUnit::Ml: break;
    }
    return 5;
}

// An amount rounded to the unit's measure, never below one measure.
double RoundToMeasure(double ml, CardUnit unit) {
    const double step = Step(unit);
    // 44 ml in ounces is 1.488 oz, or 5.95 steps, which rounds to 6 steps: 1.5 oz. 2 ml in
    // centilitres rounds to 0 steps, so the minimum below gives 0.5 cl.
    const double rounded = std::round(ml / MlPerUnit(unit) / step) * step;
    return std::max(rounded, step);
}

// Whether a kind holds no alcohol, so that an unknown strength is 0.
bool AlcoholFree(IngredientKind kind) {
    // Kinds not listed here, Other included, count as possibly alcoholic, so a missing strength
    // for them leaves the whole card's strength unknown.
    switch (kind) {
    case IngredientKind::Citrus:
    case IngredientKind::Juice:
    case IngredientKind::Sweetener:
    case IngredientKind::Carbonated:
    case IngredientKind::Dairy:
    case IngredientKind::Herb:
        return true;
    default:
        return false;
    }
}

} // namespace

// Matches exactly, case included, the names CardUnitName gives; other text yields none.
std::optional<CardUnit> CardUnitNamed(std::string_view name) {
    if (name == "ml") return CardUnit::Ml;
    if (name == "cl") return CardUnit::Cl;
    if (name == "oz") return CardUnit::Oz;
    return std::nullopt;
}

std::string_view CardUnitName(CardUnit unit) {
    switch (unit) {
    case CardUnit::Cl: return "cl";
    case CardUnit::Oz: return "oz";
    case CardUnit::Ml: break;
    }
    return "ml";
}

std::string FormatAmount(double amount, CardUnit unit) {
    if (unit == CardUnit::Oz) {
        // The small margin keeps an amount just under a whole number, such as 1.9999999999, from
        // being floored to 1.
        const double whole = std::floor(amount + 1e-9);
        const int quarters = static_cast<int>(std::lround((amount - whole) * 4));
        static const char* const fractions[] = {"", "\xC2\xBC", "\xC2\xBD", "\xC2\xBE"};
        std::string text;
        // A remainder of 0.875 or more rounds up to four quarters, which has no entry in the
        // table, so it carries into the next whole: 1.9 gives "2 oz".
        if (quarters == 4) {
            text = std::to_string(static_cast<long long>(whole) + 1);
        } else if (whole > 0 && quarters > 0) {
            text = std::to_string(static_cast<long long>(whole)) + " " + fractions[quarters];
        } else if (whole > 0) {
            text = std::to_string(static_cast<long long>(whole));
        } else {
            text = fractions[quarters];
        }
        return text + " oz";
    }
    const bool whole = std::fabs(amount - std::round(amount)) < 1e-9;
    return FrenchDecimal(amount, whole ? 0 : 1) + " " + std::string(CardUnitName(unit));
}

RecipeCard MakeCard(const std::string& name, const Cocktail& cocktail, const RecipeNote& note,
                    const IngredientCatalogue& catalogue, const CatalogueFacts& facts, int servings,
                    CardUnit unit, const MixScorer* scorer) {
    RecipeCard card;
    card.name = Windows1252ToUtf8(name);
    // Clamped before use, because totalMl and each line's volume are scaled by card.servings.
    card.servings = std::clamp(servings, 1, kMostServings);
    card.unit = unit;
    card.glass = note.glass;
    card.method = note.method ? std::string(MethodFrench(*note.method)) : std::string();
    card.garnish = note.garnish;
    card.notes = note.notes;
    card.rated = cocktail;
    card.totalMl = note.volume * card.servings;

    double shareTotal = 0;
    for (const Ingredient& line : cocktail.Ingredients)
        if (line.Qtite > 0) shareTotal += line.Qtite;
    double alcohol = 0;
    // A cocktail with no positive quantity has no strength to compute, so abv and standardDrinks
    // stay unset.
    bool strengthKnown = shareTotal > 0;
    std::vector<CardLine> still;
    std::vector<CardLine> fizzy;
    Mix mix;
    for (const Ingredient& line : cocktail.Ingredients) {
        if (line.Qtite <= 0) continue;
        const int position = catalogue.PositionIngredient(line.Id);
        // Null when the Id is not in the catalogue or its position lies past the facts; the line
        // is then treated as kind Other with no strength.
        const IngredientFacts* fact =
            position >= 0 && static_cast<std::size_t>(position) < facts.entries.size()
                ? &facts.entries[static_cast<std::size_t>(position)]
                : nullptr;
        // The scorer receives the raw proportions, not the rounded amounts, and only the lines
        // found in the catalogue.
        if (position >= 0) mix.push_back({static_cast<std::size_t>(position), line.Qtite});
        const double share = line.Qtite / shareTotal;
        const IngredientKind kind = fact ? fact->kind : IngredientKind::Other;
        if (fact && fact->abv) {
            // Average strength weighted by share: half the drink at 40 % contributes 20.
            alcohol += share * *fact->abv;
        } else if (!AlcoholFree(kind)) {
            strengthKnown = false;
        }
        CardLine out;
        out.ingredient = position >= 0 ? Windows1252ToUtf8(catalogue.At(static_cast<std::size_t>(position)).Nom)
                                       : std::string("(ingrédient inconnu)");
        out.ml = share * card.totalMl;
        // Small shares of bitters or spice are counted in dashes whatever the card's unit, as a
        // bar measure would overstate them. The count is at least one: 2.4 ml gives 2 dashes, 0.3
        // ml gives 1.
        if ((kind == IngredientKind::Bitters || kind == IngredientKind::Spice) &&
            share * 100 < kDashShareLimit) {
            const long dashes = std::max(1L, std::lround(out.ml / kMlPerDash));
            out.dashes = true;
            out.amount = static_cast<double>(dashes);
            out.unit = "trait";
            out.text = std::to_string(dashes) + (dashes == 1 ? " trait " : " traits ") + out.ingredient;
            still.push_back(std::move(out));
            continue;
        }
        out.amount = RoundToMeasure(out.ml, unit);
        out.unit = std::string(CardUnitName(unit));
        // Carbonated lines are held back so that they end the card, since they top up the glass;
        // the measure is only indicative.
        if (kind == IngredientKind::Carbonated) {
            out.topUp = true;
            out.text = "compléter avec " + out.ingredient + " (environ " + FormatAmount(out.amount, unit) + ")";
            fizzy.push_back(std::move(out));
        } else {
            out.text = FormatAmount(out.amount, unit) + " " + out.ingredient;
            still.push_back(std::move(out));
        }
    }
    // Both groups keep the recipe's order within themselves.
    card.lines = std::move(still);
    for (CardLine& line : fizzy) card.lines.push_back(std::move(line));
    if (strengthKnown) {
        card.abv = alcohol;
        // Counts the alcohol of all the servings together, not of one glass, because totalMl
        // covers them all.
        card.standardDrinks = card.totalMl * alcohol / 100 * kAlcoholDensity / kGramsPerStandardDrink;
    }
    // A null scorer, or a recipe with no line in the catalogue, leaves the prediction unset.
    if (scorer && !mix.empty()) card.predicted = scorer->Predict(mix);
    return card;
}

std::string CardText(const RecipeCard& card) {
    std::string text = card.name + "\n";
    text += card.servings == 1 ? std::string("1 verre") : std::to_string(card.servings) + " verres";
    // The total is rounded on its own, so it may differ from the sum of the rounded lines: 182 ml
    // in centilitres prints as 18 cl.
    text += " (" + FormatAmount(std::round(card.totalMl / MlPerUnit(card.unit) / Step(card.unit)) * Step(card.unit),
                                card.unit) + ")\n\n";
    for (const CardLine& line : card.lines) text += "- " + line.text + "\n";
    text += "\n";
    if (!card.method.empty()) text += "Méthode : " + card.method + "\n";
    if (!card.glass.empty()) text += "Verre : " + card.glass + "\n";
    if (!card.garnish.empty()) text += "Décoration : " + card.garnish + "\n";
    // standardDrinks is read without its own check, so a card with abv must carry both, as
    // MakeCard ensures.
    if (card.abv) {
        text += "Degré : " + FrenchDecimal(*card.abv, 1) + " % vol, " + FrenchDecimal(*card.standardDrinks, 1) +
                (*card.standardDrinks < 2 ? " verre standard" : " verres standard") + "\n";
    }
    if (!card.notes.empty()) text += "\n" + card.notes + "\n";
    return text;
}
