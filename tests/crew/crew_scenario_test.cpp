// Crew lines in the scenario: save and load, malformed lines, capacity, and
// the crew kept for a machine without the crew add-on.
#include <random>
#include <string>
#include <vector>

#include "crew_fixture.h"

namespace crewtest {
namespace {

// Checks that crew members survive the trip through scenario lines, and that lines no crew manager
// can take aboard are kept and written back. Save collects what a manager writes into a host
// buffer, Load feeds lines through the host's reader, and Roster turns the slots into values that
// compare whole. A manager has to be set up before lines can become members; the first line loaded
// afterwards empties the roster. The fixture without the add-on lets Init refuse, so the same
// lines are merely held for the next save.
struct Member {
    std::string code, name;
    int a, b, w;
    bool operator==(const Member& o) const {
        return code == o.code && name == o.name && a == o.a && b == o.b && w == o.w;
    }
};

// The test framework prints a Member through this when a comparison fails. The bars make blanks at
// either end of a name visible: an empty code with the name " x " prints as [| x |140|180|300].
std::ostream& operator<<(std::ostream& out, const Member& m) {
    return out << "[" << m.code << "|" << m.name << "|" << m.a << "|" << m.b << "|" << m.w << "]";
}

class ScenarioTest : public CrewTest {
protected:
    // Returns the lines with the two blanks of indentation the crew manager puts in front. The
    // optional result receives SaveToScenario's return value.
    std::vector<std::string> Save(CrewManager& c, int* result = nullptr) {
        FILEHANDLE scn = world->OpenScenarioBuffer();
        int r = c.SaveToScenario(scn);
        if (result != nullptr) *result = r;
        // The lines are copied out before the buffer that holds them is closed.
        std::vector<std::string> lines = world->ScenarioBufferLines(scn);
        world->CloseScenarioBuffer(scn);
        return lines;
    }
    // Hands every line of a block to the crew manager the way the lander's
    // load callback does: through the host's scenario reader.
    void Load(CrewManager& c, const std::vector<std::string>& lines) {
        FILEHANDLE scn = world->OpenScenarioBuffer(lines);
        // LoadScenarioLine refuses a line with a blank in front, yet tests pass Save's indented
        // lines straight in here. That works because the reader takes the indentation off before
        // handing over the line.
        char* line = nullptr;
        while (oapiReadScenario_nextline(scn, line)) c.LoadScenarioLine(line);
        world->CloseScenarioBuffer(scn);
    }
    // Copies the texts into strings of its own, so the result stays valid when the manager is
    // changed or set up again.
    static std::vector<Member> Roster(const CrewManager& c) {
        std::vector<Member> roster;
        // Relies on members filling the slots from 0 upwards without gaps.
        for (int i = 0; i < c.GetCrewCount(); ++i)
            roster.push_back(Member{c.GetTypeCodeBySlot(i), c.GetCrewNameBySlot(i), c.GetValueABySlot(i),
                                    c.GetValueBBySlot(i), c.GetWeightBySlot(i)});
        return roster;
    }
};

TEST_F(ScenarioTest, OneLinePerMemberInSlotOrderSpacesAsUnderscores) {
    SetUpCrew(crew, hShip, 3);
    ASSERT_EQ(crew.AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    // Blanks at both ends of the name must be saved too, so " Bo " becomes "_Bo_". A null type
    // code leaves nothing before the first hyphen.
    ASSERT_EQ(crew.AddMember(" Bo ", 1, 0, 5, nullptr), 1);
    int result = 0;
    EXPECT_EQ(Save(crew, &result),
              (std::vector<std::string>{"  UMMUCREW Capt-Ann_Lee-41-65-74", "  UMMUCREW -_Bo_-1-0-5"}));
    EXPECT_EQ(result, 1);
}

TEST_F(ScenarioTest, NothingIsWrittenWithoutCrewOrHandle) {
    SetUpCrew(crew, hShip, 3);
    // Starts at a value that differs from the expected 0, so the check proves that the call
    // returned it.
    int result = -5;
    EXPECT_TRUE(Save(crew, &result).empty());
    EXPECT_EQ(result, 0);
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 74), 1);
    EXPECT_EQ(crew.SaveToScenario(nullptr), 0);
}

// Every roster the crew manager can hold comes back whole, slot by slot.
TEST_F(ScenarioTest, SavedRostersLoadBackIdentical) {
    const std::string nameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
    // Unlike names, codes get no blank here: a blank in a code is not restored on loading, so such
    // a roster could not compare equal.
    const std::string codeChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // A fixed seed gives the same rosters on each run, so a failing round can be repeated by its
    // number.
    std::mt19937 rng(20240611);
    // Both ends are included: pick(0, 3) takes the remainder by 4 and gives 0, 1, 2 or 3.
    auto pick = [&](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
    };
    // range ends often, anything between otherwise
    auto value = [&](int lo, int hi) {
        // One draw in four gives the lower end and one in four the upper; the other half fall
        // anywhere in the range, ends included.
        int r = pick(0, 3);
        return r == 0 ? lo : r == 1 ? hi : pick(lo, hi);
    };

    std::unique_ptr<CrewManager> loaded = std::make_unique<CrewManager>();
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        ResetCrewStateForTests();
        // A hundred seats match the largest roster drawn below, so nobody is refused for want of
        // room. Setting up again must also drop the last round's crew, or the first roster
        // comparison would find it still in the slots.
        SetUpCrew(crew, hShip, 100);
        SetUpCrew(*loaded, hShip, 100);

        std::vector<Member> roster;
        if (round == 0) {  // every name character at least once, at both ends of a name
            // The 63 characters give three names, starting at 0, 25 and 50: two of 25 characters
            // and one of 13 that ends in the blank. They carry the lowest values allowed, 1, 0 and
            // 5.
            for (size_t i = 0; i < nameChars.size(); i += 25)
                roster.push_back(Member{"Ab", nameChars.substr(i, 25), 1, 0, 5});
            // The counterpart at the upper ends of the three ranges, with no code and a name that
            // begins and ends with a blank.
            roster.push_back(Member{"", " x ", 140, 180, 300});
        } else {
            int count = pick(1, 100);
            for (int i = 0; i < count; ++i) {
                Member m;
                // Codes stay within 4 characters and names within 25, the most a manager holds.
                // Anything longer would be cut and could not come back equal.
                for (int n = pick(0, 4); n > 0; --n) m.code += codeChars[rng() % codeChars.size()];
                for (int n = pick(1, 25); n > 0; --n) m.name += nameChars[rng() % nameChars.size()];
                m.a = value(1, 140);
                m.b = value(0, 180);
                m.w = value(5, 300);
                roster.push_back(m);
            }
        }
        for (const Member& m : roster)
            ASSERT_EQ(crew.AddMember(m.name.c_str(), m.a, m.b, m.w, m.code.c_str()), 1);
        // Compared before saving, so a member altered while being added is not mistaken for a
        // fault of the save or the load.
        ASSERT_EQ(Roster(crew), roster);

        Load(*loaded, Save(crew));
        EXPECT_EQ(Roster(*loaded), roster);
        EXPECT_DOUBLE_EQ(loaded->crewMass, crew.crewMass);
        // The count goes up once for each member taken aboard from a line.
        EXPECT_EQ(loaded->scenarioLoadCount, static_cast<int>(roster.size()));
    }
}

