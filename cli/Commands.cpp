#include "cli/Commands.h"

#include "cli/BarCommands.h"
#include "cli/KnowledgeCommands.h"

void AddCommands(CLI::App& app, const CommandStreams& streams) {
    // Each command's file registers its own subcommand here, in the order the help lists them.
    AddBottlesCommand(app, streams);
    AddInventCommand(app, streams);
    AddFamiliesCommand(app, streams);
    AddMergeCommand(app, streams);
    AddExportCommand(app, streams);
    AddImportCommand(app, streams);
    AddReportCommand(app, streams);
    AddPredictCommand(app, streams);
    AddCardCommand(app, streams);
    AddPartyCommand(app, streams);
}
