#include "cli/CommandLine.h"

#include "CalvoraVersion.h"
#include "cli/Commands.h"
#include "learning/MemoryCheck.h"
#include <exception>

#include <limits>
#include <new>
#include <ostream>

namespace {

// The group that lists every command in the help.
constexpr const char* kCommandsGroup = "Commandes";

} // namespace

void BuildCommandLine(CLI::App& app, const CommandStreams& streams) {
    app.description("Calvora : le livre de cocktails en ligne de commande.");
    // The usage line names the program, not the path it was started by.
    app.name("calvora-book");
    app.set_help_flag("-h,--help", "Affiche cette aide et termine");
    app.set_version_flag("--version", std::string("calvora-book ") + kCalvoraVersion,
                         "Affiche la version et termine");
    app.option_defaults()->group("Options");
    auto formatter = std::make_shared<CLI::Formatter>();
    formatter->label("Usage", "Utilisation");
    formatter->label("OPTIONS", "OPTIONS");
    formatter->label("SUBCOMMAND", "COMMANDE");
    formatter->label("SUBCOMMANDS", "COMMANDES");
    formatter->label("Positionals", "Arguments");
    formatter->label("REQUIRED", "OBLIGATOIRE");
    formatter->label("TEXT", "TEXTE");
    formatter->label("INT", "ENTIER");
    formatter->label("UINT", "ENTIER");
    formatter->label("FLOAT", "NOMBRE");
    formatter->label("Needs", "Demande");
    formatter->label("Excludes", "Exclut");
    app.formatter(formatter);
    app.require_subcommand(1);
    AddCommands(app, streams);
}

CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description) {
    CLI::App* command = app.add_subcommand(name, description);
    command->group(kCommandsGroup);
    return command;
}

CLI::Option* WholeNumberBetween(CLI::Option* option, int32_t least, int32_t most) {
    // CLI11 would add its own English description of the check to the type's name. The help's columns
    // count bytes: a name short enough to stand beside its description is plain ASCII.
    option->check(CLI::Range(least, most).description(""));
    return option->type_name(most == std::numeric_limits<int32_t>::max()
                                 ? "ENTIER (" + std::to_string(least) + " ou plus)"
                                 : "ENTIER de " + std::to_string(least) + " à " + std::to_string(most));
}

void AddFolderArgument(CLI::App& command, std::string& folder, const std::string& description) {
    // Its name says what it is: no type beside it.
    command.add_option("DOSSIER", folder, description)->type_name("");
}

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app;
    BuildCommandLine(app, CommandStreams{out, err});
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        // CLI11's own texts are English: a French sentence first, the detail after it.
        err << "calvora-book : arguments incorrects (" << error.what() << ")\n"
            << "calvora-book --help donne la liste des commandes et de leurs options.\n";
        return 2;
    } catch (const CommandFailed& failed) {
        return failed.exitCode;
    } catch (const std::bad_alloc&) {
        err << "calvora-book : " << OutOfMemoryMessage("terminer cette commande") << '\n';
        return 1;
    } catch (const std::exception& error) {
        // A training run's floating-point error, a file system error: its own French text, and a failure
        // rather than an abort.
        err << "calvora-book : " << error.what() << '\n';
        return 1;
    }
    return 0;
}
