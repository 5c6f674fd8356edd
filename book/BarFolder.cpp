#include "book/BarFolder.h"

#include "book/BarFile.h"
#include "book/SystemError.h"

#include <sys/stat.h>
#include <utility>

BarFolder::BarFolder(std::filesystem::path folder) : BarFolder(std::move(folder), WriteAll) {}

BarFolder::BarFolder(std::filesystem::path folder, WriteCall write)
    : folder_(std::move(folder)), write_(std::move(write)) {}

std::vector<LoadProblem> BarFolder::Load(HomeBar& bar) {
    std::vector<LoadProblem> problems;
    const FileBytes file = ReadWholeFile(folder_ / kBarFile);
    if (file.absent) {
        return problems;
    }
    if (file.error != 0) {
        problems.push_back({kBarFile, 0, "impossible de lire le fichier : " + FrenchSystemError(file.error)});
        backup_ = true;
        return problems;
    }
    BarRead read = ParseBar(file.bytes);
    for (const ParseProblem& problem : read.problems) {
        problems.push_back({kBarFile, problem.line, problem.what, problem.lost});
    }
    backup_ = !read.problems.empty();
    bar = HomeBar(std::move(read.ids));
    saved_ = bar;
    return problems;
}

std::optional<SaveProblem> BarFolder::Save(const HomeBar& bar) {
    const std::filesystem::path target = folder_ / kBarFile;
    // A name in the folder, even a dangling link or a file that cannot be read, counts as existing.
    struct stat status {};
    const bool exists = ::lstat(target.c_str(), &status) == 0;
    if (!exists && !Changed(bar)) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> copy;
    if (backup_) {
        copy = folder_ / (std::string(kBarFile) + ".bak");
    }
    if (auto fault = ReplaceFile(target, FormatBar(bar), copy, write_)) {
        return SaveProblem{kBarFile, *fault};
    }
    // The file that did not load cleanly is kept once; later saves replace the new one only.
    backup_ = false;
    saved_ = bar;
    return std::nullopt;
}