// For a refused line the member is left empty and is not looked at.
struct LineCase {
    const char* line;
    bool added;
    Member member;  // when added
};

TEST_F(ScenarioTest, CrewLinesAreReadByTheAddonsRules) {
    // A name of 30 characters is cut to 25 and the member still comes aboard.
    const std::string name30 = "UMMUCREW Capt-" + std::string(30, 'n') + "-41-65-74";
    // Here the name is so long that the values behind it are out of reach, and the line is refused
    // instead of cut.
    const std::string longWord = "UMMUCREW Capt-" + std::string(400, 'n') + "-41-65-74";
    // Length after the weight does no harm, since everything needed has been read by then.
    const std::string longTail = "UMMUCREW Capt-Ann-41-65-74-" + std::string(2000, '9');
    // The key matches in any case, and blanks after it may be missing. Codes are cut to four
    // characters, and punctuation in a name turns into a blank. A number ends at its first other
    // character, so "41x" gives 41; "000041" gives 4, because just its first five characters,
    // "00004", count. A real blank ends the whole word, which is why "Ann Lee" written without an
    // underscore loses its values and is refused.
    const LineCase cases[] = {
        {"UMMUCREW Capt-Ann_Lee-41-65-74", true, {"Capt", "Ann Lee", 41, 65, 74}},
        {"ummucrew Capt-Ann_Lee-41-65-74", true, {"Capt", "Ann Lee", 41, 65, 74}},
        {"UmmuCrew -Ann-41-65-74", true, {"", "Ann", 41, 65, 74}},
        {"UMMUCREW Captain-Ann-41-65-74", true, {"Capt", "Ann", 41, 65, 74}},
        {"UMMUCREW Ab-Ann-41-65-74", true, {"Ab", "Ann", 41, 65, 74}},
        {"UMMUCREW \t  Capt-Ann-41-65-74  more words", true, {"Capt", "Ann", 41, 65, 74}},
        {"UMMUCREWCapt-Ann-41-65-74", true, {"Capt", "Ann", 41, 65, 74}},
        {"UMMUCREW Capt-Ann.Lee's-41-65-74", true, {"Capt", "Ann Lee s", 41, 65, 74}},
        {"UMMUCREW Capt-Ann-1-0-5", true, {"Capt", "Ann", 1, 0, 5}},
        {"UMMUCREW Capt-Ann-140-180-300", true, {"Capt", "Ann", 140, 180, 300}},
        {"UMMUCREW Capt-Ann-41x-65y-74z", true, {"Capt", "Ann", 41, 65, 74}},
        {"UMMUCREW Capt-Ann-000041-65-74", true, {"Capt", "Ann", 4, 65, 74}},
        {"UMMUCREW Capt-Ann-41-65-74-99", true, {"Capt", "Ann", 41, 65, 74}},
        {name30.c_str(), true, {"Capt", std::string(25, 'n'), 41, 65, 74}},
        {longTail.c_str(), true, {"Capt", "Ann", 41, 65, 74}},
        {"UMMUCREW Capt-Ann-41-65", false, {}},
        {"UMMUCREW Capt-Ann-41", false, {}},
        {"UMMUCREW Capt-Ann", false, {}},
        {"UMMUCREW CaptAnn", false, {}},
        {"UMMUCREW", false, {}},
        {"UMMUCREW Capt--41-65-74", true, {"Capt", "Unnamed", 41, 65, 74}},  // as saved before the mend
        {"UMMUCREW Capt-Ann Lee-41-65-74", false, {}},
        {"UMMUCREW Capt-Ann-0-65-74", false, {}},
        {"UMMUCREW Capt-Ann-141-65-74", false, {}},
        {"UMMUCREW Capt-Ann-41-181-74", false, {}},
        {"UMMUCREW Capt-Ann-41-65-4", false, {}},
        {"UMMUCREW Capt-Ann-41-65-301", false, {}},
        {"UMMUCREW Capt-Ann-abc-65-74", false, {}},
        {"UMMUCREW Capt-Ann-41-65-", false, {}},
        {longWord.c_str(), false, {}},
        {"UMMUCRE", false, {}},
        {"UMMUCREX Capt-Ann-41-65-74", false, {}},
        {" UMMUCREW Capt-Ann-41-65-74", false, {}},
        {"STATUS Landed Earth", false, {}},
        {"", false, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from an empty crew and fresh shared state, so the line under test aims
        // at slot 0.
        ResetCrewStateForTests();
        SetUpCrew(crew, hShip, 8);
        EXPECT_EQ(crew.LoadScenarioLine(c.line), c.added ? 1 : 0);
        ASSERT_EQ(crew.GetCrewCount(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(Roster(crew)[0], c.member);
            // Accepted lines are done here; the check below is for the refused ones.
            continue;
        }
        // nothing of the refused line stays behind: the next line gets the slot
        ASSERT_EQ(crew.LoadScenarioLine("UMMUCREW -Bob-50-60-70"), 1);
        EXPECT_EQ(Roster(crew), (std::vector<Member>{{"", "Bob", 50, 60, 70}}));
    }
    // A null line is refused like an unreadable one.
    EXPECT_EQ(crew.LoadScenarioLine(nullptr), 0);
}

TEST_F(ScenarioTest, ALineWithoutItsLastValueAddsNobodyAndTheNextFillsTheSameSlot) {
    SetUpCrew(crew, hShip, 8);
    // Bob's line stops after the second value, so Cyd must land in slot 1 and not in slot 2.
    Load(crew, {"STATUS Landed", "UMMUCREW Capt-Ann-41-65-74", "UMMUCREW Eng-Bob-41-65",
                "UMMUCREW Doc-Cyd-42-66-75"});
    EXPECT_EQ(Roster(crew), (std::vector<Member>{{"Capt", "Ann", 41, 65, 74}, {"Doc", "Cyd", 42, 66, 75}}));
    // Neither the STATUS line nor Bob's adds to the count.
    EXPECT_EQ(crew.scenarioLoadCount, 2);
}

// Mend: lines beyond the capacity, and lines this ship cannot read, used to
// vanish at the next save with the members they held.
TEST_F(ScenarioTest, LinesBeyondTheCapacityAreKeptAndWrittenBack) {
    SetUpCrew(crew, hShip, 2);
    // With two seats, A and B come aboard. Bob's line lacks its weight, C and D find no seat, and
    // POS is not a crew line, so three lines are left to keep.
    Load(crew, {"UMMUCREW -A-41-65-74", "UMMUCREW Eng-Bob-41-65", "UMMUCREW -B-41-65-74",
                "UMMUCREW -C-41-65-74", "POS 1 2 3", "ummucrew  Doc-D-42-66-75 as it was"});
    EXPECT_EQ(Roster(crew), (std::vector<Member>{{"", "A", 41, 65, 74}, {"", "B", 41, 65, 74}}));
    // The z of the point's rotation carries the free seats, here 2 - 2 = 0.
    EXPECT_EQ(AirlockPoint(ship)->rot.z, 0);
    // Two members of 74 make 148; kept lines add no weight.
    EXPECT_DOUBLE_EQ(crew.crewMass, 148);
    std::vector<std::string> saved = Save(crew);
    // The crew comes first, then the kept lines in the order they were read. Their key is written
    // in capitals with one blank after it, while the text behind stays as it was, even the words
    // after the weight.
    EXPECT_EQ(saved, (std::vector<std::string>{"  UMMUCREW -A-41-65-74", "  UMMUCREW -B-41-65-74",
                                               "  UMMUCREW Eng-Bob-41-65", "  UMMUCREW -C-41-65-74",
                                               "  UMMUCREW Doc-D-42-66-75 as it was"}));

    // With room, the kept members come aboard at the next load.
    CrewManager roomier;
    SetUpCrew(roomier, hShip, 4);
    Load(roomier, Unindented(saved));
    EXPECT_EQ(
        Roster(roomier),
        (std::vector<Member>{
            {"", "A", 41, 65, 74}, {"", "B", 41, 65, 74}, {"", "C", 41, 65, 74}, {"Doc", "D", 42, 66, 75}}));
    // Bob's line is still unreadable with seats to spare, so it is kept again and follows the four
    // members.
    EXPECT_EQ(Save(roomier).back(), "  UMMUCREW Eng-Bob-41-65");

    // A new scenario replaces the kept lines with the crew.
    crew.scenarioLoadCount = -1;
    Load(crew, {"UMMUCREW -E-41-65-74"});
    EXPECT_EQ(Save(crew), std::vector<std::string>{"  UMMUCREW -E-41-65-74"});
}

TEST_F(ScenarioTest, TheScenarioReplacesTheCrewAndItsWeight) {
    SetUpCrew(crew, hShip, 4);
    ASSERT_EQ(crew.AddMember("Old", 41, 65, 90), 1);
    ASSERT_EQ(crew.AddMember("Older", 41, 65, 95), 1);
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(hShip), SHIP_EMPTY_MASS + 185);

    // the first line, whatever it holds, empties the roster
    EXPECT_EQ(crew.LoadScenarioLine("STATUS Landed Earth"), 0);
    EXPECT_EQ(crew.GetCrewCount(), 0);
    // The weight of 90 + 95 must leave the vessel together with the crew, and all four seats are
    // published as free again.
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(hShip), SHIP_EMPTY_MASS);
    EXPECT_EQ(AirlockPoint(ship)->rot.z, 4);

    Load(crew, {"UMMUCREW -Ann-41-65-70", "UMMUCREW -Bob-41-65-80"});
    // 70 + 80 = 150 on top of the empty ship; nothing of the former 185 may remain.
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(hShip), SHIP_EMPTY_MASS + 150);
    EXPECT_DOUBLE_EQ(crew.crewMass, 150);
    EXPECT_EQ(AirlockPoint(ship)->rot.z, 2);
    EXPECT_EQ(crew.scenarioLoadCount, 2);

    // only once per Init: later lines add to the roster
    ASSERT_EQ(crew.LoadScenarioLine("UMMUCREW -Cyd-41-65-60"), 1);
    EXPECT_EQ(crew.GetCrewCount(), 3);
}

