#include "cli/Commands.h"

void AddCommands(CLI::App& app) {
    // Each command's file registers its own subcommand here, in the order the help lists them.
    AddExportCommand(app);
    AddImportCommand(app);
}
