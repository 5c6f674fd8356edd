#pragma once
#include "book/HomeBar.h"
#include "cli/BookFolder.h"
#include <iosfwd>

// The bar of a loaded book folder (its bar.txt; none is an empty bar). A problem in the file is listed on
// err in French and the command cannot go on: CommandFailed (exit code 1) is thrown.
HomeBar LoadFolderBar(BookFolder& loaded, std::ostream& err);
