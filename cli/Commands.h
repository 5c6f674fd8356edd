#pragma once
#include <CLI/CLI.hpp>

// Registers every command of calvora-book (each command's file adds its own function here).
void AddCommands(CLI::App& app);
