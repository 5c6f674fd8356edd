#pragma once
#include <CLI/CLI.hpp>

// Registers every command of calvora-book (each command's file adds its own function here).
void AddCommands(CLI::App& app);

// export: writes the book of a folder in JSON or CSV (ExportCommand.cpp).
void AddExportCommand(CLI::App& app);
// import: merges a JSON or CSV file into the book of a folder (ImportCommand.cpp).
void AddImportCommand(CLI::App& app);
