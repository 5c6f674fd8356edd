#pragma once
#include "cli/BookFolder.h"
#include "knowledge/FamiliesFolder.h"
#include <iosfwd>

// The user's corrections of a loaded book folder (its familles.txt; none is no correction), read into
// families. A problem in the file is listed on err in French and the command cannot go on: CommandFailed
// (exit code 1) is thrown.
FamilyCorrections LoadFolderFamilies(BookFolder& loaded, FamiliesFolder& families, std::ostream& err);
