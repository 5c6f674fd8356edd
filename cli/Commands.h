#pragma once
#include <CLI/CLI.hpp>
#include <iosfwd>

// Where the commands print: the program's output and its messages.
struct CommandStreams {
    std::ostream& out;
    std::ostream& err;
};

// Registers every command of calvora-book (each command's file adds its own function here); the
// commands print to the streams, which outlive the parsing that runs them.
void AddCommands(CLI::App& app, const CommandStreams& streams);
