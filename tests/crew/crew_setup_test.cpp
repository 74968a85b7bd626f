// Setting a crew manager up: Init and its channel rows, the airlock, the
// seats and settings, and the crew add-on's version check.
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "crew_fixture.h"
#include "hostfile.h"

namespace crewtest {
namespace {

using SetupTest = CrewTest;

// A null handle stops Init before it takes a channel row or sets a flag, so DefineAirlock is
// refused and no airlock point appears on the ship.
TEST_F(SetupTest, InitWithoutHandleTakesNoRow) {
    EXPECT_EQ(crew.Init(nullptr), -1);
    EXPECT_EQ(crew.setupFlags, 0);
    EXPECT_EQ(channelTable.Held(), 0);
    EXPECT_EQ(crew.DefineAirlock(1, -1, 1, 3, 6, -4, 0), 0);
    EXPECT_EQ(AirlockPointCount(ship), 0);
}

// The second crew manager fails twice, once for the null handle and once for the missing module
// file, and must leave no gap: crew holds row 0 and third gets row 1.
TEST_F(SetupTest, SuccessfulInitsTakeRowsInTurnFailedOnesTakeNone) {
    OBJHANDLE hOther = MakeShip("Other");
    CrewManager second, third;

    SetUpCrew(crew, hShip, 2);
    EXPECT_EQ(crew.channelIndex, 0);
    ASSERT_EQ(second.Init(nullptr), -1);
    root.Remove("Modules/UMmu.dll");
    ASSERT_EQ(second.Init(hOther), -999);
    EXPECT_EQ(second.channelIndex, -1);
    EXPECT_EQ(second.Channel(), nullptr);
    EXPECT_EQ(channelTable.Held(), 1);
    root.Write("Modules/UMmu.dll", "present");
    SetUpCrew(third, hOther, 2);
    EXPECT_EQ(third.channelIndex, 1);
    EXPECT_EQ(channelTable.Held(), 2);
    EXPECT_EQ(crew.Channel()->ownHandle, hShip);
    EXPECT_EQ(third.Channel()->ownHandle, hOther);
}

// Mend: rows used to be handed out once and never given back, so from the
// hundredth set-up on ships shared the last row.
TEST_F(SetupTest, EveryLiveCrewManagerHoldsARowOfItsOwnAndRowsComeBack) {
    static_assert(
        !std::is_copy_constructible<CrewManager>::value && !std::is_copy_assignable<CrewManager>::value,
        "a copy would give its row back twice");
    const int many = 1000;
    std::vector<std::unique_ptr<CrewManager>> crews;
    AirlockChannel* early = nullptr;  // taken before the table grew to its size
    std::set<AirlockChannel*> rows;
    for (int i = 0; i < many; ++i) {
        crews.push_back(std::make_unique<CrewManager>());
        ASSERT_EQ(crews.back()->Init(hShip), 1) << i;
        if (i == 1) {
            early = crews.back()->Channel();
            // A mark to recognise the row by: the table must grow to 1000 rows without moving or
            // clearing those already handed out, or pointers from Channel() would go stale.
            early->transferDock = 7;
        }
        rows.insert(crews.back()->Channel());
    }
    EXPECT_EQ(rows.size(), static_cast<size_t>(many));
    EXPECT_EQ(channelTable.Held(), many);
    EXPECT_EQ(crews[1]->Channel(), early);
    EXPECT_EQ(early->transferDock, 7);

    // Crew managers that go give their rows back; new ones take those rows
    // and the table does not grow.
    std::set<int> given;
    for (size_t i = 0; i < crews.size(); i += 3) {
        // Every third of the 1000 goes, 334 rows, which leaves 666 held. The index has to be read
        // before reset destroys the crew manager.
        given.insert(crews[i]->channelIndex);
        crews[i].reset();
    }
    EXPECT_EQ(channelTable.Held(), many - static_cast<int>(given.size()));
    std::set<int> taken;
    for (size_t i = 0; i < given.size(); ++i) {
        crews.push_back(std::make_unique<CrewManager>());
        ASSERT_EQ(crews.back()->Init(hShip), 1);
        taken.insert(crews.back()->channelIndex);
    }
    // Which newcomer gets which freed row is left open; the two sets only have to match.
    EXPECT_EQ(taken, given);
    EXPECT_EQ(channelTable.Size(), many);

    // Set up again, a crew manager moves to another row and frees its own.
    CrewManager& again = *crews[1];
    // All 1000 rows are held at this point, and Init takes the new row before it frees the old
    // one. The new row is therefore an extra one: Size becomes 1001 while Held stays 1000.
    ASSERT_EQ(again.Init(hShip), 1);
    EXPECT_NE(again.Channel(), early);
    EXPECT_EQ(channelTable.Held(), many);
    EXPECT_EQ(channelTable.Size(), many + 1);
}

TEST_F(SetupTest, InitGivesEveryFieldItsStartValue) {
    // Filled with other values first, so that a field Init forgets would show.
    crew.memberCount = 5;
    crew.maxSeats = 50;
    crew.evaMesh[0] = 'x';
    crew.lastEvaName[0] = 'x';
    ASSERT_EQ(crew.Init(hShip), 1);

    // 1 marks Init as done; DefineAirlock adds 2, and the crew manager counts as set up only with
    // both, at 3.
    EXPECT_EQ(crew.setupFlags, 1);
    EXPECT_EQ(crew.memberCount, 0);
    EXPECT_EQ(crew.maxSeats, 8);
    EXPECT_EQ(crew.crewMass, 0.0);
    // -1 says that no scenario line has come yet; the first one empties the roster.
    EXPECT_EQ(crew.scenarioLoadCount, -1);
    EXPECT_EQ(crew.weightTracking, 1);
    EXPECT_EQ(crew.airlockState, 1);
    EXPECT_EQ(crew.evaValue, 100);
    EXPECT_STREQ(crew.evaMesh, "UMmu\\UMMu");
    EXPECT_EQ(crew.evaPos.z, 3.0);
    EXPECT_EQ(crew.evaPos.x + crew.evaPos.y + crew.evaRot.x + crew.evaRot.y + crew.evaRot.z, 0.0);
    EXPECT_EQ(crew.ejectVel.y, 2.0);
    EXPECT_EQ(crew.ejectVel.x + crew.ejectVel.z + crew.ejectPos.y + crew.ejectRot.y, 0.0);
    EXPECT_STREQ(crew.lastEvaName, "");
    EXPECT_EQ(crew.vessel, hShip);
    EXPECT_EQ(crew.lastEvaVesselHandle, nullptr);
    EXPECT_EQ(crew.messageTime, 0.0);  // the staged root holds a current add-on
}

TEST_F(SetupTest, WithoutTheAddonsModuleFileNothingEverWorks) {
    root.Remove("Modules/UMmu.dll");
    // Moves the clock off zero, so that 20 seconds from now can be told from a plain 20.
    world->SetStepLength(0.5);
    world->Run(3.0);
    double now = world->SysTime();

    EXPECT_EQ(crew.Init(hShip), -999);
    EXPECT_EQ(crew.setupFlags, 0);
    EXPECT_EQ(crew.messageKind, 0);
    EXPECT_DOUBLE_EQ(crew.messageTime, now + 20.0);
    EXPECT_EQ(channelTable.Held(), 0);
    EXPECT_EQ(crew.DefineAirlock(1, -1, 1, 3, 6, -4, 0), 0);
    EXPECT_EQ(crew.SetMaxSeats(2), 0);
    EXPECT_EQ(crew.AddMember("Ann", 41, 65, 74), 0);
    EXPECT_EQ(crew.GetCrewCount(), 0);
    EXPECT_EQ(AirlockPointCount(ship), 0);
}

TEST_F(SetupTest, TheLandersSetUpPublishesItsTwoSeats) {
    ASSERT_EQ(crew.Init(hShip), 1);
    ASSERT_EQ(crew.DefineAirlock(1, -1.0f, 1.0f, 3.0f, 6.0f, -4.0f, 0.0f), 1);
    EXPECT_EQ(crew.setupFlags, 3);
    EXPECT_EQ(AirlockPoint(ship)->rot.z, 8);  // the default capacity, before anybody boards
    EXPECT_EQ(crew.SetEvaPosition(_V(0.0, 4.917083, -2.208242), _V(0, 0, 0)), 1);
    // A new capacity is published at once, not at the next boarding.
    EXPECT_EQ(crew.SetMaxSeats(2), 1);
    EXPECT_EQ(crew.maxSeats, 2);
    EXPECT_EQ(AirlockPoint(ship)->rot.z, 2);
    EXPECT_EQ(crew.evaPos.y, 4.917083);
}

TEST_F(SetupTest, ABadAirlockLeavesTheCrewManagerNotSetUp) {
    ASSERT_EQ(crew.Init(hShip), 1);
    // First a range whose lower end, 1, lies above its upper end, -1, then a state other than 0
    // and 1. Either refusal leaves the flags at 1, as if DefineAirlock had not been called.
    EXPECT_EQ(crew.DefineAirlock(1, 1.0f, -1.0f, 3.0f, 6.0f, -4.0f, 0.0f), 0);
    EXPECT_EQ(crew.DefineAirlock(3, -1.0f, 1.0f, 3.0f, 6.0f, -4.0f, 0.0f), 0);
    EXPECT_EQ(crew.setupFlags, 1);
    EXPECT_EQ(AirlockPointCount(ship), 0);
    EXPECT_EQ(crew.SetMaxSeats(2), 0);
    EXPECT_EQ(crew.AddMember("Ann", 41, 65, 74), 0);
}

TEST_F(SetupTest, ClosedAirlockAtDefinitionIsKept) {
    ASSERT_EQ(crew.Init(hShip), 1);
    ASSERT_EQ(crew.DefineAirlock(0, -1, 1, 3, 6, -4, 0), 1);
    EXPECT_EQ(crew.airlockState, 0);
    EXPECT_EQ(crew.GetAirlockState(), 0);
    EXPECT_EQ(AirlockPoint(ship)->rot.x, 0);
}

TEST_F(SetupTest, CapacityIsOneToAHundredAndMayFallBelowTheCrew) {
    SetUpCrew(crew, hShip, 2);
    EXPECT_EQ(crew.SetMaxSeats(0), 0);
    EXPECT_EQ(crew.SetMaxSeats(101), 0);
    EXPECT_EQ(crew.maxSeats, 2);
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 74), 1);
    ASSERT_EQ(crew.AddMember("Bob", 41, 65, 74), 1);

