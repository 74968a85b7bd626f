// The probe in a host of its own: each test gets a fresh copy of the root
// that the build staged, with the probe's module and class file in it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "expectations.h"
#include "module_test.h"
#include "text_lines.h"

namespace {

using testsupport::ExpectTrace;
using testsupport::Field;
using testsupport::Numbers;

class ProbeTest : public testsupport::ModuleTest {};

TEST_F(ProbeTest, DefinesItselfWithAnEngineOnItsTank) {
    Create("P", "Probe");
    // Every host call the module made, in order; " -> *" takes any handle.
    ExpectTrace(Calls("P"), {"SetSize(0.5)", "SetEmptyMass(40)", "SetPMI((0.1, 0.1, 0.05))",
                             "CreatePropellantResource(5, -1, 1) -> *",
                             "CreateThruster((0, 0, -0.5), (0, 0, 1), 50, ph0, 3000, 0, 101400) -> th0",
                             "CreateThrusterGroup([th0], 1, 0) -> *"});
}

TEST_F(ProbeTest, TheMainEngineSpeedsItUpByTheRocketEquation) {
    Create("P", "Probe");
    Thrust("P", "main", 1);
    Run(10);
    // 50 N at 3000 m/s burns 1/60 kg/s of the 45 kg it starts with.
    double expected = 3000 * std::log(45 / (45 - 10 / 60.0));
    std::vector<double> vel = Numbers(Field(State("P"), "VEL"));
    ASSERT_EQ(vel.size(), 3u);
    EXPECT_NEAR(vel[2], expected, 1e-9);
}

TEST_F(ProbeTest, PingsAreCountedAndKeptInTheScenario) {
    Create("P", "Probe");
    Key("P", "P");
    Key("P", "P");
    EXPECT_EQ(Debug(), "P: ping 2");
    EXPECT_EQ(Field(State("P"), "PINGS"), "2");

    Save("Scenarios/probe.scn");
    Load("Scenarios/probe.scn");
    Key("P", "P");
    EXPECT_EQ(Debug(), "P: ping 3");
}

TEST_F(ProbeTest, OtherKeysDoNothing) {
    Create("P", "Probe");
    Key("P", "O");
    EXPECT_EQ(Debug(), "");
    EXPECT_EQ(Field(State("P"), "PINGS"), "0");
}

}  // namespace
