// calvora-book merge [FOLDER] --into ID ID...: merges catalogue entries into one, then saves the folder.
#include "book/BarFolder.h"
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/FolderFamilies.h"
#include "cli/KnowledgeCommands.h"
#include "knowledge/Duplicates.h"

#include <charconv>
#include <memory>
#include <optional>
#include <ostream>

namespace {

// Filled by CLI11 and read by RunMerge, which sorts the folder from the Ids itself.
struct MergeOptions {
    int32_t into = 0;
    // The folder, when the first is no whole number, then the Ids to merge.
    std::vector<std::string> arguments;
};

// Takes the text only if from_chars uses all of it: "12" gives 12, "12a" stops at the "a" and
// gives none, and "3000000000" is beyond int32_t and gives none. A minus sign is accepted, a plus
// sign or a leading space is not.
std::optional<int32_t> WholeNumber(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The entry found is dereferenced at once, so id must be in the catalogue; RunMerge calls this
// only after CheckMerge has found no fault.
std::string Named(const IngredientCatalogue& catalogue, int32_t id) {
    return "« " + NameUtf8(catalogue.TrouverIngredient(id)->Nom) + " » (" + std::to_string(id) + ")";
}

void RunMerge(const MergeOptions& options, const CommandStreams& streams) {
    std::ostream& err = streams.err;
    std::string folder = ".";
    std::vector<int32_t> ids;
    for (std::size_t i = 0; i < options.arguments.size(); ++i) {
        const std::optional<int32_t> id = WholeNumber(options.arguments[i]);
        // Only the first argument may be a folder. One whose name is a whole number is read as an
        // Id, so a folder 2024 has to be written ./2024.
        if (!id && i == 0) {
            folder = options.arguments[i];
            continue;
        }
        if (!id) {
            err << "calvora-book : « " << options.arguments[i]
                << " » n'est pas un identifiant d'ingrédient (un nombre entier).\n";
            throw CommandFailed{2};
        }
        ids.push_back(*id);
    }
    RequireBookFolder(folder, err);
    // Held from the load to the last rename, so that no other program saves the folder in between.
    const FolderLock lock = LockBookFolderForSaving(folder, err);
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(folder, err);
    BarFolder bars;
    HomeBar bar;
    // The merge also touches the bar and the family corrections, and all are saved together, so
    // each must have been read in full before anything changes.
    const std::vector<LoadProblem> barProblems = bars.Load(*loaded->data, bar);
    if (!barProblems.empty()) {
        err << DescribeLoadProblems(barProblems) << '\n'
            << "calvora-book : le bar de " << folder << " n'a pas pu être lu entièrement ; corrigez "
            << kBarFile << " avant de recommencer.\n";
        throw CommandFailed{1};
    }
    FamiliesFolder families;
    FamilyCorrections corrections = LoadFolderFamilies(*loaded, families, err);

    // Has to pass before MergeIngredients changes the loaded data and before Named looks up any
    // Id.
    if (const std::string fault = CheckMerge(loaded->catalogue, options.into, ids); !fault.empty()) {
        err << "calvora-book : rien n'a été fusionné : " << fault << ".\n";
        throw CommandFailed{1};
    }
    // The names are collected before the merge, as the merged entries cannot be counted on to be
    // in the catalogue afterwards.
    std::string merged;
    for (const int32_t id : ids) {
        const std::string name = Named(loaded->catalogue, id);
        // An Id given twice is listed once. The text compared ends with the Id, so two entries of
        // the same name, such as « Gin » (3) and « Gin » (7), are both listed.
        if (merged.find(name) == std::string::npos) {
            merged += (merged.empty() ? "" : ", ") + name;
        }
    }
    const std::string kept = Named(loaded->catalogue, options.into);
    // Changes the catalogue, book, bar and corrections in memory only; the save below is what
    // reaches the folder.
    const MergeResult result =
        MergeIngredients(loaded->catalogue, loaded->book, bar, corrections, options.into, ids);
    const SaveResult saved = SaveBookBarAndFamilies(*loaded->data, bars, families, loaded->catalogue,
                                                    loaded->book, bar, corrections);
    // Tested before Saved() so that a change made by another program gets its own message instead
    // of the list of save problems.
    if (saved.abandoned) {
        err << "calvora-book : un fichier du dossier a été modifié par un autre programme depuis sa lecture "
               "; "
               "rien n'a été écrit.\n";
        throw CommandFailed{1};
    }
    if (!saved.Saved()) {
        err << DescribeSaveProblems(saved.problems) << '\n';
        throw CommandFailed{1};
    }
    // French keeps the singular for 0 and 1, hence the tests on > 1: 0 gives "0 ligne de cocktail
    // nomme", 2 gives "2 lignes de cocktails nomment".
    streams.out << "Fusionné dans " << kept << " : " << merged << ".\n"
                << result.linesRepointed
                << (result.linesRepointed > 1 ? " lignes de cocktails nomment" : " ligne de cocktail nomme")
                << " maintenant " << kept << ", " << result.cocktailsJoined
                << (result.cocktailsJoined > 1 ? " cocktails ont vu leurs lignes réunies (parts additionnées)"
                                               : " cocktail a vu ses lignes réunies (parts additionnées)")
                << ". Le livre a été sauvegardé.\n";
}

} // namespace

void AddMergeCommand(CLI::App& app, const CommandStreams& streams) {
    auto options = std::make_shared<MergeOptions>();
    CLI::App* command = AddCommand(app, "merge",
                                   "Fusionne des ingrédients du catalogue dans un seul (lignes des cocktails "
                                   "et bar compris), puis sauvegarde");
    command->add_option("--into", options->into, "L'identifiant de l'ingrédient gardé")
        ->required()
        ->type_name("ID");
    // One positional takes both the folder and the Ids, since only their text tells them apart;
    // RunMerge does the sorting.
    command
        ->add_option("ID", options->arguments,
                     "Le dossier du livre (facultatif, en premier ; par défaut le dossier courant), puis les "
                     "identifiants des ingrédients à fusionner")
        ->required()
        ->type_name("");
    command->callback([options, streams] { RunMerge(*options, streams); });
}
