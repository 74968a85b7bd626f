// The maneuvering unit's class setup as the host sees it: every call in order
// with its values, and the thruster set the host built from them.
#include <sstream>
#include <string>
#include <vector>

#include "host_test.h"

namespace {

using testsupport::HostTest;

// The whole class setup of a unit, in order. The ISP is 45 s times 9.81 m/s^2
// as a double computes it, which is not the double nearest to 441.45.
const std::vector<std::string> kClassSetup = {
    "SetSize(1.25)",
    "SetCOG_elev(0.75)",
    "SetEmptyMass(200)",
    "SetPMI((0.35, 0.13, 0.35))",
    "SetCrossSections((1.64, 0.77, 1.64))",
    "SetCW(0.3, 0.3, 0.3, 0.3)",
    "SetRotDrag((0.7, 0.7, 1.2))",
    "SetPitchMomentScale(0)",
    "SetYawMomentScale(0)",
    "SetLiftCoeffFunc(null)",
    "SetDockParams((0, 0, 0.44), (0, 0, 1), (0, 1, 0))",
    "ClearMeshes()",
    "ClearExhaustRefs()",
    "ClearAttExhaustRefs()",
    "ClearPropellantResources()",
    "ClearThrusterDefinitions()",
    "AddMesh(\"corvane\\cvn_mmu\", (0, -0.24, 0.16)) -> 0",
    "CreatePropellantResource(11.8, -1, 1) -> ph0",
    "CreateThruster((0.37, 0.64, -0.22), (0, 0, 1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th0",
    "AddExhaust(th0, 0.2, 0.01, null) -> 0",
    "CreateThruster((-0.37, 0.64, -0.22), (0, 0, 1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th1",
    "AddExhaust(th1, 0.2, 0.01, null) -> 1",
    "CreateThruster((0.37, -0.64, -0.22), (0, 0, 1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th2",
    "AddExhaust(th2, 0.2, 0.01, null) -> 2",
    "CreateThruster((-0.37, -0.64, -0.22), (0, 0, 1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th3",
    "AddExhaust(th3, 0.2, 0.01, null) -> 3",
    "CreateThruster((0.37, 0.64, 0.22), (0, 0, -1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th4",
    "AddExhaust(th4, 0.2, 0.01, null) -> 4",
    "CreateThruster((-0.37, 0.64, 0.22), (0, 0, -1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th5",
    "AddExhaust(th5, 0.2, 0.01, null) -> 5",
    "CreateThruster((0.37, -0.64, 0.22), (0, 0, -1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th6",
    "AddExhaust(th6, 0.2, 0.01, null) -> 6",
    "CreateThruster((-0.37, -0.64, 0.22), (0, 0, -1), 1.5, ph0, 441.45000000000005, 0, 101400) -> th7",
    "AddExhaust(th7, 0.2, 0.01, null) -> 7",
    "CreateThruster((0.4, 0.64, 0.17), (-1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th8",
    "AddExhaust(th8, 0.2, 0.01, null) -> 8",
    "CreateThruster((0.4, 0.64, -0.17), (-1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th9",
    "AddExhaust(th9, 0.2, 0.01, null) -> 9",
    "CreateThruster((0.37, 0.68, 0.17), (0, -1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th10",
    "AddExhaust(th10, 0.2, 0.01, null) -> 10",
    "CreateThruster((0.37, 0.68, -0.17), (0, -1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th11",
    "AddExhaust(th11, 0.2, 0.01, null) -> 11",
    "CreateThruster((-0.4, 0.64, 0.17), (1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th12",
    "AddExhaust(th12, 0.2, 0.01, null) -> 12",
    "CreateThruster((-0.4, 0.64, -0.17), (1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th13",
    "AddExhaust(th13, 0.2, 0.01, null) -> 13",
    "CreateThruster((-0.37, 0.68, 0.17), (0, -1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th14",
    "AddExhaust(th14, 0.2, 0.01, null) -> 14",
    "CreateThruster((-0.37, 0.68, -0.17), (0, -1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th15",
    "AddExhaust(th15, 0.2, 0.01, null) -> 15",
    "CreateThruster((0.4, -0.64, 0.17), (-1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th16",
    "AddExhaust(th16, 0.2, 0.01, null) -> 16",
    "CreateThruster((0.4, -0.64, -0.17), (-1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th17",
    "AddExhaust(th17, 0.2, 0.01, null) -> 17",
    "CreateThruster((0.37, -0.68, 0.17), (0, 1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th18",
    "AddExhaust(th18, 0.2, 0.01, null) -> 18",
    "CreateThruster((0.37, -0.68, -0.17), (0, 1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th19",
    "AddExhaust(th19, 0.2, 0.01, null) -> 19",
    "CreateThruster((-0.4, -0.68, 0.17), (1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th20",
    "AddExhaust(th20, 0.2, 0.01, null) -> 20",
    "CreateThruster((-0.4, -0.68, -0.17), (1, 0, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th21",
    "AddExhaust(th21, 0.2, 0.01, null) -> 21",
    "CreateThruster((-0.37, -0.68, 0.17), (0, 1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th22",
    "AddExhaust(th22, 0.2, 0.01, null) -> 22",
    "CreateThruster((-0.37, -0.68, -0.17), (0, 1, 0), 1.5, ph0, 441.45000000000005, 0, 101400) -> th23",
    "AddExhaust(th23, 0.2, 0.01, null) -> 23",
    "CreateThrusterGroup([th0, th1, th2, th3], 4, 13) -> tg0",
    "CreateThrusterGroup([th4, th5, th6, th7], 4, 14) -> tg1",
    "CreateThrusterGroup([th0, th1, th6, th7], 4, 4) -> tg2",
    "CreateThrusterGroup([th4, th5, th2, th3], 4, 3) -> tg3",
    "CreateThrusterGroup([th8, th9, th16, th17], 4, 10) -> tg4",
    "CreateThrusterGroup([th12, th13, th20, th21], 4, 9) -> tg5",
    "CreateThrusterGroup([th8, th13, th16, th21], 4, 5) -> tg6",
    "CreateThrusterGroup([th12, th9, th20, th17], 4, 6) -> tg7",
    "CreateThrusterGroup([th10, th11, th14, th15], 4, 12) -> tg8",
    "CreateThrusterGroup([th18, th19, th22, th23], 4, 11) -> tg9",
    "CreateThrusterGroup([th10, th11, th22, th23], 4, 8) -> tg10",
    "CreateThrusterGroup([th18, th19, th14, th15], 4, 7) -> tg11",
    "SetDockParams((0, 0, 0.5), (0, 0, 1), (0, 1, 0))",
};

// Writes a vector the way the call trace does, but with the stream's default six significant
// digits. Rounding noise therefore vanishes: 441.45000000000005, which the trace prints in full,
// would read 441.45 here. That makes it fit for comparing positions and directions, not for
// checking exact doubles.
std::string Text(const VECTOR3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

// Both range checks rest on the order of the THGROUP_TYPE values, where each family is one
// unbroken run. In kClassSetup the groups whose thrusters all push the same way have types 9 to
// 14.
bool IsTranslation(THGROUP_TYPE type) { return type >= THGROUP_ATT_RIGHT && type <= THGROUP_ATT_BACK; }
// The groups of types 3 to 8 pair thrusters that push in opposite directions on opposite sides, so
// they turn the unit without moving it. For example, tg2 (type 4) joins th0 and th1, pushing +z at
// y 0.64, with th6 and th7, pushing -z at y -0.64.
bool IsRotation(THGROUP_TYPE type) { return type >= THGROUP_ATT_PITCHUP && type <= THGROUP_ATT_BANKRIGHT; }

// Each test starts from a unit freshly created in the fixture's world and checks either the calls
// its setup made or the records the host built from them.
class MmuDefinition : public HostTest {};

TEST_F(MmuDefinition, ClassSetupMakesEveryCallInOrderForEveryUnit) {
    host::Vessel* first = Create("Unit1", "MMU");
    ASSERT_NE(first, nullptr);
    // One comparison covers the values, the order and the number of calls, so an added, missing or
    // moved call fails as well. Reading the trace also empties it, which the check on the first
    // unit below depends on.
    EXPECT_EQ(CallTrace(first), kClassSetup);

    // A second unit is defined alike and leaves the first as it was.
    host::Vessel* second = Create("Unit2", "MMU");
    ASSERT_NE(second, nullptr);
    // The same list fits because handle names count from zero for each vessel: the second unit's
    // tank is ph0 again and its thrusters are th0 to th23.
    EXPECT_EQ(CallTrace(second), kClassSetup);
    // The first unit's setup calls were read above, so anything found here would be a call made on
    // it while the second was being defined.
    EXPECT_TRUE(Trace(first).empty());
    // Counted only after the second setup. Had its definitions landed on the first unit too, there
    // would be 48 thrusters and 24 groups.
    EXPECT_EQ(first->thrusters.size(), 24u);
    EXPECT_EQ(first->groups.size(), 12u);
}

TEST_F(MmuDefinition, DefinedUnitHasOnePortOneMeshAndAFullTank) {
    host::Vessel* unit = Create("Unit", "MMU");
    ASSERT_NE(unit, nullptr);

    // Both port settings address one port, which ends 0.5 m ahead.
    ASSERT_EQ(unit->docks.size(), 1u);
    EXPECT_EQ(Text(unit->docks[0].pos), "(0, 0, 0.5)");
    EXPECT_EQ(Text(unit->docks[0].dir), "(0, 0, 1)");
    EXPECT_EQ(Text(unit->docks[0].rot), "(0, 1, 0)");

    ASSERT_EQ(unit->meshes.size(), 1u);
    // The literal holds a single backslash, the other one being its escape.
    EXPECT_EQ(unit->meshes[0].name, "corvane\\cvn_mmu");
    EXPECT_EQ(Text(unit->meshes[0].offset), "(0, -0.24, 0.16)");

    ASSERT_EQ(unit->propellants.size(), 1u);
    // The setup passes -1 as the initial mass, and the tank then starts at its capacity of 11.8
    // kg.
    EXPECT_DOUBLE_EQ(unit->propellants[0].mass, 11.8);
    // The empty mass plus the propellant, 211.8 kg; the mesh, port and thrusters add nothing.
    EXPECT_DOUBLE_EQ(unit->Mass(), 200 + 11.8);
    EXPECT_TRUE(unit->attachments.empty());
    // The flames from AddExhaust are kept in exhausts, so the 24 of them do not show up as
    // streams.
    EXPECT_TRUE(unit->streams.empty());
}

TEST_F(MmuDefinition, EveryThrusterServesOneTranslationAndOneRotationGroupAndHasItsOwnFlame) {
    host::Vessel* unit = Create("Unit", "MMU");
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->thrusters.size(), 24u);
    // The loop below uses one index for thrusters and exhausts, so both sizes must hold before it
    // runs.
    ASSERT_EQ(unit->exhausts.size(), 24u);

    // Checked first because the counting below passes over a group of any other type, such as a
    // main or hover group, without a trace.
    for (const host::GroupRec& group : unit->groups) {
        EXPECT_TRUE(IsTranslation(group.type) || IsRotation(group.type)) << "group type " << group.type;
    }
    for (size_t k = 0; k < unit->thrusters.size(); ++k) {
        // Handles are compared by address, so a thruster is recognised by its identity and not by
        // its position or thrust.
        const host::HandleEntry* th = unit->thrusters[k].handle;
        int translation = 0, rotation = 0;
        for (const host::GroupRec& group : unit->groups) {
            for (const host::HandleEntry* member : group.members) {
                // The search goes on after a match, so a thruster listed twice in one group counts
                // twice and fails.
                if (member != th) continue;
                if (IsTranslation(group.type)) ++translation;
                if (IsRotation(group.type)) ++rotation;
            }
        }
        // Six translation groups of four give 24 places for 24 thrusters, and the six rotation
        // groups do the same, so one place of each kind per thruster uses them all up. For
        // example, th9 is in tg4 (type 10) and tg7 (type 6), which gives 1 and 1.
        EXPECT_EQ(translation, 1) << "thruster " << k;
        EXPECT_EQ(rotation, 1) << "thruster " << k;
        // The setup adds each flame right after its thruster, so both lists run in step and flame
        // 5 must belong to th5.
        EXPECT_EQ(unit->exhausts[k].thruster, th) << "flame " << k;
    }
}

}  // namespace
