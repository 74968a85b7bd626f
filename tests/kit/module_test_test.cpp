// The fixture that add-on projects test their modules with, on this suite's
// own module (Beacon) in a root staged by the package's functions.
#include "module_test.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_session.h"
#include "text_lines.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ExpectTrace;
using testsupport::Field;
using testsupport::Numbers;

// Adds nothing to the fixture; the derived class gives these tests a suite name of their own.
class BeaconTest : public testsupport::ModuleTest {};

TEST_F(BeaconTest, TheRootHoldsTheModuleItsClassFileAndTheHostsOwnRoot) {
    EXPECT_TRUE(root.Exists("Modules/Beacon.dll"));
    EXPECT_EQ(root.Read("Config/Vessels/Beacon.cfg"), "ClassName = Beacon\nModule = Beacon\n");
    EXPECT_TRUE(root.Exists("Scenarios/Beacons.scn"));
    // The seed: the host's own modules and classes come with every root.
    Create("L", "Vandor");
    Create("B", "Beacon");
    // The number before each name is the vessel's index, which follows the order of creation: L
    // first, then B.
    EXPECT_EQ(Host("print vessels"), (std::vector<std::string>{"0 L Vandor", "1 B Beacon"}));
}

TEST_F(BeaconTest, CreateRecordsTheClassSetup) {
    Create("B", "Beacon", _V(1, 2.5, -3));
    // Calls takes the recorded trace with it, so it has to come before the Trace below, which then
    // finds nothing left.
    ExpectTrace(Calls("B"), {"SetSize(1.5)", "SetEmptyMass(20)", "CreatePropellantResource(10, -1, 1) -> ph0",
                             "CreateThruster((0, -1, 0), (0, 1, 0), 400, ph0, 2000, 0, 101400) -> th0",
                             "CreateThrusterGroup([th0], 1, 2) -> tg0"});
    EXPECT_EQ(Trace("B"), std::vector<std::string>{}) << "a trace is read once";
    EXPECT_EQ(Field(State("B"), "POS"), "1 2.5 -3");
}

TEST_F(BeaconTest, KeysReachTheModuleAndItsAnswersShow) {
    Create("B", "Beacon");
    // The module's own text is looked for at the back because the host's lines come first on the
    // HUD.
    EXPECT_EQ(Hud("B").back(), "10 30 LAMP OFF");
    Key("B", "L");
    EXPECT_EQ(Debug(), "B: lamp on");
    EXPECT_EQ(Hud("B").back(), "10 30 LAMP ON");
    Key("B", "LSHIFT+K");  // not the module's key
    EXPECT_EQ(Hud("B").back(), "10 30 LAMP ON");
}

TEST_F(BeaconTest, ThrustAndTimeMoveTheVessel) {
    Create("B", "Beacon");
    Thrust("B", "hover", 1);
    Run(2);
    // The rocket equation: 400 N at 2000 m/s draws 0.2 kg/s from 30 kg.
    std::vector<double> vel = Numbers(Field(State("B"), "VEL"));
    // Stops the test here if the field is missing or short, before the indexing below reads past
    // the end.
    ASSERT_EQ(vel.size(), 3u);
    EXPECT_DOUBLE_EQ(vel[0], 0);
    // 30 kg is the 20 kg hull plus 10 kg of propellant. Two seconds at 0.2 kg/s burn 0.4 kg and
    // leave 29.6 kg, so the speed is 2000 * ln(30 / 29.6), about 26.85 m/s along y.
    EXPECT_NEAR(vel[1], 2000 * std::log(30 / 29.6), 1e-9);
    EXPECT_DOUBLE_EQ(vel[2], 0);
    // The group by its number this time; off, the vessel coasts.
    Thrust("B", "2", 0);
    Step(3);
    // An exact comparison is enough: with the thrust off no force changes the velocity, so it
    // prints the same after three steps.
    EXPECT_EQ(Numbers(Field(State("B"), "VEL")), vel);
}

TEST_F(BeaconTest, SaveAndLoadCarryTheModulesOwnLine) {
    Load("Scenarios/Beacons.scn");
    // Pressed between the load and the save, so South's line in the saved file has to come from
    // the running module.
    Key("South", "L");
    std::vector<std::string> saved = Save("Scenarios/out.scn");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], "BEGIN_DESC");
    Load("Scenarios/out.scn");
    EXPECT_EQ(Field(State("North"), "LAMP"), "on");
    EXPECT_EQ(Field(State("South"), "LAMP"), "on");
    EXPECT_EQ(Host("print focus"), std::vector<std::string>{"North"});
}

TEST_F(BeaconTest, RefusedCommandsFailTheTestAndSayWhy) {
    // HostRefuses hands back the host's error text. The message lists the classes of the staged
    // root, so a class added to that root changes this expectation.
    EXPECT_EQ(HostRefuses("create X NoSuchClass"),
              "cannot create X: no class configuration Config/Vessels/NoSuchClass.cfg; the classes: Beacon, "
              "CargoPod, MMU, UMmu, Vandor, Whirlcone");
    // The helper's own failure is the expected result here: the macro catches it and passes only
    // if there is exactly one, with this text in it.
    EXPECT_NONFATAL_FAILURE(Key("Nobody", "L"), "the host refused 'key Nobody L': no vessel named Nobody");
    EXPECT_NONFATAL_FAILURE(HostRefuses("step"), "the host carried out 'step', which it ought to refuse");
}

// Compares the folders themselves and not their spelling, so a temporary path that leads through a
// link still matches.
TEST_F(BeaconTest, TheHostWorksInTheRoot) { EXPECT_TRUE(fs::equivalent(fs::current_path(), root.Path())); }

// The session alone, as the fixture and the program use it.
TEST(HostSession, WorksInItsRootAndGoesBackWhenItEnds) {
    testsupport::TempRoot root;
    fs::path before = fs::current_path();
    std::ostringstream out;
    std::string error;
    std::unique_ptr<host::Session> session = host::Session::Open(root.Path(), out, &error);
    ASSERT_NE(session, nullptr) << error;
    EXPECT_TRUE(fs::equivalent(fs::current_path(), root.Path()));
    EXPECT_TRUE(session->Run("create B Beacon", &error)) << error;
    EXPECT_TRUE(session->Run("save Scenarios/s.scn", &error)) << error;
    EXPECT_TRUE(session->Run("print vessels", &error)) << error;
    // Only the print command writes to the stream; create and save leave it empty.
    EXPECT_EQ(out.str(), "0 B Beacon\n");
    EXPECT_FALSE(session->Run("print nothing", &error));
    // Searching from position 0 alone makes this a test of the prefix, so the rest of the usage
    // text may change.
    EXPECT_EQ(error.rfind("usage: print vessels|", 0), 0u) << error;
    // Ending the session is what restores the working folder, so it must happen before the check
    // that follows.
    session.reset();
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_TRUE(root.Exists("Scenarios/s.scn")) << "a relative path is the root's";
}

TEST(HostSession, RefusesARootThatIsNoFolder) {
    testsupport::TempRoot root;
    root.Write("file", "x");
    fs::path before = fs::current_path();
    std::ostringstream out;
    // One path names nothing and the other a plain file; both get the same message.
    for (const std::string& bad : {root.File("missing"), root.File("file")}) {
        std::string error;
        EXPECT_EQ(host::Session::Open(bad, out, &error), nullptr) << bad;
        EXPECT_EQ(error, "the host root " + bad + " is not a folder");
        // A refused root must leave the process in the folder where it was.
        EXPECT_EQ(fs::current_path(), before);
    }
}

}  // namespace
