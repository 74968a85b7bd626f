// The lander in the scenario: the host's standard lines, then one crew line
// per member; on load every line goes to the crew manager and then to the
// host's parser, so a saved lander comes back with its crew in its seats.
#include <algorithm>
#include <string>
#include <vector>

#include "host_test.h"
#include "scan_codes.h"
#include "text_lines.h"
#include "vandor_test_util.h"

namespace {

using testsupport::HostTest;
using testsupport::Lines;
using vandortest::LanderObject;
using vandortest::LanderScenario;

// The fields are type code, name, two values and weight. An underscore stands for a blank in the
// name, and an empty type code leaves the leading hyphen, as in Bo's line.
const std::vector<std::string> kTwoMembers = {"UMMUCREW Capt-Ann_Lee-41-65-70", "UMMUCREW -Bo-30-20-80"};

// Searches the whole line, so text before the keyword, such as an indent, does not matter.
bool IsCrewLine(const std::string& line) { return line.find("UMMUCREW") != std::string::npos; }

class LanderScenarioTest : public HostTest {
protected:
    // Loads a scenario with the lander whose block ends with these lines.
    host::Vessel* Load(const std::vector<std::string>& blockLines,
                       const std::string& file = "Scenarios/L.scn") {
        root.Write(file, LanderScenario(blockLines));
        std::string error;
        // A non-fatal check, because GoogleTest's ASSERT macros need a function that returns void;
        // callers check the returned pointer themselves.
        EXPECT_TRUE(world->LoadScenario(root.File(file), &error)) << error;
        return world->Find("Lander");
    }
};

TEST_F(LanderScenarioTest, SavesTheHostsLinesFirstAndTheCrewAfterThem) {
    host::Vessel* lander = Load(kTwoMembers);
    ASSERT_NE(lander, nullptr);
    std::vector<std::string> block = Lines(world->StateBlock(lander));

    auto firstCrew = std::find_if(block.begin(), block.end(), IsCrewLine);
    ASSERT_NE(firstCrew, block.end());
    auto status = std::find_if(block.begin(), block.end(),
                               [](const std::string& l) { return l.find("STATUS") != std::string::npos; });
    ASSERT_NE(status, block.end());
    // Both iterators point into the same block, so their distances from its start compare the line
    // positions.
    EXPECT_LT(status - block.begin(), firstCrew - block.begin());
    // after the first crew line: the other one, then the block's end
    ASSERT_GE(block.end() - firstCrew, 3);
    // The size check above makes firstCrew + 1 and firstCrew + 2 valid to read.
    EXPECT_NE(firstCrew->find("UMMUCREW Capt-Ann_Lee-41-65-70"), std::string::npos) << *firstCrew;
    EXPECT_NE((firstCrew + 1)->find("UMMUCREW -Bo-30-20-80"), std::string::npos) << *(firstCrew + 1);
    EXPECT_EQ(*(firstCrew + 2), "END");
}

TEST_F(LanderScenarioTest, HandsCrewLinesToTheHostsParserToo) {
    host::Vessel* lander = Load(kTwoMembers);
    ASSERT_NE(lander, nullptr);
    std::vector<std::string> parsed;
    for (const std::string& line : Trace(lander))
        if (line.rfind("ParseScenarioLineEx(", 0) == 0) parsed.push_back(line);
    // Compares the complete list, so a crew line that is swallowed, repeated or moved ahead of the
    // standard lines fails the test.
    EXPECT_EQ(parsed, (std::vector<std::string>{
                          "ParseScenarioLineEx(\"STATUS Free\", status)",
                          "ParseScenarioLineEx(\"POS 0 0 0\", status)",
                          "ParseScenarioLineEx(\"UMMUCREW Capt-Ann_Lee-41-65-70\", status)",
                          "ParseScenarioLineEx(\"UMMUCREW -Bo-30-20-80\", status)",
                      }));
}

// A round trip: load, save, load again, then compare the seats field by field. Ann's line gives
// code Capt, values 41 and 65 and weight 70.
TEST_F(LanderScenarioTest, TheCrewLoadsIntoTheSameSeatsAndWeighsOnTheLander) {
    host::Vessel* lander = Load(kTwoMembers);
    ASSERT_NE(lander, nullptr);
    EXPECT_DOUBLE_EQ(lander->emptyMass, 29000.0 + 70.0 + 80.0);

    std::string error;
    ASSERT_TRUE(world->SaveScenario(root.File("Scenarios/Saved.scn"), &error)) << error;
    ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/Saved.scn"), &error)) << error;
    // The second load builds the scenario anew, so the lander is looked up again instead of using
    // the earlier pointer.
    lander = world->Find("Lander");
    ASSERT_NE(lander, nullptr);

    const CrewManager& crew = LanderObject(lander)->Crew();
    ASSERT_EQ(crew.GetCrewCount(), 2);
    EXPECT_STREQ(crew.GetCrewNameBySlot(0), "Ann Lee");
    EXPECT_STREQ(crew.GetTypeCodeBySlot(0), "Capt");
    EXPECT_EQ(crew.GetValueABySlot(0), 41);
    EXPECT_EQ(crew.GetValueBBySlot(0), 65);
    EXPECT_EQ(crew.GetWeightBySlot(0), 70);
    EXPECT_STREQ(crew.GetCrewNameBySlot(1), "Bo");
    EXPECT_STREQ(crew.GetTypeCodeBySlot(1), "");
    EXPECT_EQ(crew.GetWeightBySlot(1), 80);
    // The weights must count once after the reload: 29150, not the 29300 that adding them to an
    // already loaded mass would give.
    EXPECT_DOUBLE_EQ(lander->emptyMass, 29000.0 + 150.0);
}

// Switches the mode on with a key, saves and reloads, then expects silence. The debug line serves
// as the sign of the mode, since the mode shows its text there at a step.
TEST_F(LanderScenarioTest, AttachModeIsNotSavedAndStartsOff) {
    host::Vessel* lander = Load({});
    ASSERT_NE(lander, nullptr);
    world->PressKey(lander, testsupport::kKeyA);
    world->Step(2);
    // Proves the mode is really on; otherwise the checks below would pass without testing
    // anything.
    ASSERT_STRNE(world->DebugLine(), "");
    std::string block = world->StateBlock(lander);
    EXPECT_EQ(block.find("Attach"), std::string::npos) << block;

    std::string error;
    ASSERT_TRUE(world->SaveScenario(root.File("Scenarios/Saved.scn"), &error)) << error;
    ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/Saved.scn"), &error)) << error;
    // Clears text left from before the reload, so whatever is found after the steps was written by
    // the reloaded lander.
    world->DebugLine()[0] = '\0';
    world->Step(2);
    EXPECT_STREQ(world->DebugLine(), "");
}

}  // namespace
