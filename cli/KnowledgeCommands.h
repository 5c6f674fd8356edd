#pragma once
#include "cli/Commands.h"

// `families`: every catalogue entry with what the program knows of it.
void AddFamiliesCommand(CLI::App& app, const CommandStreams& streams);
// `merge`: merges catalogue entries into one and saves the folder.
void AddMergeCommand(CLI::App& app, const CommandStreams& streams);
