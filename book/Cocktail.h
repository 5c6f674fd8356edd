#pragma once
#include "book/Ingredient.h"
#include <array>
#include <cstdint>
#include <vector>

// A cocktail: its own lines and six ratings between 0 and 1. Its name is its book entry's.
struct Cocktail {
    // The lines in the order they were composed or read.
    std::vector<Ingredient> Ingredients;
    // Overall rating.
    float Note = 0;
    // Looks.
    float Beaute = 0;
    // Aroma.
    float Arome = 0;
    // Freshness.
    float Fraicheur = 0;
    // Sweetness.
    float Douceur = 0;
    // Length.
    float Longueur = 0;

    // Number of lines.
    uint16_t NbIngredients() const { return static_cast<uint16_t>(Ingredients.size()); }

    friend bool operator==(const Cocktail&, const Cocktail&) = default;
};

// The six ratings in file order: Note, then the five taste criteria.
inline constexpr std::array<float Cocktail::*, 6> kCocktailRatings = {
    &Cocktail::Note,      &Cocktail::Beaute,  &Cocktail::Arome,
    &Cocktail::Fraicheur, &Cocktail::Douceur, &Cocktail::Longueur};

// Well rated: Note above 0.5.
inline bool IsWellRated(const Cocktail& c) {
    return c.Note > 0.5f;
}

// Icon of a book entry: 0 (green gem) when well rated, 1 (red gem) otherwise.
inline int BookIcon(const Cocktail& c) {
    return IsWellRated(c) ? 0 : 1;
}

// The shares and ratings the networks can learn: a share is a whole percent from 0 to 100 (the
// composer's slider), a rating lies from 0 to 1 (a slider's position over 100).
inline constexpr int32_t kLowestShare = 0;
inline constexpr int32_t kHighestShare = 100;
inline bool ShareLearnable(int32_t share) {
    return share >= kLowestShare && share <= kHighestShare;
}
inline bool RatingLearnable(float rating) {
    return rating >= 0.0f && rating <= 1.0f;
}
