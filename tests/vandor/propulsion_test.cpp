// The lander's tank, thrusters, groups and flames as the host keeps them, and
// what the groups do to the lander once the integrator runs.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_test.h"
#include "vandor_test_util.h"

namespace {

using testsupport::ExpectVec;
using testsupport::HostTest;
using vandortest::ThrusterIndex;

// Gives each test a newly created lander, so levels set and fuel burnt in one test do not reach
// another. The tests first compare the host's records with the tables below, then fire groups and
// check the resulting forces and motion.
class Propulsion : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        lander = Create("Lander", "Vandor");
        ASSERT_NE(lander, nullptr);
    }
    host::Vessel* lander = nullptr;
};

// pos is where the force acts and dir is the way the lander is pushed, not the way the exhaust
// flows; thrust is the maximum in newtons.
struct ThrusterRow {
    VECTOR3 pos, dir;
    double thrust;
};

// The row number is the thruster index that the group and flame tables refer to, so rows must keep
// the order in which the lander creates its thrusters. Rows 2 to 5 sit 6 m out to the sides, rows
// 6 to 13 sit 15 m fore and aft, and the rest push through the origin.
const ThrusterRow kThrusters[16] = {
    {{0, 0, 0}, {0, 0, 1}, 69299.0},      {{0, 0, 0}, {0, 0, -1}, 19299.0},
    {{-6, 0.7, -0.4}, {0, -1, 0}, 200.0}, {{6, -0.7, -0.4}, {0, 1, 0}, 200.0},
    {{-6, -0.7, -0.4}, {0, 1, 0}, 200.0}, {{6, 0.7, -0.4}, {0, -1, 0}, 200.0},
    {{0, 0, 15}, {0, 1, 0}, 200.0},       {{0, 0, -15}, {0, -1, 0}, 200.0},
    {{0, 0, 15}, {0, -1, 0}, 200.0},      {{0, 0, -15}, {0, 1, 0}, 200.0},
    {{0, 0, 15}, {1, 0, 0}, 200.0},       {{0, 0, -15}, {-1, 0, 0}, 200.0},
    {{0, 0, 15}, {-1, 0, 0}, 200.0},      {{0, 0, -15}, {1, 0, 0}, 200.0},
    {{0, 0, 0}, {0, 0, -1}, 200.0},       {{0, 0, 0}, {0, 0, 1}, 200.0},
};

TEST_F(Propulsion, OneFullTankFeedsEveryThruster) {
    ASSERT_EQ(lander->propellants.size(), 1u);
    const host::PropellantRec& tank = lander->propellants[0];
    EXPECT_DOUBLE_EQ(tank.maxMass, 5000.0);
    EXPECT_DOUBLE_EQ(tank.mass, 5000.0);
    EXPECT_DOUBLE_EQ(tank.efficiency, 1.0);

    ASSERT_EQ(lander->thrusters.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        // Compares handles, so a thruster connected to a different tank, or to none, fails here.
        EXPECT_EQ(lander->thrusters[i].propellant, tank.handle) << "thruster " << i;
    }
}

TEST_F(Propulsion, ThrustersSitWhereTheyPush) {
    ASSERT_EQ(lander->thrusters.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE("thruster " + std::to_string(i));
        const host::ThrusterRec& th = lander->thrusters[i];
        ExpectVec(th.pos, kThrusters[i].pos, "position");
        ExpectVec(th.dir, kThrusters[i].dir, "direction");
        EXPECT_DOUBLE_EQ(th.maxThrust, kThrusters[i].thrust);
        // The host takes this as an exhaust speed in m/s: full main thrust burns 69299 / 400 =
        // 173.2475 kg/s, which the main engine test relies on.
        EXPECT_DOUBLE_EQ(th.isp, 400.0);
        EXPECT_DOUBLE_EQ(th.ispRef, 0.0);
        EXPECT_DOUBLE_EQ(th.pRef, 101400.0);
    }
}

// Members of each group type, by thruster index, in the order the group lists them.
const std::vector<int> kGroupMembers[15] = {
    {0},    {1},      {},       {6, 7}, {8, 9}, {12, 13}, {10, 11}, {2, 3},
    {4, 5}, {10, 13}, {11, 12}, {6, 9}, {7, 8}, {15},     {14},
};

