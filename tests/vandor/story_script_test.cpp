// The bundled story, run by the headless-host program on a fresh root: each
// of its events shows in the output, in the section that tells of it, and
// the saved scenario keeps the crew where the story left it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "host_run.h"
#include "text_lines.h"

namespace {

using testsupport::HostRun;
using testsupport::Lines;
using testsupport::OutputSection;
using testsupport::TempRoot;

// Runs the story script in a temporary root and checks what it left behind from three sides: the
// printed text, the pictures and the saved scenario. The suite's set-up stores the root and the
// finished run in static members, which the tests share and only read. ShowsTheEvent splits the
// output into sections and looks for one Event in them, while the other two tests take the run as
// a whole.
struct Event {
    const char* heading;                // the section's heading begins with this
    // Whole lines, compared exactly; other lines may stand between them.
    std::vector<std::string> shown;     // lines the section holds, in this order
    std::vector<std::string> notShown;  // lines it must not hold
};

const Event kEvents[] = {
    {"A lander with two crew members",
     {"vessels: Vandor1 Vandor2 Pod1", "Vandor1 HUD: Crew on board Vandor: 2 personel",
      "Vandor1 HUD: 0. Ann Lee", "Vandor1 HUD: 1. Bo Tran"},
     {}},
    {"Bo Tran goes out on EVA",
     {"vessels: Vandor1 Vandor2 Pod1 UMmu_Eng-Bo_Tran",
      "UMmu_Eng-Bo_Tran at 0 4.92 -2.21 m in Vandor1's frame",
      "Vandor1 HUD: Crew on board Vandor: 1 personel", "Vandor1 HUD: 0. Ann Lee"},
     {"Vandor1 HUD: 1. Bo Tran"}},
    {"Bo Tran walks back in",
     {"vessels: Vandor1 Vandor2 Pod1", "Vandor1", "Vandor1 HUD: Crew on board Vandor: 2 personel",
      "Vandor1 HUD: 1. Bo Tran"},
     {}},
    {"Vandor1 docks to Vandor2",
     {"vessels: Vandor1 Vandor2 Pod1 UMmuTVandor2", "vessels: Vandor1 Vandor2 Pod1",
      "Vandor1 HUD: 0. Bo Tran", "Vandor2 HUD: 0. Ann Lee"},
     {}},
    {"The pilot grapples the cargo pod",
     {"debug:", "debug: Attach::free", "debug: Attach::holding Pod1", "Pod1 at 0 0 7 m in Vandor1's frame",
      "  ATTACHED 0:0,Vandor1"},
     {}},
    {"and releases it", {"debug: Attach::free", "debug:"}, {"debug: Attach::holding Pod1"}},
    {"A maneuvering unit docks",
     {"vessels: Vandor1 Vandor2 Pod1 Unit1", "vessels: Vandor1 Vandor2 Pod1", "Vandor1"},
     {}},
    {"A dust devil rises nearby", {"Devil1:Whirlcone", "  THLEVEL 0:0.5 1:1"}, {}},
    {"The scenario is saved, crew included",
     {"Vandor1:Vandor", "  UMMUCREW Eng-Bo_Tran-38-50-82", "Vandor2:Vandor",
      "  UMMUCREW Capt-Ann_Lee-41-65-74"},
     {}},
};

void PrintTo(const Event& e, std::ostream* os) { *os << e.heading; }

class Story : public ::testing::TestWithParam<Event> {
protected:
    // googletest files the TEST_P cases under Events/Story and the TEST_F tests under Story, and
    // calls this once for each of those suites, so a full run of the program starts the script
    // twice.
    static void SetUpTestSuite() {
        root = new TempRoot();
        run = new HostRun(testsupport::RunScript(*root, "Scripts/story.txt"));
    }
    // The root has to live until here, because tests read the pictures and the saved scenario from
    // it long after the script has ended.
    static void TearDownTestSuite() {
        delete run;
        delete root;
        run = nullptr;
        root = nullptr;
    }
    static TempRoot* root;
    static HostRun* run;
};

TempRoot* Story::root = nullptr;
HostRun* Story::run = nullptr;

TEST_P(Story, ShowsTheEvent) {
    ASSERT_TRUE(run->started) << "cannot start " << testsupport::HostProgram();
    ASSERT_EQ(run->status, 0) << run->err;

    const Event& e = GetParam();
    std::vector<OutputSection> sections = testsupport::Sections(Lines(run->out));
    // rfind with position 0 can match only at the start, which makes this a prefix test; the first
    // section whose heading fits is taken.
    auto section = std::find_if(sections.begin(), sections.end(),
                                [&](const OutputSection& s) { return s.heading.rfind(e.heading, 0) == 0; });
    ASSERT_NE(section, sections.end()) << "no section " << e.heading << " in\n" << run->out;

    auto at = section->lines.begin();
    for (const std::string& line : e.shown) {
        // The search resumes behind the last hit, so a line that shows too early does not count.
        // When Vandor1 docks, the vessel list without UMmuTVandor2 has to follow the one that
        // includes it.
        at = std::find(at, section->lines.end(), line);
        ASSERT_NE(at, section->lines.end()) << "\"" << line << "\" missing or out of order in\n" << run->out;
        ++at;
    }
    for (const std::string& line : e.notShown) {
        // Searches the section from its start, wherever the shown lines were found.
        EXPECT_EQ(std::find(section->lines.begin(), section->lines.end(), line), section->lines.end())
            << "\"" << line << "\" should not show";
    }
}

INSTANTIATE_TEST_SUITE_P(Events, Story, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<Event>& info) {
                             // Headings contain spaces, which a test name may not, so the index
                             // names the case: Event0 to Event8 for the nine rows.
                             return "Event" + std::to_string(info.index);
                         });

