#pragma once
#include "cli/CommandLine.h"
#include <CLI/CLI.hpp>

// Registers every command of calvora-book, printing to streams (each command's file adds its own
// function here).
void AddCommands(CLI::App& app, const CommandStreams& streams);

// calvora-book report [FOLDER] [--passes P] [--json]: how well both networks predict unseen cocktails.
void AddReportCommand(CLI::App& app, const CommandStreams& streams);
