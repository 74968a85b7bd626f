// Members crossing between docked ships: the transfer vessel, its record
// file, and the receiving ship's scan.
#include <string>

#include "eva_fixture.h"
#include "hostfile.h"
#include "ummu_addon.h"

namespace evatest {
namespace {

const VECTOR3 BOX_CENTRE = {0, 4.5, -2};

class TransferTest : public EvaTest {
protected:
    void SetUp() override {
        EvaTest::SetUp();
        lander = &MakeShip("Lander", 3);
        ASSERT_EQ(lander->crew->AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
        ASSERT_EQ(lander->crew->AddMember("Bob", 50, 60, 80), 1);
        ASSERT_EQ(lander->crew->AddMember("Cyd", 45, 55, 90, "Doc"), 1);
        station = &MakeShip("Station", 4, _V(40, 10, -30));
        std::string err;
        ASSERT_TRUE(world->Dock(lander->v, 0, station->v, 0, &err)) << err;
    }
    CrewManager& sender() { return *lander->crew; }
    CrewManager& receiver() { return *station->crew; }
    host::Vessel* TransferVessel() { return Find("UMmuTStation"); }
    Ship* lander = nullptr;
    Ship* station = nullptr;
};

TEST_F(TransferTest, AMemberCrossesToTheDockedShip) {
    ASSERT_EQ(sender().EvaMember("Ann Lee"), 2);

    host::Vessel* t = TransferVessel();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->className, "UMmu");
    VECTOR3 at = InShipFrame(*station, t);
    EXPECT_NEAR(at.x, BOX_CENTRE.x, 1e-9);
    EXPECT_NEAR(at.y, BOX_CENTRE.y, 1e-9);
    EXPECT_NEAR(at.z, BOX_CENTRE.z, 1e-9);
    const host::AttachRec* member = MemberPoint(t);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->id, "U-Mm");
    EXPECT_EQ(member->pos.x, 41);
    EXPECT_EQ(member->pos.y, 65);
    EXPECT_EQ(member->pos.z, 74);
    EXPECT_GE(t->AttachmentCountOfKind(true), 2u);
    EXPECT_TRUE(RecordExists(true));
    EXPECT_EQ(RecordBytes(true).substr(0, 18), std::string("UMmu_Capt-Ann Lee\0", 18));
    // The sender's other members keep their values; the last one filled the gap.
    ASSERT_EQ(sender().GetCrewCount(), 2);
    EXPECT_STREQ(sender().GetCrewNameBySlot(0), "Cyd");
    EXPECT_STREQ(sender().GetTypeCodeBySlot(0), "Doc");
    EXPECT_EQ(sender().GetValueABySlot(0), 45);
    EXPECT_STREQ(sender().GetCrewNameBySlot(1), "Bob");
    EXPECT_EQ(sender().GetWeightBySlot(1), 80);
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 170);

    // The sender's own scan passes it over; the receiver takes it wherever it stands.
    EXPECT_EQ(StepUntilEntry(*lander, 10), 0);
    ASSERT_EQ(TransferVessel(), t);
    world->Move(t, _V(5000, 0, 0));
    OBJHANDLE focusBefore = oapiGetFocusObject();
    EXPECT_EQ(StepUntilEntry(*station), 2);
    EXPECT_EQ(TransferVessel(), nullptr);
    EXPECT_FALSE(RecordExists(true));
    EXPECT_EQ(oapiGetFocusObject(), focusBefore);
    ASSERT_EQ(receiver().GetCrewCount(), 1);
    EXPECT_STREQ(receiver().GetCrewNameBySlot(0), "Ann Lee");
    EXPECT_STREQ(receiver().GetTypeCodeBySlot(0), "Capt");
    EXPECT_EQ(receiver().GetValueABySlot(0), 41);
    EXPECT_EQ(receiver().GetValueBBySlot(0), 65);
    EXPECT_EQ(receiver().GetWeightBySlot(0), 74);
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(station->h), SHIP_EMPTY_MASS + 74);
    EXPECT_EQ(sender().GetCrewCount(), 2);
}

