// Members coming back through the airlock: which figures a ship takes in,
// where, how often it looks, and what it does when it has no seat.
#include <string>

#include "eva_fixture.h"
#include "ummu_addon.h"

namespace evatest {
namespace {

const VECTOR3 ABOVE_EVA_POS = {EVA_POS.x, EVA_POS.y + 1.0, EVA_POS.z};  // inside the box

class PickupTest : public EvaTest {
protected:
    void SetUp() override {
        EvaTest::SetUp();
        lander = &MakeShip("Lander", 2);
    }
    CrewManager& crew() { return *lander->crew; }
    Ship* lander = nullptr;
};

TEST_F(PickupTest, AFigureInTheBoxComesAboardWithItsMember) {
    root.Write("Config/UMmutmp.cfg",
               RecordFileBytes(MakeRecord("UMmu_Capt-Ann Lee", "ummu/ummup", 41, 65, 100, 74)));
    host::Vessel* figure = AskingFigure("UMmu_Capt-Ann_Lee");
    ASSERT_NE(figure, nullptr);
    world->SetFocus(figure);
    MoveTo(figure, *lander, ABOVE_EVA_POS);

    EXPECT_EQ(StepUntilEntry(*lander), 1);
    EXPECT_EQ(Find("UMmu_Capt-Ann_Lee"), nullptr);
    EXPECT_EQ(world->Focus(), lander->v);
    ASSERT_EQ(crew().GetCrewCount(), 1);
    EXPECT_STREQ(crew().GetCrewNameBySlot(0), "Ann Lee");
    EXPECT_STREQ(crew().GetTypeCodeBySlot(0), "Capt");
    EXPECT_EQ(crew().GetValueABySlot(0), 41);
    EXPECT_EQ(crew().GetValueBBySlot(0), 65);
    EXPECT_EQ(crew().GetWeightBySlot(0), 74);
    EXPECT_STREQ(crew().GetLastEnteredName(), "Ann Lee");
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 74);
    EXPECT_EQ(AirlockPoint(*lander)->rot.z, 1);
}

TEST_F(PickupTest, OnlyAFigureStrictlyInsideTheBoxComesAboard) {
    struct Case {
        const char* what;
        VECTOR3 local;
        bool aboard;
    };
    const Case cases[] = {
        {"on the y-max face", {0, 6.0, -2}, false},    {"on the x-min face", {-1.0, 4.5, -2}, false},
        {"on the z-max face", {0, 4.5, 0.0}, false},   {"beside the box", {1.5, 4.5, -2}, false},
        {"just inside the top", {0, 5.999, -2}, true}, {"just inside a corner", {0.999, 3.001, -3.999}, true},
    };
    // A turned ship at some place, so that the box is tested in its frame.
    world->Reposition(lander->v, _V(30, -4, 12), _M(0, 0, 1, 0, 1, 0, -1, 0, 0), _V(0, 0, 0), _V(0, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Vessel* figure = AskingFigure("UMmu_Eve");
        ASSERT_NE(figure, nullptr);
        MoveTo(figure, *lander, c.local);
        EXPECT_EQ(StepUntilEntry(*lander, 10), c.aboard ? 1 : 0);
        EXPECT_EQ(Find("UMmu_Eve") == nullptr, c.aboard);
        EXPECT_EQ(crew().GetCrewCount(), c.aboard ? 1 : 0);
        if (Find("UMmu_Eve") != nullptr) oapiDeleteVessel(oapiGetObjectByName("UMmu_Eve"));
        crew().RemoveMember("Eve");
    }
}

TEST_F(PickupTest, AClosedAirlockTakesNobodyAndItsTimerWaits) {
    host::Vessel* figure = AskingFigure("UMmu_Eve");
    MoveTo(figure, *lander, ABOVE_EVA_POS);
    ASSERT_EQ(crew().SetAirlockState(0), 1);
    double timer = crew().Channel()->scanTimer;
    EXPECT_EQ(StepUntilEntry(*lander, 10), 0);
    EXPECT_NE(Find("UMmu_Eve"), nullptr);
    EXPECT_EQ(crew().Channel()->scanTimer, timer);
    ASSERT_EQ(crew().SetAirlockState(1), 1);
    EXPECT_EQ(StepUntilEntry(*lander, 10), 1);
}

TEST_F(PickupTest, ClassNamesAreMatchedWithTheirCase) {
    host::Vessel* figure = AskingFigure("UMmu_Eve", "umMU");
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->className, "umMU");
    MoveTo(figure, *lander, ABOVE_EVA_POS);
    EXPECT_EQ(StepUntilEntry(*lander, 10), 0);
    EXPECT_NE(Find("UMmu_Eve"), nullptr);
    EXPECT_EQ(crew().GetCrewCount(), 0);
}

TEST_F(PickupTest, ScansComeMoreThanAQuarterSecondApart) {
    world->SetStepLength(0.1);
    host::Vessel* figure = AskingFigure("UMmu_Eve");
    crew().Channel()->scanTimer = 0.0;
    std::vector<int> scans;
    for (int step = 1; step <= 9; ++step) {
        world->Step();
        bool scanned = false;
        ProcessStepTraced(*lander, &scanned);
        if (scanned) scans.push_back(step);
    }
    EXPECT_EQ(scans, (std::vector<int>{3, 6, 9}));

    // A figure that walks in is taken at the next scan, not before.
    MoveTo(figure, *lander, ABOVE_EVA_POS);
    bool scanned = false;
    world->Step();
    EXPECT_EQ(ProcessStepTraced(*lander, &scanned), 0);
    world->Step();
    EXPECT_EQ(ProcessStepTraced(*lander, &scanned), 0);
    EXPECT_NE(Find("UMmu_Eve"), nullptr);
    world->Step();
    EXPECT_EQ(ProcessStepTraced(*lander, &scanned), 1);
    EXPECT_EQ(Find("UMmu_Eve"), nullptr);
}

// However many ships scan, each looks on its own timer, and the vessels are
// walked once in a step in which any of them looks.
TEST_F(PickupTest, EachShipScansOnItsOwnTimer) {
    world->SetStepLength(0.1);
    struct Case {
        Ship* ship;
        const char* figure;
        double timer;      // s, as the ship's scan timer stands before the first step
        int boardingStep;  // the first step whose scan time has come
    };
    const Case cases[] = {
        {lander, "UMmu_Ann", 0.0, 3},
        {&MakeShip("North", 2, _V(0, 0, 200)), "UMmu_Bob", 0.0, 3},
        {&MakeShip("East", 2, _V(200, 0, 0)), "UMmu_Cyd", 0.18, 1},
    };
    for (const Case& c : cases) {
        host::Vessel* figure = AskingFigure(c.figure);
        ASSERT_NE(figure, nullptr);
        MoveTo(figure, *c.ship, ABOVE_EVA_POS);
    }
    for (const Case& c : cases) c.ship->crew->Channel()->scanTimer = c.timer;

    long walksBefore = crewVesselList.Walks();
    std::vector<int> boarded(3, 0);
    for (int step = 1; step <= 3; ++step) {
        world->Step();
        // Inside each ship's post-step, as a lander runs it: a vessel taken
        // in goes at the end of the step.
        for (size_t i = 0; i < 3; ++i) {
            world->EnterCallback(cases[i].ship->v, "clbkPostStep");
            if (cases[i].ship->crew->ProcessStep() == 1) boarded[i] = step;
            world->LeaveCallback();
        }
        world->FlushDeletions();
    }
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].figure);
        EXPECT_EQ(boarded[i], cases[i].boardingStep);
        ASSERT_EQ(cases[i].ship->crew->GetCrewCount(), 1);
        EXPECT_STREQ(cases[i].ship->crew->GetCrewNameBySlot(0), cases[i].figure + 5);
        EXPECT_EQ(Find(cases[i].figure), nullptr);
    }
    // Steps 1 and 3; two ships looked in step 3.
    EXPECT_EQ(crewVesselList.Walks() - walksBefore, 2);
}

