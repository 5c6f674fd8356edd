#include "book/DataFolder.h"

#include "book/DataFormat.h"
#include "book/Loader.h"
#include "book/SystemError.h"

#include <algorithm>
#include <utility>

DataFolder::DataFolder(std::filesystem::path folder) : DataFolder(std::move(folder), WriteAll) {}

DataFolder::DataFolder(std::filesystem::path folder, WriteCall write)
    : folder_(std::move(folder)), write_(std::move(write)) {}

namespace {

// Reads one data file and hands its bytes to load; adds its problems, tagged with the file's name.
// Returns whether the file did not load cleanly (it then gets a backup before it is replaced).
template <typename LoadBytes>
bool LoadFile(const std::filesystem::path& folder, const char* name, std::vector<LoadProblem>& problems,
              LoadBytes load) {
    const FileBytes file = ReadWholeFile(folder / name);
    if (file.absent) {
        return false;
    }
    if (file.error != 0) {
        problems.push_back({name, 0, "impossible de lire le fichier : " + FrenchSystemError(file.error)});
        return true;
    }
    const std::vector<ParseProblem> found = load(file.bytes);
    for (const ParseProblem& problem : found) {
        problems.push_back({name, problem.line, problem.what, problem.lost});
    }
    return !found.empty();
}

} // namespace

bool AnyLost(const std::vector<LoadProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const LoadProblem& p) { return p.lost; });
}

std::vector<LoadProblem> DataFolder::Load(IngredientCatalogue& catalogue, CocktailBook& book) {
    std::vector<LoadProblem> problems;
    // The catalogue is complete before the first cocktail is read: each line takes its name from it.
    backupIngredients_ = LoadFile(folder_, kIngredientsFile, problems,
                                  [&](std::string_view bytes) { return LoadIngredients(bytes, catalogue); });
    backupCocktails_ = LoadFile(folder_, kCocktailsFile, problems, [&](std::string_view bytes) {
        return LoadCocktails(bytes, catalogue, book);
    });
    return problems;
}

std::vector<SaveProblem> DataFolder::Save(const IngredientCatalogue& catalogue, const CocktailBook& book) {
    std::vector<SaveProblem> problems;
    const auto save = [&](const char* name, const std::string& bytes, bool& backup) {
        const std::filesystem::path target = folder_ / name;
        std::optional<std::filesystem::path> copy;
        if (backup) {
            copy = folder_ / (std::string(name) + ".bak");
        }
        if (auto fault = ReplaceFile(target, bytes, copy, write_)) {
            problems.push_back({name, *fault});
        } else {
            // The file that did not load cleanly is kept once; later saves replace the new one only.
            backup = false;
        }
    };
    save(kIngredientsFile, FormatIngredients(catalogue), backupIngredients_);
    save(kCocktailsFile, FormatCocktails(book), backupCocktails_);
    return problems;
}
