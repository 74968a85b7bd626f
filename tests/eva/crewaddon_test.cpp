// The stand-in crew add-on's figure: who it becomes, when it asks to come
// aboard, how it walks to an airlock and what its scenario block keeps.
#include <cmath>
#include <string>
#include <vector>

#include "eva_fixture.h"
#include "scan_codes.h"
#include "text_lines.h"
#include "ummu_addon.h"

namespace evatest {
namespace {

using testsupport::kKeyE;

class FigureTest : public EvaTest {
protected:
    // The mesh added last, or null for a vessel without one.
    const host::MeshRec* Mesh(const host::Vessel* v) const {
        return v->meshes.empty() ? nullptr : &v->meshes.back();
    }
    int ParentPoints(const host::Vessel* v) const { return static_cast<int>(v->AttachmentCountOfKind(true)); }
    // Keeps the order in which the points stand on the vessel. That order matters, because
    // MemberPoint takes the last point toward a parent as the member's.
    std::vector<std::string> PointIds(const host::Vessel* v) const {
        std::vector<std::string> ids;
        for (const host::AttachRec& a : v->attachments)
            if (a.toParent) ids.push_back(a.id);
        return ids;
    }
    // Steps every ship's crew manager until the ship takes somebody in.
    int StepAllUntilEntry(Ship& ship, int n) {
        // Each round steps the world once and then every ship's manager once. The other ships are
        // stepped as well, so that an entry into the wrong one is reported instead of going
        // unseen. The result is the ship's own positive code, or 0 when n rounds pass without an
        // entry.
        for (int i = 0; i < n; ++i) {
            world->Step();
            int mine = 0;
            for (auto& s : ships) {
                int r = s->crew->ProcessStep();
                if (s.get() == &ship)
                    mine = r;
                else
                    EXPECT_LE(r, 0) << s->name << " took somebody in";
            }
            if (mine > 0) return mine;
        }
        return 0;
    }
};

TEST_F(FigureTest, TheRecordMakesTheMember) {
    // The record has to be in place before Create, because the figure takes its values from it on
    // creation. The record's name has a blank where the vessel's has an underscore, and the two
    // still count as the same figure.
    root.Write("Config/UMmutmp.cfg",
               RecordFileBytes(MakeRecord("UMmu_Sci-Eve Ng", "ummu/ummuSCI", 50, 70, 200, 80)));
    host::Vessel* figure = Create("UMmu_Sci-Eve_Ng", "UMmu", _V(300, 0, 0));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(ParentPoints(figure), 2);
    const host::AttachRec* member = MemberPoint(figure);
    ASSERT_NE(member, nullptr);
    // The point's position carries the two values and the weight: 50, 70 and 80. The record's EVA
    // value, 200, is not in it. The weight also becomes the vessel's empty mass.
    EXPECT_EQ(member->pos.x, 50);
    EXPECT_EQ(member->pos.y, 70);
    EXPECT_EQ(member->pos.z, 80);
    EXPECT_NE(member->id, "U-Mm");  // not yet outside
    EXPECT_DOUBLE_EQ(figure->emptyMass, 80);
    ASSERT_NE(Mesh(figure), nullptr);
    EXPECT_EQ(Mesh(figure)->name, "ummu/ummuSCI");
}

// A record's mesh that is no word (it begins with a blank) used to leave the
// figure with an empty mesh name, which its save wrote and its load did not
// read back.
TEST_F(FigureTest, ARecordMeshThatIsNoWordLeavesTheDefaultMesh) {
    for (const char* mesh : {" Lee", "\tummu/ummuSCI", " "}) {
        SCOPED_TRACE(testing::PrintToString(mesh));
        root.Write("Config/UMmutmp.cfg", RecordFileBytes(MakeRecord("UMmu_Sci-Eve", mesh, 50, 70, 200, 80)));
        host::Vessel* figure = Create("UMmu_Sci-Eve", "UMmu", _V(300, 0, 0));
        ASSERT_NE(figure, nullptr);
        const host::AttachRec* member = MemberPoint(figure);
        ASSERT_NE(member, nullptr);
        // 50 and not the default 41: only the mesh is turned down, the rest of the record still
        // counts.
        EXPECT_EQ(member->pos.x, 50);
        ASSERT_NE(Mesh(figure), nullptr);
        EXPECT_EQ(Mesh(figure)->name, "ummu/ummu");
        EXPECT_NE(world->StateBlock(figure).find("\n  MESH ummu/ummu\n"), std::string::npos);
        // Frees the name, which the next round uses again.
        oapiDeleteVessel(oapiGetObjectByName("UMmu_Sci-Eve"));
    }
}

TEST_F(FigureTest, ARecordThatIsNotItsOwnLeavesDefaults) {
    const EvaRecord eve = MakeRecord("UMmu_Sci-Eve", "ummu/ummuSCI", 50, 70, 200, 80);
    std::string unterminated = RecordFileBytes(eve);
    // The name lies at the start of the record. Turning the zeros there into x leaves it without
    // an end.
    for (size_t i = 0; i < 40; ++i)
        if (unterminated[i] == '\0') unterminated[i] = 'x';
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        std::string vessel;
        bool believed;
    };
    // Bytes after a whole record do no harm, but a record cut to 90 bytes is refused. A digit
    // added to the vessel's name, as in UMmu_Sci-Eve1, still lets the record match. One bad field,
    // such as a weight of 900, makes the figure drop the whole record, mesh included.
    const Case cases[] = {
        {"its own", true, RecordFileBytes(eve), "UMmu_Sci-Eve", true},
        {"its own after a name clash", true, RecordFileBytes(eve), "UMmu_Sci-Eve1", true},
        {"its own and more", true, RecordFileBytes(eve) + "junk", "UMmu_Sci-Eve", true},
        {"missing", false, "", "UMmu_Sci-Eve", false},
        {"empty", true, "", "UMmu_Sci-Eve", false},
        {"short", true, RecordFileBytes(eve).substr(0, 90), "UMmu_Sci-Eve", false},
        {"garbage", true, std::string(104, '\xfe'), "UMmu_Sci-Eve", false},
        {"name without terminator", true, unterminated, "UMmu_Sci-Eve", false},
        {"another figure's", true, RecordFileBytes(MakeRecord("UMmu_Bob", "", 50, 70, 200, 80)),
         "UMmu_Sci-Eve", false},
        {"weight out of range", true, RecordFileBytes(MakeRecord("UMmu_Sci-Eve", "m", 50, 70, 200, 900)),
         "UMmu_Sci-Eve", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the round before is still there, so the missing case has to remove it.
        if (c.present)
            root.Write("Config/UMmutmp.cfg", c.bytes);
        else
            root.Remove("Config/UMmutmp.cfg");
        host::Vessel* figure = Create(c.vessel, "UMmu", _V(300, 0, 0));
        ASSERT_NE(figure, nullptr);
        const host::AttachRec* member = MemberPoint(figure);
        ASSERT_NE(member, nullptr);
        // 41, 60, 75 and the mesh ummu/ummu are what a figure has when it believes no record.
        EXPECT_EQ(member->pos.x, c.believed ? 50 : 41);
        EXPECT_EQ(member->pos.y, c.believed ? 70 : 60);
        EXPECT_EQ(member->pos.z, c.believed ? 80 : 75);
        EXPECT_EQ(Mesh(figure)->name, c.believed ? "ummu/ummuSCI" : "ummu/ummu");
        oapiDeleteVessel(oapiGetObjectByName(c.vessel.c_str()));
    }
}

TEST_F(FigureTest, ItAsksToComeAboardOnlyOutsideEveryAirlock) {
    Ship& a = MakeShip("A", 2);
    Ship& b = MakeShip("B", 2, _V(0, 0, 20));
    host::Vessel* figure = Create("UMmu_Eve", "UMmu", a.v->pos + EVA_POS);
    world->Step();
    EXPECT_EQ(MemberPoint(figure)->id, "U-Mm-wait");
    // Leaving A's box is not enough while B's box holds the figure.
    MoveTo(figure, b, _V(0, 4, -1));  // out of A's box, into B's
    world->Step();
    EXPECT_EQ(MemberPoint(figure)->id, "U-Mm-wait");
    MoveTo(figure, b, _V(0, 4, 5));  // out of both
    world->Step();
    const host::AttachRec* member = MemberPoint(figure);
    EXPECT_EQ(member->id, "U-Mm");
    EXPECT_EQ(member->pos.x, 41);  // same values, the last point still
    // Still two points: the new id takes the place of the old one and leaves no second member
    // point behind.
    EXPECT_EQ(ParentPoints(figure), 2);
    // And it stays asking when it goes back in.
    MoveTo(figure, a, EVA_POS);
    world->Step();
    EXPECT_EQ(MemberPoint(figure)->id, "U-Mm");
}

// Seen from the figure at the origin, Near is 10 away but its one seat is taken, Shut is 15 away
// with its airlock closed, and Far is 25 away with room. Distance alone would pick Near, so
// reaching Far shows that both other conditions are checked.
TEST_F(FigureTest, EWalksToTheNearestAirlockThatHasRoom) {
    Ship& near = MakeShip("Near", 1, _V(10, 0, 0));
    ASSERT_EQ(near.crew->AddMember("Zed", 41, 60, 70), 1);
    Ship& shut = MakeShip("Shut", 2, _V(0, 0, -15));
    ASSERT_EQ(shut.crew->SetAirlockState(0), 1);
    Ship& far = MakeShip("Far", 2, _V(0, -25, 0));
    host::Vessel* figure = Create("UMmu_Eve", "UMmu", _V(0, 0, 0));
    ASSERT_NE(figure, nullptr);

    EXPECT_EQ(world->PressKey(figure, kKeyE), 1);
    EXPECT_EQ(MemberPoint(figure)->id, "U-Mm");  // asks at once
    world->Step();
    // The expected goal is the point (0, 4.5, -2) in Far's frame, which is (0, -20.5, -2) in the
    // world, not the ship's own position.
    VECTOR3 way = (far.v->pos + _V(0, 4.5, -2)) - figure->pos;
    EXPECT_NEAR(length(figure->vel), 1.5, 1e-9);
    // The dot product over both lengths is the cosine of the angle between velocity and way, so 1
    // means straight toward the goal whatever the speed.
    EXPECT_NEAR(dotp(figure->vel, way) / (length(way) * length(figure->vel)), 1.0, 1e-9);

    EXPECT_EQ(StepAllUntilEntry(far, 300), 1);
    EXPECT_EQ(Find("UMmu_Eve"), nullptr);
    // The figure's UMmu_ prefix is not part of the member's name.
    EXPECT_STREQ(far.crew->GetCrewNameBySlot(0), "Eve");
}

TEST_F(FigureTest, ItFollowsAMovingShip) {
    Ship& ship = MakeShip("Mover", 2, _V(0, 0, 12));
    // The ship drifts sideways at 0.6, slower than the walking speed of 1.5, so the figure can
    // catch up. It has to keep correcting its course, since an aim taken once at the key press
    // would point to where the airlock had been.
    world->Reposition(ship.v, ship.v->pos, ship.v->rot, _V(0.6, 0, 0), _V(0, 0, 0));
    host::Vessel* figure = Create("UMmu_Eve", "UMmu", _V(0, 0, 0));
    world->PressKey(figure, kKeyE);
    EXPECT_EQ(StepAllUntilEntry(ship, 400), 1);
    EXPECT_EQ(Find("UMmu_Eve"), nullptr);
}

TEST_F(FigureTest, AFullShipIsNeverChosen) {
    Ship& ship = MakeShip("Full", 1, _V(0, 0, 8));
    ASSERT_EQ(ship.crew->AddMember("Zed", 41, 60, 70), 1);
    host::Vessel* figure = Create("UMmu_Eve", "UMmu", _V(0, 0, 0));
    world->PressKey(figure, kKeyE);
    EXPECT_EQ(StepAllUntilEntry(ship, 50), 0);
    EXPECT_NE(Find("UMmu_Eve"), nullptr);
    // Exactly zero: with no ship to choose, the figure does not take a single step, although the
    // key was pressed.
    EXPECT_EQ(length(figure->pos), 0.0);
}

TEST_F(FigureTest, TheScenarioKeepsTheMember) {
    root.Write("Config/UMmutmp.cfg",
               RecordFileBytes(MakeRecord("UMmu_Sci-Eve", "ummu/ummuSCI", 50, 70, 200, 80)));
    host::Vessel* figure = Create("UMmu_Sci-Eve", "UMmu", _V(300, 0, 0));
    world->Step();  // outside: asks to come aboard
    std::vector<std::string> block = testsupport::Lines(world->StateBlock(figure));
    // Looks for the text anywhere in a line, so the block's indentation does not matter.
    auto has = [&](const std::string& line) {
        for (const std::string& l : block)
            if (l.find(line) != std::string::npos) return true;
        return false;
    };
    // The scenario puts the weight before the EVA value, 80 200, while MakeRecord takes them the
    // other way round.
    EXPECT_TRUE(has("MEMBER 50 70 80 200"));
    EXPECT_TRUE(has("MESH ummu/ummuSCI"));
    EXPECT_TRUE(has("BOARDING 1"));

    std::string err;
    ASSERT_TRUE(world->SaveScenario("Scenarios/eva.scn", &err)) << err;
    root.Remove("Config/UMmutmp.cfg");  // the scenario alone must do
    ASSERT_TRUE(world->LoadScenario("Scenarios/eva.scn", &err)) << err;
    // Loading sets up the vessels anew, so the figure is looked up again and the old pointer is
    // not used.
    figure = Find("UMmu_Sci-Eve");
    ASSERT_NE(figure, nullptr);
    const host::AttachRec* member = MemberPoint(figure);
    EXPECT_EQ(member->id, "U-Mm");
    EXPECT_EQ(member->pos.x, 50);
    EXPECT_EQ(member->pos.y, 70);
    EXPECT_EQ(member->pos.z, 80);
    EXPECT_EQ(ParentPoints(figure), 2);
    EXPECT_DOUBLE_EQ(figure->emptyMass, 80);
    EXPECT_EQ(Mesh(figure)->name, "ummu/ummuSCI");
    EXPECT_EQ(figure->pos.x, 300);
}

// The three MEMBER lines fail in different ways: too few numbers, a number too large to hold, and
// a first value of 500 that is out of range. Each leaves the defaults 41 and 75. BOARDING without
// a number does not make the figure ask. The overlong MESH is the exception, cut to 38 characters
// and kept, and the good POS line still counts.
TEST_F(FigureTest, BadScenarioLinesAreIgnored) {
    root.Write("Scenarios/bad.scn",
               "BEGIN_SHIPS\n"
               "UMmu_Eve:UMmu\n"
               "  POS 1 2 3\n"
               "  MEMBER 50 70\n"
               "  MEMBER 50 70 80 99999999999999999999\n"
               "  MEMBER 500 70 80 100\n"
               "  MESH " +
                   std::string(300, 'q') +
                   "\n"
                   "  BOARDING\n"
                   "END\n"
                   "END_SHIPS\n");
    std::string err;
    ASSERT_TRUE(world->LoadScenario("Scenarios/bad.scn", &err)) << err;
    host::Vessel* figure = Find("UMmu_Eve");
    ASSERT_NE(figure, nullptr);
    const host::AttachRec* member = MemberPoint(figure);
    EXPECT_EQ(member->pos.x, 41);
    EXPECT_EQ(member->pos.z, 75);
    EXPECT_NE(member->id, "U-Mm");
    EXPECT_EQ(Mesh(figure)->name, std::string(38, 'q'));
    EXPECT_EQ(figure->pos.z, 3);
}

// A transfer vessel saved before its receiver took it in still arrives.
TEST_F(FigureTest, APendingTransferSurvivesTheScenario) {
    Ship& lander = MakeShip("Lander", 2);
    Ship& station = MakeShip("Station", 2, _V(0, 50, 0));
    std::string err;
    ASSERT_TRUE(world->Dock(lander.v, 0, station.v, 0, &err)) << err;
    ASSERT_EQ(lander.crew->AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    // 2 tells that the member went over to the docked ship by a transfer vessel, which is named
    // UMmuT plus the receiver's name.
    ASSERT_EQ(lander.crew->EvaMember("Ann Lee"), 2);
    host::Vessel* t = Find("UMmuTStation");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(world->PressKey(t, kKeyE), 0);  // a transfer vessel does not walk
    // its own point, the member's name and sender, the member point last
    EXPECT_EQ(PointIds(t), (std::vector<std::string>{"UMmuSeat", "U-MmName", "U-MmFrom", "U-Mm"}));
    EXPECT_EQ(world->StateBlock(t).find("  MEMBER 41 65 74 100\n  NAME Capt-Ann_Lee\n  FROM Lander\n") !=
                  std::string::npos,
              true)
        << world->StateBlock(t);

    ASSERT_TRUE(world->SaveScenario("Scenarios/transfer.scn", &err)) << err;
    // The ships hold plain pointers and handles to vessels that the load replaces, so they go
    // first.
    ships.clear();
    ASSERT_TRUE(world->LoadScenario("Scenarios/transfer.scn", &err)) << err;
    t = Find("UMmuTStation");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(PointIds(t), (std::vector<std::string>{"UMmuSeat", "U-MmName", "U-MmFrom", "U-Mm"}));
    const host::AttachRec* member = MemberPoint(t);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->pos.z, 74);

    // The station's crew manager, set up anew, takes the member in; it
    // needs no record file for that.
    root.Remove("Config/UMmutmpT.cfg");
    ResetCrewStateForTests();
    // Built by hand because MakeShip would create a second vessel, while this one must take over
    // the Station that was loaded.
    auto again = std::make_unique<Ship>();
    again->name = "Station";
    again->v = Find("Station");
    again->h = oapiGetObjectByName("Station");
    ASSERT_EQ(again->crew->Init(again->h), 1);
    ASSERT_EQ(again->crew->DefineAirlock(1, BOX[0], BOX[1], BOX[2], BOX[3], BOX[4], BOX[5]), 1);
    ships.push_back(std::move(again));
    // A transfer is reported as 2, where a figure walking in gives 1.
    EXPECT_EQ(StepUntilEntry(*ships.back()), 2);
    // Capt-Ann_Lee from the scenario is split again into type code and name, with the blank
    // restored.
    EXPECT_STREQ(ships.back()->crew->GetCrewNameBySlot(0), "Ann Lee");
    EXPECT_STREQ(ships.back()->crew->GetTypeCodeBySlot(0), "Capt");
    EXPECT_EQ(ships.back()->crew->GetValueABySlot(0), 41);
    EXPECT_EQ(ships.back()->crew->GetWeightBySlot(0), 74);
}

}  // namespace
}  // namespace evatest
