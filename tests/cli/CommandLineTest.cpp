// The program's own options: help, version, and arguments it does not know.
#include "CliRunner.h"

#include "CalvoraVersion.h"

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
