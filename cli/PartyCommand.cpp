// calvora-book party [FOLDER] NAME=SERVINGS... [--json]
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FolderFacts.h"
#include "cli/FolderBar.h"
#include "cli/FolderRecipeBook.h"
#include "cli/FolderRecipes.h"
#include "recipes/PartyList.h"

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

// Filled by CLI11 as typed; RunParty takes the folder off the front and reads the rest as orders.
struct PartyOptions {
    // [FOLDER] NAME=SERVINGS...
    std::vector<std::string> arguments;
    bool json = false;
};

// NAME=SERVINGS split at its last "=", the servings a whole number from 1 to 1000; none otherwise.
std::optional<std::pair<std::string, int>> Order(const std::string& argument) {
    // Searched from the end so that a cocktail's name may hold a "=" itself: "A=B=4" gives the
    // name "A=B" and 4 servings. An empty name, as in "=4", is refused.
    const std::size_t equals = argument.rfind('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    int servings = 0;
    const char* first = argument.data() + equals + 1;
    const char* last = argument.data() + argument.size();
    const auto [end, error] = std::from_chars(first, last, servings);
    // Refuses an empty number, one that from_chars cannot read or that overflows, and one followed
    // by other text: "12x" leaves end on the "x", short of last.
    if (first == last || error != std::errc() || end != last || servings < 1 || servings > 1000) return std::nullopt;
    return std::make_pair(argument.substr(0, equals), servings);
}

void RunParty(const PartyOptions& options, const CommandStreams& streams) {
    // A copy, because the options are const and the folder is taken off the front.
    std::vector<std::string> orders = options.arguments;
    std::string folder = ".";
    // The first argument is the folder exactly when it has no "=". A cocktail typed alone, without
    // its servings, is thus taken for a folder and leads to the message about a missing order
    // below.
    if (!orders.empty() && orders.front().find('=') == std::string::npos) {
        folder = orders.front();
        orders.erase(orders.begin());
    }
    // All orders are read before the folder is opened, so a mistyped one ends with exit code 2
    // without any load.
    std::vector<std::pair<std::string, int>> parsed;
    for (const std::string& order : orders) {
        const auto read = Order(order);
        if (!read) {
            streams.err << "calvora-book : « " << order
                        << " » : attendu NOM=VERRES, VERRES un nombre entier de 1 à 1000.\n";
            throw CommandFailed{2};
        }
        parsed.push_back(*read);
    }
    if (parsed.empty()) {
        streams.err << "calvora-book : donnez au moins un cocktail, sous la forme NOM=VERRES.\n";
        throw CommandFailed{2};
    }
    // No lock is taken, unlike in import and merge, since this command saves nothing.
    RequireBookFolder(folder, streams.err);
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(folder, streams.err);
    const HomeBar bar = LoadFolderBar(*loaded, streams.err);
    RecipeFolder recipes;
    const RecipeNotes notes = LoadFolderRecipes(*loaded, recipes, streams.err);
    std::vector<PartyOrder> party;
    // Orders keep the sequence typed, and a cocktail named twice stays two entries, left for
    // PartyTotals to add up.
    for (const auto& [name, servings] : parsed) party.push_back({FindCocktail(*loaded, name, streams.err), servings});
    // The families to buy by, with the user's corrections of familles.txt.
    const CatalogueFacts facts = LoadFolderFacts(*loaded, streams.err);
    const std::vector<PartyRow> rows = PartyTotals(party, loaded->book, loaded->catalogue, facts, notes, bar);
    if (options.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const PartyRow& row : rows) list.push_back({{"ingredient", row.ingredient}, {"ml", row.ml}, {"inBar", row.inBar}});
        nlohmann::ordered_json json;
        json["ingredients"] = list;
        // Indent -1 puts the JSON on one line. The replace handler writes U+FFFD for bytes that
        // are not valid UTF-8, where dump would otherwise throw.
        streams.out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
        streams.out << PartyText(rows);
    }
}

} // namespace

void AddPartyCommand(CLI::App& app, const CommandStreams& streams) {
    // Shared with the callback, because parsing fills it after this function has returned.
    auto options = std::make_shared<PartyOptions>();
    CLI::App* command = AddCommand(app, "party",
                                   "Les bouteilles et les volumes d'une soirée : pour chaque cocktail, le nombre de "
                                   "verres ; ce que le bar a déjà et ce qu'il faut acheter");
    // The folder and the orders share one positional, so CLI11 only makes sure that there is at
    // least one argument; RunParty tells them apart.
    command->add_option("ARGUMENTS", options->arguments,
                        "[DOSSIER] NOM=VERRES... : le dossier du livre (par défaut le dossier courant), puis "
                        "chaque cocktail et son nombre de verres")
        ->required()
        ->type_name("");
    command->add_flag("--json", options->json, "Écrit la liste en JSON");
    command->callback([options, streams] { RunParty(*options, streams); });
}