    // The two aboard stay, and the published free seats go negative: 1 - 2 = -1. Nobody can board
    // until the crew is below the new capacity. With Cyd alone and 100 seats, 99 are free.
    EXPECT_EQ(crew.SetMaxSeats(1), 1);
    EXPECT_EQ(AirlockPoint(ship)->rot.z, -1);
    EXPECT_EQ(crew.AddMember("Cyd", 41, 65, 74), 0);
    ASSERT_EQ(crew.RemoveMember("Ann"), 1);
    ASSERT_EQ(crew.RemoveMember("Bob"), 1);
    EXPECT_EQ(crew.AddMember("Cyd", 41, 65, 74), 1);
    EXPECT_EQ(crew.SetMaxSeats(100), 1);
    EXPECT_EQ(AirlockPoint(ship)->rot.z, 99);
}

TEST_F(SetupTest, SettingsAreStoredOnlyOnceSetUp) {
    const VECTOR3 pos = _V(1, 2, 3), rot = _V(0.1, 0.2, 0.3), vel = _V(0, 5, 0);
    ASSERT_EQ(crew.Init(hShip), 1);
    EXPECT_EQ(crew.SetEvaPosition(pos, rot), 0);
    EXPECT_EQ(crew.SetEjectPosition(pos, rot, vel), 0);
    EXPECT_EQ(crew.SetEvaMesh("Mine"), 0);
    EXPECT_EQ(crew.SetEvaValue(7), 0);
    EXPECT_EQ(crew.SetTransferDock(2), 0);
    EXPECT_EQ(crew.SetWeightTracking(0), 0);
    // The setters above refuse with 0, but the two airlock state calls answer -1, since 0 is
    // itself a state, the closed airlock.
    EXPECT_EQ(crew.SetAirlockState(0), -1);
    EXPECT_EQ(crew.GetAirlockState(), -1);
    EXPECT_EQ(crew.evaPos.x, 0.0);
    EXPECT_EQ(crew.evaValue, 100);

    ASSERT_EQ(crew.DefineAirlock(1, -1, 1, 3, 6, -4, 0), 1);
    EXPECT_EQ(crew.SetEvaPosition(pos, rot), 1);
    EXPECT_EQ(crew.evaPos.z, 3.0);
    EXPECT_EQ(crew.evaRot.y, 0.2);
    EXPECT_EQ(crew.SetEjectPosition(pos, rot, vel), 1);
    EXPECT_EQ(crew.ejectPos.x, 1.0);
    EXPECT_EQ(crew.ejectRot.z, 0.3);
    EXPECT_EQ(crew.ejectVel.y, 5.0);
    EXPECT_EQ(crew.SetEvaValue(7), 1);
    EXPECT_EQ(crew.evaValue, 7);
    EXPECT_EQ(crew.SetTransferDock(2), 1);
    EXPECT_EQ(crew.Channel()->transferDock, 2);
    // 5 is accepted, but must not end up as 1, the value for tracking switched on.
    EXPECT_EQ(crew.SetWeightTracking(5), 1);
    EXPECT_NE(crew.weightTracking, 1);
    EXPECT_EQ(crew.SetEvaMesh(nullptr), 0);
    const std::string longMesh(300, 'm');
    EXPECT_EQ(crew.SetEvaMesh(longMesh.c_str()), 1);
    // An overlong mesh name is cut to 149 characters, not refused.
    EXPECT_EQ(std::string(crew.evaMesh), longMesh.substr(0, 149));
}