// Mend: a type code that held a hyphen or a blank split the saved word, and
// the member did not load back.
TEST_F(ScenarioTest, TypeCodesThatWouldSplitTheWordStillLoadBack) {
    SetUpCrew(crew, hShip, 3);
    // The hyphen separates the fields of a line, so the code ends before it and "Ca-pt" is saved
    // as "Ca". The tab in the next code would end the word and is saved as an underscore.
    ASSERT_EQ(crew.AddMember("Ann", 41, 65, 74, "Ca-pt"), 1);
    ASSERT_EQ(crew.AddMember("Bob", 42, 66, 75, "E\tn"), 1);
    std::vector<std::string> saved = Save(crew);
    EXPECT_EQ(saved, (std::vector<std::string>{"  UMMUCREW Ca-Ann-41-65-74", "  UMMUCREW E_n-Bob-42-66-75"}));
    CrewManager loaded;
    SetUpCrew(loaded, hShip, 3);
    Load(loaded, Unindented(saved));
    // In a code the underscore stays an underscore; only names get their blanks back.
    EXPECT_EQ(Roster(loaded), (std::vector<Member>{{"Ca", "Ann", 41, 65, 74}, {"E_n", "Bob", 42, 66, 75}}));
}

// Mend: valueB 0 is legal on board, so it must survive a save and a load.
TEST_F(ScenarioTest, AMemberWithValueBZeroLoadsBack) {
    SetUpCrew(crew, hShip, 2);
    ASSERT_EQ(crew.AddMember("Ann", 41, 0, 74, "Capt"), 1);
    std::vector<std::string> saved = Save(crew);
    // Asserted on its own, so that a failure further down points at the load.
    ASSERT_EQ(saved, std::vector<std::string>{"  UMMUCREW Capt-Ann-41-0-74"});

    CrewManager loaded;
    SetUpCrew(loaded, hShip, 2);
    Load(loaded, saved);
    EXPECT_EQ(Roster(loaded), (std::vector<Member>{{"Capt", "Ann", 41, 0, 74}}));
}

