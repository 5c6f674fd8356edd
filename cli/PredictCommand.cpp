// calvora-book predict: the predictor trained on the book predicts the Note and tastes of the mixes of a
// file.
#include "cli/BookFolder.h"
#include "cli/Commands.h"
#include "cli/FolderFacts.h"
#include "cli/FolderRecipes.h"
#include "exchange/MixFile.h"
#include "learning/FrenchNumber.h"
#include "learning/Predictor.h"
#include "recipes/ToRate.h"

#include <array>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace {

// The tastes as the text output names them, in criteria order.
constexpr std::array<const char*, kTasteCriteria> kTasteWords = {"beauté", "arôme", "fraîcheur", "douceur",
                                                                 "longueur"};

// Filled by CLI11, which lets through one or two paths; RunPredict relies on that count.
struct PredictRequest {
    // [DOSSIER] FICHIER.
    std::vector<std::string> paths;
    bool json = false;
};

// Every failure sent through here has exit code 1. Being noreturn, it lets callers go on to use a
// value they have just found present.
[[noreturn]] void Fail(const CommandStreams& streams, const std::string& message) {
    streams.err << "calvora-book : " << message << '\n';
    throw CommandFailed{1};
}

// The bytes of the file of mixes.
std::string ReadBytes(const std::string& path, const CommandStreams& streams) {
    // Opened as binary so that the bytes reach ReadMixFile without any change of line ends.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    if (file) {
        // For an empty file this sets the fail bit of bytes, not of file, so an empty string is
        // returned and the judgement is left to ReadMixFile.
        bytes << file.rdbuf();
    }
    if (!file || file.bad()) {
        Fail(streams, "le fichier " + path + " n'a pas pu être lu.");
    }
    return bytes.str();
}

// The two vectors run in parallel: predictions[i] belongs to mixes[i], so predictions must be at
// least as long as mixes. RunPredict builds one for each mix.
void PrintJson(const std::vector<NamedMix>& mixes, const std::vector<MixPrediction>& predictions,
               std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < mixes.size(); ++i) {
        nlohmann::ordered_json tastes = nlohmann::ordered_json::array();
        for (const float taste : predictions[i].taste) {
            tastes.push_back(static_cast<double>(taste));
        }
        list.push_back({{"name", mixes[i].name},
                        {"rating", static_cast<double>(predictions[i].rating)},
                        {"tastes", tastes}});
    }
    // The names come from the user's file or book, and the replace handler writes U+FFFD for
    // invalid UTF-8 where dump would otherwise throw.
    out << nlohmann::ordered_json{{"predictions", list}}.dump(2, ' ', false,
                                                              nlohmann::ordered_json::error_handler_t::replace)
        << '\n';
}

// Needs the same pairing by index as PrintJson, but rounds the figures to two decimals and adds
// how many cocktails the predictor learned.
void PrintText(const std::vector<NamedMix>& mixes, const std::vector<MixPrediction>& predictions,
               std::size_t learned, std::ostream& out) {
    out << "Prédicteur appris sur " << learned << " cocktails notés.\n";
    for (std::size_t i = 0; i < mixes.size(); ++i) {
        out << mixes[i].name << " : note prédite " << FrenchDecimal(static_cast<double>(predictions[i].rating), 2)
            << " ; goûts prédits :";
        for (std::size_t j = 0; j < kTasteCriteria; ++j) {
            out << (j > 0 ? ", " : " ") << kTasteWords[j] << ' '
                << FrenchDecimal(static_cast<double>(predictions[i].taste[j]), 2);
        }
        out << '\n';
    }
}

void RunPredict(const PredictRequest& request, const CommandStreams& streams) {
    // With two paths the first is the folder; with one it is the file, and the folder is the
    // current one. back() is the file in both cases and needs at least one path, which the
    // option's expected(1, 2) ensures.
    const std::string folder = request.paths.size() == 2 ? request.paths[0] : ".";
    const std::string& file = request.paths.back();
    RequireBookFolder(folder, streams.err);
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(folder, streams.err);
    // The cocktails still to be rated are learned by nothing, as in invent and the report.
    RecipeFolder recipes;
    const LeftOut leftOut = CocktailsToRate(loaded->book, LoadFolderRecipes(*loaded, recipes, streams.err));
    // Holds what the predictor will learn, without the cocktails of leftOut; its size alone
    // decides the refusal below, before the file of mixes is opened.
    const std::vector<RatedMix> rated = RatedMixes(loaded->catalogue, loaded->book, leftOut);
    if (const std::optional<std::string> refusal = RefusePrediction(rated.size())) {
        Fail(streams, *refusal);
    }
    // The lines of a mix may name an ingredient by Id or by name, so the file can be read only
    // once the catalogue is loaded.
    const MixFileRead read = ReadMixFile(ReadBytes(file, streams), loaded->catalogue);
    if (read.refusal) {
        Fail(streams, file + " : " + *read.refusal);
    }
    const CatalogueFacts facts = LoadFolderFacts(*loaded, streams.err);
    // Comes after all the checks, so a bad file or too few rated cocktails are reported without
    // waiting for the training.
    const Predictor predictor = Predictor::Train(rated, facts);
    std::vector<MixPrediction> predictions;
    predictions.reserve(read.mixes.size());
    for (const NamedMix& mix : read.mixes) {
        // Added in the order of read.mixes, which gives the printing functions their pairing by
        // index.
        predictions.push_back(predictor.Predict(mix.mix));
    }
    if (request.json) {
        PrintJson(read.mixes, predictions, streams.out);
    } else {
        PrintText(read.mixes, predictions, predictor.Learned(), streams.out);
    }
}

} // namespace

void AddPredictCommand(CLI::App& app, const CommandStreams& streams) {
    // Shared with the callback, since CLI11 fills the paths and calls RunPredict after this
    // function has returned.
    auto request = std::make_shared<PredictRequest>();
    CLI::App* command = AddCommand(app, "predict",
                                   "Prédit la note et les goûts des mélanges d'un fichier JSON avec le "
                                   "prédicteur appris sur les cocktails notés du livre");
    // expected(1, 2) turns away a third path while parsing; RunPredict would otherwise take the
    // last as the file and the current folder as the book.
    command
        ->add_option("[DOSSIER] FICHIER", request->paths,
                     "Le dossier du livre (par défaut le dossier courant), puis le fichier JSON des mélanges "
                     "{\"cocktails\": [{\"name\": ..., \"lines\": [{\"id\": ... ou \"ingredient\": ..., "
                     "\"share\": ...}]}]}")
        ->expected(1, 2)
        ->type_name("CHEMINS")
        ->required();
    command->add_flag("--json", request->json, "Écrit les prédictions en JSON");
    command->callback([request, streams] { RunPredict(*request, streams); });
}