TEST_F(SetupTest, AirlockStateIsReadBackFromTheChannel) {
    SetUpCrew(crew, hShip, 2);
    EXPECT_EQ(crew.SetAirlockState(0), 1);
    EXPECT_EQ(crew.airlockState, 0);
    EXPECT_EQ(AirlockPoint(ship)->rot.x, 0);
    // a refused state still answers 1, and the state stays what the channel holds
    EXPECT_EQ(crew.SetAirlockState(7), 1);
    EXPECT_EQ(crew.airlockState, 0);
    EXPECT_EQ(crew.SetAirlockState(1), 1);
    EXPECT_EQ(crew.GetAirlockState(), 1);
    EXPECT_EQ(AirlockPoint(ship)->rot.x, 1);
}

// ---- the add-on's version file

struct VersionCase {
    const char* content;
    float version;
};

TEST_F(SetupTest, VersionIsTheFirstLinesLeadingDecimalNumber) {
    // Only a sign, digits and a point make up the number: 1e9 ends at the e and gives 1, and nan
    // gives 0. With 13 characters read, the long row of zeros ends before its 2.5 and gives 0.
    // Text without a leading number is 0 too.
    const VersionCase cases[] = {
        {"2.0\n", 2.0f},
        {"1.9\r\nsomething else\n", 1.9f},
        {"2.5 beta", 2.5f},
        {"  3", 3.0f},
        {"2.0000000000000000000000001", 2.0f},
        {"0000000000000000002.5", 0.0f},  // only 13 characters are read
        {"abc", 0.0f},
        {"", 0.0f},
        {"-1.5", -1.5f},
        {".5", 0.5f},
        {"nan", 0.0f},
        {"1e9", 1.0f},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.content);
        // The version is read once and kept in addonVersion, so without the reset each case would
        // get the first one's 2.0.
        ResetCrewStateForTests();
        root.Write("Meshes/UMmu/ver.dtf", c.content);
        EXPECT_FLOAT_EQ(crew.ReadAddonVersion(), c.version);
        EXPECT_FLOAT_EQ(addonVersion, c.version);
    }
}