// The group's place in the list must equal its type value. Type 2 has no members but must still
// exist, or the later groups would shift down by one.
TEST_F(Propulsion, EveryGroupTypeHasItsGroup) {
    ASSERT_EQ(lander->groups.size(), 15u);
    for (int type = 0; type < 15; ++type) {
        SCOPED_TRACE("group type " + std::to_string(type));
        const host::GroupRec& group = lander->groups[type];
        EXPECT_EQ(group.type, static_cast<THGROUP_TYPE>(type));
        std::vector<int> members;
        // Turns handles into indices so they can be compared with the table; the order of the
        // members counts too.
        for (const host::HandleEntry* m : group.members) members.push_back(ThrusterIndex(*lander, m));
        EXPECT_EQ(members, kGroupMembers[type]);
    }
}

TEST_F(Propulsion, FrontAndAftThrustersTurnAndTranslate) {
    // Each of thrusters 6 to 13 belongs to exactly one rotation group and one
    // translation group; every other thruster to exactly one group.
    std::vector<int> rotation(16, 0), translation(16, 0), other(16, 0);
    // The branches rely on the order of the enum: types 3 to 8 rotate, 9 to 14 translate, and the
    // lower ones fall to the last branch. Thruster 6, for example, is in type 3 and again in type
    // 11, so it counts once in each of two vectors.
    for (const host::GroupRec& group : lander->groups) {
        for (const host::HandleEntry* m : group.members) {
            int i = ThrusterIndex(*lander, m);
            // A negative index would write outside the counters, so the test stops here.
            ASSERT_GE(i, 0);
            if (group.type >= THGROUP_ATT_PITCHUP && group.type <= THGROUP_ATT_BANKRIGHT) {
                ++rotation[i];
            } else if (group.type >= THGROUP_ATT_RIGHT) {
                ++translation[i];
            } else {
                ++other[i];
            }
        }
    }
    for (int i = 0; i < 16; ++i) {
        int groups = rotation[i] + translation[i] + other[i];
        if (i >= 6 && i <= 13) {
            EXPECT_EQ(rotation[i], 1) << "thruster " << i;
            EXPECT_EQ(translation[i], 1) << "thruster " << i;
        } else {
            EXPECT_EQ(groups, 1) << "thruster " << i;
        }
    }
}

// ---------------------------------------------------------------------------
// Flames

enum Tex { LANDER, RCS };

// One expected flame. Without a placement the row's pos and dir are only fillers and are not
// compared.
struct FlameRow {
    int thruster;
    double length, width;
    bool placed;
    VECTOR3 pos, dir;
    // Used as an index into textureNames, so the order of the enumerators must match that array.
    Tex tex;
};

// Rows are matched with the host's flames by position in the list, so the order matters. The
// places lie on the hull, apart from the points where the forces act: thruster 8 pushes at z = 15,
// but its flames show at z = 1.86 and 2.456.
const FlameRow kFlames[] = {
    {0, 10.0, 2.0, false, {0, 0, 0}, {0, 0, 0}, LANDER},
    {0, 10.0, 2.0, false, {0, 0, 0}, {0, 0, 0}, RCS},
    {0, 20.0, 1.6, true, {0, 0, -3.366}, {0, 0, -1}, LANDER},
    {1, 4.0, 0.25, true, {-1.845, -0.239, 3.361}, {0, 0, 1}, LANDER},
    {1, 4.0, 0.25, true, {-1.845, 0.239, 3.361}, {0, 0, 1}, LANDER},
    {1, 4.0, 0.25, true, {1.845, -0.239, 3.361}, {0, 0, 1}, LANDER},
    {1, 4.0, 0.25, true, {1.845, 0.239, 3.361}, {0, 0, 1}, LANDER},
    {8, 0.9, 0.08, true, {0, 1.642, 1.86}, {0, 0, -1}, RCS},
    {8, 0.9, 0.08, true, {0, -1.633, 2.456}, {0, 0, 1}, RCS},
    {6, 0.9, 0.08, true, {0, -1.633, 1.86}, {0, 0, -1}, RCS},
    {6, 0.9, 0.08, true, {0, 1.642, 2.456}, {0, 0, 1}, RCS},
    {2, 0.9, 0.08, true, {-1.642, 0.215, 1.253}, {0, 1, 0}, RCS},
    {4, 0.9, 0.08, true, {1.642, 0.215, 1.12}, {0, 1, 0}, RCS},
    {2, 0.9, 0.08, true, {1.642, -0.215, 1.261}, {0, -1, 0}, RCS},
    {4, 0.9, 0.08, true, {-1.642, -0.215, 1.12}, {0, -1, 0}, RCS},
    {10, 0.9, 0.08, true, {-1.633, 0, 0.906}, {0, 0, -1}, RCS},
    {12, 0.9, 0.08, true, {1.633, 0, 0.906}, {0, 0, -1}, RCS},
    {13, 0.9, 0.08, true, {-1.633, 0, 1.476}, {0, 0, 1}, RCS},
    {11, 0.9, 0.08, true, {1.633, 0, 1.476}, {0, 0, 1}, RCS},
};

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

