// The roster: who is on board, with which values, and what it weighs.
#include <climits>
#include <cstdio>
#include <string>

#include "crew_fixture.h"

namespace crewtest {
namespace {

// Checks the roster from three sides at once: the crew manager's answers by slot and by name, the
// empty mass the host reports for the ship, and the free seats published on the airlock point. A
// test boards or removes members and then compares these views, so a change that updates one and
// forgets another shows up. SetUp leaves eight seats and nobody aboard; a test that needs another
// capacity calls SetMaxSeats first.
class RosterTest : public CrewTest {
protected:
    void SetUp() override {
        CrewTest::SetUp();
        SetUpCrew(crew, hShip, 8);
    }
    // The roster has no gaps, so slots 0 to GetCrewCount() - 1 give every name, and their order
    // shows who moved on a removal.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < crew.GetCrewCount(); ++i) names.push_back(crew.GetCrewNameBySlot(i));
        return names;
    }
    // Asked from the host, not from crew.crewMass, so that a test can see the two differ when
    // weight tracking is off.
    double EmptyMass() const { return oapiGetEmptyMass(hShip); }
    // The crew manager publishes capacity minus crew in rot.z: three seats with one member aboard
    // read 2.
    double PublishedFreeSeats() const { return AirlockPoint(ship)->rot.z; }
};

// Ann and Bob weigh 74 + 80 = 154. Cyd's 90 must reach neither crewMass nor the ship, or both
// would stand 90 too high after the refusal.
TEST_F(RosterTest, AFullShipRefusesAndNothingChanges) {
    ASSERT_EQ(crew.SetMaxSeats(2), 1);
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 74, "Capt"), 1);
    ASSERT_EQ(crew.AddMember("Bob", 50, 60, 80, "Eng"), 1);
    EXPECT_EQ(PublishedFreeSeats(), 0);

    EXPECT_EQ(crew.AddMember("Cyd", 50, 60, 90, "Doc"), 0);
    EXPECT_EQ(crew.GetCrewCount(), 2);
    EXPECT_DOUBLE_EQ(crew.crewMass, 154);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS + 154);
    EXPECT_STREQ(crew.GetCrewNameBySlot(2), "");
    EXPECT_EQ(PublishedFreeSeats(), 0);
}

TEST_F(RosterTest, AHundredIsTheMostEverOnBoard) {
    ASSERT_EQ(crew.SetMaxSeats(100), 1);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(crew.AddMember("M", 50, 50, 50), 1) << i;
    EXPECT_EQ(crew.AddMember("M", 50, 50, 50), 0);
    EXPECT_EQ(crew.GetCrewCount(), 100);
    EXPECT_EQ(PublishedFreeSeats(), 0);
}

// AddMember pulls a value to the nearest end of its range instead of refusing the member: 1 to 140
// for valueA, 0 to 180 for valueB, 5 to 300 for the weight. So 141, -1, 4 is stored as 140, 0, 5.
TEST_F(RosterTest, ValuesAreClampedToTheirRanges) {
    struct Case {
        int a, b, w;
        int wantA, wantB, wantW;
    };
    const Case cases[] = {
        {0, 200, 400, 1, 180, 300},
        {141, -1, 4, 140, 0, 5},
        {1, 0, 5, 1, 0, 5},
        {140, 180, 300, 140, 180, 300},
        {INT_MIN, INT_MIN, INT_MIN, 1, 0, 5},
        {INT_MAX, INT_MAX, INT_MAX, 140, 180, 300},
    };
    ASSERT_EQ(crew.SetMaxSeats(100), 1);
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(crew.AddMember("Val", c.a, c.b, c.w), 1);
        EXPECT_EQ(crew.GetValueABySlot(slot), c.wantA);
        EXPECT_EQ(crew.GetValueBBySlot(slot), c.wantB);
        EXPECT_EQ(crew.GetWeightBySlot(slot), c.wantW);
        ++slot;
    }
}

