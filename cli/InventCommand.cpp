// calvora-book invent: the predictor learns the book, then cocktails are invented from the bar's
// ingredients as the bar's dialog invents them.
#include "cli/BarCommands.h"
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/FolderBar.h"
#include "cli/FolderFacts.h"
#include "learning/FrenchNumber.h"
#include "knowledge/IngredientKnowledge.h"
#include "learning/BarInvention.h"
#include "neural/Random.h"
#include "cli/FolderRecipes.h"
#include "recipes/ToRate.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

namespace {

// The taste criteria as --want names them, in criteria order, and as the text output names them.
constexpr std::array<const char*, kTasteCriteria> kTasteOptions = {"beaute", "arome", "fraicheur", "douceur",
                                                                   "longueur"};
// WantedOf takes these accented words as well, so --want beauté=70 and --want beaute=70 mean the
// same. The order must stay that of kTasteOptions, since one index serves both arrays.
constexpr std::array<const char*, kTasteCriteria> kTasteWords = {"beauté", "arôme", "fraîcheur", "douceur",
                                                                 "longueur"};

// Filled by CLI11 and read in the command's callback. The values of wants are still raw text here;
// WantedOf splits and checks them.
struct InventOptions {
    std::string folder = ".";
    // The generator tab's defaults.
    int32_t tries = 2000;
    int32_t lines = 3;
    // Optional rather than 0 by default, so that --seed 0 is a seed like another and only a
    // missing option falls back on the clock.
    std::optional<uint32_t> seed;
    int32_t wantRating = 50;
    std::vector<std::string> wants;
    bool json = false;
};

// The wanted cocktail of the options; throws CommandFailed (exit code 2, the arguments are wrong) on a
// --want that names no criterion or gives no whole number from 0 to 100.
WantedCocktail WantedOf(const InventOptions& options, std::ostream& err) {
    // A criterion that no --want names is left as WantedPositions sets it and is not ticked here.
    WantedPositions positions;
    positions.rating = options.wantRating;
    for (const std::string& want : options.wants) {
        // Without "=", equals is npos: name becomes the whole text and value stays -1, so the
        // check below refuses it.
        const std::size_t equals = want.find('=');
        const std::string name = want.substr(0, equals);
        // One past the last criterion, which stands for "no name matched" until the loop finds
        // one.
        std::size_t criterion = kTasteCriteria;
        for (std::size_t i = 0; i < kTasteCriteria; ++i) {
            if (name == kTasteOptions[i] || name == kTasteWords[i]) {
                criterion = i;
            }
        }
        int32_t value = -1;
        if (equals != std::string::npos) {
            try {
                std::size_t used = 0;
                // stoi stops at the first character that is no digit, and used says how far it
                // got. In douceur=70 the value has 10 - 7 - 1 = 2 characters and used is 2, so 70
                // is taken; in douceur=70x there are 3 characters for a used of 2, so value stays
                // -1.
                const int parsed = std::stoi(want.substr(equals + 1), &used);
                if (used == want.size() - equals - 1) {
                    value = parsed;
                }
            } catch (const std::exception&) {
                // stoi throws when the value has no number, as in douceur=, or one too large for
                // an int; both end in the same refusal as a value out of range.
                value = -1;
            }
        }
        if (criterion == kTasteCriteria || value < 0 || value > 100) {
            err << "calvora-book : --want " << want
                << " : attendu NOM=VALEUR, NOM un critère parmi beaute, arome, fraicheur, douceur, longueur "
                   "et VALEUR un nombre entier de 0 à 100.\n";
            throw CommandFailed{2};
        }
        // A criterion given twice keeps its last value.
        positions.taste[criterion] = value;
        positions.ticked[criterion] = true;
    }
    return WantedFromPositions(positions);
}

// The tastes go out as a bare list, so a reader knows each one only by its place in criteria
// order. Each float is widened as it is, without rounding: 0.1f is written as 0.10000000149011612.
nlohmann::ordered_json TastesJson(const std::array<float, kTasteCriteria>& tastes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const float taste : tastes) {
        list.push_back(static_cast<double>(taste));
    }
    return list;
}

// What both forms print of the proposals.
struct Printed {
    // The three are references to locals of the command's callback, so a Printed must not outlive
    // them.
    const InventionOutcome& outcome;
    const BookFolder& loaded;
    const CatalogueFacts& facts;
};

// Takes the names, ideas and rows from the same functions as PrintText, so both forms show the
// same proposals; here the figures stay unrounded.
void PrintJson(const Printed& printed, std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InventedProposal& proposal : printed.outcome.proposals) {
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        for (const GeneratedRow& row : ProposalRows(proposal, printed.loaded.catalogue)) {
            // The braces give an object and not an array, because each inner pair starts with a
            // string.
            lines.push_back({{"ingredient", NameUtf8(row.nom)}, {"share", row.percent}});
        }
        list.push_back(
            {{"name", NameUtf8(ProposalName(proposal, printed.loaded.catalogue, printed.loaded.book, printed.facts))},
             {"idea", ProposalIdeaText(proposal, printed.loaded.catalogue, printed.loaded.book)},
             {"lines", lines},
             {"rating", static_cast<double>(proposal.prediction.rating)},
             {"tastes", TastesJson(proposal.prediction.taste)},
             {"distance", static_cast<double>(proposal.distance)},
             {"strength", proposal.strength}});
    }
    // With no proposal the output is still an object, whose "proposals" is an empty list.
    out << nlohmann::ordered_json{{"proposals", list}}.dump(2) << '\n';
}

