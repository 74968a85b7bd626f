// The unit's RCS groups run through the host's integrator: which groups turn
// the unit and how fast a group pushes it.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "host_test.h"

namespace {

using testsupport::HostTest;

const double kGroupThrust = 4 * 1.5;  // N, four thrusters at full level
const double kIsp = 45 * 9.81;        // m/s
const double kFullMass = 200 + 11.8;  // kg
const double kDt = 0.1;

struct TranslationCase {
    const char* name;
    THGROUP_TYPE type;
    VECTOR3 direction;
    VECTOR3 torque;  // about the vessel origin at full level, N m
};

// Only the right group is off balance: cluster 3's side thrusters sit lower
// (y = -0.68) than cluster 1's (y = 0.64), which leaves a bank torque.
const TranslationCase kTranslationCases[] = {
    {"Forward", THGROUP_ATT_FORWARD, {0, 0, 1}, {0, 0, 0}},
    {"Back", THGROUP_ATT_BACK, {0, 0, -1}, {0, 0, 0}},
    {"Left", THGROUP_ATT_LEFT, {-1, 0, 0}, {0, 0, 0}},
    {"Right", THGROUP_ATT_RIGHT, {1, 0, 0}, {0, 0, 0.12}},
    {"Up", THGROUP_ATT_UP, {0, 1, 0}, {0, 0, 0}},
    {"Down", THGROUP_ATT_DOWN, {0, -1, 0}, {0, 0, 0}},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.name; }

class MmuTranslation : public HostTest, public ::testing::WithParamInterface<TranslationCase> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        world->SetStepLength(kDt);
        unit = Create("Unit", "MMU");
        ASSERT_NE(unit, nullptr);
    }

    host::Vessel* unit = nullptr;
};

TEST_P(MmuTranslation, FullGroupPushesSixNewtonsWithTheExpectedTorque) {
    const TranslationCase& c = GetParam();
    world->SetThrusterGroupLevel(unit, c.type, 1.0);

    VECTOR3 force, torque;
    world->ThrustForces(*unit, force, torque);
    EXPECT_NEAR(force.x, kGroupThrust * c.direction.x, 1e-12);
    EXPECT_NEAR(force.y, kGroupThrust * c.direction.y, 1e-12);
    EXPECT_NEAR(force.z, kGroupThrust * c.direction.z, 1e-12);
    EXPECT_NEAR(torque.x, c.torque.x, 1e-12);
    EXPECT_NEAR(torque.y, c.torque.y, 1e-12);
    EXPECT_NEAR(torque.z, c.torque.z, 1e-12);

    // One step: a balanced group leaves the unit without spin, the right group
    // starts it banking about +z.
    world->Step(1);
    EXPECT_NEAR(unit->angVel.x, 0, 1e-12);
    EXPECT_NEAR(unit->angVel.y, 0, 1e-12);
    if (c.torque.z == 0) {
        EXPECT_NEAR(unit->angVel.z, 0, 1e-12);
    } else {
        EXPECT_GT(unit->angVel.z, 1e-6);
    }
    EXPECT_GT(dotp(unit->vel, c.direction), 0);
}

INSTANTIATE_TEST_SUITE_P(Groups, MmuTranslation, ::testing::ValuesIn(kTranslationCases),
                         [](const ::testing::TestParamInfo<TranslationCase>& info) {
                             return info.param.name;
                         });

class MmuForwardBurn : public HostTest {};

TEST_F(MmuForwardBurn, FullForwardGroupAcceleratesTheUnitAlongPlusZBySixNewtonsOverItsMass) {
    world->SetStepLength(kDt);
    host::Vessel* unit = Create("Unit", "MMU");
    ASSERT_NE(unit, nullptr);
    world->SetThrusterGroupLevel(unit, THGROUP_ATT_FORWARD, 1.0);

    const int steps = 10;
    world->Step(steps);
    // The tank empties as the thrusters burn: the rocket equation gives the
    // gain, ISP times the log of the full over the lighter mass.
    const double t = steps * kDt;
    const double endMass = kFullMass - kGroupThrust / kIsp * t;
    EXPECT_NEAR(unit->vel.x, 0, 1e-12);
    EXPECT_NEAR(unit->vel.y, 0, 1e-12);
    EXPECT_NEAR(unit->vel.z, kIsp * std::log(kFullMass / endMass), 1e-12);
    EXPECT_NEAR(unit->propellants[0].mass, 11.8 - kGroupThrust / kIsp * t, 1e-9);
}

// The unit's groups run its one tank dry. Every thruster of every burning
// group draws on it, each at 1.5 N / ISP, so it empties at their summed flow
// q; from rest the unit then gains F/q·ln(m0/m) along the summed thrust F
// (ISP·ln(m0/m) for one group, less for two at right angles), and the
// distance is its integral, F/q·(t + m/q·ln(m/m0)): at every step length,
// however the last step of the burn is cut.
struct TankBurnCase {
    const char* name;
    std::vector<THGROUP_TYPE> groups;
    VECTOR3 thrust;  // N, summed over the groups
    double dt;
};

void PrintTo(const TankBurnCase& c, std::ostream* os) { *os << c.name; }

const TankBurnCase kTankBurns[] = {
    {"ForwardInTenthsOfASecond", {THGROUP_ATT_FORWARD}, {0, 0, 6}, 0.1},
    {"ForwardInOneLongStep", {THGROUP_ATT_FORWARD}, {0, 0, 6}, 1000},
    {"ForwardAndUpInOddSteps", {THGROUP_ATT_FORWARD, THGROUP_ATT_UP}, {0, 6, 6}, 0.37},
    {"ForwardAndUpInLongSteps", {THGROUP_ATT_FORWARD, THGROUP_ATT_UP}, {0, 6, 6}, 7},
};

class MmuTankBurn : public HostTest, public ::testing::WithParamInterface<TankBurnCase> {};

TEST_P(MmuTankBurn, TheTankRunsDryAtTheSummedFlowAndGivesTheRocketEquation) {
    const TankBurnCase& c = GetParam();
    world->SetStepLength(c.dt);
    host::Vessel* unit = Create("Unit", "MMU");
    ASSERT_NE(unit, nullptr);
    for (THGROUP_TYPE g : c.groups) world->SetThrusterGroupLevel(unit, g, 1.0);

    const double flow = c.groups.size() * kGroupThrust / kIsp, empty = 200;
    const double burnTime = 11.8 / flow;  // 868.2 s on one group, half that on two
    const int steps = static_cast<int>(std::ceil((burnTime + 100) / c.dt));
    world->Step(steps);

    const double t = steps * c.dt;
    const VECTOR3 exhaust = c.thrust / flow;                   // m/s
    const VECTOR3 dv = exhaust * std::log(kFullMass / empty);  // 25.31 m/s on one group
    const VECTOR3 atBurnout = exhaust * (burnTime + empty / flow * std::log(empty / kFullMass));
    EXPECT_EQ(unit->propellants[0].mass, 0.0);
    EXPECT_DOUBLE_EQ(unit->Mass(), empty);
    EXPECT_NEAR(length(unit->vel - dv), 0, 1e-9 * length(dv));
    const VECTOR3 distance = atBurnout + dv * (t - burnTime);
    EXPECT_NEAR(length(unit->pos - distance), 0, 1e-9 * length(distance));
}

INSTANTIATE_TEST_SUITE_P(StepLengths, MmuTankBurn, ::testing::ValuesIn(kTankBurns),
                         [](const ::testing::TestParamInfo<TankBurnCase>& info) { return info.param.name; });

}  // namespace
