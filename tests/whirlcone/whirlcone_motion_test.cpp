// The dust devil in motion: only its drive moves it, the column never pushes.
#include <cmath>
#include <string>

#include "host_test.h"

namespace {

using testsupport::HostTest;

const double kDriveThrust = 1200;  // N
const double kIsp = 22;            // m/s
const double kFullMass = 30 + 1112;
const double kDt = 0.1;

class WhirlconeMotion : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        world->SetStepLength(kDt);
        devil = Create("Devil", "Whirlcone");
        ASSERT_NE(devil, nullptr);
    }

    host::Vessel* devil = nullptr;
};

class ColumnLevel : public WhirlconeMotion, public ::testing::WithParamInterface<double> {};

TEST_P(ColumnLevel, ColumnThrusterGivesNoForceAndLeavesTheDevilStill) {
    world->SetThrusterGroupLevel(devil, THGROUP_RETRO, GetParam());
    EXPECT_DOUBLE_EQ(devil->thrusters[1].level, GetParam());

    VECTOR3 force, torque;
    world->ThrustForces(*devil, force, torque);
    EXPECT_EQ(length(force), 0);
    EXPECT_EQ(length(torque), 0);

    world->Step(3);
    EXPECT_EQ(length(devil->vel), 0);
    EXPECT_EQ(length(devil->angVel), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ColumnLevel, ::testing::Values(0.0, 0.25, 0.5, 1.0));

class GroupAtFullLevel : public WhirlconeMotion, public ::testing::WithParamInterface<int> {};

// Every group type the host knows, one at a time: only main has a thrust.
TEST_P(GroupAtFullLevel, OnlyTheMainGroupMovesTheDevilAlongPlusZ) {
    const THGROUP_TYPE type = static_cast<THGROUP_TYPE>(GetParam());
    const bool drives = type == THGROUP_MAIN;
    world->SetThrusterGroupLevel(devil, type, 1.0);

    VECTOR3 force, torque;
    world->ThrustForces(*devil, force, torque);
    EXPECT_DOUBLE_EQ(force.x, 0);
    EXPECT_DOUBLE_EQ(force.y, 0);
    EXPECT_DOUBLE_EQ(force.z, drives ? kDriveThrust : 0);
    EXPECT_EQ(length(torque), 0);

    world->Step(1);
    EXPECT_EQ(devil->vel.x, 0);
    EXPECT_EQ(devil->vel.y, 0);
    EXPECT_EQ(length(devil->angVel), 0);
    if (drives) {
        // The tank empties during the step: the rocket equation gives the
        // gain, ISP times the log of the full over the lighter mass.
        const double endMass = kFullMass - kDriveThrust / kIsp * kDt;
        EXPECT_NEAR(devil->vel.z, kIsp * std::log(kFullMass / endMass), 1e-12);
        EXPECT_NEAR(devil->propellants[0].mass, 1112 - kDriveThrust / kIsp * kDt, 1e-9);
    } else {
        EXPECT_EQ(devil->vel.z, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllGroupTypes, GroupAtFullLevel, ::testing::Range(0, THGROUP_TYPE_COUNT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "type" + std::to_string(info.param);
                         });

}  // namespace
