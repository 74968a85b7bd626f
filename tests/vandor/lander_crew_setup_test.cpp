// The lander's crew set-up and its message on the debug line: with the crew
// add-on the crew is ready and the debug line is the pilot's; without it, or
// when the set-up fails, the lander still gets its whole definition and says
// what is wrong at every step.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_test.h"
#include "ummu_addon.h"
#include "vandor_test_util.h"

namespace {

using testsupport::ExpectVec;
using testsupport::HostTest;
using vandortest::LanderObject;

const std::string kAddonMissingMessage =
    std::string(
        "This addon requires the UMMU addon wich is not installed or has been outdated on this "
        "computer. See ") +
    UMMU_DOWNLOAD_ADDRESS + " to install it";
const std::string kCrewErrorMessage =
    std::string("Misc error with UMMU See ") + UMMU_DOWNLOAD_ADDRESS + " to install it again";

class LanderCrewSetup : public HostTest {};

TEST_F(LanderCrewSetup, WithTheAddonTheCrewIsReadyAndLeavesTheDebugLineAlone) {
    host::Vessel* lander = Create("Lander", "Vandor");
    ASSERT_NE(lander, nullptr);
    EXPECT_EQ(LanderObject(lander)->CrewStatus(), 1);
    EXPECT_TRUE(LanderObject(lander)->Crew().IsSetUp());

    std::snprintf(world->DebugLine(), OAPI_DEBUGSTRING_SIZE, "%s", "a note of the pilot's");
    world->Step(3);
    EXPECT_STREQ(world->DebugLine(), "a note of the pilot's");
}

TEST_F(LanderCrewSetup, RunsLastAndPublishesTheLandersAirlockAndTwoSeats) {
    host::Vessel* lander = Create("Lander", "Vandor");
    ASSERT_NE(lander, nullptr);
    std::vector<std::string> trace = Trace(lander);
    auto dock = std::find_if(trace.begin(), trace.end(),
                             [](const std::string& line) { return line.rfind("CreateDock(", 0) == 0; });
    ASSERT_NE(dock, trace.end());
    ASSERT_NE(dock + 1, trace.end()) << "nothing follows the dock";
    EXPECT_EQ(*(dock + 1), "GetHandle() -> v0") << "the crew manager is set up for this lander";

    // The airlock point carries the box, the open airlock and two free seats.
    ASSERT_EQ(lander->attachments.size(), 2u);
    const host::AttachRec& airlock = lander->attachments[1];
    EXPECT_EQ(airlock.id, "UMmu");
    EXPECT_FALSE(airlock.toParent);
    ExpectVec(airlock.pos, {-1.0, 1.0, 3.0}, "x-min, x-max, y-min");
    ExpectVec(airlock.dir, {6.0, -4.0, 0.0}, "y-max, z-min, z-max");
    ExpectVec(airlock.rot, {1.0, 0.0, 2.0}, "open, spare value, free seats");
}

// ---------------------------------------------------------------------------
// A crew set-up that fails

struct FailureCase {
    const char* name;
    bool removeAddon;       // no Modules/UMmu.dll in the root
    bool refuseInterfaces;  // the host finds no vessel interface while the lander is made
    int status;             // crewStatus
    const std::string* message;
};

const FailureCase kFailures[] = {
    {"AddonMissing", true, false, -999, &kAddonMissingMessage},
    {"NoVesselInterface", false, true, -1, &kCrewErrorMessage},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedCrewSetup : public HostTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    FailedCrewSetup() {
        if (GetParam().removeAddon) root.Remove("Modules/UMmu.dll");
    }
    void SetUp() override {
        HostTest::SetUp();
        world->refuseInterfaces = GetParam().refuseInterfaces;
        lander = Create("Lander", "Vandor");
        world->refuseInterfaces = false;
        ASSERT_NE(lander, nullptr);
    }
    host::Vessel* lander = nullptr;
};

TEST_P(FailedCrewSetup, KeepsTheStatus) {
    EXPECT_EQ(LanderObject(lander)->CrewStatus(), GetParam().status);
    EXPECT_FALSE(LanderObject(lander)->Crew().IsSetUp());
}

TEST_P(FailedCrewSetup, LeavesTheLanderWhollyDefined) {
    EXPECT_DOUBLE_EQ(lander->size, 7.0);
    EXPECT_DOUBLE_EQ(lander->emptyMass, 29000.0);
    EXPECT_EQ(lander->propellants.size(), 1u);
    EXPECT_EQ(lander->thrusters.size(), 16u);
    EXPECT_EQ(lander->groups.size(), 15u);
    EXPECT_EQ(lander->meshes.size(), 1u);
    ASSERT_EQ(lander->docks.size(), 1u);
    ExpectVec(lander->docks[0].pos, {0.0, 0.0, 4.034}, "dock");
    // the cargo point only: the crew got no airlock point
    ASSERT_EQ(lander->attachments.size(), 1u);
    EXPECT_TRUE(lander->attachments[0].toParent);
}

TEST_P(FailedCrewSetup, ShowsItsMessageAtEveryStep) {
    for (int step = 0; step < 3; ++step) {
        world->DebugLine()[0] = '\0';
        world->Step();
        EXPECT_EQ(std::string(world->DebugLine()), *GetParam().message) << "step " << step;
    }
}

TEST_P(FailedCrewSetup, PaintsAnEmptyCrew) {
    std::vector<host::HudText> hud = world->PaintHud(lander);
    auto onBoard = std::find_if(hud.begin(), hud.end(), [](const host::HudText& t) { return t.y == 276; });
    ASSERT_NE(onBoard, hud.end());
    EXPECT_EQ(onBoard->text, "Crew on board Vandor: 0 personel");
}

INSTANTIATE_TEST_SUITE_P(Crew, FailedCrewSetup, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
