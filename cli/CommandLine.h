#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iosfwd>
#include <string>

// The command line of calvora-book: its French help, its commands, and how a command fails.

// Where the commands print: their results on out, their messages on err.
struct CommandStreams {
    std::ostream& out;
    std::ostream& err;
};

// Thrown by a command that cannot do what it was asked; its message has been printed already.
struct CommandFailed {
    int exitCode = 1;
};

// The program with its French help texts and --version, and every command registered, printing to
// streams; no parsing yet.
void BuildCommandLine(CLI::App& app, const CommandStreams& streams);

// Parses and runs the command line; returns the program's exit code (0 done, 1 the command failed,
// 2 the arguments are wrong). Messages go to out and err.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Adds a command to the program, listed among the commands of the help.
CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description);

// Checks that an option's whole number lies from least to most, and names its type in French in the
// help: "ENTIER de 0 à 100", or "ENTIER (1 ou plus)" when most is the largest 32-bit integer.
CLI::Option* WholeNumberBetween(CLI::Option* option, int32_t least, int32_t most);

// What the folder argument says by default.
inline constexpr const char* kFolderHelp = "Le dossier du livre (par défaut le dossier courant)";
// Adds the optional DOSSIER argument of a command that works on the book of a folder.
void AddFolderArgument(CLI::App& command, std::string& folder, const std::string& description = kFolderHelp);
