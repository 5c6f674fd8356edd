#pragma once
#include "book/HomeBar.h"
#include <filesystem>
#include <iosfwd>
#include <string>

// The bar of a book folder (its bar.txt; none is an empty bar). A problem in the file is listed on err in
// French and the command cannot go on: CommandFailed (exit code 1) is thrown.
HomeBar LoadFolderBar(const std::filesystem::path& folder, std::ostream& err);
