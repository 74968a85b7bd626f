// The lander's keys for its crew: Alt with a main-keyboard digit sends the
// member of that slot out, or across to the ship docked at the nose; the
// lander answers 0 to every key, so the host still handles them.
#include <ostream>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_test.h"
#include "scan_codes.h"
#include "vandor_test_util.h"

namespace {

using namespace testsupport;
using namespace vandortest;

// Loads a scenario with two crew members aboard one lander, sends it key events and checks who is
// still aboard, which vessels the world holds and what the debug line says. CrewKeys builds that
// state afresh for each test, and CrewKey runs the table of key cases on it while no ship is
// docked. The remaining tests cover where the figure appears, the transfer between docked landers
// and the refusal messages.
const char* const kAnn = "Ann Lee";  // slot 0
const char* const kBo = "Bo";        // slot 1
// The figure's vessel name keeps rank and name as the scenario line spells them, underscore
// included. Bo has no rank there, and the dash is dropped with it.
const char* const kAnnOnEva = "UMmu_Capt-Ann_Lee";
const char* const kBoOnEva = "UMmu_Bo";

class CrewKeys : public HostTest {
protected:
    CrewKeys() {
        root.Write("Scenarios/Crew.scn",
                   LanderScenario({"UMMUCREW Capt-Ann_Lee-41-65-74", "UMMUCREW -Bo-30-20-80"}));
    }
    void SetUp() override {
        HostTest::SetUp();
        std::string error;
        ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/Crew.scn"), &error)) << error;
        lander = world->Find("Lander");
        ASSERT_NE(lander, nullptr);
        ASSERT_EQ(Crew().GetCrewCount(), 2);
    }
    // Follows the lander pointer at each call, so once a test points lander at another vessel the
    // checks read that vessel's crew.
    const CrewManager& Crew() const { return LanderObject(lander)->Crew(); }