// The list of crew vessels is made again when the host's list is not the one
// walked last, and only then: a figure made, a vessel deleted, one deleted
// and one made in its place count; steps and moves do not.
TEST_F(PickupTest, TheVesselListIsWalkedAgainOnlyWhenItChanges) {
    world->SetStepLength(0.3);  // every step a scan
    Create("Pod", "CargoPod", _V(100, 0, 0));
    host::Vessel* far = AskingFigure("UMmu_Far");
    ASSERT_NE(far, nullptr);
    long walks = crewVesselList.Walks();
    // What each change brings: the walks it costs, and the figure that then
    // stands in the box.
    auto after = [&](const char* what, int steps, long walked) {
        SCOPED_TRACE(what);
        for (int i = 0; i < steps; ++i) StepUntilEntry(*lander, 1);
        EXPECT_EQ(crewVesselList.Walks() - walks, walked);
        walks = crewVesselList.Walks();
    };
    after("the first scans", 5, 1);
    MoveTo(far, *lander, _V(0, 30, 0));
    after("a figure moved", 5, 0);

    host::Vessel* near = AskingFigure("UMmu_Near");
    ASSERT_NE(near, nullptr);
    walks = crewVesselList.Walks();
    MoveTo(near, *lander, ABOVE_EVA_POS);
    EXPECT_EQ(StepUntilEntry(*lander, 1), 1) << "a figure made after the walk is found";
    after("a figure made, then taken in", 5, 2);

    ASSERT_TRUE(oapiDeleteVessel(oapiGetObjectByName("Pod")));
    after("a vessel deleted", 5, 1);

    // The last vessel goes and another takes its place in the list: as many
    // vessels as before, the last another.
    ASSERT_TRUE(oapiDeleteVessel(oapiGetObjectByName("UMmu_Far")));
    host::Vessel* again = AskingFigure("UMmu_Again");
    ASSERT_NE(again, nullptr);
    walks = crewVesselList.Walks();
    MoveTo(again, *lander, ABOVE_EVA_POS);
    EXPECT_EQ(StepUntilEntry(*lander, 1), 1) << "the new last vessel is found";
    EXPECT_STREQ(crew().GetLastEnteredName(), "Again");
}

