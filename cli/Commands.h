#pragma once
#include "cli/CommandLine.h"
#include <CLI/CLI.hpp>
#include <iosfwd>

// Registers every command of calvora-book, printing to streams (each command's file adds its own
// function here).
void AddCommands(CLI::App& app, const CommandStreams& streams);

// calvora-book export [FOLDER] --format json|csv [-o FILE]: the book of a folder in an interchange format.
void AddExportCommand(CLI::App& app, const CommandStreams& streams);
// calvora-book import FILE [FOLDER] [--format json|csv]: a JSON or CSV file merged into a folder's book.
void AddImportCommand(CLI::App& app, const CommandStreams& streams);
// calvora-book predict [FOLDER] FILE [--json]: the predictor's Note and tastes of the mixes of a file.
void AddPredictCommand(CLI::App& app, const CommandStreams& streams);
// calvora-book report [FOLDER] [--passes P] [--threads N] [--json]: how well both networks predict
// unseen cocktails.
void AddReportCommand(CLI::App& app, const CommandStreams& streams);
// calvora-book card [FOLDER] NAME [--servings N] [--unit ml|cl|oz] [--json]: a cocktail's recipe card.
void AddCardCommand(CLI::App& app, const CommandStreams& streams);
// calvora-book party [FOLDER] NAME=SERVINGS... [--json]: the volumes of every ingredient for a party.
void AddPartyCommand(CLI::App& app, const CommandStreams& streams);
