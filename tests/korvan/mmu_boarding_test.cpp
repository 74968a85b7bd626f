// Boarding: E on a unit docked to a ship hands the focus to the ship and
// removes the unit; every other key, and E with Shift or Ctrl, leaves all be.
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "host_test.h"
#include "scan_codes.h"

namespace {

using namespace testsupport;

struct KeyCase {
    const char* name;
    DWORD key;
    std::vector<DWORD> held;
    bool release;  // a single release event instead of a press
    int answer;    // what the unit returns
    bool boards;   // when docked
};

const KeyCase kKeyCases[] = {
    {"E", kKeyE, {}, false, 1, true},
    {"LeftShiftE", kKeyE, {kLShift}, false, 0, false},
    {"RightShiftE", kKeyE, {kRShift}, false, 0, false},
    {"LeftCtrlE", kKeyE, {kLCtrl}, false, 0, false},
    {"RightCtrlE", kKeyE, {kRCtrl}, false, 0, false},
    {"LeftAltE", kKeyE, {kLAlt}, false, 1, true},
    {"RightAltE", kKeyE, {kRAlt}, false, 1, true},
    {"ReleaseOfE", kKeyE, {}, true, 0, false},
    {"R", kKeyR, {}, false, 0, false},
    {"AltR", kKeyR, {kLAlt}, false, 0, false},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// A ship and a unit beside it that has the focus.
class MmuBeforeShip : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ship = Create("Ship", "MMU");
        unit = Create("Unit", "MMU", VECTOR3{0, 0, 5});
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(unit, nullptr);
        world->SetFocus(unit);
    }

    void DockUnit() {
        std::string error;
        ASSERT_TRUE(world->Dock(unit, 0, ship, 0, &error)) << error;
    }

    host::Vessel* ship = nullptr;
    host::Vessel* unit = nullptr;
};

class MmuBoarding : public MmuBeforeShip, public ::testing::WithParamInterface<std::tuple<KeyCase, bool>> {};

TEST_P(MmuBoarding, KeyDecidesAnswerFocusAndWhetherTheUnitStays) {
    const KeyCase& c = std::get<0>(GetParam());
    const bool docked = std::get<1>(GetParam());
    if (docked) DockUnit();

    int answer;
    if (c.release) {
        char kstate[256] = {0};
        answer = world->KeyEvent(unit, c.key, false, kstate);
    } else {
        answer = world->PressKey(unit, c.key, c.held);
    }
    world->FlushDeletions();

    const bool boarded = docked && c.boards;
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(world->Focus(), boarded ? ship : unit);
    EXPECT_EQ(world->Find("Unit") != nullptr, !boarded);
    EXPECT_EQ(world->Find("Ship"), ship);
    if (docked && !boarded) {
        EXPECT_EQ(unit->docks[0].mate, ship);
    }
    EXPECT_EQ(world->Vessels().size(), boarded ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Keys, MmuBoarding,
                         ::testing::Combine(::testing::ValuesIn(kKeyCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<KeyCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Docked" : "Free");
                         });

class MmuBoardingOrder : public MmuBeforeShip {};

// The focus goes to the ship before the unit asks for its own deletion, and
// the unit is still there until its callback has returned.
TEST_F(MmuBoardingOrder, FocusMovesFirstAndTheUnitGoesAfterItsCallback) {
    DockUnit();
    Trace(unit);
    char kstate[256] = {0};
    EXPECT_EQ(world->KeyEvent(unit, kKeyE, true, kstate), 1);

    EXPECT_EQ(world->Find("Unit"), unit);
    const std::string shipId = ship->handle->label, unitId = unit->handle->label;
    EXPECT_EQ(CallTrace(unit), (std::vector<std::string>{
                                   "GetDockHandle(0) -> dk0",
                                   "GetDockStatus(dk0) -> " + shipId,
                                   "oapiSetFocusObject(" + shipId + ") -> " + unitId,
                                   "GetHandle() -> " + unitId,
                                   "oapiDeleteVessel(" + unitId + ", " + shipId + ") -> true",
                               }));

    world->FlushDeletions();
    EXPECT_EQ(world->Find("Unit"), nullptr);
    EXPECT_EQ(world->Focus(), ship);
}

}  // namespace
