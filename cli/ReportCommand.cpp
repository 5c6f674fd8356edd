// calvora-book report: how well the two networks predict the cocktails they have not learned.
#include "cli/BookFolder.h"
#include "cli/Commands.h"
#include "cli/FolderFacts.h"
#include "cli/FolderRecipes.h"
#include "learning/MemoryCheck.h"
#include "learning/ModelReport.h"
#include "learning/ReportText.h"
#include "recipes/ToRate.h"

#include <limits>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

// What the command line asked for.
struct ReportRequest {
    std::string folder = ".";
    int32_t passes = kReportDefaultPasses;
    // Threads asked for; 0 takes one per processor the program may run on.
    int32_t threads = 0;
    bool json = false;
};

// Each cocktail's name, its k targets and its k held-out predictions, from the rows of targets and
// predicted (k values a cocktail, in book order).
nlohmann::ordered_json PredictionsJson(const std::vector<std::string>& names, std::size_t k,
                                       const std::vector<float>& targets, const std::vector<float>& predicted) {
    nlohmann::ordered_json predictions = nlohmann::ordered_json::array();
    for (std::size_t r = 0; r < names.size(); ++r) {
        const auto first = static_cast<std::ptrdiff_t>(r * k),
                   last = static_cast<std::ptrdiff_t>((r + 1) * k);
        nlohmann::ordered_json prediction;
        prediction["name"] = names[r];
        prediction["targets"] = std::vector<float>(targets.begin() + first, targets.begin() + last);
        prediction["predicted"] = std::vector<float>(predicted.begin() + first, predicted.begin() + last);
        predictions.push_back(std::move(prediction));
    }
    return predictions;
}

// One network as JSON; every double is written so that it reads back as the same double.
nlohmann::ordered_json NetworkJson(const NetworkQuality& quality, const std::vector<std::string>& names) {
    nlohmann::ordered_json network;
    network["heldOut"] = quality.heldOut;
    network["training"] = quality.training;
    network["baseline"] = quality.baseline;
    network["bestPasses"] = quality.bestPasses;
    network["predictions"] = PredictionsJson(names, quality.outputs, quality.targets, quality.predicted);
    return network;
}

// The predictor as JSON: its figures for the Note and for the tastes, and each cocktail's six targets and
// held-out predictions.
nlohmann::ordered_json PredictorJson(const PredictorQuality& quality, const std::vector<std::string>& names) {
    auto both = [](double rating, double taste) {
        nlohmann::ordered_json figures;
        figures["rating"] = rating;
        figures["taste"] = taste;
        return figures;
    };
    nlohmann::ordered_json predictor;
    predictor["heldOut"] = both(quality.rating.heldOut, quality.taste.heldOut);
    predictor["training"] = both(quality.rating.training, quality.taste.training);
    predictor["baseline"] = both(quality.rating.baseline, quality.taste.baseline);
    predictor["predictions"] = PredictionsJson(names, kPredictedRatings, quality.targets, quality.predicted);
    return predictor;
}

nlohmann::ordered_json ReportJson(const ModelReport& report) {
    nlohmann::ordered_json json;
    json["cocktails"] = report.cocktails;
    json["ingredients"] = report.ingredients;
    json["folds"] = report.folds;
    json["passes"] = report.passes;
    json["rating"] = NetworkJson(report.rating, report.names);
    json["taste"] = NetworkJson(report.taste, report.names);
    json["predictor"] = PredictorJson(report.predictor, report.names);
    return json;
}

// Prints a French message on err and fails the command.
[[noreturn]] void Fail(const CommandStreams& streams, const std::string& message) {
    streams.err << "calvora-book : " << message << '\n';
    throw CommandFailed{1};
}

void RunReport(const ReportRequest& request, const CommandStreams& streams) {
    RequireBookFolder(request.folder, streams.err);
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(request.folder, streams.err);
    RecipeFolder recipes;
    // The cocktails "à noter" are learned by nothing, so the report leaves them out.
    const LeftOut leftOut = CocktailsToRate(loaded->book, LoadFolderRecipes(*loaded, recipes, streams.err));
    ReportOptions options;
    options.passes = request.passes;
    options.threads = static_cast<unsigned>(request.threads);
    const ReportPlan plan =
        PlanReport(loaded->catalogue.Count(), LearnedCount(loaded->book.Count(), leftOut), options);
    if (plan.refusal) {
        Fail(streams, *plan.refusal);
    }
    options.threads = plan.threads;
    const CatalogueFacts facts = LoadFolderFacts(*loaded, streams.err);
    const std::atomic<bool> cancel{false};
    std::optional<ModelReport> report;
    try {
        report = RunModelReport(CopyReportBook(loaded->catalogue, loaded->book, facts, leftOut), options, {}, cancel);
    } catch (const std::bad_alloc&) {
        Fail(streams, OutOfMemoryMessage(kReportTask));
    }
    if (request.json) {
        streams.out << ReportJson(*report).dump(-1, ' ', false,
                                                nlohmann::ordered_json::error_handler_t::replace)
                    << '\n';
    } else {
        streams.out << ReportText(*report);
    }
}

} // namespace

void AddReportCommand(CLI::App& app, const CommandStreams& streams) {
    auto request = std::make_shared<ReportRequest>();
    CLI::App* command = AddCommand(
        app, "report",
        "Mesure la qualité des deux réseaux : leur erreur sur les cocktails qu'ils n'ont pas appris "
        "(validation croisée), comparée à celle de la moyenne du livre");
    AddFolderArgument(*command, request->folder);
    WholeNumberBetween(
        command->add_option("--passes", request->passes,
                            "Nombre de passes d'apprentissage de chaque réseau (par défaut 501)"),
        1, std::numeric_limits<int32_t>::max());
    WholeNumberBetween(
        command->add_option("--threads", request->threads,
                            "Nombre de fils de calcul (par défaut un par processeur utilisable, "
                            "au plus dix) ; ne change aucun chiffre du rapport"),
        1, std::numeric_limits<int32_t>::max());
    command->add_flag("--json", request->json, "Écrit le rapport en JSON");
    command->callback([request, streams] { RunReport(*request, streams); });
}
