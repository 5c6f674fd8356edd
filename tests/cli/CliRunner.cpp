/*
 * Calls RunCommandLine inside the test process with string streams for output and error, and
 * returns both texts with the exit code.
 */
#include "CliRunner.h"

#include "cli/CommandLine.h"

#include <sstream>

CliRun RunCli(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"calvora-book"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.code = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}
