#include "cli/Commands.h"

#include "cli/BarCommands.h"

void AddCommands(CLI::App& app, const CommandStreams& streams) {
    // Each command's file registers its own subcommand here, in the order the help lists them.
    AddBottlesCommand(app, streams);
    AddInventCommand(app, streams);
    AddExportCommand(app, streams);
    AddImportCommand(app, streams);
    AddReportCommand(app, streams);
    AddCardCommand(app, streams);
    AddPartyCommand(app, streams);
}