TEST_F(SetupTest, AnOutdatedAddonGetsTheNoticeACurrentOneDoesNot) {
    world->SetStepLength(0.25);
    world->Run(7.0);
    double now = world->SysTime();
    root.Write("Meshes/UMmu/ver.dtf", "1.9\n");
    // An outdated add-on does not stop Init; it sets messageKind to 1 and messageTime 20 seconds
    // ahead.
    ASSERT_EQ(crew.Init(hShip), 1);
    EXPECT_EQ(crew.messageKind, 1);
    EXPECT_DOUBLE_EQ(crew.messageTime, now + 20.0);

    // Forgets the 1.9 read above; otherwise the new file would not be looked at.
    ResetCrewStateForTests();
    root.Write("Meshes/UMmu/ver.dtf", "2.0\n");
    ASSERT_EQ(crew.Init(hShip), 1);
    EXPECT_EQ(crew.messageKind, 0);
    EXPECT_EQ(crew.messageTime, 0.0);
}

TEST_F(SetupTest, AMissingVersionFileCountsAsOutdatedAndIsReadAgainLater) {
    root.Remove("Meshes/UMmu/ver.dtf");
    // -1 is the answer for a file that is not there, but addonVersion stays 0, so the next call
    // looks again.
    EXPECT_EQ(crew.ReadAddonVersion(), -1.0f);
    EXPECT_EQ(addonVersion, 0.0f);
    ASSERT_EQ(crew.Init(hShip), 1);
    EXPECT_EQ(crew.messageKind, 1);

    root.Write("Meshes/UMmu/ver.dtf", "2.1\n");
    EXPECT_FLOAT_EQ(crew.ReadAddonVersion(), 2.1f);
    // once read, the version is kept for the whole process
    root.Write("Meshes/UMmu/ver.dtf", "1.0\n");
    EXPECT_FLOAT_EQ(crew.ReadAddonVersion(), 2.1f);
    root.Remove("Meshes/UMmu/ver.dtf");
    EXPECT_FLOAT_EQ(crew.ReadAddonVersion(), 2.1f);
}