// Mend: without the crew add-on the crew lines pass through untouched.
class NoAddonScenarioTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // The module has to be gone before Init runs, because Init is what reports -999 and leaves
        // the manager not set up. The base SetUp must come first, since it provides the ship.
        root.Remove("Modules/UMmu.dll");
        ASSERT_EQ(crew.Init(hShip), -999);
    }
};

TEST_F(NoAddonScenarioTest, CrewLinesAreKeptAndWrittenBackInOrder) {
    const std::string longWord(600, 'w');
    // Cyd's first value, 200, is beyond the limit of 140, but without the add-on no line is
    // judged; all four crew lines are kept.
    Load(crew, {"STATUS Landed Earth", "UMMUCREW Capt-Ann_Lee-41-65-74", "ummucrew -Bob-1-0-5", "POS 1 2 3",
                "UMMUCREW  Eng-Cyd-200-65-74 as it was", "UMMUCREW " + longWord});
    EXPECT_EQ(crew.GetCrewCount(), 0);
    EXPECT_STREQ(crew.GetCrewNameBySlot(0), "");
    EXPECT_DOUBLE_EQ(oapiGetEmptyMass(hShip), SHIP_EMPTY_MASS);

    int result = 0;
    // The 600 letters come back as 399, the most that is kept of the text behind the key.
    EXPECT_EQ(Save(crew, &result),
              (std::vector<std::string>{"  UMMUCREW Capt-Ann_Lee-41-65-74", "  UMMUCREW -Bob-1-0-5",
                                        "  UMMUCREW Eng-Cyd-200-65-74 as it was",
                                        "  UMMUCREW " + longWord.substr(0, 399)}));
    // Kept lines count as something written, even with nobody aboard.
    EXPECT_EQ(result, 1);
    // and saving twice writes them twice, not once
    EXPECT_EQ(Save(crew).size(), 4u);
}

