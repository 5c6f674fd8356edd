// calvora-book card [FOLDER] NAME [--servings N] [--unit ml|cl|oz] [--json]
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FolderFacts.h"
#include "cli/FolderRecipeBook.h"
#include "cli/FolderRecipes.h"
#include "recipes/RecipeCard.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

// Folder and name share one list because the optional folder comes before the required name;
// RunCard tells them apart by their count.
struct CardOptions {
    // [FOLDER] NAME.
    std::vector<std::string> arguments;
    int32_t servings = 1;
    std::string unit = "ml";
    bool json = false;
};

void PrintJson(const RecipeCard& card, const RecipeNote& note, std::ostream& out) {
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const CardLine& line : card.lines) {
        lines.push_back({{"ingredient", line.ingredient}, {"amount", line.amount}, {"unit", line.unit}, {"text", line.text}});
    }
    nlohmann::ordered_json json;
    json["name"] = card.name;
    json["servings"] = card.servings;
    json["unit"] = std::string(CardUnitName(card.unit));
    json["lines"] = lines;
    // An absent strength prints as null, which keeps it distinct from a real 0. The standard
    // drinks below follow the same rule.
    json["abv"] = card.abv ? nlohmann::ordered_json(*card.abv) : nlohmann::ordered_json();
    json["standardDrinks"] = card.standardDrinks ? nlohmann::ordered_json(*card.standardDrinks) : nlohmann::ordered_json();
    json["glass"] = card.glass;
    // The method as recettes.json names it, for scripts; empty when unknown.
    json["method"] = note.method ? std::string(MethodName(*note.method)) : std::string();
    json["garnish"] = card.garnish;
    // One line without indentation, accents written as they are. The replace handler puts a
    // substitute character for invalid UTF-8, where the default would throw.
    out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void RunCard(const CardOptions& options, const CommandStreams& streams) {
    // "card Bar Negroni" gives the folder "Bar" and the name "Negroni"; "card Negroni" gives "."
    // and "Negroni". A name containing spaces must therefore be quoted. back() needs at least one
    // argument, which required() and expected(1, 2) guarantee.
    const std::string folder = options.arguments.size() == 2 ? options.arguments[0] : ".";
    const std::string& name = options.arguments.back();
    RequireBookFolder(folder, streams.err);
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(folder, streams.err);
    RecipeFolder recipes;
    const RecipeNotes notes = LoadFolderRecipes(*loaded, recipes, streams.err);
    const std::size_t index = FindCocktail(*loaded, name, streams.err);
    // Looked up by the book's own name, not the typed one, so a name typed without its accents
    // still finds its note.
    const RecipeNote note = notes.Of(loaded->book.NameAt(index));
    // The strengths and kinds with the user's corrections of familles.txt.
    const CatalogueFacts facts = LoadFolderFacts(*loaded, streams.err);
    // The unit is dereferenced without a test: the IsMember check in AddCardCommand lets only ml,
    // cl and oz through. A unit added to that list must be known to CardUnitNamed too.
    const RecipeCard card = MakeCard(loaded->book.NameAt(index), loaded->book.At(index), note, loaded->catalogue,
                                     facts, options.servings, *CardUnitNamed(options.unit));
    if (options.json) {
        PrintJson(card, note, streams.out);
    } else {
        streams.out << CardText(card);
    }
}

} // namespace

void AddCardCommand(CLI::App& app, const CommandStreams& streams) {
    auto options = std::make_shared<CardOptions>();
    CLI::App* command =
        AddCommand(app, "card", "La fiche d'un cocktail : les volumes à verser pour un nombre de verres, "
                                "la méthode, le verre, la décoration et le degré");
    command->add_option("ARGUMENTS", options->arguments, "[DOSSIER] NOM : le dossier du livre (par défaut le "
                                                          "dossier courant) et le nom du cocktail")
        ->required()
        ->expected(1, 2)
        ->type_name("");
    // A number outside the range is a parse error, so the program returns 2 and RunCard does not
    // run.
    WholeNumberBetween(command->add_option("--servings", options->servings, "Le nombre de verres (1 par défaut)"),
                       1, kMostServings);
    // The comparison is case-sensitive: "cl" passes and "CL" is refused.
    command->add_option("--unit", options->unit, "L'unité des volumes : ml, cl ou oz (ml par défaut)")
        ->check(CLI::IsMember({"ml", "cl", "oz"}))
        ->option_text("ml|cl|oz");
    command->add_flag("--json", options->json, "Écrit la fiche en JSON");
    command->callback([options, streams] { RunCard(*options, streams); });
}
