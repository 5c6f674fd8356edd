#include "cli/Commands.h"

void AddCommands(CLI::App& app, const CommandStreams& streams) {
    // Each command's file registers its own subcommand here, in the order the help lists them.
    AddReportCommand(app, streams);
}