    host::Vessel* lander = nullptr;
};

struct KeyCase {
    const char* name;
    // A scan code, not a digit. Where the table gives a digit's code as a bare number, it is the
    // digit plus one: 3 is the key 2, 6 the key 5 and 10 the key 9.
    DWORD key;
    std::vector<DWORD> held;
    bool release;        // a release event alone
    const char* leaves;  // the member who goes out; null: nobody
};

const KeyCase kKeyCases[] = {
    {"LeftAlt0", kKey0, {kLAlt}, false, kAnn},
    {"RightAlt0", kKey0, {kRAlt}, false, kAnn},
    {"LeftAlt1", kKey1, {kLAlt}, false, kBo},
    {"RightAlt1", kKey1, {kRAlt}, false, kBo},
    {"Alt2", 3, {kLAlt}, false, nullptr},
    {"Alt5", 6, {kRAlt}, false, nullptr},
    {"Alt9", 10, {kLAlt}, false, nullptr},
    {"ReleaseOfAlt1", kKey1, {kLAlt}, true, nullptr},
    {"Digit1WithoutAlt", kKey1, {}, false, nullptr},
    {"ShiftDigit1", kKey1, {kLShift}, false, nullptr},
    {"AltQ", 16, {kLAlt}, false, nullptr},
    {"Q", 16, {}, false, nullptr},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CrewKey : public CrewKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CrewKey, SendsOutTheMemberOfItsSlotOnly) {
    const KeyCase& c = GetParam();
    const size_t vessels = world->Vessels().size();

    int answer;
    if (c.release) {
        char kstate[256] = {0};
        // The high bit marks a key as held. Alt counts as down here, so the missing press is the
        // one reason for nobody to leave.
        for (DWORD h : c.held) kstate[h] = static_cast<char>(0x80);
        answer = world->KeyEvent(lander, c.key, false, kstate);
        world->FlushDeletions();
    } else {
        answer = world->PressKey(lander, c.key, c.held);
    }
    EXPECT_EQ(answer, 0) << "the lander never consumes a key";

    if (c.leaves == nullptr) {
        EXPECT_EQ(Crew().GetCrewCount(), 2);
        EXPECT_STREQ(Crew().GetCrewNameBySlot(0), kAnn);
        EXPECT_STREQ(Crew().GetCrewNameBySlot(1), kBo);
        EXPECT_EQ(world->Vessels().size(), vessels);
        return;
    }
    const bool annLeft = std::string(c.leaves) == kAnn;
    ASSERT_EQ(Crew().GetCrewCount(), 1);
    // Slots close up: when Ann leaves slot 0, Bo moves there from slot 1; when Bo leaves, Ann
    // keeps slot 0.
    EXPECT_STREQ(Crew().GetCrewNameBySlot(0), annLeft ? kBo : kAnn);
    EXPECT_EQ(world->Vessels().size(), vessels + 1);
    EXPECT_NE(world->Find(annLeft ? kAnnOnEva : kBoOnEva), nullptr);
    EXPECT_EQ(world->Find(annLeft ? kBoOnEva : kAnnOnEva), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, CrewKey, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(CrewKeys, TheMemberAppearsAtTheLandersEvaPosition) {
    world->PressKey(lander, kKey1, {kLAlt});
    host::Vessel* figure = world->Find(kBoOnEva);
    ASSERT_NE(figure, nullptr);
    ExpectVec(figure->pos, {0.0, 4.917083, -2.208242}, "EVA position");
}

TEST_F(CrewKeys, DockedTheMemberGoesAcross) {
    host::Vessel* other = Create("Other", "Vandor", {0, 0, 50});
    ASSERT_NE(other, nullptr);
    std::string error;
    ASSERT_TRUE(world->Dock(lander, 0, other, 0, &error)) << error;

    EXPECT_EQ(world->PressKey(lander, kKey0, {kRAlt}), 0);
    EXPECT_EQ(Crew().GetCrewCount(), 1);
    EXPECT_EQ(world->Find(kAnnOnEva), nullptr) << "no EVA while docked";
    // The member crosses as a vessel named after the receiving ship; it is gone again once that
    // ship has taken the member aboard.
    EXPECT_NE(world->Find("UMmuTOther"), nullptr);

    // the other lander's pickup scans at least every 0.25 s
    world->Run(1.0);
    const CrewManager& across = LanderObject(other)->Crew();
    ASSERT_EQ(across.GetCrewCount(), 1);
    EXPECT_STREQ(across.GetCrewNameBySlot(0), kAnn);
    EXPECT_EQ(world->Find("UMmuTOther"), nullptr);
}

// The pilot reads on the debug line why a member stayed aboard.
TEST_F(CrewKeys, ARefusalIsShownOnTheDebugLine) {
    std::string scn = LanderScenario({"UMMUCREW Capt-Ann_Lee-41-65-74", "UMMUCREW -Bo-30-20-80"});
    // Two members fill both seats of the second lander. Its block goes in before END_SHIPS; if
    // that marker were absent, find would return npos and insert would throw std::out_of_range.
    scn.insert(
        scn.find("END_SHIPS"),
        "Full:Vandor\n  STATUS Free\n  POS 0 0 60\n  UMMUCREW -Cy-41-65-74\n  UMMUCREW -Di-41-65-74\nEND\n");
    root.Write("Scenarios/Full.scn", scn);
    std::string error;
    ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/Full.scn"), &error)) << error;
    // Looked up again, since the pointer from SetUp belongs to the scenario loaded before.
    lander = world->Find("Lander");
    struct Case {
        const char* what;
        DWORD key;
        bool docked;
        const char* shown;
    };
    // The order counts: docking done for one case lasts for those after it, so a case that needs
    // the lander undocked has to come first.
    const Case cases[] = {
        {"a seat without a member", 6, false, "Alt+5: nobody in seat 5"},
        {"a full ship docked", kKey0, true, "Alt+0: Ann Lee stays aboard: Full has no free seat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.docked) {
            ASSERT_TRUE(world->Dock(lander, 0, world->Find("Full"), 0, &error)) << error;
        }
        // Cleared so that text left by the case before cannot pass for this one's.
        world->DebugLine()[0] = '\0';
        EXPECT_EQ(world->PressKey(lander, c.key, {kLAlt}), 0);
        EXPECT_STREQ(world->DebugLine(), c.shown);
        EXPECT_EQ(Crew().GetCrewCount(), 2);
    }
}

}  // namespace
