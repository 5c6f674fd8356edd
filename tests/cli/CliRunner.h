#pragma once
#include <string>
#include <vector>

// What one run of calvora-book printed, and its exit code.
struct CliRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs calvora-book with these arguments (the program's name is added first).
CliRun RunCli(const std::vector<std::string>& arguments);