TEST_F(TransferTest, TheFirstOpenAirlockOfTheReceiverIsUsed) {
    ASSERT_EQ(receiver().SetAirlockState(0), 1);
    // A second airlock, open, published the same way.
    station->v->iface->CreateAttachment(false, _V(2, 4, -3), _V(1, 10, 12), _V(1, 0, 3), "UMmu");
    ASSERT_EQ(sender().EvaMember("Bob"), 2);
    VECTOR3 at = InShipFrame(*station, TransferVessel());
    EXPECT_NEAR(at.x, 3, 1e-9);
    EXPECT_NEAR(at.y, -1, 1e-9);
    EXPECT_NEAR(at.z, 11, 1e-9);
}

TEST_F(TransferTest, AnotherTransferDockGivesAPlainEva) {
    ASSERT_EQ(sender().SetTransferDock(1), 1);  // the ship has no port 1
    EXPECT_EQ(sender().EvaMember("Bob"), 1);
    EXPECT_NE(Find("UMmu_Bob"), nullptr);
    EXPECT_EQ(TransferVessel(), nullptr);
}

// One pending transfer must not keep other ships from their own crew.
TEST_F(TransferTest, ATransferForAnotherShipIsPassedOver) {
    Ship& rover = MakeShip("Rover", 2, _V(-300, 0, 0));
    ASSERT_EQ(sender().EvaMember("Ann Lee"), 2);
    host::Vessel* figure = AskingFigure("UMmu_Eve");
    ASSERT_LT(world->IndexOf(TransferVessel()), world->IndexOf(figure));
    MoveTo(figure, rover, _V(0, 5, -2));

    EXPECT_EQ(StepUntilEntry(rover), 1);
    EXPECT_EQ(Find("UMmu_Eve"), nullptr);
    EXPECT_STREQ(rover.crew->GetCrewNameBySlot(0), "Eve");
    EXPECT_NE(TransferVessel(), nullptr);
    EXPECT_TRUE(RecordExists(true));
    EXPECT_EQ(StepUntilEntry(*station), 2);
    EXPECT_STREQ(receiver().GetCrewNameBySlot(0), "Ann Lee");
}

// Made after another ship has looked in this step, the transfer vessel is
// still found by its receiver in the same step.
TEST_F(TransferTest, ATransferMadeDuringAStepIsFoundInThatStep) {
    Ship& rover = MakeShip("Rover", 2, _V(-300, 0, 0));
    rover.crew->Channel()->scanTimer = 1.0;
    receiver().Channel()->scanTimer = 1.0;
    world->Step();
    EXPECT_EQ(rover.crew->ProcessStep(), 0);
    ASSERT_EQ(sender().EvaMember("Ann Lee"), 2);
    EXPECT_EQ(receiver().ProcessStep(), 2);
    ASSERT_EQ(receiver().GetCrewCount(), 1);
    EXPECT_STREQ(receiver().GetCrewNameBySlot(0), "Ann Lee");
}

// A full receiver would delete the vessel and its record, then refuse the member.
TEST_F(TransferTest, AFullReceiverLeavesTheVesselAndItsRecord) {
    ASSERT_EQ(sender().EvaMember("Ann Lee"), 2);
    for (const char* name : {"P", "Q", "R", "S"}) ASSERT_EQ(receiver().AddMember(name, 50, 50, 50), 1);
    EXPECT_EQ(StepUntilEntry(*station, 20), 0);
    EXPECT_NE(TransferVessel(), nullptr);
    EXPECT_TRUE(RecordExists(true));
    EXPECT_EQ(receiver().GetCrewCount(), 4);

    // Nor can anybody else be sent now.
    EXPECT_EQ(sender().EvaMember("Bob"), -3);
    EXPECT_EQ(sender().GetCrewCount(), 2);

    ASSERT_EQ(receiver().RemoveMember("Q"), 1);
    EXPECT_EQ(StepUntilEntry(*station), 2);
    EXPECT_STREQ(receiver().GetCrewNameBySlot(3), "Ann Lee");
    EXPECT_EQ(receiver().GetWeightBySlot(3), 74);
    EXPECT_FALSE(RecordExists(true));
}