// Each section ends with a picture; the one of the whole world at the end is
// the README's, kept in the tree. HEADLESS_HOST_UPDATE=1 takes the new one.
TEST_F(Story, DrawsAPictureAfterEachSectionAndTheTreeHoldsTheLast) {
    ASSERT_EQ(run->status, 0) << run->err;
    // Each picture is in the root, and the story says where it went.
    std::vector<std::string> said;
    for (const std::string& line : Lines(run->out))
        if (line.rfind("picture: ", 0) == 0) said.push_back(line);
    std::vector<std::string> drawn;
    for (int i = 1; i <= 7; ++i) {
        const std::string file = "Pictures/story_" + std::to_string(i) + ".svg";
        EXPECT_TRUE(root->Exists(file)) << i;
        drawn.push_back("picture: " + file);
    }
    // Comparing the whole lists fixes number and order: an eighth picture line in the output fails
    // even when all seven files exist.
    EXPECT_EQ(said, drawn);
    std::string last = root->Read("Pictures/story_7.svg");
    const char* update = std::getenv("HEADLESS_HOST_UPDATE");
    // Unset, empty and 0 all mean compare. Any other value overwrites the kept picture and ends
    // the test as skipped, so an updating run does not pass for a comparison.
    if (update != nullptr && *update != '\0' && std::string(update) != "0") {
        std::ofstream(STORY_PICTURE, std::ios::binary) << last;
        GTEST_SKIP() << "wrote " << STORY_PICTURE;
    }
    std::ifstream kept(STORY_PICTURE, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty string.
    std::string inTree((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both pictures in full.
    EXPECT_TRUE(last == inTree)
        << STORY_PICTURE << " is not the story's picture any more; run "
        << "HEADLESS_HOST_UPDATE=1 ctest --test-dir build -R Story to take the new one";
}

TEST_F(Story, SavesTheScenarioWithTheCrewWhereItWent) {
    ASSERT_TRUE(run->started) << "cannot start " << testsupport::HostProgram();
    ASSERT_EQ(run->status, 0) << run->err;
    std::vector<std::string> saved = Lines(root->Read("Scenarios/Story_saved.scn"));
    auto lander = [&](const std::string& head) { return std::find(saved.begin(), saved.end(), head); };
    auto first = lander("Vandor1:Vandor");
    auto second = lander("Vandor2:Vandor");
    ASSERT_NE(first, saved.end());
    ASSERT_NE(second, saved.end());
    auto crewOf = [&](std::vector<std::string>::iterator head) {
        std::vector<std::string> crew;
        // Stops at the block's END; reading on from Vandor1 would add Vandor2's crew to its list.
        // The head must not be saved.end(), since head + 1 would then be invalid; the asserts
        // above rule that out for both landers.
        for (auto it = head + 1; it != saved.end() && *it != "END"; ++it)
            if (it->find("UMMUCREW") != std::string::npos) crew.push_back(*it);
        return crew;
    };
    EXPECT_EQ(crewOf(first), std::vector<std::string>{"  UMMUCREW Eng-Bo_Tran-38-50-82"});
    EXPECT_EQ(crewOf(second), std::vector<std::string>{"  UMMUCREW Capt-Ann_Lee-41-65-74"});
    EXPECT_EQ(lander("Unit1:MMU"), saved.end()) << "the unit boarded and is gone";
}

}  // namespace
