// The timed add-on notice in the debug line, on the host's system time.
#include <cstring>
#include <string>

#include "crew_fixture.h"
#include "ummu_addon.h"

namespace crewtest {
namespace {

const std::string DOWNLOAD = std::string("Ship require \"Universal MMU\" ver 2.0 or higher. Download at ") +
                             UMMU_DOWNLOAD_ADDRESS + " (";

class NoticeTest : public CrewTest {
protected:
    // What ShowAddonMessage leaves in the debug line, starting from a marker.
    std::string Shown(CrewManager& c) {
        std::strcpy(world->DebugLine(), "(untouched)");
        c.ShowAddonMessage("Ship");
        return world->DebugLine();
    }
};

struct NoticeStep {
    double sysTime;        // s
    std::string outdated;  // messageKind 1
    std::string missing;   // messageKind 0
};

// The notice ends at system time 43 (set up at 23 with version 1.9).
TEST_F(NoticeTest, ScheduleOverTheTwentySeconds) {
    const NoticeStep steps[] = {
        {23.0, DOWNLOAD + "20)", DOWNLOAD + "20)"},
        {24.75, DOWNLOAD + "18)", DOWNLOAD + "18)"},  // 18.25
        {26.0, "Your version of UMMU is outdated (17)",
         "UMMU 2.0 will push this addon one step further. (17)"},
        {29.75, "Your version of UMMU is outdated (13)",
         "UMMU 2.0 will push this addon one step further. (13)"},
        {30.0, DOWNLOAD + "13)", DOWNLOAD + "13)"},
        {31.0, DOWNLOAD + "12)", DOWNLOAD + "12)"},
        {37.75, DOWNLOAD + "5)", DOWNLOAD + "5)"},  // 5.25: not blinking yet
        {38.0, "Your version of UMMU is outdated (5)", "Don't Miss Universal MMU 2.0 for Orbiter (UMMU) (5)"},
        {38.25, "Your version of UMMU is outdated (5)",
         "Don't Miss Universal MMU 2.0 for Orbiter (UMMU) (5)"},  // 4.75
        {38.75, "", ""},
        {39.25, "Your version of UMMU is outdated (4)",
         "Don't Miss Universal MMU 2.0 for Orbiter (UMMU) (4)"},
        {42.75, "", ""},
        {43.0, "Your version of UMMU is outdated (0)", "Don't Miss Universal MMU 2.0 for Orbiter (UMMU) (0)"},
        {43.25, "", ""},  // over: emptied once
        {44.0, "(untouched)", "(untouched)"},
        {60.0, "(untouched)", "(untouched)"},
    };
    world->SetStepLength(0.25);
    RunToSysTime(23.0);
    root.Write("Meshes/UMmu/ver.dtf", "1.9\n");
    SetUpCrew(crew, hShip, 2);
    ASSERT_EQ(crew.messageKind, 1);
    ASSERT_DOUBLE_EQ(crew.messageTime, 43.0);

    // The other notice only ever shows on a record set to it by hand: a crew
    // manager whose add-on is missing is not set up and shows the error instead.
    CrewManager missing;
    SetUpCrew(missing, hShip, 2);
    missing.messageKind = 0;
    missing.messageTime = 43.0;

    for (const NoticeStep& s : steps) {
        SCOPED_TRACE(s.sysTime);
        RunToSysTime(s.sysTime);
        EXPECT_EQ(Shown(crew), s.outdated);
        EXPECT_EQ(Shown(missing), s.missing);
    }
    EXPECT_EQ(crew.messageTime, -1.0);
}

TEST_F(NoticeTest, ACurrentAddonShowsNothing) {
    SetUpCrew(crew, hShip, 2);
    ASSERT_EQ(crew.messageTime, 0.0);
    world->SetStepLength(0.5);
    for (int i = 0; i < 50; ++i) {
        world->Step();
        EXPECT_EQ(Shown(crew), "(untouched)");
    }
}

TEST_F(NoticeTest, ACrewManagerThatIsNotSetUpShowsTheErrorEveryTime) {
    EXPECT_EQ(Shown(crew), "Ship ERROR UMMU 2.0 not properly initialised in your code.");
    root.Remove("Modules/UMmu.dll");
    ASSERT_EQ(crew.Init(hShip), -999);
    world->Run(30.0);
    EXPECT_EQ(Shown(crew), "Ship ERROR UMMU 2.0 not properly initialised in your code.");

    crew.ShowAddonMessage(std::string(400, 'N').c_str());
    EXPECT_EQ(std::strlen(world->DebugLine()), static_cast<size_t>(OAPI_DEBUGSTRING_SIZE - 1));
    crew.ShowAddonMessage(nullptr);
    EXPECT_STREQ(world->DebugLine(), " ERROR UMMU 2.0 not properly initialised in your code.");
}

}  // namespace
}  // namespace crewtest
