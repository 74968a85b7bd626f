// The attach mode: A switches it and the debug line follows one step later;
// Shift with the keypad picks the slot and grapples the nearest free point
// for a parent strictly within the slot's range, or lets go of what the slot
// holds.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "host_test.h"
#include "scan_codes.h"
#include "vandor_test_util.h"

namespace {

using namespace testsupport;
using namespace vandortest;

// The lander stands so that its cargo point, 4.034 m ahead of its centre, is
// the global origin: every distance below is exact.
const VECTOR3 kLanderPos = {0.0, 0.0, -4.034};

class AttachMode : public HostTest {
protected:
    AttachMode() {
        // size 1.5: with the lander's 7 m a centre closer than 8.5 m counts
        root.Write("Config/Vessels/Crate.cfg",
                   "ClassName = Crate\nSize = 1.5\nMass = 400\n"
                   "BEGIN_ATTACHMENT\nP 0 0 -1  0 0 -1  0 1 0  GRAPPLE\nEND_ATTACHMENT\n");
        // a long one: its point reaches 4.5 m ahead of its centre
        root.Write("Config/Vessels/Boom.cfg",
                   "ClassName = Boom\nSize = 1.5\nMass = 100\n"
                   "BEGIN_ATTACHMENT\nP 0 0 -4.5  0 0 -1  0 1 0  GRAPPLE\nEND_ATTACHMENT\n");
        // holds a child; has no point to hang on a parent
        root.Write("Config/Vessels/Rack.cfg",
                   "ClassName = Rack\nSize = 1.5\nMass = 100\n"
                   "BEGIN_ATTACHMENT\nC 0 0 1  0 0 1  0 1 0  RACK\nEND_ATTACHMENT\n");
    }
    void SetUp() override {
        HostTest::SetUp();
        lander = Create("Lander", "Vandor", kLanderPos);
        ASSERT_NE(lander, nullptr);
    }

    void Press(DWORD key, const std::vector<DWORD>& held = {}) {
        EXPECT_EQ(world->PressKey(lander, key, held), 0) << "the lander never consumes a key";
    }
    // Attach mode on, with the step that clears the debug line behind it.
    void ModeOn() {
        Press(kKeyA);
        world->Step();
    }
    void ToggleGrapple() { Press(kNum0, {kLShift}); }
    host::Vessel* Held() const { return lander->attachments[0].other; }
    std::string Debug() const { return world->DebugLine(); }
    void SetDebug(const char* text) { std::snprintf(world->DebugLine(), OAPI_DEBUGSTRING_SIZE, "%s", text); }