// Every transfer shares the one record file: a second one now would give
// the first member the second one's identity.
TEST_F(TransferTest, ASecondTransferWaitsForTheFirst) {
    ASSERT_EQ(sender().EvaMember("Ann Lee"), 2);
    EXPECT_EQ(sender().EvaMember("Bob"), -6);
    EXPECT_EQ(sender().GetCrewCount(), 2);
    EXPECT_EQ(sender().GetWeightByName("Bob"), 80);
    EXPECT_EQ(Find("UMmuTStation1"), nullptr);

    EXPECT_EQ(StepUntilEntry(*station), 2);
    EXPECT_STREQ(receiver().GetCrewNameBySlot(0), "Ann Lee");
    EXPECT_EQ(sender().EvaMember("Bob"), 2);
    EXPECT_EQ(StepUntilEntry(*station), 2);
    EXPECT_STREQ(receiver().GetCrewNameBySlot(1), "Bob");
    EXPECT_EQ(receiver().GetWeightBySlot(1), 80);
}

TEST_F(TransferTest, ARecordThatCannotBeWrittenKeepsTheMemberAboard) {
    hostfile::SetFaultHook(
        [](hostfile::Op op, const char* path, const char*, size_t*, void*) {
            return op == hostfile::Op::Write && std::string(path).find("UMmutmpT") != std::string::npos;
        },
        nullptr);
    EXPECT_EQ(sender().EvaMember("Ann Lee"), -6);
    hostfile::SetFaultHook(nullptr, nullptr);
    EXPECT_EQ(TransferVessel(), nullptr);
    EXPECT_EQ(sender().GetCrewCount(), 3);
    EXPECT_EQ(sender().GetValueBByName("Ann Lee"), 65);
}

// Mend: the shared record file used to say who arrived. The transfer vessel
// carries its member itself; a record file that is missing, spoilt or another
// transfer's neither stops nor changes who comes in, and stays for its owner.
TEST_F(TransferTest, TheVesselNotTheRecordFileSaysWhoArrives) {
    const std::string zoe = RecordFileBytes(MakeRecord("UMmu_Doc-Zoe", "", 30, 40, 100, 60));
    struct Case {
        const char* what;
        bool remove;
        std::string bytes;
    };
    const Case cases[] = {
        {"missing", true, ""},
        {"empty", false, ""},
        {"short", false, std::string(50, 'Z')},
        {"another transfer's", false, zoe},
        {"another transfer's, with more after it", false, zoe + std::string(500, '\x7f')},
        {"garbage", false, std::string(104, 'A')},
    };
    ASSERT_EQ(receiver().SetMaxSeats(10), 1);
    int aboard = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(sender().EvaMember("Ann Lee"), 2);
        if (c.remove)
            root.Remove("Config/UMmutmpT.cfg");
        else
            root.Write("Config/UMmutmpT.cfg", c.bytes);
        ASSERT_EQ(StepUntilEntry(*station), 2);
        EXPECT_EQ(TransferVessel(), nullptr);
        ASSERT_EQ(receiver().GetCrewCount(), ++aboard);
        EXPECT_STREQ(receiver().GetCrewNameBySlot(aboard - 1), "Ann Lee");
        EXPECT_STREQ(receiver().GetTypeCodeBySlot(aboard - 1), "Capt");
        EXPECT_EQ(receiver().GetValueABySlot(aboard - 1), 41);
        EXPECT_EQ(receiver().GetValueBBySlot(aboard - 1), 65);
        EXPECT_EQ(receiver().GetWeightBySlot(aboard - 1), 74);
        EXPECT_EQ(RecordExists(true), !c.remove);
        if (!c.remove) {
            EXPECT_EQ(RecordBytes(true), c.bytes);
        }
        ASSERT_EQ(sender().AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    }
}

