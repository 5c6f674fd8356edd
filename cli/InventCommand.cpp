// calvora-book invent: trains both networks on the book, then invents cocktails from the bar's
// ingredients as the bar's dialog does.
#include "cli/BarCommands.h"
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/FolderBar.h"
#include "cli/FolderRecipes.h"
#include "learning/FrenchNumber.h"
#include "learning/Invention.h"
#include "learning/TrainingRun.h"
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
constexpr std::array<const char*, kTasteCriteria> kTasteWords = {"beauté", "arôme", "fraîcheur", "douceur",
                                                                 "longueur"};

struct InventOptions {
    std::string folder = ".";
    // The generator tab's defaults, and the training tab's default of "500" typed (501 passes).
    int32_t tries = 2000;
    int32_t lines = 3;
    int32_t passes = 501;
    std::optional<uint32_t> seed;
    int32_t wantRating = 50;
    std::vector<std::string> wants;
    bool json = false;
};

// The wanted cocktail of the options; throws CommandFailed (exit code 2, the arguments are wrong) on a
// --want that names no criterion or gives no whole number from 0 to 100.
WantedCocktail WantedOf(const InventOptions& options, std::ostream& err) {
    WantedPositions positions;
    positions.rating = options.wantRating;
    for (const std::string& want : options.wants) {
        const std::size_t equals = want.find('=');
        const std::string name = want.substr(0, equals);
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
                const int parsed = std::stoi(want.substr(equals + 1), &used);
                if (used == want.size() - equals - 1) {
                    value = parsed;
                }
            } catch (const std::exception&) {
                value = -1;
            }
        }
        if (criterion == kTasteCriteria || value < 0 || value > 100) {
            err << "calvora-book : --want " << want
                << " : attendu NOM=VALEUR, NOM un critère parmi beaute, arome, fraicheur, douceur, longueur "
                   "et VALEUR un nombre entier de 0 à 100.\n";
            throw CommandFailed{2};
        }
        positions.taste[criterion] = value;
        positions.ticked[criterion] = true;
    }
    return WantedFromPositions(positions);
}

// A network of a kind trained on the book; a book it cannot learn ends the command.
// The cocktails flagged in leftOut ("à noter") are not learned.
std::unique_ptr<CNeuralNet> Trained(TrainingKind kind, const BookFolder& loaded, int32_t passes,
                                    RandomGenerator& weights, const LeftOut& leftOut, std::ostream& err) {
    TrainedNetwork trained = TrainNetwork(kind, loaded.catalogue, loaded.book, passes, weights, leftOut);
    if (trained.refusal) {
        err << "calvora-book : " << *trained.refusal << '\n';
        throw CommandFailed{1};
    }
    return std::move(trained.network);
}

void PrintJson(const std::vector<InventedProposal>& proposals, const IngredientCatalogue& catalogue,
               std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InventedProposal& proposal : proposals) {
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        for (const GeneratedRow& row : ProposalRows(proposal, catalogue)) {
            lines.push_back({{"ingredient", NameUtf8(row.nom)}, {"share", row.percent}});
        }
        nlohmann::ordered_json tastes = nlohmann::ordered_json::array();
        for (const float taste : proposal.taste) {
            tastes.push_back(static_cast<double>(taste));
        }
        list.push_back(
            {{"lines", lines}, {"rating", static_cast<double>(proposal.rating)}, {"tastes", tastes}});
    }
    out << nlohmann::ordered_json{{"proposals", list}}.dump(2) << '\n';
}

