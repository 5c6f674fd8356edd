#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Why an export may not be written to a file: the file is one of the book's own, or none.

// The French reason (UTF-8) an export to `output` would write over a file of the book in `bookFolder`:
// its data files, its bar, or any side file, backup, lock or leftover beside them; reached by its own
// name, through a link or as a hard link. In the book's folder only a .json or .csv file that is no side
// file may be written. None when the file may be written.
std::optional<std::string> RefuseExportTarget(const std::filesystem::path& bookFolder,
                                              const std::filesystem::path& output);