TEST_F(RosterTest, NamesKeepLettersDigitsAndLengthUpTo25) {
    struct Case {
        std::string given, stored;
    };
    // Each byte that is no ASCII letter or digit turns into one space and none is dropped, so the
    // two-byte UTF-8 letter in the fifth row gives two spaces. The thirty characters of the sixth
    // row are cut after the 25th, the y.
    const Case cases[] = {
        {"Ann.Lee", "Ann Lee"},
        {"O'Neil", "O Neil"},
        {"Jean-Luc", "Jean Luc"},
        {"Zoe_9\t!", "Zoe 9  "},
        {"\xC3\x89mile", "  mile"},
        {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwxy"},
        {"", "Unnamed"},  // mend: an empty name could not be saved or sent out by name
    };
    ASSERT_EQ(crew.SetMaxSeats(100), 1);
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(crew.AddMember(c.given.c_str(), 50, 50, 50), 1);
        EXPECT_EQ(std::string(crew.GetCrewNameBySlot(slot++)), c.stored);
    }
}

TEST(SanitizeName, EveryByteOtherThanAsciiLettersAndDigitsBecomesASpace) {
    // Starts at 1 because byte 0 would end the string at text[1].
    for (int b = 1; b < 256; ++b) {
        char text[] = {'a', static_cast<char>(b), 'Z', '\0'};
        CrewManager::SanitizeName(text);
        // Spelled out as ASCII ranges, since isalnum follows the current locale and might accept
        // more letters.
        bool kept = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        EXPECT_EQ(text[1], kept ? static_cast<char>(b) : ' ') << "byte " << b;
        EXPECT_EQ(text[0], 'a');
        EXPECT_EQ(text[2], 'Z');
        EXPECT_EQ(text[3], '\0');
    }
}

// A type code is optional, and both nullptr and "" are stored as an empty one, while a null name
// refuses the member.
TEST_F(RosterTest, TypeCodesAreCutToFourCharactersAndMayBeAbsent) {
    ASSERT_EQ(crew.AddMember("A", 50, 50, 50, "Technician"), 1);
    ASSERT_EQ(crew.AddMember("B", 50, 50, 50, nullptr), 1);
    ASSERT_EQ(crew.AddMember("C", 50, 50, 50, ""), 1);
    EXPECT_STREQ(crew.GetTypeCodeBySlot(0), "Tech");
    EXPECT_STREQ(crew.GetTypeCodeBySlot(1), "");
    EXPECT_STREQ(crew.GetTypeCodeBySlot(2), "");
    EXPECT_EQ(crew.AddMember(nullptr, 50, 50, 50, "Capt"), 0);
    EXPECT_EQ(crew.GetCrewCount(), 3);
}

TEST_F(RosterTest, RemovalMovesTheLastMemberIntoTheGap) {
    struct Case {
        const char* removed;
        std::vector<std::string> left;
    };
    // The last member fills the freed slot, so the order is not kept: without A, C moves to slot 0
    // and B stays in slot 1. Removing C, the last one, moves nobody. The lower-case b shows that
    // names are matched without regard to case.
    const Case cases[] = {
        {"A", {"C", "B"}},
        {"b", {"A", "C"}},
        {"C", {"A", "B"}},
    };
    const char* const codes[] = {"Capt", "Eng", "Doc"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        // Init empties the roster of the previous case, and members are refused until
        // DefineAirlock has followed it.
        ASSERT_EQ(crew.Init(hShip), 1);
        ASSERT_EQ(crew.DefineAirlock(1, -1, 1, 3, 6, -4, 0), 1);
        ASSERT_EQ(crew.AddMember("A", 11, 21, 71, "Capt"), 1);
        ASSERT_EQ(crew.AddMember("B", 12, 22, 72, "Eng"), 1);
        ASSERT_EQ(crew.AddMember("C", 13, 23, 73, "Doc"), 1);

        ASSERT_EQ(crew.RemoveMember(c.removed), 1);
        EXPECT_EQ(Names(), c.left);
        // the whole record moves with the name
        for (int slot = 0; slot < 2; ++slot) {
            // The letter tells which values belong in the slot: C gives n = 2, hence 13, 23, 73
            // and Doc.
            int n = crew.GetCrewNameBySlot(slot)[0] - 'A';
            EXPECT_EQ(crew.GetValueABySlot(slot), 11 + n);
            EXPECT_EQ(crew.GetValueBBySlot(slot), 21 + n);
            EXPECT_EQ(crew.GetWeightBySlot(slot), 71 + n);
            EXPECT_STREQ(crew.GetTypeCodeBySlot(slot), codes[n]);
        }
        EXPECT_STREQ(crew.GetCrewNameBySlot(2), "");
        EXPECT_EQ(crew.RemoveMember(c.removed), 0);
    }
}