void PrintText(const std::vector<InventedProposal>& proposals, const IngredientCatalogue& catalogue,
               const InventOptions& options, uint32_t seed, std::ostream& out) {
    out << "Réseaux équilibrés en " << options.passes << " passes, graine " << seed << " ; " << options.tries
        << " essais de " << options.lines << " ingrédients tirés du bar.\n";
    if (proposals.empty()) {
        out << "Aucun mélange n'a dépassé la note voulue (" << options.wantRating << ").\n";
        return;
    }
    for (std::size_t k = 0; k < proposals.size(); ++k) {
        const InventedProposal& proposal = proposals[k];
        out << "\nProposition " << k + 1 << " : note prédite "
            << FrenchDecimal(static_cast<double>(proposal.rating), 2) << ", écart au goût voulu "
            << FrenchDecimal(static_cast<double>(proposal.distance), 3) << "\n";
        for (const GeneratedRow& row : ProposalRows(proposal, catalogue)) {
            out << "  " << NameUtf8(row.nom) << " : " << row.percent << " %\n";
        }
        out << "  goûts prédits :";
        for (std::size_t i = 0; i < kTasteCriteria; ++i) {
            out << (i > 0 ? ", " : " ") << kTasteWords[i] << ' '
                << FrenchDecimal(static_cast<double>(proposal.taste[i]), 2);
        }
        out << '\n';
    }
}

} // namespace

void AddInventCommand(CLI::App& app, const CommandStreams& streams) {
    auto options = std::make_shared<InventOptions>();
    CLI::App* command = AddCommand(
        app, "invent", "Équilibre les deux RNA, puis invente des cocktails avec les ingrédients du bar");
    AddFolderArgument(*command, options->folder);
    command->add_option("--tries", options->tries, "Nombre d'essais (2000 par défaut)");
    command->add_option("--lines", options->lines, "Ingrédients par cocktail inventé (3 par défaut)");
    WholeNumberBetween(command->add_option("--passes", options->passes,
                                           "Passes d'apprentissage de chaque RNA (501 par défaut)"),
                       0, std::numeric_limits<int32_t>::max());
    command->add_option(
        "--seed", options->seed,
        "Graine des poids des RNA et des tirages (par défaut l'heure) : la même graine redonne le "
        "même résultat");
    WholeNumberBetween(
        command->add_option("--want-rating", options->wantRating, "Note à dépasser (50 par défaut)"), 0, 100);
    command
        ->add_option("--want", options->wants,
                     "Goût voulu : NOM un critère (beaute, arome, fraicheur, douceur, longueur), VALEUR de 0 "
                     "à 100 ; le critère est alors coché ; se répète")
        ->type_name("NOM=VALEUR");
    command->add_flag("--json", options->json, "Écrit le résultat en JSON");
    command->callback([options, streams] {
        const WantedCocktail wanted = WantedOf(*options, streams.err);
        RequireBookFolder(options->folder, streams.err);
        const std::unique_ptr<BookFolder> loaded = LoadBookFolder(options->folder, streams.err);
        const HomeBar bar = LoadFolderBar(*loaded, streams.err);
        RecipeFolder recipes;
        const LeftOut leftOut = CocktailsToRate(loaded->book, LoadFolderRecipes(*loaded, recipes, streams.err));
        const std::vector<std::size_t> barPositions = bar.OwnedPositions(loaded->catalogue);
        // What the settings refuse is told before the networks are trained.
        if (auto refusal =
                RefuseInventionSettings(loaded->catalogue, barPositions, options->lines, options->tries)) {
            streams.err << "calvora-book : " << *refusal << '\n';
            throw CommandFailed{1};
        }
        const uint32_t seed = options->seed ? *options->seed : static_cast<uint32_t>(CurrentSeconds());
        RandomGenerator weights;
        weights.Reseed(seed);
        std::unique_ptr<CNeuralNet> notes =
            Trained(TrainingKind::Rating, *loaded, options->passes, weights, leftOut, streams.err);
        std::unique_ptr<CNeuralNet> gout =
            Trained(TrainingKind::Taste, *loaded, options->passes, weights, leftOut, streams.err);
        RandomGenerator draws;
        draws.Reseed(seed);
        const std::vector<InventedProposal> proposals =
            Invent(*notes, *gout, loaded->catalogue, loaded->book, barPositions,
                   static_cast<uint16_t>(options->lines), options->tries, wanted, draws);
        if (options->json) {
            PrintJson(proposals, loaded->catalogue, streams.out);
        } else {
            PrintText(proposals, loaded->catalogue, *options, seed, streams.out);
        }
    });
}