TEST_F(NoAddonScenarioTest, TheKeptCrewComesBackOnAMachineWithTheAddon) {
    Load(crew, {"UMMUCREW Capt-Ann_Lee-41-65-74", "UMMUCREW -Bob-1-0-5"});
    std::vector<std::string> saved = Save(crew);

    root.Write("Modules/UMmu.dll", "present");
    // A new manager is needed: the one in the fixture was refused by Init and stays without crew.
    CrewManager elsewhere;
    SetUpCrew(elsewhere, hShip, 2);
    Load(elsewhere, saved);
    EXPECT_EQ(Roster(elsewhere),
              (std::vector<Member>{{"Capt", "Ann Lee", 41, 65, 74}, {"", "Bob", 1, 0, 5}}));
}

// Mend: only the first hundred lines nobody could take aboard used to be
// kept; the rest vanished at the next save without a word.
TEST_F(ScenarioTest, EveryCrewLineIsKeptHoweverMany) {
    const int count = 1000;
    std::vector<std::string> lines, expected;
    for (int i = 0; i < count; ++i) {
        lines.push_back("UMMUCREW -M" + std::to_string(i) + "-41-65-74");
        // The expected text serves both passes. With two seats M0 and M1 are written as crew and
        // the other 998 follow as kept lines, which gives the same order as keeping all thousand.
        expected.push_back("  " + lines.back());
    }
    // The pass with the add-on has to come first, as the module is removed for the second and not
    // put back.
    for (bool addon : {true, false}) {
        SCOPED_TRACE(addon ? "with the crew add-on, two seats" : "without the crew add-on");
        if (!addon) root.Remove("Modules/UMmu.dll");
        auto c = std::make_unique<CrewManager>();
        if (addon)
            SetUpCrew(*c, hShip, 2);
        else
            ASSERT_EQ(c->Init(hShip), -999);
        Load(*c, lines);
        EXPECT_EQ(c->GetCrewCount(), addon ? 2 : 0);
        EXPECT_EQ(Save(*c), expected);
    }
}

