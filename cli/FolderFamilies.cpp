/*
 * Reads a folder's family corrections and turns any reported problem into a failed command.
 */
#include "cli/FolderFamilies.h"

#include "cli/CommandLine.h"

#include <ostream>

FamilyCorrections LoadFolderFamilies(BookFolder& loaded, FamiliesFolder& families, std::ostream& err) {
    FamilyCorrections corrections;
    const std::vector<LoadProblem> problems = families.Load(*loaded.data, corrections);
    // One problem is enough to stop: corrections read only in part are never returned to the
    // caller.
    if (!problems.empty()) {
        err << DescribeLoadProblems(problems) << '\n'
            << "calvora-book : les familles corrigées de " << loaded.folder.string()
            << " n'ont pas pu être lues entièrement ; corrigez " << kFamiliesFile
            << " avant de recommencer.\n";
        throw CommandFailed{1};
    }
    return corrections;
}
