#pragma once
#include "cli/BookFolder.h"
#include "knowledge/IngredientFacts.h"
#include <iosfwd>

// What the program knows of a loaded folder's catalogue: the shipped table, with the user's corrections
// of the folder's familles.txt. A problem in that file is listed on err in French and the command cannot
// go on: CommandFailed (exit code 1) is thrown.
CatalogueFacts LoadFolderFacts(BookFolder& loaded, std::ostream& err);