    host::Vessel* lander = nullptr;
};

// ---------------------------------------------------------------------------
// The debug line

TEST_F(AttachMode, FlippingOnEmptiesTheLineAndTheStatusShowsFromTheNextStep) {
    SetDebug("left over");
    Press(kKeyA);
    EXPECT_EQ(Debug(), "left over") << "the key itself writes nothing";
    world->Step();
    EXPECT_EQ(Debug(), "");
    world->Step();
    EXPECT_EQ(Debug(), "Attach::free");
    SetDebug("overwritten");
    world->Step();
    EXPECT_EQ(Debug(), "Attach::free") << "written again at every step";
}

TEST_F(AttachMode, FlippingOffEmptiesTheLineOnceAndThenLeavesItAlone) {
    ModeOn();
    world->Step();
    Press(kKeyA);
    world->Step();
    EXPECT_EQ(Debug(), "");
    SetDebug("a note");
    world->Step(3);
    EXPECT_EQ(Debug(), "a note");
}

TEST_F(AttachMode, AltWithAFlipsItToo) {
    Press(kKeyA, {kLAlt});
    world->Step(2);
    EXPECT_EQ(Debug(), "Attach::free");
}

TEST_F(AttachMode, StatusShowsTheSlotsLabelAndWhatItHolds) {
    LanderObject(lander)->SetAttachSlot(0, "Nose", "", true, true, 5.0, _V(0, 0, 4.034), _V(0, 0, 1),
                                        _V(0, 1, 0));
    ModeOn();
    world->Step();
    EXPECT_EQ(Debug(), "Attach:Nose:free");

    ASSERT_NE(Create("Crate1", "Crate", {0, 0, 3}), nullptr);
    ToggleGrapple();
    world->Step();
    EXPECT_EQ(Debug(), "Attach:Nose:holding Crate1");
}

// ---------------------------------------------------------------------------
// Keys that do nothing here

struct IdleKey {
    const char* name;
    bool modeOn;
    DWORD key;
    std::vector<DWORD> held;
};

const IdleKey kIdleKeys[] = {
    {"ShiftA", false, kKeyA, {kLShift}},
    {"RightShiftA", false, kKeyA, {kRShift}},
    {"ShiftNum0WhileOff", false, kNum0, {kLShift}},
    {"RightShiftNum0WhileOff", false, kNum0, {kRShift}},
    {"Num0WithoutShift", true, kNum0, {}},
    {"AltNum0", true, kNum0, {kLAlt}},
    {"Num4WithoutShift", true, kNum4, {}},
    {"Num6WithoutShift", true, kNum6, {}},
    {"ShiftE", true, kKeyE, {kLShift}},
};

void PrintTo(const IdleKey& c, std::ostream* os) { *os << c.name; }

class AttachIdleKey : public AttachMode, public ::testing::WithParamInterface<IdleKey> {};

TEST_P(AttachIdleKey, NeitherSwitchesNorGrapples) {
    const IdleKey& c = GetParam();
    ASSERT_NE(Create("Crate1", "Crate", {0, 0, 2}), nullptr);
    if (c.modeOn) ModeOn();
    world->Step();
    std::string before = Debug();

    Press(c.key, c.held);
    world->Step(2);
    EXPECT_EQ(Debug(), before) << "the mode did not change";
    EXPECT_EQ(Held(), nullptr) << "nothing was grappled";
}

INSTANTIATE_TEST_SUITE_P(Keys, AttachIdleKey, ::testing::ValuesIn(kIdleKeys),
                         [](const ::testing::TestParamInfo<IdleKey>& info) { return info.param.name; });

TEST_F(AttachMode, KeypadFourAndSixKeepTheOneSlot) {
    ModeOn();
    for (DWORD key : {kNum4, kNum6, kNum4, kNum6, kNum6}) {
        Press(key, {kRShift});
        SetDebug("");
        world->Step();
        EXPECT_EQ(Debug(), "Attach::free") << "after keypad " << (key == kNum4 ? 4 : 6);
    }
    ASSERT_NE(Create("Crate1", "Crate", {0, 0, 2}), nullptr);
    ToggleGrapple();
    EXPECT_EQ(Held(), world->Find("Crate1")) << "slot 0 is still the one the keys act on";
}

// ---------------------------------------------------------------------------
// Which point the grapple takes

struct ReachCase {
    const char* name;
    const char* cls;
    double centreZ;  // m ahead of the cargo point
    bool taken;
};

const ReachCase kReach[] = {
    {"PointWellWithinRange", "Crate", 3.0, true},  // point at 2 m
    {"PointJustWithinRange", "Crate", 5.9, true},  // point at 4.9 m
    {"PointExactlyAtRange", "Crate", 6.0, false},  // point at 5 m
    {"PointBeyondRange", "Crate", 7.0, false},     // point at 6 m
    {"CentreWithinSizes", "Boom", 8.4, true},      // point at 3.9 m
    {"CentreExactlyAtSizes", "Boom", 8.5, false},  // point at 4 m, but the centre is not closer than 8.5 m
    {"OnlyAPointForAChild", "Rack", 1.0, false},
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class GrappleReach : public AttachMode, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(GrappleReach, TakesOnlyPointsStrictlyWithinRange) {
    const ReachCase& c = GetParam();
    host::Vessel* cargo = Create("Cargo", c.cls, {0, 0, c.centreZ});
    ASSERT_NE(cargo, nullptr);
    ModeOn();
    ToggleGrapple();
    EXPECT_EQ(Held(), c.taken ? cargo : nullptr);
    EXPECT_EQ(cargo->Parent(), c.taken ? lander : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Range, GrappleReach, ::testing::ValuesIn(kReach),
                         [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

TEST_F(AttachMode, GrappleTakesTheNearestFreePoint) {
    host::Vessel* far = Create("Far", "Crate", {0, 0, 4});
    host::Vessel* near = Create("Near", "Crate", {0, 0, 3});
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    ModeOn();
    ToggleGrapple();
    EXPECT_EQ(Held(), near);
}

TEST_F(AttachMode, GrappleSkipsPointsInUse) {
    host::Vessel* far = Create("Far", "Crate", {0, 0, 4});
    host::Vessel* near = Create("Near", "Crate", {0, 0, 3});
    host::Vessel* rack = Create("Rack1", "Rack", {500, 0, 0});
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(rack, nullptr);
    // the near crate hangs on a rack far away, without being moved there
    ASSERT_TRUE(world->Attach(rack, &rack->attachments[0], near, &near->attachments[0], false));

    ModeOn();
    ToggleGrapple();
    EXPECT_EQ(Held(), far);
    EXPECT_EQ(near->Parent(), rack);
}

TEST_F(AttachMode, OfEquallyNearPointsTheFirstVesselWins) {
    host::Vessel* first = Create("First", "Crate", {3, 0, 1});  // point at (3, 0, 0)
    host::Vessel* second = Create("Second", "Crate", {-3, 0, 1});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ModeOn();
    ToggleGrapple();
    EXPECT_EQ(Held(), first);
}

TEST_F(AttachMode, TheLanderNeverGrapplesItself) {
    // Its own cargo point lies at distance 0 from itself.
    ModeOn();
    Trace(lander);
    ToggleGrapple();
    std::vector<std::string> trace = Trace(lander);
    EXPECT_TRUE(std::none_of(trace.begin(), trace.end(),
                             [](const std::string& l) { return l.rfind("AttachChild", 0) == 0; }));
    EXPECT_EQ(Held(), nullptr);
}

// ---------------------------------------------------------------------------
// Letting go

TEST_F(AttachMode, SecondToggleReleasesWithoutPush) {
    host::Vessel* crate = Create("Crate1", "Crate", {0, 0, 2});
    ASSERT_NE(crate, nullptr);
    ModeOn();
    ToggleGrapple();
    ASSERT_EQ(Held(), crate);
    Trace(lander);
    ToggleGrapple();
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(crate->Parent(), nullptr);
    std::vector<std::string> trace = Trace(lander);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "DetachChild(at0, 0) -> true"), trace.end());
}

TEST_F(AttachMode, ReleasesWhatTheSlotHoldsWhereverItIs) {
    host::Vessel* crate = Create("Crate1", "Crate", {1000, 0, 0});
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(world->Attach(lander, &lander->attachments[0], crate, &crate->attachments[0], false));
    // no range at all: the release does not look at it
    LanderObject(lander)->SetAttachSlot(0, "", "", true, true, 0.0, _V(0, 0, 4.034), _V(0, 0, 1),
                                        _V(0, 1, 0));
    ModeOn();
    ToggleGrapple();
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(crate->Parent(), nullptr);
}

}  // namespace
