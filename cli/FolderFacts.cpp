#include "cli/FolderFacts.h"

#include "knowledge/FamiliesFolder.h"
#include "knowledge/IngredientKnowledge.h"

#include <ostream>

CatalogueFacts LoadFolderFacts(BookFolder& loaded, std::ostream& err) {
    FamiliesFolder families;
    FamilyCorrections corrections;
    const std::vector<LoadProblem> problems = families.Load(*loaded.data, corrections);
    if (!problems.empty()) {
        err << DescribeLoadProblems(problems) << '\n';
    }
    return DescribeCatalogue(IngredientKnowledge::Shipped(), loaded.catalogue, loaded.book, corrections);
}