// Slot 0 is removed and the ann of slot 2 drops into its place, so a lookup by name now finds
// valueA 12 rather than 10.
TEST_F(RosterTest, RemovalTakesTheFirstOfTwoMembersWithOneName) {
    ASSERT_EQ(crew.AddMember("Ann", 10, 20, 60), 1);
    ASSERT_EQ(crew.AddMember("Bob", 11, 21, 61), 1);
    ASSERT_EQ(crew.AddMember("ann", 12, 22, 62), 1);
    ASSERT_EQ(crew.RemoveMember("ANN"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ann", "Bob"}));
    EXPECT_EQ(crew.GetValueAByName("Ann"), 12);
}

TEST_F(RosterTest, RemovalRefusals) {
    EXPECT_EQ(crew.RemoveMember("Ann"), 0);  // nobody on board
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 74), 1);
    EXPECT_EQ(crew.RemoveMember(nullptr), 0);
    EXPECT_EQ(crew.RemoveMember("Bob"), 0);
    EXPECT_EQ(crew.RemoveMember(std::string(40, 'A').c_str()), 0);
    EXPECT_EQ(crew.RemoveMember("Ann "), 0);
    EXPECT_EQ(crew.GetCrewCount(), 1);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS + 74);
}

TEST_F(RosterTest, EmptyMassAndPublishedSeatsFollowTheRoster) {
    ASSERT_EQ(crew.SetMaxSeats(3), 1);
    EXPECT_EQ(PublishedFreeSeats(), 3);
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 75), 1);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS + 75);
    EXPECT_EQ(PublishedFreeSeats(), 2);
    ASSERT_EQ(crew.AddMember("Bob", 41, 65, 80), 1);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS + 155);
    EXPECT_DOUBLE_EQ(crew.crewMass, 155);
    EXPECT_EQ(PublishedFreeSeats(), 1);

    ASSERT_EQ(crew.RemoveMember("Ann"), 1);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS + 80);
    EXPECT_DOUBLE_EQ(crew.crewMass, 80);
    EXPECT_EQ(PublishedFreeSeats(), 2);
    EXPECT_EQ(AirlockPoint(ship)->rot.y, 0);  // every roster change publishes the spare value 0
    ASSERT_EQ(crew.RemoveMember("Bob"), 1);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS);
    EXPECT_DOUBLE_EQ(crew.crewMass, 0);
}

TEST_F(RosterTest, WithoutWeightTrackingTheEmptyMassStays) {
    ASSERT_EQ(crew.SetWeightTracking(0), 1);
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 75), 1);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS);
    // crewMass keeps the sum with tracking off; only the ship's empty mass is left alone.
    EXPECT_DOUBLE_EQ(crew.crewMass, 75);
    // switching with somebody aboard would leave the weight half counted
    EXPECT_EQ(crew.SetWeightTracking(1), 0);
    ASSERT_EQ(crew.RemoveMember("Ann"), 1);
    EXPECT_DOUBLE_EQ(EmptyMass(), SHIP_EMPTY_MASS);
    EXPECT_EQ(crew.SetWeightTracking(1), 1);
}

TEST_F(RosterTest, SlotQueriesOutsideTheRosterGiveTheirFailureValues) {
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 74, "Capt"), 1);
    // With one member aboard, slot 1 is the first one past the end, and 101 lies past the largest
    // capacity too.
    for (int slot : {-1, 1, 2, 101, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(slot);
        EXPECT_STREQ(crew.GetCrewNameBySlot(slot), "");
        EXPECT_EQ(crew.GetValueABySlot(slot), -1);
        EXPECT_EQ(crew.GetValueBBySlot(slot), -1);
        EXPECT_EQ(crew.GetWeightBySlot(slot), -1);
        EXPECT_STREQ(crew.GetTypeCodeBySlot(slot), "");
        EXPECT_EQ(crew.SetValueBBySlot(slot, 10), -1);
    }
    EXPECT_STREQ(crew.GetCrewNameBySlot(0), "Ann");
    EXPECT_EQ(crew.GetValueBBySlot(0), 65);
}

