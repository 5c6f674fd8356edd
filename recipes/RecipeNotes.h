#pragma once
#include "book/CocktailBook.h"
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a cocktail holds beyond the data files: how it is served and the user's own notes on it.

// How a cocktail is made.
enum class Method { Shaken, Stirred, Built, Blended, Thrown, Layered, Muddled };

// Number of methods.
inline constexpr std::size_t kMethods = 7;
// The methods as recettes.json spells them, in enum order.
inline constexpr std::array<std::string_view, kMethods> kMethodNames = {
    "shaken", "stirred", "built", "blended", "thrown", "layered", "muddled"};
// The methods as the program shows them (UTF-8), in enum order.
inline constexpr std::array<std::string_view, kMethods> kMethodFrench = {
    "Au shaker", "Au verre à mélange", "Directement dans le verre", "Au blender", "Jeté", "En couches",
    "Pilé"};

// The method recettes.json or an import names (English or French, any case), or none.
std::optional<Method> MethodNamed(std::string_view name);
// The method's name in recettes.json.
std::string_view MethodName(Method method);
// The method as shown (UTF-8).
std::string_view MethodFrench(Method method);

// Volume of a drink, before ice, when nothing else gives it.
inline constexpr double kDefaultVolumeMl = 90;
// The mark of a cocktail imported without ratings, as recettes.json holds it.
inline constexpr const char* kToRateMark = "à noter";

// One cocktail's entry. Texts in UTF-8.
struct RecipeNote {
    // The drink's volume in ml, before ice.
    double volume = kDefaultVolumeMl;
    std::string glass;
    std::optional<Method> method;
    std::string garnish;
    std::string notes;
    std::vector<std::string> tags;
    bool favourite = false;
    // Where the recipe comes from.
    std::string source;
    // Imported without ratings: learned by nothing until the user rates it.
    bool toRate = false;

    friend bool operator==(const RecipeNote&, const RecipeNote&) = default;
};

// The entries by cocktail name (Windows-1252 bytes, as the book holds them); one entry serves every
// cocktail of that name.
class RecipeNotes {
public:
    // The entry of a name, or nullptr.
    const RecipeNote* Find(const std::string& name) const;
    // The entry of a name, made with the defaults when missing.
    RecipeNote& Entry(const std::string& name);
    // The entry of a name, or the defaults.
    RecipeNote Of(const std::string& name) const;
    // Sets an entry; an entry equal to the defaults is removed instead.
    void Set(const std::string& name, const RecipeNote& note);
    // A cocktail renamed in the book: its entry follows it (replacing one of the new name) unless another
    // cocktail of the book still bears the old name, in which case it is copied.
    void Rename(const std::string& from, const std::string& to, const CocktailBook& book);
    // Cocktails removed from the book: the entries of names the book no longer holds go with them.
    void Removed(const std::vector<std::string>& names, const CocktailBook& book);
    // Takes out the entries of names the book does not hold, and returns those names (sorted).
    std::vector<std::string> DropOrphans(const CocktailBook& book);
    // Whether a cocktail name is marked "à noter".
    bool ToRate(const std::string& name) const;
    // Every entry.
    const std::map<std::string, RecipeNote>& All() const { return entries_; }

    friend bool operator==(const RecipeNotes&, const RecipeNotes&) = default;

private:
    std::map<std::string, RecipeNote> entries_;
};

// Whether the book holds a cocktail of this name.
bool BookHolds(const CocktailBook& book, const std::string& name);
