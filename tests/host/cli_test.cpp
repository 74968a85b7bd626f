// The headless-host program: its commands with their exact output, and its
// errors with the place they come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "host_run.h"
#include "text_lines.h"

namespace {

using testsupport::Commands;
using testsupport::HostRun;

// A fresh fixture is built for each test, so the files one test writes into its root are not seen
// by the next. The root is a member and therefore exists before the constructor's body adds the
// classes to it.
class CliTest : public ::testing::Test {
protected:
    CliTest() { AddTestClasses(root); }
    HostRun Host(const std::vector<std::string>& args) { return testsupport::RunHost(root.Path(), args); }
    testsupport::TempRoot root;
};

TEST_F(CliTest, PrintCommandsShowTheWorld) {
    // P is created first and so holds the focus. The N key raises its note to 1, which then shows
    // both in the HUD and in the state. A HUD line is printed as x, y and text, and the one at 5
    // 58 has an empty text.
    HostRun r = Host(Commands({"create P Probe 1 2 3", "create Box Crate", "print vessels", "print focus",
                               "key P N", "print hud P", "print debug", "print state P", "print trace Box"}));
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
    // The K key makes P delete itself. Q, created after that, is then listed with index 0, so the
    // numbers in the list are places and not lasting identities.
    HostRun r = Host(Commands({"create P Probe", "print trace P", "key P K", "create Q Probe",
                               "print trace Q", "print debug", "print vessels"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SetSize(2)\nSetEmptyMass(100)\n"), std::string::npos);
    EXPECT_NE(r.out.find("debug: P asked to go, note 1\n0 Q Probe\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, TraceMarksEachCallbackAndPrintStateLeavesItAsItWas) {
    // Each look at a trace empties it. The second look comes after print state and finds nothing,
    // so the HUD lines follow the -- directly: the calls made for printing the state are not
    // recorded. The last look then holds the HUD calls alone.
    HostRun r = Host(Commands({"create P Probe", "print trace P", "key P N", "print state P", "echo --",
                               "print trace P", "print hud P", "print trace P"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "# clbkSetClassCaps t=0\n"
              "SetSize(2)\n"
              "SetEmptyMass(100)\n"
              "SetPMI((1, 1, 1))\n"
              "CreatePropellantResource(50, -1, 1) -> ph0\n"
              "CreateThruster((0, 0, -1), (0, 0, 1), 1000, ph0, 1000, 0, 101400) -> th0\n"
              "CreateThrusterGroup([th0], 1, 0) -> tg0\n"
              "CreateThruster((1, 0, 0), (0, 1, 0), 10, ph0, 1000, 0, 101400) -> th1\n"
              "CreateThrusterGroup([th1], 1, 7) -> tg1\n"
              "CreateDock((0, 0, 1), (0, 0, 1), (0, 1, 0)) -> dk0\n"
              "CreateDock((0, 0, -1), (0, 0, -1), (0, 1, 0)) -> dk1\n"
              "CreateAttachment(false, (0, 2, 0), (0, 1, 0), (0, 0, 1), \"HOLD\", false) -> at0\n"
              "CreateAttachment(true, (0, -2, 0), (0, -1, 0), (0, 0, 1), \"GRAB\", false) -> at1\n"
              "P:Probe\n"
              "  STATUS Free\n"
              "  POS 0 0 0\n"
              "  VEL 0 0 0\n"
              "  RMAT 1 0 0 0 1 0 0 0 1\n"
              "  AVEL 0 0 0\n"
              "  PRPMASS 0:50\n"
              "  NOTE 1\n"
              "END\n"
              "--\n"
              "10 10 P\n"
              "5 40 note 1\n"
              "5 58\n"
              "# clbkDrawHUD t=0\n"
              "VESSEL2::clbkDrawHUD(1)\n"
              "TextOutA(hdc, 5, 40, \"note 1\", 6) -> true\n"
              "TextOutA(hdc, 5, 58, \"\", 0) -> true\n");
}

TEST_F(CliTest, TraceOffStopsRecordingForAllOrForOneVessel) {
    // The first switch also covers vessels created after it, so P's HUD leaves no trace while Q,
    // switched on by name, records its own. Then the roles are swapped: everything is switched on
    // and Q off. The name is written as q there, so its case does not matter.
    HostRun r = Host(
        Commands({"trace off", "create P Probe", "create Q Probe", "print hud P", "trace on Q", "print hud Q",
                  "echo P:", "print trace P", "echo Q:", "print trace Q", "trace on", "trace off q",
                  "print hud Q", "print hud P", "echo Q:", "print trace Q", "echo P:", "print trace P"}));
    const std::string hudP = "10 10 P\n5 40 note 0\n5 58\n", hudQ = "10 10 Q\n5 40 note 0\n5 58\n";
    const std::string traced =
        "# clbkDrawHUD t=0\n"
        "VESSEL2::clbkDrawHUD(1)\n"
        "TextOutA(hdc, 5, 40, \"note 0\", 6) -> true\n"
        "TextOutA(hdc, 5, 58, \"\", 0) -> true\n";
    EXPECT_EQ(r.status, 0) << r.err;
    // An empty trace prints nothing, so "P:" is followed at once by "Q:" in the first half, and
    // the other way round in the second.
    EXPECT_EQ(r.out, hudP + hudQ + "P:\n" + "Q:\n" + traced + hudQ + hudP + "Q:\n" + "P:\n" + traced);
}

TEST_F(CliTest, AUnitThatBoardedShowsItsLastCallsOnce) {
    // The E key lets U board S, which deletes U. Its recorded calls outlive it for one look. After
    // that the name is unknown, and the second look, the tenth command, fails with status 1.
    HostRun r =
        Host(Commands({"trace off", "create S Vandor", "create U MMU 0 0 30", "dock S 0 U 0", "focus U",
                       "trace on U", "key U E", "print trace U", "print vessels", "print trace U"}));
    EXPECT_EQ(r.status, 1);
    // The listing stands after the trace and shows S alone, so U was already gone when its calls
    // were printed.
    EXPECT_EQ(r.out,
              "# clbkConsumeBufferedKey t=0\n"
              "GetDockHandle(0) -> dk0\n"
              "GetDockStatus(dk0) -> v0\n"
              "oapiSetFocusObject(v0) -> v1\n"
              "GetHandle() -> v1\n"
              "oapiDeleteVessel(v1, v0) -> true\n"
              "0 S Vandor\n");
    EXPECT_NE(r.err.find("error: -e:10: no vessel named U"), std::string::npos) << r.err;
}

TEST_F(CliTest, ScriptsSkipCommentsAndBlankLinesAndRunInOrderWithTheInlineCommands) {
    // The script holds a comment, a blank line, an indented command and an echo with wide gaps.
    // The echo drops the blanks before its text but keeps the two between the words.
    root.Write("Scripts/s.txt",
               "# a comment\n\ncreate A Probe\n  dt 0.5\nthrust A main 1\nrun 1\necho   Two  vessels:\nprint "
               "vessels\n");
    // Inline commands and the script run in the order of the arguments: Z exists before the script
    // creates A, so it has index 0 and the focus, and the save sees the world after the script's
    // run.
    HostRun r =
        Host({"-e", "create Z Crate", "Scripts/s.txt", "-e", "print focus", "-e", "save Scenarios/out.scn"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Two  vessels:\n0 Z Crate\n1 A Probe\nZ\n");
    std::string saved = root.Read("Scenarios/out.scn");
    // The script's run of 1 s is made of two steps of 0.5 s, and the saved time shows that it took
    // place before the save.
    EXPECT_NE(saved.find("  Time 1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("A:Probe\n"), std::string::npos);
}

TEST_F(CliTest, MoveSpinDockAndUndock) {
    // The offset given with "in A" counts from A, which stands at 0 0 10, so 1 0 0 puts B at 1 0
    // 10. The undocking comes after it, and B's state must then have no DOCKINFO line.
    HostRun r = Host(Commands({"create A Probe", "create B Probe 0 0 50", "dock A 0 B 0", "move A 0 0 10",
                               "move B 1 0 0 in A", "undock B 0", "spin B 0 0 1", "print state B"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  POS 1 0 10\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  AVEL 0 0 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("DOCKINFO"), std::string::npos) << r.out;
}

TEST_F(CliTest, AGrappledPodStaysWhereItWasOnTheLoosePoint) {
    // The pod is not pulled to a fixed point of the lander: it keeps 0.5 0 8, where it was
    // created, and the attachment is recorded with the lander's name.
    HostRun r = Host(Commands(
        {"create L Vandor", "create P CargoPod 0.5 0 8", "key L A", "key L LSHIFT+NUM0", "print state P"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  POS 0.5 0 8\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  ATTACHED 0:0,L\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, TheLandersOwnDockIsPortZeroWhateverItsClassFileLists) {
    // The class file lists a port at 0 5 0, on the y axis. Had it become port 0, the probe would
    // be docked above the lander and not on its z axis.
    root.Write("Config/Vessels/Vandor.cfg",
               "ClassName = Vandor\nModule = Vandor\nBEGIN_DOCKLIST\n0 5 0  0 1 0  0 0 1\nEND_DOCKLIST\n");
    HostRun r = Host(Commands({"create L Vandor", "create P Probe 0 0 30", "dock L 0 P 0", "print state P"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The probe's port lies 1 m from its centre, so a centre at z 5.034 puts the lander's port at
    // z 4.034.
    EXPECT_NE(r.out.find("  POS 0 0 5.034\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  DOCKINFO 0:0,L\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, AScenarioStartsFromACleanHost) {
    root.Write(
        "Scenarios/two.scn",
        "BEGIN_ENVIRONMENT\n  Time 5\n  Seed 7\nEND_ENVIRONMENT\nBEGIN_FOCUS\n  Ship Second\nEND_FOCUS\n"
        "BEGIN_SHIPS\nFirst:Probe\nEND\nSecond:Probe\nEND\nEND_SHIPS\n");
    // The first commands leave something to clear: a vessel, a debug line from the K key, another
    // seed and a clock at 1 s. After loading, the debug line is empty, and the focus, time and
    // seed come from the file.
    HostRun r = Host(Commands({"create P Probe", "key P K", "seed 99", "run 1", "scenario Scenarios/two.scn",
                               "print debug", "print focus", "save Scenarios/again.scn"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "debug:\nSecond\n");
    std::string saved = root.Read("Scenarios/again.scn");
    EXPECT_NE(saved.find("  Time 5\n  Seed 7\n"), std::string::npos) << saved;
}

// The unit boards on E: the press is consumed and the unit is gone before any
// release; Shift+E belongs to the host.
TEST_F(CliTest, KeysShowTheirAnswersAndMayBePressedOrReleasedAlone) {
    // A key without a direction is pressed and released, which gives two answers, while "up" or
    // "down" gives one. Printing the answers clears them. The second listing therefore holds just
    // the press that was consumed, and it still works although U has left the world.
    HostRun r =
        Host(Commands({"create L Vandor", "create U MMU 0 0 20", "dock L 0 U 0", "key U LSHIFT+E",
                       "key U E up", "print keys U", "key U E down", "print vessels", "print keys U"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "LSHIFT+E down -> 0\n"
              "LSHIFT+E up -> 0\n"
              "E up -> 0\n"
              "0 L Vandor\n"
              "E down -> 1\n");
}

TEST_F(CliTest, StreamsShowTheLevelOfTheDustColumn) {
    // The stream hangs on th1, which the retro group drives, so a group level of 0.5 appears as
    // the level of the stream.
    HostRun r =
        Host(Commands({"create D Whirlcone", "print streams D", "thrust D retro 0.5", "print streams D"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "stream ps0 thruster th1 pos (0, 1, 0) level 0\n"
              "stream ps0 thruster th1 pos (0, 1, 0) level 0.5\n");
}

TEST_F(CliTest, DefinitionShowsAVesselAsItIsNow) {
    // The pod has a class file but no module, hence "module none". The end of the attachment line
    // comes from the grapple made just before and not from the class, which shows that the
    // definition follows the present state.
    HostRun r = Host(Commands({"create L Vandor", "create P CargoPod 0.5 0 8", "key L A", "key L LSHIFT+NUM0",
                               "print definition P"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "vessel P class CargoPod module none\n"
              "size 1.5\n"
              "mass 800 empty 800\n"
              "pmi (1, 1, 1)\n"
              "touchdown (0, -1, 1) (-1, -1, -1) (1, -1, -1)\n"
              "friction 0.1 0.5\n"
              "attachment at0 toparent id \"CARGO\" pos (0, 0, -1.2) dir (0, 0, -1) rot (0, 1, 0) rigid on L "
              "at0\n");
}

// On a ground the scenario names, a landed dust devil slides on its drive and
// a lander let go above the ground comes down and stands on its tail.
TEST_F(CliTest, OnAGroundVesselsSlideAndLand) {
    root.Write("Scenarios/plain.scn",
               "BEGIN_ENVIRONMENT\n  Gravity 0 -3.71 0\n  Ground 0\nEND_ENVIRONMENT\n"
               "BEGIN_SHIPS\nD:Whirlcone\n  STATUS Landed\n  POS 0 0 0\nEND\n"
               "L:Vandor\n  STATUS Free\n  POS 50 10 0\nEND\nEND_SHIPS\n");
    // Falling from y 10 to 4.028 at 3.71 m/s² takes about 1.8 s, so a run of 3 s is long enough
    // for the lander to come down and settle.
    HostRun r = Host(Commands({"scenario Scenarios/plain.scn", "thrust D main 1", "run 3", "print state D",
                               "print state L", "save Scenarios/again.scn"}));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = testsupport::Lines(r.out);
    ASSERT_EQ(lines.size(), 17u) << r.out;
    EXPECT_EQ(lines[1], "  STATUS Landed");
    EXPECT_EQ(lines[2].rfind("  POS 0 0 ", 0), 0u) << lines[2];
    // The text before z, "  POS 0 0 ", is ten characters long, so the number starts at position
    // 10.
    EXPECT_GT(std::stod(lines[2].substr(10)), 3.0) << "the devil should have slid along z";
    EXPECT_EQ(lines[9], "L:Vandor");
    EXPECT_EQ(lines[10], "  STATUS Landed");
    EXPECT_EQ(lines[11], "  POS 50 4.028 0");
    // This matrix turns the lander's own z axis into the world's y axis, so its nose points up.
    EXPECT_EQ(lines[13], "  RMAT 1 0 0 0 0 1 0 -1 0");
    EXPECT_NE(root.Read("Scenarios/again.scn").find("  Gravity 0 -3.71 0\n  Ground 0\n"), std::string::npos);
}

// Unlike a list of commands, args is passed to the program as it stands, so a case can also name a
// script. The message may stand anywhere in the error.
struct CliError {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const CliError& c, std::ostream* os) { *os << c.name; }

// CliTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class CliErrorTest : public CliTest, public ::testing::WithParamInterface<CliError> {};

TEST_P(CliErrorTest, StopsWithTheCommandsPlaceAndStatusOne) {
    root.Write("Scripts/bad.txt", "create A Probe\n\nfly A\nprint vessels\n");
    root.Write("Scenarios/broken.scn", "BEGIN_SHIPS\nP:Probe\n  POS 0 0\nEND\nEND_SHIPS\n");
    root.Write("Scenarios/ground.scn", "BEGIN_ENVIRONMENT\n  Ground low\nEND_ENVIRONMENT\n");
    root.Write("Scenarios/deep.scn", "BEGIN_ENVIRONMENT\n  Ground -1e300\nEND_ENVIRONMENT\n");
    std::vector<std::string> args = GetParam().args;
    // If the host went on after the error, this command would list the vessels, and the first line
    // of such a list starts with "0 ".
    args.insert(args.end(), {"-e", "print vessels"});
    HostRun r = Host(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("0 "), std::string::npos) << "a later command ran: " << r.out;
}

// The number after -e: counts the inline commands from 1, so a case that needs a vessel first
// fails at 2 or later. An error inside a file gives the file and its line. A script that cannot be
// read has no line to give. NAME, KEYS and the like in the usage texts have to match the host's
// wording exactly.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliErrorTest,
    ::testing::Values(
        CliError{"UnknownCommand", Commands({"jump"}), "error: -e:1: unknown command 'jump'"},
        CliError{"UnknownClass", Commands({"create A Nothing"}), "error: -e:1: cannot create A: no class"},
        CliError{"UnknownVessel", Commands({"focus Nobody"}), "error: -e:1: no vessel named Nobody"},
        CliError{"UnknownKey", Commands({"create A Probe", "key A LSHIFT+F13"}),
                 "error: -e:2: unknown key 'F13'"},
        CliError{"UnknownModifier", Commands({"create A Probe", "key A HYPER+E"}),
                 "unknown modifier 'HYPER'"},
        CliError{"BadNumber", Commands({"create A Probe 1 two 3"}), "error: -e:1: bad number 'two'"},
        CliError{"BadLevel", Commands({"create A Probe", "thrust A main 2"}), "error: -e:2: a thrust level"},
        CliError{"ScriptLine", {"Scripts/bad.txt"}, "error: Scripts/bad.txt:3: unknown command 'fly'"},
        CliError{"MissingScript", {"Scripts/none.txt"}, "error: Scripts/none.txt: cannot read the script"},
        CliError{"BadScenario", Commands({"scenario Scenarios/broken.scn"}),
                 "error: -e:1: Scenarios/broken.scn:3: P: POS needs three numbers"},
        CliError{"MissingModule", Commands({"create A NoExit"}), "lacks the export ovcExit"},
        CliError{"TraceSwitch", Commands({"trace maybe"}), "error: -e:1: usage: trace on|off [NAME]"},
        CliError{"TraceVessel", Commands({"trace off Nobody"}), "error: -e:1: no vessel named Nobody"},
        CliError{"TraceOfNobody", Commands({"print trace Nobody"}), "error: -e:1: no vessel named Nobody"},
        // A vessel that recorded nothing leaves nothing behind to print.
        CliError{"TraceOfAnUntracedVesselDeleted",
                 Commands({"trace off", "create P Probe", "delete P", "print trace P"}),
                 "error: -e:4: no vessel named P"},
        CliError{"TraceOfAnUntracedVesselThatLeft",
                 Commands({"trace off", "create P Probe", "key P K", "print trace P"}),
                 "error: -e:4: no vessel named P"},
        CliError{"BadStroke", Commands({"create A Probe", "key A E twice"}),
                 "error: -e:2: usage: key NAME KEYS [down|up]"},
        CliError{"BadGround", Commands({"scenario Scenarios/ground.scn"}),
                 "error: -e:1: Scenarios/ground.scn:2: Ground needs one number"},
        CliError{"GroundTooDeep", Commands({"scenario Scenarios/deep.scn"}),
                 "error: -e:1: Scenarios/deep.scn:2: Ground lies from -1e+15 to 1e+15"},
        CliError{"KeysOfNobody", Commands({"print keys Nobody"}), "error: -e:1: no vessel named Nobody"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, AFailedSaveLeavesNoHalfFile) {
    // A folder with the name of the save cannot be replaced by a file, which makes the save fail.
    // The names are listed after it is created, so the later comparison finds just what the save
    // itself left.
    std::filesystem::create_directories(root.File("Scenarios/locked"));
    const std::set<std::string> names = root.Names("Scenarios");
    HostRun r = Host(Commands({"create A Probe", "save Scenarios/locked"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: -e:2: cannot write Scenarios/locked"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(root.File("Scenarios/locked")));
    EXPECT_EQ(root.Names("Scenarios"), names) << "a temporary file stayed";
}

// The story saves its scenario at its end: the second run saves over the
// first one's file.
TEST_F(CliTest, TheBundledStoryRunsAgainOnTheSameRoot) {
    HostRun first = Host({"Scripts/story.txt"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(first.out.empty());
    // The saved bytes are kept before the second run writes the same file, so the last check
    // compares two separate results: with the same script and root, the story must repeat exactly.
    std::string saved = root.Read("Scenarios/Story_saved.scn");
    HostRun second = Host({"Scripts/story.txt"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(root.Read("Scenarios/Story_saved.scn"), saved);
}

TEST_F(CliTest, SavingOverAFileReplacesIt) {
    std::set<std::string> names = root.Names("Scenarios");
    // Two saves to one name may add exactly that name to the folder. A leftover under another name
    // would make the sets differ.
    names.insert("out.scn");
    HostRun r = Host(
        Commands({"create A Probe", "save Scenarios/out.scn", "create B Probe", "save Scenarios/out.scn"}));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string saved = root.Read("Scenarios/out.scn");
    // B was created between the two saves, so finding it proves that the second save took the
    // place of the first.
    EXPECT_NE(saved.find("B:Probe\n"), std::string::npos) << saved;
    EXPECT_EQ(root.Names("Scenarios"), names) << "a temporary file stayed";
}

// A root and nothing to run on it is no run that went well.
TEST_F(CliTest, ARootAloneShowsTheUsage) {
    HostRun r = Host({});
    // The usage comes first and the reason after it, with status 2, as when the program is called
    // without arguments.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: headless-host", 0), 0u) << r.err;
    EXPECT_NE(
        r.err.find("error: nothing to run on the root " + root.Path() + ": give -e COMMAND or a SCRIPT"),
        std::string::npos)
        << r.err;
}

TEST_F(CliTest, TheStagedRootIsTheDefault) {
    // No root is passed here, so the host has to find its own, and creating a Vandor succeeds only
    // if that root holds the class and its module.
    HostRun r = testsupport::RunHost(Commands({"create A Vandor", "print vessels"}));
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
