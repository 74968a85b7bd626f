// The airlock channel: the "UMmu" point that carries a ship's airlock box,
// state and free seats to other ships.
#include <cmath>

#include "crew_fixture.h"
#include "expectations.h"
#include "hostfile.h"

namespace crewtest {
namespace {

using ChannelTest = CrewTest;
using testsupport::ExpectVec;

// The point has only three vectors, so the values are spread over them. Position holds x-min,
// x-max and y-min; direction holds y-max, z-min and z-max; rotation holds state, spare value and
// free seats. Here (1, 0, 2) means state 1, spare value 0 and two seats.
TEST_F(ChannelTest, LanderSetUpPublishesBoxStateAndSeatsOnOnePoint) {
    SetUpCrew(crew, hShip, 2);

    const host::AttachRec* point = AirlockPoint(ship);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(AirlockPointCount(ship), 1);
    EXPECT_FALSE(point->toParent);
    EXPECT_FALSE(point->loose);
    ExpectVec(point->pos, _V(-1, 1, 3), "position");
    ExpectVec(point->dir, _V(6, -4, 0), "direction");
    ExpectVec(point->rot, _V(1, 0, 2), "rotation");
    // The row has to keep the handle of the very point found on the ship, since later updates go
    // out through it.
    EXPECT_EQ(crew.Channel()->airlockPoint, host::World::HandleOf<ATTACHMENTHANDLE>(point->handle));
}

// The row is dirtied first, so the checks on those fields prove that Setup overwrites old content
// and does not rely on a zeroed struct.
TEST_F(ChannelTest, SetupGivesEveryFieldItsStartValue) {
    AirlockChannel row{};
    row.transferDock = 3;
    row.ejectMode = 1;
    row.airlockOpen = 1;
    row.box[2] = 9.0f;
    row.entrantName[0] = 'X';

    ASSERT_EQ(row.Setup(hShip), 1);
    EXPECT_EQ(row.transferDock, 0);
    EXPECT_EQ(row.enteredVessel, nullptr);
    EXPECT_EQ(row.ownInterface, ship->iface);
    EXPECT_EQ(row.ownHandle, hShip);
    // The timer has no fixed start value, so only its range, 0 to 1, is checked.
    EXPECT_GE(row.scanTimer, 0.0);
    EXPECT_LE(row.scanTimer, 1.0);
    EXPECT_EQ(row.airlockPoint, nullptr);
    EXPECT_EQ(row.ejectMode, 0);
    EXPECT_EQ(row.airlockOpen, 0);
    for (float bound : row.box) EXPECT_EQ(bound, 0.0f);
    EXPECT_STREQ(row.entrantName, "");
    EXPECT_EQ(row.spareValue, 1000);
    EXPECT_EQ(row.freeSeats, 1000);
    EXPECT_EQ(row.ejected, 0);
}

TEST_F(ChannelTest, SetupWithoutTheAddonsModuleFileIsMinus999) {
    root.Remove("Modules/UMmu.dll");
    AirlockChannel row{};
    EXPECT_EQ(row.Setup(hShip), -999);
    EXPECT_EQ(row.ownInterface, nullptr);
    // the module file is looked for before the handle
    EXPECT_EQ(row.Setup(nullptr), -999);
}

TEST_F(ChannelTest, SetupFailsWhenTheModuleFileCannotBeOpened) {
    // The file is still on disk here; only opening it fails. Setup must give the same -999 as for
    // a file that is not there.
    hostfile::SetFaultHook(
        [](hostfile::Op op, const char* path, const char*, size_t*, void*) {
            return op == hostfile::Op::Open && std::string(path).find("UMmu.dll") != std::string::npos;
        },
        nullptr);
    AirlockChannel row{};
    EXPECT_EQ(row.Setup(hShip), -999);
}

TEST_F(ChannelTest, SetupWithoutHandleOrInterfaceIsMinus1) {
    AirlockChannel row{};
    EXPECT_EQ(row.Setup(nullptr), -1);
    EXPECT_EQ(row.ownInterface, nullptr);

    // This handle is not null, but its vessel is deleted before Setup runs, which covers the
    // second way to get -1.
    host::Vessel* gone = nullptr;
    OBJHANDLE hGone = MakeShip("Gone", &gone);
    world->RequestDelete(gone);
    world->FlushDeletions();
    EXPECT_EQ(row.Setup(hGone), -1);
    EXPECT_EQ(row.ownInterface, nullptr);
}

// Without a point the setters return -1 and leave the start values alone, so a refused value
// cannot turn up in a later send. The getter also returns -1, although the stored state is 0.
TEST_F(ChannelTest, PublishingBeforeThePointExistsStoresAndSendsNothing) {
    AirlockChannel row{};
    ASSERT_EQ(row.Setup(hShip), 1);
    std::vector<std::string> calls = CallsDuring(ship, [&] {
        EXPECT_EQ(row.SetFreeSeats(4), -1);
        EXPECT_EQ(row.SetSpareValue(0), -1);
        EXPECT_EQ(row.SetAirlockState(1), -1);
        EXPECT_EQ(row.GetAirlockState(), -1);
    });
    EXPECT_EQ(row.freeSeats, 1000);
    EXPECT_EQ(row.spareValue, 1000);
    EXPECT_EQ(row.airlockOpen, 0);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(AirlockPoint(ship), nullptr);
}

TEST_F(ChannelTest, StateChangesSendTheVectorsOnlyWhenSomethingChanged) {
    AirlockChannel row{};
    ASSERT_EQ(row.Setup(hShip), 1);
    ASSERT_EQ(row.DefineAirlock(1, -1, 1, 3, 6, -4, 0), 1);
    const std::string point = "at0";

    // DefineAirlock already set state 1, so setting it again succeeds without a call to the ship.
    EXPECT_TRUE(CallsDuring(ship, [&] { EXPECT_EQ(row.SetAirlockState(1), 1); }).empty());

    std::vector<std::string> calls = CallsDuring(ship, [&] { EXPECT_EQ(row.SetAirlockState(0), 1); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "SetAttachmentParams(" + point + ", (-1, 1, 3), (6, -4, 0), (0, 1000, 1000))");
    EXPECT_EQ(row.GetAirlockState(), 0);

    // A refused state must neither reach the ship nor replace the stored 0.
    for (int bad : {2, -1}) {
        EXPECT_TRUE(CallsDuring(ship, [&] { EXPECT_EQ(row.SetAirlockState(bad), -1); }).empty());
        EXPECT_EQ(row.GetAirlockState(), 0);
    }

    // Each setter sends at once with all current values: the first call still carries spare value
    // 1000, the second carries 0 along with the -1 seats just stored. Unlike the state, free seats
    // may be negative.
    calls = CallsDuring(ship, [&] {
        EXPECT_EQ(row.SetFreeSeats(-1), 1);
        EXPECT_EQ(row.SetSpareValue(0), 1);
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SetAttachmentParams(" + point + ", (-1, 1, 3), (6, -4, 0), (0, 1000, -1))");
    EXPECT_EQ(calls[1], "SetAttachmentParams(" + point + ", (-1, 1, 3), (6, -4, 0), (0, 0, -1))");
}

TEST_F(ChannelTest, TheFirstDefinitionCreatesThePointLaterOnesResendIt) {
    AirlockChannel row{};
    ASSERT_EQ(row.Setup(hShip), 1);
    std::vector<std::string> calls =
        CallsDuring(ship, [&] { EXPECT_EQ(row.DefineAirlock(0, 0, 2, 0, 2, 0, 2), 1); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0],
              "CreateAttachment(false, (0, 2, 0), (2, 0, 2), (0, 1000, 1000), \"UMmu\", false) -> at0");

    // The second definition replaces the box and the state, yet keeps using at0, so the ship still
    // has one point.
    calls = CallsDuring(ship, [&] { EXPECT_EQ(row.DefineAirlock(1, -1, 1, 3, 6, -4, 0), 1); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "SetAttachmentParams(at0, (-1, 1, 3), (6, -4, 0), (1, 1000, 1000))");
    EXPECT_EQ(AirlockPointCount(ship), 1);
}

// The bounds are in DefineAirlock's argument order: min then max, for x, y and z.
struct BadAirlock {
    const char* what;
    int state;
    float box[6];
};

// The NaN case matters because every ordered comparison with NaN is false, so a check that only
// asks whether max is below min would let it through.
TEST_F(ChannelTest, DefineAirlockRefusesUpsideDownBoxesAndUnknownStates) {
    const BadAirlock cases[] = {
        {"x-max below x-min", 1, {1, -1, 3, 6, -4, 0}},
        {"y-max below y-min", 1, {-1, 1, 6, 3, -4, 0}},
        {"z-max below z-min", 1, {-1, 1, 3, 6, 0, -4}},
        {"state 2", 2, {-1, 1, 3, 6, -4, 0}},
        {"state -1", -1, {-1, 1, 3, 6, -4, 0}},
        {"a bound that is no number", 1, {-1, 1, 3, 6, -4, std::nanf("")}},
    };
    AirlockChannel row{};
    for (const BadAirlock& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(row.Setup(hShip), 1);
        const float* b = c.box;
        EXPECT_EQ(row.DefineAirlock(c.state, b[0], b[1], b[2], b[3], b[4], b[5]), -1);
        EXPECT_EQ(row.airlockPoint, nullptr);
        EXPECT_EQ(row.airlockOpen, 0);
        // Every case has a nonzero first bound, so a zero here shows that the refused box was not
        // stored.
        EXPECT_EQ(row.box[0], 0.0f);
    }
    EXPECT_EQ(AirlockPointCount(ship), 0);

    // A flat box is still a box.
    EXPECT_EQ(row.DefineAirlock(0, 1, 1, 2, 2, 3, 3), 1);
}

// The ship itself is intact; it is the failed Setup that leaves the row without an interface, and
// DefineAirlock must then refuse even a valid box.
TEST_F(ChannelTest, DefineAirlockNeedsTheShipsInterface) {
    root.Remove("Modules/UMmu.dll");
    AirlockChannel row{};
    ASSERT_EQ(row.Setup(hShip), -999);
    EXPECT_EQ(row.DefineAirlock(1, -1, 1, 3, 6, -4, 0), -1);
    EXPECT_EQ(AirlockPointCount(ship), 0);
}

}  // namespace
}  // namespace crewtest