TEST_F(Propulsion, FlamesShowOnTheirThrustersWithTheirTextures) {
    const char* textureNames[2] = {"corvane\\exhaust_lander", "corvane\\exhaust_rcs"};
    // Stops on a different count, since the loop would otherwise read past the end of the shorter
    // list.
    ASSERT_EQ(lander->exhausts.size(), std::size(kFlames));
    for (size_t k = 0; k < std::size(kFlames); ++k) {
        SCOPED_TRACE("flame " + std::to_string(k));
        const FlameRow& row = kFlames[k];
        const host::ExhaustRec& flame = lander->exhausts[k];
        EXPECT_EQ(ThrusterIndex(*lander, flame.thruster), row.thruster);
        EXPECT_DOUBLE_EQ(flame.length, row.length);
        EXPECT_DOUBLE_EQ(flame.width, row.width);
        EXPECT_EQ(flame.placed, row.placed);
        if (row.placed) {
            ExpectVec(flame.pos, row.pos, "position");
            ExpectVec(flame.dir, row.dir, "direction");
        }
        ASSERT_NE(flame.texture, nullptr);
        // Lower-cased, so the case in which the host keeps the texture name does not matter.
        EXPECT_EQ(Lower(world->TextureName(flame.texture)), textureNames[row.tex]);
    }
}

TEST_F(Propulsion, MainEngineCarriesThreeFlamesAndSomeThrustersNone) {
    std::vector<int> flames(16, 0);
    for (const host::ExhaustRec& flame : lander->exhausts) {
        int i = ThrusterIndex(*lander, flame.thruster);
        ASSERT_GE(i, 0);
        ++flames[i];
    }
    EXPECT_EQ(flames[0], 3);
    EXPECT_EQ(flames[1], 4);
    // Thrusters 3, 5, 7 and 9 fire in pairs in which the partner carries the flames: bank group
    // {2, 3} shows those of thruster 2, and {6, 9} those of thruster 6. Thrusters 14 and 15 fire
    // alone and show none.
    for (int bare : {3, 5, 7, 9, 14, 15}) EXPECT_EQ(flames[bare], 0) << "thruster " << bare;
}

// ---------------------------------------------------------------------------
// Through the integrator

const double kForceTolerance = 1e-9;  // N, N m: sums of exact products

// The main thruster sits at the origin, so its full force gives no torque, and after the step the
// lander must move along z only, without spin.
TEST_F(Propulsion, MainEnginePushesAlongTheNose) {
    world->SetThrusterGroupLevel(lander, THGROUP_MAIN, 1.0);
    VECTOR3 force, torque;
    world->ThrustForces(*lander, force, torque);
    ExpectVec(force, {0.0, 0.0, 69299.0}, "force");
    EXPECT_NEAR(length(torque), 0.0, kForceTolerance);

    double massBefore = lander->Mass();
    world->Step();
    double dt = world->LastStep();
    // The tank drains during the step at 69299/400 kg/s; the speed gained is
    // the rocket equation's for the mass before and after.
    EXPECT_NEAR(lander->Mass(), massBefore - 69299.0 / 400.0 * dt, 1e-9);
    EXPECT_NEAR(lander->vel.x, 0.0, 1e-12);
    EXPECT_NEAR(lander->vel.y, 0.0, 1e-12);
    // Dividing thrust times dt by the starting mass would give slightly too little speed, because
    // the mass falls during the step; the tight tolerance demands the logarithm.
    EXPECT_NEAR(lander->vel.z, 400.0 * std::log(massBefore / lander->Mass()), 1e-12);
    EXPECT_NEAR(length(lander->angVel), 0.0, 1e-12);
}