TEST_F(RosterTest, NameQueriesFoldCaseAndRefuseOverlongOrAbsentNames) {
    ASSERT_EQ(crew.AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    EXPECT_EQ(crew.GetValueAByName("ann lee"), 41);
    EXPECT_EQ(crew.GetValueBByName("ANN LEE"), 65);
    EXPECT_EQ(crew.GetWeightByName("Ann Lee"), 74);
    EXPECT_STREQ(crew.GetTypeCodeByName("aNN lEE"), "Capt");

    const std::string tooLong(40, 'x');
    const std::string longest(39, 'x');
    for (const char* name : {"Bob", "Ann", tooLong.c_str(), longest.c_str()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(crew.GetValueAByName(name), -1);
        EXPECT_EQ(crew.GetValueBByName(name), -1);
        EXPECT_EQ(crew.GetWeightByName(name), -1);
        // An unknown name gives an empty string and a null name gives nullptr, so callers must
        // check before they read the result.
        ASSERT_NE(crew.GetTypeCodeByName(name), nullptr);
        EXPECT_STREQ(crew.GetTypeCodeByName(name), "");
        EXPECT_EQ(crew.SetValueBByName(name, 10), -1);
    }
    EXPECT_EQ(crew.GetValueAByName(nullptr), -1);
    EXPECT_EQ(crew.GetTypeCodeByName(nullptr), nullptr);
}

// The setters clamp to a narrower range than AddMember, which takes valueB up to 180: 150 given
// here becomes 130. Setting by slot and setting by name must agree.
TEST_F(RosterTest, SetValueBIsClampedTo0Through130) {
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 74), 1);
    struct Case {
        int given, stored;
    };
    for (const Case& c : {Case{150, 130}, Case{-5, 0}, Case{77, 77}}) {
        ASSERT_EQ(crew.SetValueBBySlot(0, c.given), 1);
        EXPECT_EQ(crew.GetValueBBySlot(0), c.stored);
        ASSERT_EQ(crew.SetValueBByName("ANN", c.given), 1);
        EXPECT_EQ(crew.GetValueBByName("Ann"), c.stored);
    }
}

TEST_F(RosterTest, LastEvaVesselHandleIsLookedUpByName) {
    crew.lastEvaVesselName[0] = '\0';
    EXPECT_EQ(crew.GetLastEvaVesselHandle(), nullptr);
    std::snprintf(crew.lastEvaVesselName, sizeof(crew.lastEvaVesselName), "Ship");
    // Ship is the name of the vessel behind hShip. The lookup also leaves the handle it found in
    // lastEvaVesselHandle.
    EXPECT_EQ(crew.GetLastEvaVesselHandle(), hShip);
    EXPECT_EQ(crew.lastEvaVesselHandle, hShip);
    EXPECT_STREQ(crew.GetLastEvaVesselName(), "Ship");
}

// Leaves out SetUpCrew, so a test can stop between Init and DefineAirlock.
class RosterNotSetUpTest : public CrewTest {};

TEST_F(RosterNotSetUpTest, BeforeTheAirlockIsDefinedEveryOperationRefuses) {
    ASSERT_EQ(crew.Init(hShip), 1);  // Init alone is not set up
    // With a name in place that would otherwise be found, the null handle below can come only from
    // the missing airlock.
    std::snprintf(crew.lastEvaVesselName, sizeof(crew.lastEvaVesselName), "Ship");
    double mass = oapiGetEmptyMass(hShip);

    EXPECT_EQ(crew.AddMember("Ann", 41, 65, 74), 0);
    EXPECT_EQ(crew.GetCrewCount(), 0);
    EXPECT_EQ(crew.RemoveMember("Ann"), 0);
    EXPECT_STREQ(crew.GetCrewNameBySlot(0), "");
    EXPECT_EQ(crew.GetValueABySlot(0), -1);
    EXPECT_EQ(crew.GetValueAByName("Ann"), -1);
    EXPECT_EQ(crew.GetTypeCodeByName("Ann"), nullptr);
    EXPECT_EQ(crew.SetValueBBySlot(0, 1), -1);
    EXPECT_STREQ(crew.GetLastEvaVesselName(), "");
    EXPECT_EQ(crew.GetLastEvaVesselHandle(), nullptr);
    EXPECT_EQ(crew.lastEvaVesselHandle, nullptr);
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(hShip), mass);
}

}  // namespace
}  // namespace crewtest
