/*
 * Reads and saves the corrections as one file of a data folder. Load and Saved set the copy that
 * later corrections are compared with, and FileToSave uses it to decide whether there is anything
 * to write. SaveBookBarAndFamilies asks for the files first, saves them with the data files in one
 * call, then records what was written.
 */
#include "knowledge/FamiliesFolder.h"

#include <algorithm>
#include <sys/stat.h>

std::vector<LoadProblem> FamiliesFolder::Load(DataFolder& folder, FamilyCorrections& corrections) {
    std::vector<LoadProblem> problems;
    const std::optional<std::string> bytes = folder.ReadFile(kFamiliesFile, problems);
    if (!bytes) {
        // Without bytes, both the caller's corrections and the saved copy stay as they were.
        return problems;
    }
    FamiliesRead read = ParseFamilies(*bytes);
    folder.AddParseProblems(kFamiliesFile, read.problems, problems);
    corrections = std::move(read.corrections);
    saved_ = corrections;
    return problems;
}

std::optional<std::pair<std::string, std::string>>
FamiliesFolder::FileToSave(const DataFolder& folder, const FamilyCorrections& corrections) const {
    // A name in the folder, even a dangling link or a file that cannot be read, counts as existing.
    struct stat status {};
    const bool exists = ::lstat((folder.Folder() / kFamiliesFile).c_str(), &status) == 0;
    // With no file and nothing changed, a save does not create an empty familles.txt.
    if (!exists && !Changed(corrections)) {
        return std::nullopt;
    }
    return std::make_pair(std::string(kFamiliesFile), FormatFamilies(corrections));
}

SaveResult SaveBookBarAndFamilies(DataFolder& folder, BarFolder& bars, FamiliesFolder& families,
                                  const IngredientCatalogue& catalogue, const CocktailBook& book,
                                  const HomeBar& bar, const FamilyCorrections& corrections,
                                  const ConfirmOverwrite& confirm) {
    std::optional<std::pair<std::string, std::string>> barFile = bars.FileToSave(folder, bar);
    std::optional<std::pair<std::string, std::string>> familiesFile =
        families.FileToSave(folder, corrections);
    std::vector<std::pair<std::string, std::string>> others;
    for (auto* file : {&barFile, &familiesFile}) {
        if (*file) {
            // Copied, so that barFile and familiesFile still tell after the save which files were
            // part of it.
            others.push_back(**file);
        }
    }
    SaveResult result = folder.Save(catalogue, book, others, confirm);
    const auto failed = [&result](const char* name) {
        return std::any_of(result.problems.begin(), result.problems.end(),
                           [name](const SaveProblem& problem) { return problem.file == name; });
    };
    // After an abandoned save or a problem with this file, the saved copy stays as it was, so the
    // unsaved changes still count as changes.
    if (barFile && !result.abandoned && !failed(kBarFile)) {
        bars.Saved(bar);
    }
    if (familiesFile && !result.abandoned && !failed(kFamiliesFile)) {
        families.Saved(corrections);
    }
    return result;
}
