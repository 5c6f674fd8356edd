#pragma once
#include "book/Catalogue.h"
#include "book/Cocktail.h"
#include "book/CocktailBook.h"
#include "book/Ingredient.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two data files as bytes: pure writers and readers, with no file access.

// Most problems a reader lists for one file; a further one only says how many more there were.
inline constexpr std::size_t kMaxProblemsPerFile = 100;

// Something wrong in a file's bytes: the line (1-based) where the faulty record begins, and what, in
// French (UTF-8).
struct ParseProblem {
    int line = 0;
    std::string what;
    // Whether something of the file was left out (a record dropped, the rest not read); false when the
    // problem was mended without losing anything (a stray line end skipped, a record kept).
    bool lost = true;

    friend bool operator==(const ParseProblem&, const ParseProblem&) = default;
};

// The records read from ingredients.txt in file order (Nom and Id set), and the problems met.
struct IngredientsRead {
    std::vector<Ingredient> ingredients;
    std::vector<ParseProblem> problems;
};

// One line of cocktails.txt: the name and the cocktail (lines with Id and Qtite, no Nom yet).
struct CocktailRecord {
    std::string name;
    Cocktail cocktail;

    friend bool operator==(const CocktailRecord&, const CocktailRecord&) = default;
};

// The records read from cocktails.txt in file order, and the problems met.
struct CocktailsRead {
    std::vector<CocktailRecord> cocktails;
    std::vector<ParseProblem> problems;
};

// Reads ingredients.txt. Line breaks before a record and at the end are ignored (a CR with no LF
// there is reported). Any 32-bit identifier is kept. A record with a bad value (empty, overlong or
// multi-line name, identifier already read) is dropped and reading goes on; a record whose fields cannot be
// delimited (missing TAB, non-numeric identifier, end of file inside it) ends reading, keeping every record
// before it.
IngredientsRead ParseIngredients(std::string_view bytes);
// Reads cocktails.txt line by line (CR LF or LF). Blank lines are ignored. Any 32-bit identifier and
// share of a line is kept, and any finite rating. A line that is not one complete, valid record, or that the
// file's end cuts before its line end, is dropped with a problem and reading goes on with the next line. A
// complete record ended by a CR alone is kept, with a problem, and what follows the CR is read as the next
// line.
CocktailsRead ParseCocktails(std::string_view bytes);

// ingredients.txt for a catalogue: "%s\t%d\t" for each entry in catalogue order.
std::string FormatIngredients(const IngredientCatalogue& catalogue);
// cocktails.txt for a book: one CR LF-ended line per entry in book order.
std::string FormatCocktails(const CocktailBook& book);
// One line of cocktails.txt, CR LF included.
std::string FormatCocktailLine(const std::string& name, const Cocktail& cocktail);