struct TurnCase {
    const char* name;
    THGROUP_TYPE group;
    THGROUP_TYPE opposite;  // the group that turns the other way
    int axis;               // 0 x (pitch), 1 y (yaw), 2 z (bank)
    // The size without a sign: two thrusters of 200 N at 15 m give 2 * 200 * 15 = 6000 for pitch
    // and yaw, and at 6 m they give 2400 for bank.
    double torque;          // N m
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

// Any axis other than 0 or 1 yields z.
double Component(const VECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Takes the lander from Propulsion's SetUp and adds the parameter; the plain Propulsion tests are
// not repeated for each row.
class Turning : public Propulsion, public ::testing::WithParamInterface<TurnCase> {};

// The two thrusters of a group push in opposite directions from opposite sides, so their forces
// cancel while their torques add. For bank, the small torques about x from the offset z = -0.4 are
// +80 and -80 N m and cancel as well.
TEST_P(Turning, GroupGivesPureTorqueAboutItsAxis) {
    const TurnCase& c = GetParam();
    world->SetThrusterGroupLevel(lander, c.group, 1.0);
    VECTOR3 force, torque;
    world->ThrustForces(*lander, force, torque);
    EXPECT_NEAR(length(force), 0.0, kForceTolerance);
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == c.axis) {
            // The row holds no sign, so only the size is checked here; the opposite group and the
            // spin below check the direction.
            EXPECT_NEAR(std::fabs(Component(torque, axis)), c.torque, kForceTolerance);
        } else {
            EXPECT_NEAR(Component(torque, axis), 0.0, kForceTolerance) << "axis " << axis;
        }
    }

    // The first group must be off before its opposite fires, or the two torques would cancel and
    // the comparison would fail.
    world->SetThrusterGroupLevel(lander, c.group, 0.0);
    world->SetThrusterGroupLevel(lander, c.opposite, 1.0);
    VECTOR3 oppositeForce, oppositeTorque;
    world->ThrustForces(*lander, oppositeForce, oppositeTorque);
    EXPECT_NEAR(Component(oppositeTorque, c.axis), -Component(torque, c.axis), kForceTolerance);
    // Off again, so that the step below is driven by the tested group alone.
    world->SetThrusterGroupLevel(lander, c.opposite, 0.0);

    // one step turns the lander about that axis only and leaves it in place
    world->SetThrusterGroupLevel(lander, c.group, 1.0);
    world->Step();
    double spin = Component(lander->angVel, c.axis);
    // The product is positive only when spin and torque are both nonzero and have the same sign,
    // so this works for either direction without a sign in the table.
    EXPECT_GT(spin * Component(torque, c.axis), 0.0) << "spins the way the torque turns";
    for (int axis = 0; axis < 3; ++axis) {
        if (axis != c.axis) {
            EXPECT_NEAR(Component(lander->angVel, axis), 0.0, 1e-12) << "axis " << axis;
        }
    }
    EXPECT_NEAR(length(lander->vel), 0.0, 1e-12);
}

// Each pair is listed both ways round, so each of the six groups is tested once as the driver and
// once as the opposite.
INSTANTIATE_TEST_SUITE_P(
    AttitudeGroups, Turning,
    ::testing::Values(TurnCase{"PitchUp", THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN, 0, 6000.0},
                      TurnCase{"PitchDown", THGROUP_ATT_PITCHDOWN, THGROUP_ATT_PITCHUP, 0, 6000.0},
                      TurnCase{"YawLeft", THGROUP_ATT_YAWLEFT, THGROUP_ATT_YAWRIGHT, 1, 6000.0},
                      TurnCase{"YawRight", THGROUP_ATT_YAWRIGHT, THGROUP_ATT_YAWLEFT, 1, 6000.0},
                      TurnCase{"BankLeft", THGROUP_ATT_BANKLEFT, THGROUP_ATT_BANKRIGHT, 2, 2400.0},
                      TurnCase{"BankRight", THGROUP_ATT_BANKRIGHT, THGROUP_ATT_BANKLEFT, 2, 2400.0}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

}  // namespace
