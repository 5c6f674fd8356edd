/*
 * Loads and saves the text files of one folder and remembers, per file name, what each file was
 * when last read or written. Load finishes an interrupted save, then passes each file through
 * ReadFile, a parser and AddParseProblems, which gather everything wrong into one list. Both Save
 * overloads end in SaveFiles, which hands the remembered identities and backup flags to
 * SaveFileSet and updates them from its outcome. The map files_ links the two halves: what a load
 * records there decides what the next save checks and backs up.
 */
#include "book/DataFolder.h"

#include "book/DataFormat.h"
#include "book/LinkChain.h"
#include "book/Loader.h"
#include "book/SaveJournal.h"
#include "book/TemporaryFiles.h"

#include <algorithm>
#include <utility>

namespace fs = std::filesystem;

DataFolder::DataFolder(fs::path folder) : DataFolder(std::move(folder), SaveSeams{}) {}

// A delegating constructor cannot initialise members as well, so the write call is put into the
// default seams in the body.
DataFolder::DataFolder(fs::path folder, WriteCall write) : DataFolder(std::move(folder), SaveSeams{}) {
    seams_.write = std::move(write);
}

DataFolder::DataFolder(fs::path folder, SaveSeams seams)
    : folder_(std::move(folder)), seams_(std::move(seams)) {}

bool AnyLost(const std::vector<LoadProblem>& problems) {
    // An empty list gives false, and so does a list holding only mended problems or notices.
    return std::any_of(problems.begin(), problems.end(), [](const LoadProblem& p) { return p.lost; });
}

std::optional<std::string> DataFolder::ReadFile(const std::string& name, std::vector<LoadProblem>& problems) {
    // The entry is reset before anything can fail, so an early return leaves no identity or backup
    // flag from a previous load. The reference stays valid when KeepBackupOf looks up the same
    // name, as std::map does not move its elements.
    TrackedFile& tracked = files_[name];
    tracked = TrackedFile{};
    const fs::path path = folder_ / name;

    // Links are followed before any clearing, so a refused link returns with the leftovers
    // untouched.
    const LinkTarget target = FollowLinks(path);
    if (!target.refused.empty()) {
        // Another user's link in a shared folder: neither read nor, later, written through.
        problems.push_back({name,
                            0,
                            DescribeRefusedLink(folder_, target.refused) + " ; le fichier n'a pas été lu",
                            true,
                            {}});
        return std::nullopt;
    }
    const Leftovers leftovers = ClearLeftovers(folder_, name, target.path);
    for (const fs::path& foreign : leftovers.foreign) {
        problems.push_back({name,
                            0,
                            "le fichier " + ShownInFolder(folder_, foreign) +
                                ", laissé par un enregistrement, appartient à un autre utilisateur ou n'est "
                                "pas un fichier ordinaire : il est laissé tel quel",
                            false,
                            {}});
    }
    // The copies of a rewrite in place that a crash left in the state folder before its journal.
    if (const std::optional<JournalPlace> outside = OutsideJournal(folder_, false)) {
        // Here the copies bear the journal's prefix before the file name, and what this call finds
        // is not reported.
        const std::string copies = outside->prefix + name;
        ClearLeftovers(outside->folder, copies, outside->folder / copies);
    }
    for (const fs::path& kept : leftovers.recovered) {
        problems.push_back(
            {name,
             0,
             "un enregistrement interrompu avait laissé une version plus récente et complète de ce "
             "fichier : elle est gardée dans " +
                 ShownInFolder(folder_, kept) + " (c'est la version précédente qui a été chargée)",
             false,
             {}});
    }

    FileBytes file = ReadWholeFile(path);
    switch (file.outcome) {
    case ReadOutcome::Absent:
        // An identity with present false is not the same as no identity: it records that the name
        // was free, so a file that appears there before the next save counts as a change.
        tracked.identity = FileIdentity{};
        return std::nullopt;
    case ReadOutcome::NotRegular:
        problems.push_back(
            {name, 0, DescribeReadFailure(file) + " : il n'a pas été lu et ne sera pas remplacé", true, {}});
        return std::nullopt;
    case ReadOutcome::TooLarge:
        problems.push_back({name,
                            0,
                            DescribeReadFailure(file) +
                                ", la taille la plus grande que le programme lit : il n'a pas été lu et ne "
                                "sera pas remplacé",
                            true,
                            {}});
        return std::nullopt;
    case ReadOutcome::Failed:
        problems.push_back(
            {name, 0, "impossible de lire le fichier : " + DescribeReadFailure(file), true, {}});
        // Should it become writable, it is not replaced before a copy of it is made.
        KeepBackupOf(name, problems, problems.size() - 1);
        return std::nullopt;
    case ReadOutcome::Read:
        break;
    }
    tracked.identity = file.identity;
    // A member of a local is not moved implicitly on return; without std::move up to 256 MiB would
    // be copied.
    return std::move(file.bytes);
}