// A ship of a module that knows nothing of the name point sends a vessel with
// the member point alone: its own record (the values match) still names the
// member and is used up; a record that is not its own names nobody.
// A vessel that carries values but no name is named by the shared record only
// when the record is its own. With another's record it used to come aboard
// as "Unnamed": a member made up, and whoever made the vessel lost its
// member. It now stays where it is, and the record with it.
TEST_F(TransferTest, WithoutANamePointOnlyTheVesselsOwnRecordNamesTheMember) {
    struct Case {
        const char* what;
        EvaRecord record;
        const char* name;  // null: nobody comes aboard
        const char* typeCode;
        bool recordStays;
    };
    const Case cases[] = {
        {"its own", MakeRecord("UMmu_Doc-Zoe", "", 30, 40, 100, 60), "Zoe", "Doc", false},
        {"another's", MakeRecord("UMmu_Eng-Max", "", 30, 41, 100, 60), nullptr, "", true},
    };
    ASSERT_EQ(receiver().SetMaxSeats(10), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VESSELSTATUS status;
        station->v->iface->GetStatus(status);
        ASSERT_NE(oapiCreateVessel("UMmuTStation", "UMmu", status), nullptr);
        host::Vessel* t = TransferVessel();
        t->iface->CreateAttachment(true, _V(30, 40, 60), _V(0, 0, 0), _V(0, 0, 0), "U-Mm");
        root.Write("Config/UMmutmpT.cfg", RecordFileBytes(c.record));
        const int aboard = receiver().GetCrewCount();
        if (c.name == nullptr) {
            EXPECT_EQ(StepUntilEntry(*station), 0);
            EXPECT_EQ(receiver().GetCrewCount(), aboard);
            EXPECT_EQ(TransferVessel(), t);
            EXPECT_EQ(RecordExists(true), c.recordStays);
            world->RequestDelete(t);
            world->FlushDeletions();
            continue;
        }
        ASSERT_EQ(StepUntilEntry(*station), 2);
        ASSERT_EQ(receiver().GetCrewCount(), aboard + 1);
        EXPECT_STREQ(receiver().GetCrewNameBySlot(aboard), c.name);
        EXPECT_STREQ(receiver().GetTypeCodeBySlot(aboard), c.typeCode);
        EXPECT_EQ(receiver().GetValueBBySlot(aboard), 40);
        EXPECT_EQ(receiver().GetWeightBySlot(aboard), 60);
        EXPECT_EQ(RecordExists(true), c.recordStays);
    }
}

TEST_F(TransferTest, TheReceiversNameMustFitTheTransferVesselsName) {
    struct Case {
        size_t length;
        int want;
    };
    const Case cases[] = {{33, 2}, {34, -6}};
    std::string err;
    ASSERT_TRUE(world->Undock(lander->v, 0, &err)) << err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Ship& far = MakeShip(std::string(c.length, 'S'), 2, _V(0, -100.0 * c.length, 0));
        ASSERT_TRUE(world->Dock(lander->v, 0, far.v, 0, &err)) << err;
        EXPECT_EQ(sender().EvaMember("Bob"), c.want);
        if (c.want == 2) {
            EXPECT_EQ(StepUntilEntry(far), 2);
            EXPECT_STREQ(far.crew->GetCrewNameBySlot(0), "Bob");
            ASSERT_EQ(sender().AddMember("Bob", 50, 60, 80), 1);
        } else {
            EXPECT_EQ(sender().GetWeightByName("Bob"), 80);
        }
        ASSERT_TRUE(world->Undock(lander->v, 0, &err)) << err;
    }
}

}  // namespace
}  // namespace evatest
