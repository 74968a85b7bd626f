// Members going out: the EVA figure in the host, the refusals, ejection and
// what a record that cannot be written does.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "eva_fixture.h"
#include "expectations.h"
#include "hostfile.h"

namespace evatest {
namespace {

using testsupport::ExpectNear;

// Sends crew members out of a ship and checks both sides of the move: the figure that appears in
// the host, and the roster, mass, published seats and record file left behind. Each test starts
// with Ann Lee and Bob in two of the lander's three seats. When a call succeeds, everything has to
// change within it; when it refuses or the record file fails, nothing aboard may change and no
// vessel may appear. The rotation helpers build the expected orientations independently of the
// crew manager.
MATRIX3 RotX(double a) { return _M(1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)); }
// By the signs used here, a quarter turn takes the z axis (0, 0, 1) to (1, 0, 0).
MATRIX3 RotY(double b) { return _M(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b)); }
MATRIX3 RotZ(double c) { return _M(std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1); }

class EvaOutTest : public EvaTest {
protected:
    void SetUp() override {
        EvaTest::SetUp();
        // Keeping the address is sound even when a test makes more ships: the fixture's list holds
        // pointers, so its growth does not move a Ship.
        lander = &MakeShip("Lander", 3);
        // The two weigh 74 + 80 = 154 and leave one of three seats free, the figures the later
        // checks start from.
        ASSERT_EQ(crew().AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
        ASSERT_EQ(crew().AddMember("Bob", 50, 60, 80), 1);
    }
    CrewManager& crew() { return *lander->crew; }
    // The free seats travel in the z of the airlock point's rotation. The ship must have published
    // that point, as a null is not caught here.
    double PublishedSeats() { return AirlockPoint(*lander)->rot.z; }
    size_t VesselCount() { return world->Vessels().size(); }
    Ship* lander = nullptr;
};

TEST_F(EvaOutTest, AMemberLeavesAsAFigureAtTheEvaPosition) {
    // A turned, moving ship, so that every frame conversion shows.
    MATRIX3 turned = mul(RotY(0.7), RotX(-0.3));
    world->Reposition(lander->v, _V(100, -20, 5), turned, _V(3, 0, -1), _V(0, 0, 0));
    ASSERT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 154);

    EXPECT_EQ(crew().EvaMember("ann lee"), 1);  // names are found ignoring case

    // The vessel name joins the code and the name with a hyphen and turns blanks into underscores;
    // a member without a code, like Bob, goes out as "UMmu_Bob".
    host::Vessel* figure = Find("UMmu_Capt-Ann_Lee");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->name, "UMmu_Capt-Ann_Lee");
    EXPECT_EQ(figure->className, "UMmu");
    ExpectNear(InShipFrame(*lander, figure), EVA_POS, 1e-9, "position in the ship's frame");
    ExpectNear(figure->vel, _V(3, 0, -1), 1e-9, "velocity: the ship's, no push");
    EXPECT_EQ(figure->status, 0);
    // The roster, the mass and the published seats changed in the same call.
    EXPECT_EQ(crew().GetCrewCount(), 1);
    // The slots close up, so Bob moves from slot 1 to slot 0.
    EXPECT_STREQ(crew().GetCrewNameBySlot(0), "Bob");
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 80);
    EXPECT_EQ(PublishedSeats(), 2);
    // The name is reported as the roster spelled it, not in the small letters of the request.
    EXPECT_STREQ(crew().GetLastEvaName(), "Ann Lee");
    EXPECT_STREQ(crew().GetLastEvaVesselName(), "UMmu_Capt-Ann_Lee");
    EXPECT_EQ(crew().GetLastEvaVesselHandle(), oapiGetObjectByName("UMmu_Capt-Ann_Lee"));
}

