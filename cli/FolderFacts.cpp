#include "cli/FolderFacts.h"

#include "cli/CommandLine.h"
#include "knowledge/FamiliesFile.h"
#include "knowledge/FamiliesFolder.h"
#include "knowledge/IngredientKnowledge.h"

#include <ostream>

CatalogueFacts LoadFolderFacts(BookFolder& loaded, std::ostream& err) {
    FamilyCorrections corrections;
    FamiliesFolder families;
    const std::vector<LoadProblem> problems = families.Load(*loaded.data, corrections);
    if (!problems.empty()) {
        err << DescribeLoadProblems(problems) << '\n'
            << "calvora-book : les familles de " << loaded.folder.string()
            << " n'ont pas pu être lues entièrement ; corrigez " << kFamiliesFile
            << " avant de recommencer.\n";
        throw CommandFailed{1};
    }
    return DescribeCatalogue(IngredientKnowledge::Shipped(), loaded.catalogue, loaded.book, corrections);
}
