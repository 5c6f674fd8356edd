/*
 * Turns the problem lists of a load or a save into one French message ready to show, built from
 * top to bottom as a heading, one line per problem and a closing remark. An empty list gives an
 * empty string. Both functions only read their argument and share no state.
 */
#include "book/DataFolder.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// Most problems one message lists; the rest are counted.
constexpr std::size_t kMaxListed = 15;

} // namespace

std::string DescribeLoadProblems(const std::vector<LoadProblem>& problems) {
    if (problems.empty()) {
        return {};
    }
    std::string text = AnyLost(problems) ? "Les fichiers de données n'ont pas pu être lus entièrement :\n"
                                         : "Les fichiers de données ont été lus entièrement, mais :\n";
    // With 18 problems, the first 15 get a line each and the last line counts the other 3.
    const std::size_t listed = std::min(problems.size(), kMaxListed);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const LoadProblem& problem = problems[i];
        if (i >= listed) {
            continue;
        }
        text += "- " + problem.file;
        if (problem.line > 0) {
            text += ", ligne " + std::to_string(problem.line);
        }
        text += " : " + problem.what + "\n";
    }
    if (problems.size() > listed) {
        text += "- et " + std::to_string(problems.size() - listed) + " autre(s) problème(s)\n";
    }
    // The files whose backup the next save makes, by file name, each with the name it will take.
    std::set<std::pair<std::string, std::string>> backups;
    // Goes through the whole list, not just the part shown, so that a backup is still named when
    // its file's problems all come after the cut. Problems of one file that carry the same backup
    // name give a single entry in the set.
    for (const LoadProblem& problem : problems) {
        if (!problem.backup.empty()) {
            backups.emplace(problem.file, problem.backup);
        }
    }
    std::string closing;
    if (AnyLost(problems)) {
        closing = "Ce qui n'a pas pu être lu a été laissé de côté.";
    }
    if (!backups.empty()) {
        closing += closing.empty() ? "" : " ";
        closing += "À la prochaine sauvegarde, l'ancien contenu sera gardé dans ";
        bool first = true;
        for (const auto& [file, backup] : backups) {
            closing += first ? "" : " et ";
            closing += backup;
            first = false;
        }
        closing += ".";
    }
    // Still empty when nothing was lost and no backup is due: the message then ends with the list.
    if (!closing.empty()) {
        text += "\n" + closing;
    }
    return text;
}

std::string DescribeSaveProblems(const std::vector<SaveProblem>& problems) {
    if (problems.empty()) {
        return {};
    }
    std::string text = problems.size() == 1 ? "Un fichier n'a pas pu être sauvegardé :\n"
                                            : "Des fichiers n'ont pas pu être sauvegardés :\n";
    for (const SaveProblem& problem : problems) {
        text += "- " + problem.file + " : " + problem.reason + "\n";
    }
    std::vector<std::string> damaged;
    for (const SaveProblem& problem : problems) {
        if (!problem.intact) {
            damaged.push_back(problem.file);
        }
    }
    // One damaged file is enough to replace the reassuring sentence with the warning, which names
    // only the damaged files.
    if (damaged.empty()) {
        text += problems.size() == 1 ? "\nL'ancien contenu de ce fichier est resté intact."
                                     : "\nL'ancien contenu de ces fichiers est resté intact.";
        return text;
    }
    text += "\nAttention : ";
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        text += (i == 0 ? "" : " et ") + damaged[i];
    }
    // The number agrees with the damaged files, not with the failures: three failures with one
    // damaged file give a plural heading and a singular warning.
    text +=
        damaged.size() == 1
            ? " est peut-être abîmé : ne quittez pas le programme avant qu'un enregistrement ait réussi."
            : " sont peut-être abîmés : ne quittez pas le programme avant qu'un enregistrement ait réussi.";
    return text;
}