TEST_F(EvaOutTest, ASecondFigureOfTheSameNameIsNumbered) {
    ASSERT_EQ(crew().EvaMember("Ann Lee"), 1);
    // Going out takes the member off the roster, so she is added again each time, while her
    // earlier figures stay in the world and hold their names.
    ASSERT_EQ(crew().AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    ASSERT_EQ(crew().EvaMember("Ann Lee"), 1);
    ASSERT_EQ(crew().AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    ASSERT_EQ(crew().EvaMember("Ann Lee"), 1);
    EXPECT_NE(Find("UMmu_Capt-Ann_Lee"), nullptr);
    EXPECT_NE(Find("UMmu_Capt-Ann_Lee1"), nullptr);
    EXPECT_NE(Find("UMmu_Capt-Ann_Lee2"), nullptr);
}

TEST_F(EvaOutTest, ATurningShipPushesTheFigureAlongItsZAxis) {
    struct Case {
        VECTOR3 spin;  // rad/s, ship frame
        double push;   // m/s along the ship's z
    };
    // The push is 5 times the sum of the x and y rates without their signs: 5 * (0.1 + 0.2) = 1.5.
    // The length of that spin would give about 1.12 instead, so the third case tells the two
    // apart.
    const Case cases[] = {
        {{0.1, 0, 0}, 0.5},
        {{0, -0.1, 0}, 0.5},
        {{0.1, 0.2, 0}, 1.5},
        {{0, 0, 0.3}, 0.0},  // roll does not push
    };
    // With the ship turned, a push along the world's z axis instead of the ship's would show.
    MATRIX3 turned = mul(RotZ(0.4), RotY(1.1));
    for (const Case& c : cases) {
        world->Reposition(lander->v, _V(0, 0, 0), turned, _V(1, 2, 3), c.spin);
        ASSERT_EQ(crew().EvaMember("Bob"), 1);
        host::Vessel* figure = Find("UMmu_Bob");
        ASSERT_NE(figure, nullptr);
        // Takes off the ship's own velocity and turns the rest back into the ship's frame, leaving
        // just the push.
        VECTOR3 relative = tmul(turned, figure->vel - _V(1, 2, 3));
        ExpectNear(relative, _V(0, 0, c.push), 1e-9, "push in the ship's frame");
        // The name has to be free again for the next case; otherwise the new figure would be
        // numbered and Find would return the old one.
        oapiDeleteVessel(oapiGetObjectByName("UMmu_Bob"));
        ASSERT_EQ(crew().AddMember("Bob", 50, 60, 80), 1);
    }
}

TEST_F(EvaOutTest, TheFigureIsTurnedByTheEvaRotationAfterTheShips) {
    MATRIX3 ship = mul(RotX(0.2), RotZ(-0.9));
    world->Reposition(lander->v, _V(0, 0, 0), ship, _V(0, 0, 0), _V(0, 0, 0));
    const VECTOR3 rot = {0.3, -0.5, 1.2};
    ASSERT_EQ(crew().SetEvaPosition(EVA_POS, rot), 1);
    ASSERT_EQ(crew().EvaMember("Bob"), 1);

    // Read from the right, a direction of the figure is turned about z, then y, then x, and last
    // by the ship. Another order gives another matrix for these angles.
    MATRIX3 want = mul(ship, mul(mul(RotX(rot.x), RotY(rot.y)), RotZ(rot.z)));
    const MATRIX3& got = Find("UMmu_Bob")->rot;
    // The nine elements lie one after another from m11, so a plain pointer can walk them.
    const double* w = &want.m11;
    const double* g = &got.m11;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(g[i], w[i], 1e-9) << "element " << i;
}

TEST_F(EvaOutTest, EveryRefusalKeepsTheRoster) {
    // A vessel without a crew manager, so it has no airlock point to find.
    host::Vessel* bare = Create("Bare", "Ship", _V(50, 0, 0));
    // One seat and one member: the airlock is open but there is no room.
    Ship& full = MakeShip("Full", 1, _V(0, 50, 0));
    ASSERT_EQ(full.crew->AddMember("Zed", 41, 60, 70), 1);
    Ship& shut = MakeShip("Shut", 2, _V(0, -50, 0));
    ASSERT_EQ(shut.crew->SetAirlockState(0), 1);

    struct Case {
        const char* what;
        const char* name;
        host::Vessel* dockedTo;
        bool airlockOpen;
        int want;
    };
    const std::string tooLong(40, 'a');
    // Each reason has its own code. Where two reasons apply, the closed airlock wins over the
    // unknown name.
    const Case cases[] = {
        {"absent name", nullptr, nullptr, true, -4},
        {"name of 40 characters", tooLong.c_str(), nullptr, true, -4},
        {"name not on board", "Cyd", nullptr, true, -4},
        {"airlock closed", "Bob", nullptr, false, -1},
        {"airlock closed comes before the name", "Cyd", nullptr, false, -1},
        {"docked ship without airlock point", "Bob", bare, true, -5},
        {"docked ship with all airlocks closed", "Bob", shut.v, true, -2},
        {"docked ship without a free seat", "Bob", full.v, true, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because an earlier one may have left the airlock closed.
        ASSERT_EQ(crew().SetAirlockState(c.airlockOpen ? 1 : 0), 1);
        std::string err;
        if (c.dockedTo != nullptr) {
            ASSERT_TRUE(world->Dock(lander->v, 0, c.dockedTo, 0, &err)) << err;
        }
        size_t before = VesselCount();
        EXPECT_EQ(crew().EvaMember(c.name), c.want);
        EXPECT_EQ(crew().GetCrewCount(), 2);
        EXPECT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 154);
        EXPECT_EQ(PublishedSeats(), 1);
        EXPECT_EQ(VesselCount(), before);
        // Nobody has gone out yet in this test, so a refused attempt must not leave a name here.
        EXPECT_STREQ(crew().GetLastEvaName(), "");
        if (c.dockedTo != nullptr) {
            // Undocked again, so the next case does not meet the last case's neighbour.
            ASSERT_TRUE(world->Undock(lander->v, 0, &err)) << err;
        }
    }
}

TEST_F(EvaOutTest, NobodyAboardAndNotSetUp) {
    ASSERT_EQ(crew().RemoveMember("Ann Lee"), 1);
    ASSERT_EQ(crew().RemoveMember("Bob"), 1);
    EXPECT_EQ(crew().EvaMember("Bob"), 0);
    EXPECT_EQ(crew().EjectMember("Bob"), 0);

    CrewManager fresh;
    // This manager has no crew either, yet the answer is -6 and not 0: being set up is checked
    // before the roster.
    EXPECT_EQ(fresh.EvaMember("Bob"), -6);
    EXPECT_EQ(fresh.EjectMember("Bob"), -6);
    CrewManager noAirlock;
    // Init alone is not enough; without an airlock the manager still counts as not set up for
    // going out.
    ASSERT_EQ(noAirlock.Init(lander->h), 1);
    EXPECT_EQ(noAirlock.EvaMember("Bob"), -6);
}

TEST_F(EvaOutTest, EjectionIgnoresTheAirlockAndTheDock) {
    // Docked, with an open airlock and free seats, this ship could take a member by transfer, so a
    // figure outside shows that ejection passes it by.
    Ship& other = MakeShip("Other", 4, _V(0, 50, 0));
    std::string err;
    ASSERT_TRUE(world->Dock(lander->v, 0, other.v, 0, &err)) << err;
    ASSERT_EQ(crew().SetAirlockState(0), 1);
    const VECTOR3 pos = {0, -2, 1}, vel = {0, 0, -3};
    ASSERT_EQ(crew().SetEjectPosition(pos, _V(0, 0, 0), vel), 1);

    // Shows that the closed airlock does stop an ordinary exit, right before the ejection that
    // ignores it.
    EXPECT_EQ(crew().EvaMember("Bob"), -1);
    EXPECT_EQ(crew().EjectMember("Bob"), 1);
    host::Vessel* figure = Find("UMmu_Bob");
    ASSERT_NE(figure, nullptr);  // a figure, not a transfer to the docked ship
    EXPECT_EQ(Find("UMmuTOther"), nullptr);
    ExpectNear(InShipFrame(*lander, figure), pos, 1e-9, "ejection position");
    // The ship is not spinning, so the whole relative velocity is the one given to
    // SetEjectPosition.
    ExpectNear(tmul(lander->v->rot, figure->vel - lander->v->vel), vel, 1e-9, "ejection push");
    EXPECT_EQ(crew().GetCrewCount(), 1);
    // The ejection settings are back at 0 after the call, so they do not linger for whoever reads
    // the channel next.
    EXPECT_EQ(crew().Channel()->ejectMode, 0);
    EXPECT_EQ(crew().Channel()->ejected, 0);
    // An unknown name is still refused, and with -4 rather than the -1 of the closed airlock,
    // which ejection does not look at.
    EXPECT_EQ(crew().EjectMember("Cyd"), -4);
}

// A member is only sent out once the record that tells who it is exists:
// otherwise the figure would read the record of whoever went out before.
TEST_F(EvaOutTest, ARecordThatCannotBeWrittenKeepsTheMemberAboard) {
    ASSERT_EQ(crew().EvaMember("Ann Lee"), 1);
    // Ann's record is what a later figure would wrongly read if Cyd were sent out without one of
    // his own.
    const std::string annsRecord = RecordBytes();
    ASSERT_EQ(crew().AddMember("Cyd", 45, 55, 90, "Doc"), 1);

    struct Case {
        const char* what;
        hostfile::Op op;
        bool shortOnly;  // write part of it instead of failing outright
    };
    const Case cases[] = {
        {"cannot open", hostfile::Op::Open, false},
        {"write fails", hostfile::Op::Write, false},
        {"short write", hostfile::Op::Write, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hook is a lambda without captures, so it cannot see the loop variable. It can use a
        // static, which is pointed at the current case before the hook is set.
        static const Case* current;
        current = &c;
        hostfile::SetFaultHook(
            [](hostfile::Op op, const char* path, const char*, size_t* count, void*) {
                // Returning false lets the operation go ahead. Other files and other operations
                // are left alone, so just the record is hit.
                if (op != current->op || std::string(path).find("UMmutmp") == std::string::npos) return false;
                if (current->shortOnly && count != nullptr) {
                    *count = 50;
                    // The write is allowed to run, but with its count cut to 50 bytes: the file
                    // exists and is incomplete.
                    return false;
                }
                return true;
            },
            nullptr);
        size_t before = VesselCount();
        EXPECT_EQ(crew().EvaMember("Cyd"), -6);
        EXPECT_EQ(crew().EjectMember("Cyd"), -6);
        // Removed before the checks, so that nothing after this line meets the fault.
        hostfile::SetFaultHook(nullptr, nullptr);
        EXPECT_EQ(VesselCount(), before);
        EXPECT_EQ(Find("UMmu_Doc-Cyd"), nullptr);
        EXPECT_EQ(crew().GetCrewCount(), 2);
        EXPECT_EQ(crew().GetValueAByName("Cyd"), 45);
        // Bob's 80 and Cyd's 90 are still aboard; Ann's 74 left with her.
        EXPECT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 170);
        EXPECT_EQ(PublishedSeats(), 1);
    }
    // With the file writable again the member goes out as itself.
    ASSERT_EQ(crew().EvaMember("Cyd"), 1);
    EXPECT_NE(RecordBytes(), annsRecord);
    // Twelve characters and the zero byte that ends them. The length is given because a plain
    // literal would stop at that zero.
    EXPECT_EQ(RecordBytes().substr(0, 13), std::string("UMmu_Doc-Cyd\0", 13));
}

// Mend: a record written but read back empty or short (a full disk, a file
// replaced by another program, a link) gave the figure the add-on's default
// values, and the member came back with another weight and values.
TEST_F(EvaOutTest, ARecordThatDoesNotReadBackWholeKeepsTheMemberAboard) {
    ASSERT_EQ(crew().AddMember("Cyd", 45, 55, 90, "Doc"), 1);
    enum class Spoil { Unreadable, Empty, Short, Folder };
    struct Case {
        const char* what;
        Spoil spoil;
    };
    const Case cases[] = {
        {"unreadable", Spoil::Unreadable},
        {"reads empty", Spoil::Empty},
        {"reads short", Spoil::Short},
        {"a folder", Spoil::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static Spoil current;
        current = c.spoil;
        // Clears what an earlier exit left, so that no old record can be read and the folder can
        // take the name.
        root.Remove("Config/UMmutmp.cfg");
        if (c.spoil == Spoil::Folder) std::filesystem::create_directory(root.Path() + "/Config/UMmutmp.cfg");
        hostfile::SetFaultHook(
            [](hostfile::Op op, const char* path, const char* mode, size_t* count, void*) {
                if (std::string(path).find("UMmutmp.cfg") == std::string::npos) return false;
                // Only opening for reading fails; the write before it goes through, so the fault
                // shows when the record is read back.
                if (current == Spoil::Unreadable) return op == hostfile::Op::Open && mode[0] == 'r';
                // A count of 0 makes the file look empty, and 50 makes it look cut off, while the
                // bytes on disk are whole. The folder case needs no change here, as the folder
                // itself is in the way.
                if (op == hostfile::Op::Read && count != nullptr && current == Spoil::Empty) *count = 0;
                if (op == hostfile::Op::Read && count != nullptr && current == Spoil::Short) *count = 50;
                return false;
            },
            nullptr);
        size_t before = VesselCount();
        EXPECT_EQ(crew().EvaMember("Cyd"), -6);
        EXPECT_EQ(crew().EjectMember("Cyd"), -6);
        hostfile::SetFaultHook(nullptr, nullptr);
        EXPECT_EQ(VesselCount(), before);
        EXPECT_EQ(Find("UMmu_Doc-Cyd"), nullptr);
        ASSERT_EQ(crew().GetCrewCount(), 3);
        // Cyd must still be in the slot he had, with all his values, not taken off and added anew
        // with others.
        EXPECT_STREQ(crew().GetCrewNameBySlot(2), "Cyd");
        EXPECT_STREQ(crew().GetTypeCodeBySlot(2), "Doc");
        EXPECT_EQ(crew().GetValueABySlot(2), 45);
        EXPECT_EQ(crew().GetValueBBySlot(2), 55);
        EXPECT_EQ(crew().GetWeightBySlot(2), 90);
        // All three are aboard: 74 + 80 + 90 = 244, and no seat is free.
        EXPECT_DOUBLE_EQ(oapiGetEmptyMass(lander->h), SHIP_EMPTY_MASS + 244);
        EXPECT_EQ(PublishedSeats(), 0);
        std::error_code ec;
        // Clears the file or the empty folder. The error code keeps a missing file from throwing.
        std::filesystem::remove(root.Path() + "/Config/UMmutmp.cfg", ec);
    }
    // With a sound file the member goes out as itself.
    ASSERT_EQ(crew().EvaMember("Cyd"), 1);
    host::Vessel* figure = Find("UMmu_Doc-Cyd");
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(MemberPoint(figure), nullptr);
    // The position of the figure's point carries the two values and the weight, compared with no
    // tolerance.
    ExpectNear(MemberPoint(figure)->pos, _V(45, 55, 90), 0, "the figure's values");
}

#ifndef _WIN32
// A link planted where the record goes is replaced by the record, never
// written through: the file it pointed at stays as it was, and the member
// goes out with his own values.
TEST_F(EvaOutTest, ALinkInTheRecordsPlaceIsReplacedNotFollowed) {
    ASSERT_EQ(crew().AddMember("Cyd", 45, 55, 90, "Doc"), 1);
    const std::string outside = root.Path() + "/outside.txt";
    {
        std::ofstream(outside) << "not the crew's";
    }
    // A link cannot be created while something of that name exists.
    root.Remove("Config/UMmutmp.cfg");
    std::filesystem::create_symlink(outside, root.Path() + "/Config/UMmutmp.cfg");

    ASSERT_EQ(crew().EvaMember("Cyd"), 1);
    std::ifstream in(outside);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not the crew's");
    // Looks at the entry itself and not at what it points to, so it tells a replaced link from one
    // written through.
    EXPECT_FALSE(std::filesystem::is_symlink(root.Path() + "/Config/UMmutmp.cfg"));
    EXPECT_EQ(RecordBytes().substr(0, 13), std::string("UMmu_Doc-Cyd\0", 13));
    host::Vessel* figure = Find("UMmu_Doc-Cyd");
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(MemberPoint(figure), nullptr);
    ExpectNear(MemberPoint(figure)->pos, _V(45, 55, 90), 0, "the figure's values");
}
#endif

TEST_F(EvaOutTest, TheLongestNamesFitTheVesselName) {
    // 25 characters is the longest name and "Tech" fills the four of a code, so 5 + 4 + 1 + 25 =
    // 35 is the longest vessel name without a number.
    const std::string name(25, 'n');
    ASSERT_EQ(crew().AddMember(name.c_str(), 41, 65, 74, "Tech"), 1);
    ASSERT_EQ(crew().EvaMember(name.c_str()), 1);
    const std::string vesselName = "UMmu_Tech-" + name;  // 35 characters
    ASSERT_NE(Find(vesselName), nullptr);
    // All 35 characters and the closing zero must have fitted in the record.
    EXPECT_EQ(RecordBytes().substr(0, 36), vesselName + std::string(1, '\0'));
    ASSERT_EQ(crew().AddMember(name.c_str(), 41, 65, 74, "Tech"), 1);
    ASSERT_EQ(crew().EvaMember(name.c_str()), 1);
    // The number takes the place of the name's last character, so that the
    // name comes back aboard with it.
    EXPECT_NE(Find("UMmu_Tech-" + name.substr(0, 24) + "1"), nullptr);
    // Appending the number would have made 36 characters.
    EXPECT_EQ(Find(vesselName + "1"), nullptr);
}

}  // namespace
}  // namespace evatest
