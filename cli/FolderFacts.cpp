/*
 * Reads the folder's corrections first, then describes its catalogue with them; a CommandFailed
 * from the reading passes straight through.
 */
#include "cli/FolderFacts.h"

#include "cli/FolderFamilies.h"
#include "knowledge/IngredientKnowledge.h"

CatalogueFacts LoadFolderFacts(BookFolder& loaded, std::ostream& err) {
    FamiliesFolder families;
    const FamilyCorrections corrections = LoadFolderFamilies(loaded, families, err);
    return DescribeCatalogue(IngredientKnowledge::Shipped(), loaded.catalogue, loaded.book, corrections);
}
