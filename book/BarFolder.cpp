/*
 * Ties the bar to the folder's load and save. Load parses the file and keeps a copy of the bar in
 * saved_; FileToSave compares against that copy to decide whether a save includes the file.
 * SaveBookAndBar asks for the file, passes it to the folder with the data files, and updates the
 * copy only when the bar was written.
 */
#include "book/BarFolder.h"

#include "book/BarFile.h"

#include <algorithm>
#include <sys/stat.h>
#include <utility>

std::vector<LoadProblem> BarFolder::Load(DataFolder& folder, HomeBar& bar) {
    std::vector<LoadProblem> problems;
    const std::optional<std::string> bytes = folder.ReadFile(kBarFile, problems);
    // No bytes means an absent file or one that could not be read; the bar and saved_ then stay as
    // they were.
    if (!bytes) {
        return problems;
    }
    BarRead read = ParseBar(*bytes);
    folder.AddParseProblems(kBarFile, read.problems, problems);
    bar = HomeBar(std::move(read.ids));
    saved_ = bar;
    return problems;
}

SaveResult SaveBookAndBar(DataFolder& folder, BarFolder& bars, const IngredientCatalogue& catalogue,
                          const CocktailBook& book, const HomeBar& bar, const ConfirmOverwrite& confirm) {
    std::vector<std::pair<std::string, std::string>> others;
    if (auto file = bars.FileToSave(folder, bar)) {
        others.push_back(std::move(*file));
    }
    SaveResult result = folder.Save(catalogue, book, others, confirm);
    // Only a problem with the bar's own file matters here: a fault in another file of the set does
    // not make the bar count as changed.
    const bool barFailed = std::any_of(result.problems.begin(), result.problems.end(),
                                       [](const SaveProblem& problem) { return problem.file == kBarFile; });
    if (!others.empty() && !result.abandoned && !barFailed) {
        bars.Saved(bar);
    }
    return result;
}

std::optional<std::pair<std::string, std::string>> BarFolder::FileToSave(const DataFolder& folder,
                                                                         const HomeBar& bar) const {
    // A name in the folder, even a dangling link or a file that cannot be read, counts as existing.
    struct stat status {};
    const bool exists = ::lstat((folder.Folder() / kBarFile).c_str(), &status) == 0;
    if (!exists && !Changed(bar)) {
        return std::nullopt;
    }
    return std::make_pair(std::string(kBarFile), FormatBar(bar));
}
