#pragma once
#include "cli/Commands.h"

// `bottles`: what the bar makes of the book (makeable, almost makeable, the next bottles and pairs).
void AddBottlesCommand(CLI::App& app, const CommandStreams& streams);
// `invent`: trains both networks and invents cocktails from the bar's ingredients.
void AddInventCommand(CLI::App& app, const CommandStreams& streams);
