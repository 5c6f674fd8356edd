#pragma once
#include "exchange/Exchange.h"
#include "exchange/Merge.h"
#include "recipes/RecipeNotes.h"
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Recipes written with measures, in CSV (UTF-8, a header row): a cocktail column ("cocktail" or "name"),
// an ingredient column ("ingredient") and a measure column ("measure", or "quantity" with an optional
// "unit"), with optional "glass", "method", "garnish", "category" and "notes" columns. Each cocktail's
// lines become shares of its volume; what the measures cannot give goes to the garnish.

// How the lines of a recipe file were read.
struct RecipeLineCounts {
    // Lines with an ingredient.
    std::size_t lines = 0;
    // Lines whose measure was read as a volume (or "top up").
    std::size_t read = 0;
    // Lines without any measure.
    std::size_t empty = 0;
    // The measures that could not be read, each with the number of lines that hold it.
    std::map<std::string, std::size_t> unread;
};

// A recipe file read: the cocktails (without ratings) and, in the same order, their entries for
// recettes.json; a message per cocktail that lost a line to its garnish.
struct RecipeImportRead {
    ImportedBook book;
    std::vector<RecipeNote> notes;
    std::vector<std::string> messages;
    RecipeLineCounts counts;
    std::optional<ExchangeRefusal> refusal;
};

// Reads a recipe file. The rows of one cocktail need not follow one another. A line of an ingredient
// already in the cocktail adds to it. Pieces counted (eggs, sugar cubes, mint, a lime said in pieces) are
// read as rough volumes (ParsePieces), a fizzy ingredient without a measure tops the glass up; any other
// line without a measure read goes to the garnish (worded as the file's "ingredient_direction" column has
// it, when there is one). Each cocktail gets the default ratings and the mark "à noter", its
// volume the sum of its lines' (a "top up" line counted as 60 ml), its category as a tag, source as its
// source. Refused: no header with the three columns, a CSV fault, a name the data files cannot hold.
RecipeImportRead ReadRecipeCsv(std::string_view bytes, const std::string& source);

// The entries of the cocktails an import added, put in recettes.json where the name has none yet.
void AddImportedNotes(const ImportPlan& plan, const RecipeImportRead& read, RecipeNotes& notes);

// The messages of the cocktails that lost lines, then the share of lines read, in French (UTF-8).
std::string DescribeRecipeLines(const RecipeImportRead& read);
