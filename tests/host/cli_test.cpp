// The headless-host program: its commands with their exact output, and its
// errors with the place they come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_fixture.h"

namespace {

class CliTest : public ::testing::Test {
protected:
    CliTest() { AddTestClasses(root); }
    HostRun Host(const std::string& args) { return RunHost(root.Path(), args); }
    testsupport::TempRoot root;
};

TEST_F(CliTest, PrintCommandsShowTheWorld) {
    HostRun r = Host(
        "-e 'create P Probe 1 2 3' -e 'create Box Crate' -e 'print vessels' -e 'print focus' "
        "-e 'key P N' -e 'print hud P' -e 'print debug' -e 'print state P' -e 'print trace Box'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "0 P Probe\n"
              "1 Box Crate\n"
              "P\n"
              "10 10 P\n"
              "5 40 note 1\n"
              "5 58\n"
              "debug:\n"
              "P:Probe\n"
              "  STATUS Free\n"
              "  POS 1 2 3\n"
              "  VEL 0 0 0\n"
              "  RMAT 1 0 0 0 1 0 0 0 1\n"
              "  AVEL 0 0 0\n"
              "  PRPMASS 0:50\n"
              "  NOTE 1\n"
              "END\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, TraceShowsCallsSinceTheLastLook) {
    HostRun r = Host(
        "-e 'create P Probe' -e 'print trace P' -e 'key P K' -e 'create Q Probe' -e 'print trace Q' "
        "-e 'print debug' -e 'print vessels'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SetSize(2)\nSetEmptyMass(100)\n"), std::string::npos);
    EXPECT_NE(r.out.find("debug: P asked to go, note 1\n0 Q Probe\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, ScriptsSkipCommentsAndBlankLinesAndRunInOrderWithTheInlineCommands) {
    root.Write("Scripts/s.txt",
               "# a comment\n\ncreate A Probe\n  dt 0.5\nthrust A main 1\nrun 1\necho   Two  vessels:\nprint "
               "vessels\n");
    HostRun r = Host("-e 'create Z Crate' Scripts/s.txt -e 'print focus' -e 'save Scenarios/out.scn'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Two  vessels:\n0 Z Crate\n1 A Probe\nZ\n");
    std::string saved = root.Read("Scenarios/out.scn");
    EXPECT_NE(saved.find("  Time 1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("A:Probe\n"), std::string::npos);
}

TEST_F(CliTest, MoveSpinDockAndUndock) {
    HostRun r = Host(
        "-e 'create A Probe' -e 'create B Probe 0 0 50' -e 'dock A 0 B 0' -e 'move A 0 0 10' "
        "-e 'move B 1 0 0 in A' -e 'undock B 0' -e 'spin B 0 0 1' -e 'print state B'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  POS 1 0 10\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  AVEL 0 0 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("DOCKINFO"), std::string::npos) << r.out;
}

struct CliError {
    const char* name;
    const char* args;
    const char* message;
};

class CliErrorTest : public CliTest, public ::testing::WithParamInterface<CliError> {};

TEST_P(CliErrorTest, StopsWithTheCommandsPlaceAndStatusOne) {
    root.Write("Scripts/bad.txt", "create A Probe\n\nfly A\nprint vessels\n");
    root.Write("Scenarios/broken.scn", "BEGIN_SHIPS\nP:Probe\n  POS 0 0\nEND\nEND_SHIPS\n");
    HostRun r = Host(std::string(GetParam().args) + " -e 'print vessels'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("0 "), std::string::npos) << "a later command ran: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliErrorTest,
    ::testing::Values(
        CliError{"UnknownCommand", "-e 'jump'", "error: -e:1: unknown command 'jump'"},
        CliError{"UnknownClass", "-e 'create A Nothing'", "error: -e:1: cannot create A: no class"},
        CliError{"UnknownVessel", "-e 'focus Nobody'", "error: -e:1: no vessel named Nobody"},
        CliError{"UnknownKey", "-e 'create A Probe' -e 'key A LSHIFT+F13'", "error: -e:2: unknown key 'F13'"},
        CliError{"UnknownModifier", "-e 'create A Probe' -e 'key A HYPER+E'", "unknown modifier 'HYPER'"},
        CliError{"BadNumber", "-e 'create A Probe 1 two 3'", "error: -e:1: bad number 'two'"},
        CliError{"BadLevel", "-e 'create A Probe' -e 'thrust A main 2'", "error: -e:2: a thrust level"},
        CliError{"ScriptLine", "Scripts/bad.txt", "error: Scripts/bad.txt:3: unknown command 'fly'"},
        CliError{"MissingScript", "Scripts/none.txt", "error: Scripts/none.txt: cannot read the script"},
        CliError{"BadScenario", "-e 'scenario Scenarios/broken.scn'",
                 "error: -e:1: Scenarios/broken.scn:3: P: POS needs three numbers"},
        CliError{"MissingModule", "-e 'create A NoExit'", "lacks the export ovcExit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, AFailedSaveLeavesNoHalfFile) {
    std::filesystem::create_directories(root.File("Scenarios/locked"));
    HostRun r = Host("-e 'create A Probe' -e 'save Scenarios/locked'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: -e:2: cannot write Scenarios/locked"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(root.File("Scenarios/locked")));
    EXPECT_FALSE(std::filesystem::exists(root.File("Scenarios/locked.tmp")));
}

TEST_F(CliTest, TheBundledStoryRuns) {
    HostRun r = Host("Scripts/story.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
}

TEST_F(CliTest, TheStagedRootIsTheDefault) {
    const char* exe = HostProgram();
    std::string cmd = std::string("'") + exe + "' -e 'create A Vandor' -e 'print vessels' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
