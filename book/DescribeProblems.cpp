#include "book/DataFolder.h"

#include <algorithm>
#include <set>

namespace {

// Most problems one message lists; the rest are counted.
constexpr std::size_t kMaxListed = 15;

} // namespace

std::string DescribeLoadProblems(const std::vector<LoadProblem>& problems) {
    if (problems.empty()) {
        return {};
    }
    std::string text = "Les fichiers de données n'ont pas pu être lus entièrement :\n";
    std::set<std::string> files;
    const std::size_t listed = std::min(problems.size(), kMaxListed);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const LoadProblem& problem = problems[i];
        files.insert(problem.file);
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
    text += "\nCe qui n'a pas pu être lu a été laissé de côté. À la prochaine sauvegarde, l'ancien contenu "
            "sera gardé dans ";
    bool first = true;
    for (const std::string& file : files) {
        text += first ? "" : " et ";
        text += file + ".bak";
        first = false;
    }
    text += ".";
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
    text += problems.size() == 1 ? "\nL'ancien contenu de ce fichier est resté intact."
                                 : "\nL'ancien contenu de ces fichiers est resté intact.";
    return text;
}