// The seed is printed because it may have come from the clock: given back with --seed, it lets the
// user run the same search again.
void PrintText(const Printed& printed, const InventOptions& options, uint32_t seed, std::ostream& out) {
    out << "Prédicteur appris sur le livre, graine " << seed << " ; " << printed.outcome.scored
        << " mélanges d'au plus " << options.lines << " ingrédients du bar évalués.\n";
    const std::vector<InventedProposal>& proposals = printed.outcome.proposals;
    for (std::size_t k = 0; k < proposals.size(); ++k) {
        const InventedProposal& proposal = proposals[k];
        out << "\nProposition " << k + 1 << " : "
            << NameUtf8(ProposalName(proposal, printed.loaded.catalogue, printed.loaded.book, printed.facts))
            << " (" << ProposalIdeaText(proposal, printed.loaded.catalogue, printed.loaded.book) << ")\n"
            << "  note prédite " << FrenchDecimal(static_cast<double>(proposal.prediction.rating), 2)
            << ", écart au goût voulu " << FrenchDecimal(static_cast<double>(proposal.distance), 3) << ", "
            << FrenchDecimal(proposal.strength, 1) << " % vol\n";
        for (const GeneratedRow& row : ProposalRows(proposal, printed.loaded.catalogue)) {
            out << "  " << NameUtf8(row.nom) << " : " << row.percent << " %\n";
        }
        out << "  goûts prédits :";
        for (std::size_t i = 0; i < kTasteCriteria; ++i) {
            // The separator comes before each taste, a space for the first and a comma for the
            // others, so the line has no trailing comma.
            out << (i > 0 ? ", " : " ") << kTasteWords[i] << ' '
                << FrenchDecimal(static_cast<double>(proposal.prediction.taste[i]), 2);
        }
        out << '\n';
    }
}

} // namespace

void AddInventCommand(CLI::App& app, const CommandStreams& streams) {
    // Shared with the callback, which runs during parsing, after this function has returned.
    auto options = std::make_shared<InventOptions>();
    CLI::App* command = AddCommand(
        app, "invent",
        "Invente des cocktails avec les ingrédients du bar, notés par le prédicteur appris sur le livre");
    AddFolderArgument(*command, options->folder);
    // No range is set here for --tries or --lines; RefuseInventionSettings judges them once the
    // bar is known.
    command->add_option("--tries", options->tries, "Nombre de mélanges évalués (2000 par défaut)");
    command->add_option("--lines", options->lines,
                        "Ingrédients au plus par cocktail inventé (3 par défaut, au moins 2)");
    command->add_option("--seed", options->seed,
                        "Graine de la recherche (par défaut l'heure) : la même graine redonne les mêmes "
                        "propositions");
    // WantedOf copies the rating without a check of its own, so its range rests on this bound.
    WholeNumberBetween(
        command->add_option("--want-rating", options->wantRating, "Note à dépasser (50 par défaut)"), 0, 100);
    command
        ->add_option("--want", options->wants,
                     "Goût voulu : NOM un critère (beaute, arome, fraicheur, douceur, longueur), VALEUR de 0 "
                     "à 100 ; le critère est alors coché ; se répète")
        ->type_name("NOM=VALEUR");
    command->add_flag("--json", options->json, "Écrit le résultat en JSON");
    command->callback([options, streams] {
        InventionSettings settings;
        // Comes before the folder is touched, so a wrong --want ends with exit code 2 without any
        // load.
        settings.wanted = WantedOf(*options, streams.err);
        RequireBookFolder(options->folder, streams.err);
        const std::unique_ptr<BookFolder> loaded = LoadBookFolder(options->folder, streams.err);
        const HomeBar bar = LoadFolderBar(*loaded, streams.err);
        RecipeFolder recipes;
        // The notes are needed only to find the cocktails still to be rated; leftOut then keeps
        // those out of what the predictor learns.
        const LeftOut leftOut = CocktailsToRate(loaded->book, LoadFolderRecipes(*loaded, recipes, streams.err));
        // Positions in this catalogue, not Ids: they go with the same catalogue to
        // InventWithPredictor and would mean other entries in a changed one.
        const std::vector<std::size_t> barPositions = bar.OwnedPositions(loaded->catalogue);
        // Asked before the learning starts, so that settings that cannot work fail at once.
        if (auto refusal = RefuseInventionSettings(barPositions, options->lines, options->tries)) {
            streams.err << "calvora-book : " << *refusal << '\n';
            throw CommandFailed{1};
        }
        // The clock's seconds are cut to 32 bits. The value is kept in a local because both the
        // settings and PrintText need it.
        const uint32_t seed = options->seed ? *options->seed : static_cast<uint32_t>(CurrentSeconds());
        settings.lines = options->lines;
        settings.tries = options->tries;
        settings.seed = seed;
        const IngredientKnowledge& knowledge = IngredientKnowledge::Shipped();
        // The user's corrections of familles.txt, else the shipped table, as the report learns them.
        const CatalogueFacts facts = LoadFolderFacts(*loaded, streams.err);
        const InventionOutcome outcome = InventWithPredictor(
            facts, [&](std::string_view a, std::string_view b) { return knowledge.ClassicPair(a, b); },
            loaded->catalogue, loaded->book, barPositions, settings, leftOut);
        // Settings that passed the check above can still end in a refusal from the learning or the
        // search, again with exit code 1.
        if (outcome.refusal) {
            streams.err << "calvora-book : " << *outcome.refusal << '\n';
            throw CommandFailed{1};
        }
        const Printed printed{outcome, *loaded, facts};
        if (options->json) {
            PrintJson(printed, streams.out);
        } else {
            PrintText(printed, *options, seed, streams.out);
        }
    });
}