// The simulator may give a gone vessel's handle to the next one made: as
// many vessels as at the last walk and the same handle last, but another
// vessel, which the scan must see as itself.
TEST_F(PickupTest, AVesselMadeUnderAGoneOnesHandleIsSeenAsItself) {
    world->SetStepLength(0.3);  // every step a scan
    world->ReuseHandles(true);
    host::Vessel* gone = AskingFigure("UMmu_Gone");
    ASSERT_NE(gone, nullptr);
    const OBJHANDLE handle = oapiGetObjectByName("UMmu_Gone");
    StepUntilEntry(*lander, 2);  // walked, with the figure last
    const long walks = crewVesselList.Walks();

    ASSERT_TRUE(oapiDeleteVessel(handle));
    host::Vessel* next = AskingFigure("UMmu_Next");
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(oapiGetObjectByName("UMmu_Next"), handle)
        << "the host did not give the gone vessel's handle again";
    MoveTo(next, *lander, ABOVE_EVA_POS);
    EXPECT_EQ(StepUntilEntry(*lander, 2), 1);
    EXPECT_GT(crewVesselList.Walks(), walks);
    ASSERT_EQ(crew().GetCrewCount(), 1);
    EXPECT_STREQ(crew().GetCrewNameBySlot(0), "Next");
}

// Two ships whose boxes overlap look in the same step: the first in the
// host's order takes the figure in, the other passes it over.
TEST_F(PickupTest, AFigureInTwoBoxesComesAboardOneShipOnly) {
    Ship& twin = MakeShip("Twin", 2, _V(0, 0, 0.5));
    host::Vessel* figure = AskingFigure("UMmu_Eve");
    ASSERT_NE(figure, nullptr);
    MoveTo(figure, *lander, ABOVE_EVA_POS);
    crew().Channel()->scanTimer = 1.0;
    twin.crew->Channel()->scanTimer = 1.0;

    EXPECT_EQ(Step(), (std::vector<int>{1, 0}));
    EXPECT_EQ(Find("UMmu_Eve"), nullptr);
    EXPECT_EQ(crew().GetCrewCount(), 1);
    EXPECT_EQ(twin.crew->GetCrewCount(), 0);
}

