#pragma once
#include <cstdint>
#include <string>

// Longest ingredient name the data files hold, in characters (Windows-1252 bytes).
inline constexpr std::size_t kMaxIngredientName = 149;
// Longest cocktail name the data files hold, in characters (Windows-1252 bytes).
inline constexpr std::size_t kMaxCocktailName = 399;
// Most entries a catalogue or a book holds, and most lines a cocktail holds.
inline constexpr std::size_t kMaxEntries = 65535;

// A catalogue entry (Nom, Id, Freq) or one line of a cocktail (Nom, Id, Qtite).
struct Ingredient {
    // Name, as Windows-1252 bytes.
    std::string Nom;
    // Identifier, unique in the catalogue (any 32-bit value a file holds); for a line, the catalogue
    // ingredient it uses.
    int32_t Id = 0;
    // Share of the cocktail in whole percent (lines only): 0 to 100 from the composer, any 32-bit value
    // from a file edited by hand.
    int32_t Qtite = 0;
    // Lines of well-rated cocktails using it, from the last usage count (catalogue only).
    int32_t Freq = 0;

    friend bool operator==(const Ingredient&, const Ingredient&) = default;
};
