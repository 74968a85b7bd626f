// The dust devil's class setup as the host sees it: every call in order with
// its values, and what the host built from them.
#include <string>
#include <vector>

#include "host_test.h"

namespace {

using testsupport::HostTest;

// The whole class setup of a dust devil, in order.
const std::vector<std::string> kClassSetup = {
    "SetSize(15)",
    "SetEmptyMass(30)",
    "SetPMI((0.56, 0.56, 0.81))",
    "SetCrossSections((2.5, 2.5, 5.22))",
    "SetRotDrag((2, 2, 1))",
    "SetTouchdownPoints((0, 0, 1), (-1, 0, -1), (1, 0, -1))",
    "SetSurfaceFrictionCoeff(0, 0)",
    "SetCW(1.99, 1.99, 0.1, 0.1)",
    "EnableTransponder(true)",
    "InitNavRadios(4)",
    "SetCameraOffset((0, 0, 0))",
    "SetVisibilityLimit(0, 0.002)",
    "SetAlbedoRGB((1, 1, 1))",
    "SetGravityGradientDamping(0) -> true",
    "SetWingAspect(0)",
    "SetWingEffectiveness(0)",
    "SetMaxWheelbrakeForce(0)",
    "SetBankMomentScale(0)",
    "SetPitchMomentScale(0)",
    "CreatePropellantResource(1112, -1, 1) -> ph0",
    "CreateThruster((0, 0, 0), (0, 0, 1), 1200, ph0, 22, 0, 101400) -> th0",
    "CreateThruster((0, 0, 0), (0, -1, 0), 0, ph0, 22, 0, 101400) -> th1",
    "CreateThrusterGroup([th0], 1, 0) -> tg0",
    "CreateThrusterGroup([th1], 1, 1) -> tg1",
    "oapiRegisterParticleTexture(\"corvane\\Contrail_MarsDust\") -> tx0",
    "AddExhaustStream(th1, (0, 1, 0), {1, 0.9, 40, 40, 0.3, 0.7, 10, 0, 0, 4, 0, 5, 2, 1e-05, 0.5, tx0}) -> "
    "ps0",
};

class WhirlconeDefinition : public HostTest {};

TEST_F(WhirlconeDefinition, ClassSetupMakesEveryCallInOrder) {
    host::Vessel* devil = Create("Devil", "Whirlcone");
    ASSERT_NE(devil, nullptr);
    EXPECT_EQ(CallTrace(devil), kClassSetup);

    // A second devil is set up alike, its texture registered anew.
    host::Vessel* second = Create("Devil2", "Whirlcone");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CallTrace(second), kClassSetup);
}

TEST_F(WhirlconeDefinition, HostHoldsOneTankTwoThrustersTheirGroupsAndTheDustColumn) {
    host::Vessel* devil = Create("Devil", "Whirlcone");
    ASSERT_NE(devil, nullptr);

    EXPECT_TRUE(devil->meshes.empty());
    EXPECT_TRUE(devil->docks.empty());
    EXPECT_TRUE(devil->attachments.empty());
    EXPECT_TRUE(devil->exhausts.empty());

    ASSERT_EQ(devil->propellants.size(), 1u);
    EXPECT_DOUBLE_EQ(devil->propellants[0].mass, 1112);  // full
    EXPECT_DOUBLE_EQ(devil->Mass(), 30 + 1112);

    ASSERT_EQ(devil->thrusters.size(), 2u);
    const host::ThrusterRec& drive = devil->thrusters[0];
    const host::ThrusterRec& column = devil->thrusters[1];
    for (const host::ThrusterRec* th : {&drive, &column}) {
        EXPECT_EQ(th->propellant, devil->propellants[0].handle);
        EXPECT_DOUBLE_EQ(th->level, 0);  // the module never sets a level
    }

    // Group types by index: the drive alone in main, the column alone in retro.
    ASSERT_EQ(devil->groups.size(), 2u);
    EXPECT_EQ(devil->groups[0].type, THGROUP_MAIN);
    EXPECT_EQ(devil->groups[0].members, std::vector<host::HandleEntry*>{drive.handle});
    EXPECT_EQ(devil->groups[1].type, THGROUP_RETRO);
    EXPECT_EQ(devil->groups[1].members, std::vector<host::HandleEntry*>{column.handle});

    // The column rises from 1 m above the origin, on the column thruster.
    ASSERT_EQ(devil->streams.size(), 1u);
    const host::StreamRec& dust = devil->streams[0];
    EXPECT_EQ(dust.thruster, column.handle);
    ASSERT_TRUE(dust.hasSpec);
    EXPECT_EQ(dust.spec.ltype, PARTICLESTREAMSPEC::EMISSIVE);
    EXPECT_EQ(dust.spec.levelmap, PARTICLESTREAMSPEC::LVL_PSQRT);
    EXPECT_EQ(dust.spec.atmsmap, PARTICLESTREAMSPEC::ATM_PLOG);
    EXPECT_EQ(world->TextureName(world->Entry(dust.spec.tex)), "corvane\\Contrail_MarsDust");
}

}  // namespace