TEST_F(PickupTest, AFigureThatJustSteppedOutIsNotTakenBack) {
    ASSERT_EQ(crew().AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    ASSERT_EQ(crew().EvaMember("Ann Lee"), 1);
    host::Vessel* figure = Find("UMmu_Capt-Ann_Lee");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(StepUntilEntry(*lander, 20), 0);
    ASSERT_EQ(Find("UMmu_Capt-Ann_Lee"), figure);
    EXPECT_NE(MemberPoint(figure)->id, "U-Mm");
    EXPECT_EQ(crew().GetCrewCount(), 0);

    // Out of the box once, it asks to come back, and does.
    MoveTo(figure, *lander, _V(0, 4.5, -6));
    world->Step();
    EXPECT_EQ(MemberPoint(figure)->id, "U-Mm");
    MoveTo(figure, *lander, ABOVE_EVA_POS);
    EXPECT_EQ(StepUntilEntry(*lander), 1);
    EXPECT_STREQ(crew().GetCrewNameBySlot(0), "Ann Lee");
    EXPECT_EQ(crew().GetWeightBySlot(0), 74);
}

// The vessel's name carries the member's type code and name.
TEST_F(PickupTest, EntrantNamesOfEveryShape) {
    struct Case {
        std::string vessel;
        const char* typeCode;
        const char* name;
    };
    const Case cases[] = {
        {"UMmu_Capt-Ann_Lee1", "Capt", "Ann Lee1"},  // numbered after a name clash
        {"UMmu_Bob", "", "Bob"},
        {"UMmu_-Cyd", "", "Cyd"},
        {"UMmu_Pilot-Dan", "Pilo", "Dan"},  // five characters of code read, four kept
        {"UMmu_" + std::string(40, 'x'), "", "xxxxxxxxxxxxxxxxxxxxxxxxx"},
        // No name to read: the member gets one that a save and an Alt key can find.
        {"UMmu", "", "Unnamed"},  // shorter than the prefix
        {"Bob", "", "Unnamed"},
        {"UMmu_Capt-", "Capt", "Unnamed"},
    };
    ASSERT_EQ(crew().SetMaxSeats(10), 1);
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vessel);
        host::Vessel* figure = AskingFigure(c.vessel);
        ASSERT_NE(figure, nullptr);
        MoveTo(figure, *lander, ABOVE_EVA_POS);
        ASSERT_EQ(StepUntilEntry(*lander), 1);
        EXPECT_EQ(Find(c.vessel), nullptr);
        ASSERT_EQ(crew().GetCrewCount(), slot + 1);
        EXPECT_STREQ(crew().GetTypeCodeBySlot(slot), c.typeCode);
        EXPECT_STREQ(crew().GetCrewNameBySlot(slot), c.name);
        EXPECT_STREQ(crew().GetLastEnteredName(), c.name);
        ++slot;
    }
}

// A ship without a seat would delete the figure and then refuse its member.
TEST_F(PickupTest, AFullShipLeavesTheFigureOutside) {
    ASSERT_EQ(crew().AddMember("Ann", 41, 65, 74), 1);
    ASSERT_EQ(crew().AddMember("Bob", 41, 65, 80), 1);
    host::Vessel* figure = AskingFigure("UMmu_Cyd");
    MoveTo(figure, *lander, ABOVE_EVA_POS);
    EXPECT_EQ(StepUntilEntry(*lander, 20), 0);
    EXPECT_NE(Find("UMmu_Cyd"), nullptr);
    EXPECT_EQ(crew().GetCrewCount(), 2);

    ASSERT_EQ(crew().SetMaxSeats(3), 1);
    EXPECT_EQ(StepUntilEntry(*lander), 1);
    EXPECT_EQ(Find("UMmu_Cyd"), nullptr);
    EXPECT_STREQ(crew().GetCrewNameBySlot(2), "Cyd");
}

// Mend: the published free-seat count used to decide, and another ship's
// set-up on a shared row could leave it saying there was room: the figure
// was deleted and its member refused. The roster decides now, and a member
// the roster refuses keeps the vessel.
TEST_F(PickupTest, AFullShipIsFullByItsRosterWhateverItsRowSays) {
    ASSERT_EQ(crew().AddMember("Ann", 41, 65, 74), 1);
    ASSERT_EQ(crew().AddMember("Bob", 41, 65, 80), 1);
    crew().Channel()->freeSeats = 2;
    host::Vessel* figure = AskingFigure("UMmu_Cyd");
    MoveTo(figure, *lander, ABOVE_EVA_POS);
    EXPECT_EQ(StepUntilEntry(*lander, 20), 0);
    EXPECT_NE(Find("UMmu_Cyd"), nullptr);
    EXPECT_EQ(crew().GetCrewCount(), 2);
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 154);
}

TEST_F(PickupTest, NotSetUpOrWithoutInterface) {
    CrewManager fresh;
    EXPECT_EQ(fresh.ProcessStep(), -1);
    AirlockChannel row = *crew().Channel();
    row.scanTimer = 1.0;
    row.ownInterface = nullptr;
    EXPECT_EQ(row.DetectEntry(), -3);
}

}  // namespace
}  // namespace evatest
