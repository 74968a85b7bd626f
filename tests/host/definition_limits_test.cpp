// Definitions that no body has: the host refuses an empty mass not above 0
// and moments of inertia not all above 0, fits moments that break the
// triangle inequality, and keeps a thruster without a usable ISP silent,
// each with a warning that names the vessel and the value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_fixture.h"

namespace {

using host::Vessel;
using testsupport::ExpectNear;

// Infinity is above 0, so the cases that use it show that a refusal takes more than a comparison
// with 0.
const double kInf = std::numeric_limits<double>::infinity();

// One row of the table: a call made on a fresh probe, and the warning, empty mass and moments of
// inertia it must leave behind.
struct Limit {
    const char* name;
    std::function<void(Vessel*)> define;
    const char* warning;  // "" for none
    double emptyMass;     // what the probe has after
    VECTOR3 pmi;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const Limit& c, std::ostream* os) { *os << c.name; }

// A refused row expects 100 kg and (1, 1, 1), the values the probe had before the call. A fitted
// row lowers only the moment that is too large, to the sum of the other two: in (1, 5, 1) the 5
// becomes 1 + 1 = 2, and in (2.5, 0.25, 1.25) the 2.5 becomes 0.25 + 1.25 = 1.5.
const Limit kLimits[] = {
    {"EmptyMassZero",
     [](Vessel* v) { v->iface->SetEmptyMass(0); },
     "P: SetEmptyMass(0) refused: an empty mass is above 0 kg; it stays 100 kg",
     100,
     {1, 1, 1}},
    {"EmptyMassNegative",
     [](Vessel* v) { v->iface->SetEmptyMass(-5); },
     "P: SetEmptyMass(-5) refused: an empty mass is above 0 kg; it stays 100 kg",
     100,
     {1, 1, 1}},
    {"EmptyMassInfinite",
     [](Vessel* v) { v->iface->SetEmptyMass(kInf); },
     "P: SetEmptyMass(inf) refused: an empty mass is above 0 kg; it stays 100 kg",
     100,
     {1, 1, 1}},
    {"EmptyMassNotANumber",
     [](Vessel* v) { v->iface->SetEmptyMass(std::nan("")); },
     "P: SetEmptyMass(nan) refused: an empty mass is above 0 kg; it stays 100 kg",
     100,
     {1, 1, 1}},
    {"EmptyMassSmall", [](Vessel* v) { v->iface->SetEmptyMass(1e-3); }, "", 1e-3, {1, 1, 1}},
    {"GlobalEmptyMassZero",
     [](Vessel* v) { oapiSetEmptyMass(H(v), 0); },
     "P: oapiSetEmptyMass(0) refused: an empty mass is above 0 kg; it stays 100 kg",
     100,
     {1, 1, 1}},
    {"InertiaZero",
     [](Vessel* v) { v->iface->SetPMI(_V(0, 1, 1)); },
     "P: SetPMI((0, 1, 1)) refused: each moment of inertia is above 0 m2; they stay (1, 1, 1)",
     100,
     {1, 1, 1}},
    {"InertiaNegative",
     [](Vessel* v) { v->iface->SetPMI(_V(2, -1, 2)); },
     "P: SetPMI((2, -1, 2)) refused: each moment of inertia is above 0 m2; they stay (1, 1, 1)",
     100,
     {1, 1, 1}},
    {"InertiaInfinite",
     [](Vessel* v) { v->iface->SetPMI(_V(1, 1, kInf)); },
     "P: SetPMI((1, 1, inf)) refused: each moment of inertia is above 0 m2; they stay (1, 1, 1)",
     100,
     {1, 1, 1}},
    {"InertiaBreaksTheTriangle",
     [](Vessel* v) { v->iface->SetPMI(_V(1, 5, 1)); },
     "P: SetPMI((1, 5, 1)) taken as (1, 2, 1): no moment of inertia of a body exceeds the other two together",
     100,
     {1, 2, 1}},
    {"InertiaOfAFlatRod",
     [](Vessel* v) { v->iface->SetPMI(_V(2.5, 0.25, 1.25)); },
     "P: SetPMI((2.5, 0.25, 1.25)) taken as (1.5, 0.25, 1.25): no moment of inertia of a body exceeds the "
     "other two together",
     100,
     {1.5, 0.25, 1.25}},
    // A plate: its largest moment the others' sum, to rounding.
    {"InertiaOfAPlate", [](Vessel* v) { v->iface->SetPMI(_V(0.1, 0.2, 0.3)); }, "", 100, {0.1, 0.2, 0.3}},
};

// GoogleTest builds a new fixture for each row, so a definition changed by one row does not reach
// the next.
class DefinitionLimits : public ProbeTest, public ::testing::WithParamInterface<Limit> {};

TEST_P(DefinitionLimits, AreRefusedOrFittedWithAWarning) {
    const Limit& c = GetParam();
    Vessel* v = Create("P", "Probe");
    // Creating the probe must warn of nothing, so that what is taken after the call comes from the
    // call alone.
    ASSERT_TRUE(world->TakeWarnings().empty());
    c.define(v);
    std::vector<std::string> warnings = world->TakeWarnings();
    if (*c.warning == '\0') {
        EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? std::string() : warnings.front());
    } else {
        // Stops the test here on a wrong count, since indexing an empty vector below would be
        // undefined.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], c.warning);
    }
    // Exact on purpose: a refused value must leave the old one untouched, and 1e-3 must be stored
    // as given.
    EXPECT_EQ(v->emptyMass, c.emptyMass);
    // A tolerance of 0 works because the fitted sums are exact in binary, and it shows that the
    // plate's moments pass through unchanged.
    ExpectNear(v->pmi, c.pmi, 0);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Definitions, DefinitionLimits, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<Limit>& info) { return info.param.name; });

// A thruster made without a usable ISP is made (the module holds its handle)
// but gives no thrust and draws nothing, instead of pushing forever.
TEST_F(ProbeTest, AThrusterWithoutAUsableIspIsSilent) {
    for (double isp : {0.0, -400.0, kInf}) {
        SCOPED_TRACE(isp);
        // A new world for each ISP, so the vessel name, the thruster number th2 and the warnings
        // start over.
        world = std::make_unique<host::World>(root.Path());
        Vessel* v = Create("P", "Probe");
        // The probe comes with one tank, so this one is propellants[1], checked at the end.
        PROPELLANT_HANDLE tank = v->iface->CreatePropellantResource(20);
        THRUSTER_HANDLE th = v->iface->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 500, tank, isp);
        ASSERT_NE(th, nullptr);
        std::vector<std::string> warnings = world->TakeWarnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "P: thruster th2 made with ISP " +
                                   std::string(isp == 0  ? "0"
                                               : isp < 0 ? "-400"
                                                         : "inf") +
                                   " m/s gives no thrust: an ISP is above 0 m/s");
        // A group of its own, so that setting its level fires this thruster and not the probe's
        // own two.
        v->iface->CreateThrusterGroup(&th, 1, THGROUP_ATT_FORWARD);
        world->SetThrusterGroupLevel(v, THGROUP_ATT_FORWARD, 1);
        VECTOR3 force, torque;
        world->ThrustForces(*v, force, torque);
        ExpectNear(force, _V(0, 0, 0), 0);
        world->SetStepLength(1);
        world->Step(100);
        ExpectNear(v->vel, _V(0, 0, 0), 0);
        // With a usable ISP of 400 m/s, 500 N would draw 500 / 400 = 1.25 kg/s and empty the 20 kg
        // in 16 s, well within these 100 s.
        EXPECT_EQ(v->propellants[1].mass, 20.0);
    }
}

}  // namespace
