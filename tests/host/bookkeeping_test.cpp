// The host's bookkeeping: the name index follows creation and deletion, a
// scenario may list a name once, class files are read once per world,
// deletion lets go of exactly the vessel's own handles, and saving and
// loading leave no handle entry behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using host::HandleEntry;
using host::Vessel;

OBJHANDLE H(const Vessel* v) { return host::World::HandleOf<OBJHANDLE>(v->handle); }

class Bookkeeping : public ProbeTest {};

TEST_F(Bookkeeping, TheNameIndexFollowsCreationAndDeletionIgnoringCase) {
    Vessel* a = Create("Alpha", "Probe");
    EXPECT_EQ(world->Find("aLPHA"), a);
    ASSERT_TRUE(oapiDeleteVessel(H(a)));
    EXPECT_EQ(world->Find("Alpha"), nullptr);
    EXPECT_EQ(oapiGetVesselByName("alpha"), nullptr);

    Vessel* again = Create("ALPHA", "Crate");  // the name is free again
    EXPECT_EQ(world->Find("alpha"), again);
    EXPECT_EQ(oapiGetObjectByName("Alpha"), H(again));

    // A vessel that could not be made leaves its name free.
    EXPECT_EQ(world->Create("Bravo", "NoExit", _V(0, 0, 0)), nullptr);
    EXPECT_EQ(world->Find("Bravo"), nullptr);
    EXPECT_NE(Create("Bravo", "Probe"), nullptr);
}

TEST_F(Bookkeeping, AScenarioThatListsANameTwiceIsRefusedWithTheSecondLine) {
    root.Write("Scenarios/twice.scn",
               "BEGIN_SHIPS\nOne:Probe\nEND\nTwo:Crate\nEND\nONE:Probe\nEND\nEND_SHIPS\n");
    Create("Keep", "Probe");
    std::string error;
    EXPECT_FALSE(world->LoadScenario("Scenarios/twice.scn", &error));
    EXPECT_EQ(error, "Scenarios/twice.scn:6: a vessel named ONE is listed twice");
    EXPECT_NE(world->Find("Keep"), nullptr) << "a refused scenario changes nothing";
}

TEST_F(Bookkeeping, AClassFileIsReadOncePerWorld) {
    EXPECT_EQ(Create("Box1", "Crate")->emptyMass, 400.0);
    root.Write("Config/Vessels/Crate.cfg", "ClassName = Crate\nSize = 2\nMass = 500\n");
    EXPECT_EQ(Create("Box2", "crate")->emptyMass, 400.0) << "this world read the file already";

    world = std::make_unique<host::World>(root.Path());
    Vessel* box = Create("Box3", "Crate");
    EXPECT_EQ(box->emptyMass, 500.0) << "a new world reads it anew";
    EXPECT_EQ(box->size, 2.0);
}

TEST_F(Bookkeeping, DeletionLetsGoOfTheVesselsOwnHandlesOnly) {
    Vessel* a = Create("A", "Probe");
    Vessel* b = Create("B", "Probe");
    // The handles as the modules hold them, with their labels.
    auto handles = [](const Vessel* v) {
        std::vector<std::pair<void*, std::string>> out;
        for (const HandleEntry* e : v->handles) out.emplace_back(host::HandleIndex::HandleOf(e), e->label);
        return out;
    };
    const auto mine = handles(a), theirs = handles(b);
    ASSERT_EQ(mine.size(), 10u);  // itself, a tank, 2 thrusters, 2 groups, 2 docks, 2 points
    ASSERT_TRUE(oapiDeleteVessel(H(a)));
    for (const auto& h : mine) EXPECT_EQ(world->Entry(h.first), nullptr) << h.second;
    for (const auto& h : theirs) {
        const HandleEntry* e = world->Entry(h.first);
        EXPECT_TRUE(e != nullptr && e->alive && e->label == h.second) << h.second;
    }
    EXPECT_EQ(oapiGetVesselInterface(static_cast<OBJHANDLE>(mine[0].first)), nullptr);
}

TEST_F(Bookkeeping, DeletionsAskedTogetherAllGoAndTheFocusFindsAVesselLeft) {
    Vessel* a = Create("A", "Probe");
    Create("B", "Probe");
    Vessel* c = Create("C", "Probe");
    Vessel* d = Create("D", "Probe");
    ASSERT_EQ(world->Focus(), a);
    world->EnterCallback(d);
    // The focus is to go to C, which goes too.
    EXPECT_TRUE(oapiDeleteVessel(H(a), H(c)));
    EXPECT_TRUE(oapiDeleteVessel(H(c)));
    world->LeaveCallback();
    EXPECT_EQ(world->Vessels().size(), 4u) << "nothing goes inside a callback";
    world->FlushDeletions();
    ASSERT_EQ(world->Vessels().size(), 2u);
    EXPECT_EQ(world->Vessels()[0]->name, "B");
    EXPECT_EQ(world->Vessels()[1]->name, "D");
    EXPECT_EQ(world->Focus(), world->Find("B"));
}

TEST_F(Bookkeeping, SavingAndLoadingLeaveNoHandleEntryBehind) {
    Create("A", "Probe");
    Create("B", "Crate");
    std::string error;
    ASSERT_TRUE(world->SaveScenario("Scenarios/both.scn", &error)) << error;
    size_t entries = world->HandleEntries();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(world->SaveScenario("Scenarios/both.scn", &error)) << error;
        world->StateBlock(world->Find("A"));
    }
    EXPECT_EQ(world->HandleEntries(), entries);

    // Loading lets go of the last session's entries and makes those of the
    // new vessels' handles: beside the vessels' own, as many as before.
    size_t others = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(world->LoadScenario("Scenarios/both.scn", &error)) << error;
        size_t owned = 0;
        for (Vessel* v : world->Vessels()) owned += v->handles.size();
        ASSERT_GE(world->HandleEntries(), owned);
        if (i == 0) others = world->HandleEntries() - owned;
        EXPECT_EQ(world->HandleEntries() - owned, others) << "load " << i;
    }
}

}  // namespace