void DataFolder::KeepBackupOf(const std::string& name, std::vector<LoadProblem>& problems,
                              std::size_t first) {
    files_[name].keepBackup = true;
    const std::string backup = NextBackupName(folder_, name);
    // Only the problems from first on get the name. With two notices already listed and three
    // parse problems added, first is 2 and entries 2 to 4 carry it.
    for (std::size_t i = first; i < problems.size(); ++i) {
        problems[i].backup = backup;
    }
}

void DataFolder::AddParseProblems(const std::string& name, const std::vector<ParseProblem>& found,
                                  std::vector<LoadProblem>& problems) {
    // Returning here keeps a cleanly read file from being flagged for a backup. A single problem
    // is enough to flag it, even one that lost nothing.
    if (found.empty()) {
        return;
    }
    const std::size_t first = problems.size();
    for (const ParseProblem& problem : found) {
        problems.push_back({name, problem.line, problem.what, problem.lost, {}});
    }
    KeepBackupOf(name, problems, first);
}

std::vector<LoadProblem> DataFolder::Load(IngredientCatalogue& catalogue, CocktailBook& book) {
    std::vector<LoadProblem> problems;
    // A save that a crash stopped part-way is finished first, so that the files read belong together.
    for (const FinishedFile& finished : FinishInterruptedSave(folder_)) {
        // A file whose interrupted save could not be finished counts as lost, so AnyLost reports
        // it.
        problems.push_back({finished.name, 0, finished.what, finished.failed, {}});
    }
    // The catalogue is complete before the first cocktail is read: each line takes its name from it.
    std::optional<std::string> ingredients = ReadFile(kIngredientsFile, problems);
    if (ingredients) {
        AddParseProblems(kIngredientsFile, LoadIngredients(*ingredients, catalogue), problems);
    }
    // Frees the first file's bytes before the second is read, so that both are never held at once.
    ingredients.reset();
    if (const std::optional<std::string> cocktails = ReadFile(kCocktailsFile, problems)) {
        AddParseProblems(kCocktailsFile, LoadCocktails(*cocktails, catalogue, book), problems);
    }
    return problems;
}

SaveResult DataFolder::SaveFiles(const std::vector<std::pair<std::string, std::string>>& files,
                                 const ConfirmOverwrite& confirm) {
    std::vector<PendingFile> pending;
    pending.reserve(files.size());
    for (const auto& [name, bytes] : files) {
        // A name that was never read gets a fresh entry here, with no identity to check and no
        // backup asked for.
        const TrackedFile& tracked = files_[name];
        pending.push_back({name, bytes, tracked.keepBackup, tracked.identity});
    }
    const FileSetResult saved = SaveFileSet(folder_, pending, confirm, seams_);
    SaveResult result;
    result.abandoned = saved.abandoned;
    for (std::size_t i = 0; i < files.size(); ++i) {
        TrackedFile& tracked = files_[files[i].first];
        // Results are matched by position, so saved.files must hold one entry per file, in the
        // order of pending.
        const SavedFile& outcome = saved.files[i];
        // Done even when the file has a fault or the save was abandoned, so the next save compares
        // with the latest known state. Without a new identity the old one stays.
        if (outcome.identity) {
            tracked.identity = outcome.identity;
        }
        if (outcome.fault) {
            // The backup flag survives a fault or an abandoned save, so a retry still keeps the
            // file that did not load cleanly.
            result.problems.push_back({files[i].first, *outcome.fault, outcome.intact});
        } else if (!saved.abandoned) {
            // The file that did not load cleanly is kept once; later saves replace the new one only.
            tracked.keepBackup = false;
        }
    }
    return result;
}

SaveResult DataFolder::Save(const IngredientCatalogue& catalogue, const CocktailBook& book,
                            const ConfirmOverwrite& confirm) {
    return Save(catalogue, book, {}, confirm);
}

SaveResult DataFolder::Save(const IngredientCatalogue& catalogue, const CocktailBook& book,
                            const std::vector<std::pair<std::string, std::string>>& others,
                            const ConfirmOverwrite& confirm) {
    std::vector<std::pair<std::string, std::string>> files = {
        {kIngredientsFile, FormatIngredients(catalogue)}, {kCocktailsFile, FormatCocktails(book)}};
    // The others go last, so the set is ordered catalogue, book, then the caller's files.
    files.insert(files.end(), others.begin(), others.end());
    return SaveFiles(files, confirm);
}
