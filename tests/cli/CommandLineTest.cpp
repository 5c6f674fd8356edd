// The program's own options: help, version, and arguments it does not know.
#include "CliRunner.h"

#include "CalvoraVersion.h"
#include "cli/CommandLine.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, HelpAndVersionSucceedOnStandardOutput) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Utilisation"), std::string::npos) << help.out;
    EXPECT_TRUE(help.err.empty());

    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("calvora-book ") + kCalvoraVersion + "\n");
}

// The usage lines name the program calvora-book, whatever path started it.
TEST(CommandLine, UsageNamesTheProgramNotThePathThatStartedIt) {
    for (const std::vector<const char*>& argv : {std::vector<const char*>{"/opt/x/bin/calvora-book", "--help"},
                                                 {"./build/cli/calvora-book", "export", "--help"}}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), 0);
        EXPECT_NE(out.str().find("\nUtilisation: calvora-book "), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find(argv[0]), std::string::npos) << out.str();
    }
}

// Every command's help names its arguments' types in French: none of CLI11's own names (INT, TEXT,
// FLOAT, UINT) nor the English descriptions of its checks.
TEST(CommandLine, EveryCommandsHelpNamesItsTypesInFrench) {
    for (const char* command : {"bottles", "invent", "export", "import", "report"}) {
        const CliRun help = RunCli({command, "--help"});
        EXPECT_EQ(help.code, 0) << command;
        EXPECT_NE(help.out.find("Utilisation"), std::string::npos) << help.out;
        for (const char* english : {"INT", "TEXT", "FLOAT", "NONNEGATIVE", " in [", "REQUIRED"}) {
            EXPECT_EQ(help.out.find(english), std::string::npos) << command << ": " << english << "\n"
                                                                 << help.out;
        }
    }
    EXPECT_NE(RunCli({"invent", "--help"}).out.find("--want-rating ENTIER de 0 à 100"), std::string::npos);
    EXPECT_NE(RunCli({"report", "--help"}).out.find("--passes ENTIER (1 ou plus)"), std::string::npos);
}

TEST(CommandLine, WrongArgumentsExitWithTwoAndAFrenchMessage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--no-such-option"}, {"no-such-command"}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_NE(run.err.find("arguments incorrects"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

} // namespace