TEST_F(NoAddonScenarioTest, WithNothingKeptNothingIsWritten) {
    // A line with another key is not the crew manager's to keep, so the save stays empty.
    Load(crew, {"STATUS Landed Earth"});
    int result = -5;
    EXPECT_TRUE(Save(crew, &result).empty());
    EXPECT_EQ(result, 0);
    Load(crew, {"UMMUCREW -Ann-41-65-74"});
    // A line is waiting now, but without a file to write to the result is still 0.
    EXPECT_EQ(crew.SaveToScenario(nullptr), 0);
}

TEST_F(ScenarioTest, ACrewManagerNeverInitialisedKeepsTheLinesToo) {
    // No Init has run, so the manager has no vessel yet and must be able to keep lines without
    // one.
    Load(crew, {"UMMUCREW -Ann-41-65-74"});
    EXPECT_EQ(Save(crew), std::vector<std::string>{"  UMMUCREW -Ann-41-65-74"});
}

// Lines of any length and content: refused or read, never read past.
TEST_F(ScenarioTest, ArbitraryLinesNeverBreakTheLoader) {
    std::mt19937 rng(77);
    const std::string pieces[] = {"UMMUCREW ", "ummucrew", "-",    "_",    "--",        "41", "180", "0",
                                  " ",         "\t",       "Capt", "\xff", "999999999", "+5", "."};
    std::unique_ptr<CrewManager> notSetUp = std::make_unique<CrewManager>();
    size_t crewLinesWithValue = 0;
    SetUpCrew(crew, hShip, 100);
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        // About half the lines start with the key, so that many get past the first check and reach
        // the reading of the fields.
        if (rng() % 2 == 0) line = "UMMUCREW ";
        int parts = static_cast<int>(rng() % 40);
        for (int p = 0; p < parts; ++p) {
            if (rng() % 3 == 0) {
                // Draws bytes from 1 to 255. A zero would end the text early for the loader, while
                // the checks below go by the full length of the string.
                line += static_cast<char>(1 + rng() % 255);
            } else {
                line += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
            }
        }
        // About one line in fifty gets a tail of up to 4999 equal letters, well beyond what the
        // loader keeps.
        if (rng() % 50 == 0) line += std::string(rng() % 5000, static_cast<char>('A' + rng() % 3));
        // A full roster takes nobody else aboard, so it is emptied to keep members coming in. The
        // other manager is left alone, because its kept lines are counted at the end.
        if (crew.GetCrewCount() == 100) {
            ResetCrewStateForTests();
            SetUpCrew(crew, hShip, 100);
        }
        crew.LoadScenarioLine(line.c_str());
        notSetUp->LoadScenarioLine(line.c_str());
        // Works out independently whether the line should be kept: the key fills the first 8
        // characters, and something other than white space must follow. "ummucrew-" counts, the
        // key followed by blanks does not.
        const size_t valueAt = line.find_first_not_of(" \t\r\n\v\f", 8);
        bool key = line.size() >= 8;
        for (size_t k = 0; key && k < 8; ++k)
            key = (line[k] >= 'a' && line[k] <= 'z' ? line[k] - 'a' + 'A' : line[k]) == "UMMUCREW"[k];
        if (key && valueAt != std::string::npos) ++crewLinesWithValue;
    }
    // Covers the members taken aboard since the last time the manager was set up afresh.
    for (const Member& m : Roster(crew)) {
        EXPECT_LE(m.code.size(), 4u);
        EXPECT_LE(m.name.size(), 25u);
        // A line with an empty name is given "Unnamed", so no member may be without one.
        EXPECT_FALSE(m.name.empty());
        EXPECT_EQ(m.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "),
                  std::string::npos);
        EXPECT_TRUE(m.a >= 1 && m.a <= 140 && m.b >= 0 && m.b <= 180 && m.w >= 5 && m.w <= 300) << m;
    }
    // Without the add-on every crew line with a value is kept, and only those.
    EXPECT_EQ(notSetUp->keptCrewLines.size(), crewLinesWithValue);
    for (CrewManager* c : {notSetUp.get(), &crew})
        for (const std::string& line : Save(*c)) EXPECT_LE(line.size(), 2u + 9u + 399u);
}

}  // namespace
}  // namespace crewtest