TEST_F(SetupTest, AVersionFileThatCannotBeReadIsTriedAgain) {
    // Makes reads of the version file fail while the file itself is there. That gives 0, not the
    // -1 of a missing file, and the failure is not remembered, so the call after the hook is gone
    // reads 2.0.
    hostfile::SetFaultHook(
        [](hostfile::Op op, const char* path, const char*, size_t*, void*) {
            return op == hostfile::Op::Read && std::string(path).find("ver.dtf") != std::string::npos;
        },
        nullptr);
    // EXPECT, not ASSERT: a failure here must not leave the test before the hook is taken out
    // again.
    EXPECT_EQ(crew.ReadAddonVersion(), 0.0f);
    hostfile::SetFaultHook(nullptr, nullptr);
    EXPECT_FLOAT_EQ(crew.ReadAddonVersion(), 2.0f);
}

TEST_F(SetupTest, GarbageVersionFilesNeverBreakTheRead) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        // Up to 2999 bytes of any value, zero bytes and line ends included.
        std::string content(rng() % 3000, '\0');
        for (char& c : content) c = static_cast<char>(rng());
        ResetCrewStateForTests();
        root.Write("Meshes/UMmu/ver.dtf", content);
        float v = crew.ReadAddonVersion();
        EXPECT_TRUE(std::isfinite(v)) << round;
        // Thirteen digits stay below 1e13, and rounding to float cannot lift them above 1e13f.
        EXPECT_LE(std::fabs(v), 1e13f) << round;  // at most 13 characters make the number
    }
}

}  // namespace
}  // namespace crewtest
