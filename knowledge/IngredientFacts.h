#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the program knows of ingredients, as plain data: the learners, the bar and the recipe card take
// these facts per catalogue position, whoever worked them out (the shipped table, the user's
// corrections, or a test's hand-made fixture).

// What an ingredient is, for the rules of a drink.
enum class IngredientKind : uint8_t {
    Spirit,
    Liqueur,
    Wine,        // vermouths, aperitif and fortified wines, sparkling and still wines, beers, ciders
    Bitters,
    Citrus,      // lime and lemon juices
    Juice,
    Sweetener,   // syrups, sugar, honey, grenadine, orgeat
    Carbonated,  // soda, tonic, ginger ale and beer, cola, lemonade
    Dairy,       // cream, milk, egg
    Herb,        // mint, garnishes, water
    Spice,       // salt, pepper, sauces, extracts
    Other,
};

// Number of kinds.
inline constexpr std::size_t kIngredientKinds = 12;

// The kinds' names as files and JSON spell them, in enum order.
inline constexpr std::array<std::string_view, kIngredientKinds> kIngredientKindNames = {
    "spirit", "liqueur", "wine", "bitters", "citrus", "juice", "sweetener",
    "carbonated", "dairy", "herb", "spice", "other"};

// The kind a name spells, or none.
inline std::optional<IngredientKind> KindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kIngredientKinds; ++i)
        if (kIngredientKindNames[i] == name) return static_cast<IngredientKind>(i);
    return std::nullopt;
}

// The name of a kind.
inline std::string_view KindName(IngredientKind kind) {
    return kIngredientKindNames[static_cast<std::size_t>(kind)];
}

// What the program knows of one catalogue entry.
struct IngredientFacts {
    // Matched in the table or corrected by the user.
    bool known = false;
    // The family is only a suggestion (the entry is unknown; see SuggestFamilies).
    bool suggested = false;
    // The table entry's French name (UTF-8); empty when unknown.
    std::string frenchName;
    // The French name of what can stand for it (UTF-8); empty when neither known nor suggested.
    std::string family;
    // Other when unknown.
    IngredientKind kind = IngredientKind::Other;
    // Typical strength in % vol; none when unknown.
    std::optional<double> abv;

    friend bool operator==(const IngredientFacts&, const IngredientFacts&) = default;
};

// The facts of every catalogue position, with the families numbered for the learners.
struct CatalogueFacts {
    // One per catalogue position, in catalogue order.
    std::vector<IngredientFacts> entries;
    // One per catalogue position: index into families, or -1 when the entry has no family.
    std::vector<int> familyIndex;
    // The distinct family names (UTF-8), in order of first appearance by position.
    std::vector<std::string> families;
};
