// The bundled story, run by the headless-host program on a fresh root: each
// of its events shows in the output, in the section that tells of it, and
// the saved scenario keeps the crew where the story left it.
#include <gtest/gtest.h>

#include <algorithm>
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

struct Event {
    const char* heading;                // the section's heading begins with this
    std::vector<std::string> shown;     // lines the section holds, in this order
    std::vector<std::string> notShown;  // lines it must not hold
};

const Event kEvents[] = {
    {"A lander with two crew members",
     {"0 Vandor1 Vandor", "1 Vandor2 Vandor", "2 Pod1 CargoPod", "5 276 Crew on board Vandor: 2 personel",
      "5 348 0. Ann Lee", "5 366 1. Bo Tran"},
     {}},
    {"Bo Tran goes out on EVA",
     {"3 UMmu_Eng-Bo_Tran UMmu", "5 276 Crew on board Vandor: 1 personel", "5 348 0. Ann Lee"},
     {"5 366 1. Bo Tran"}},
    {"Bo Tran walks back in",
     {"Vandor1", "5 276 Crew on board Vandor: 2 personel", "5 366 1. Bo Tran"},
     {"3 UMmu_Eng-Bo_Tran UMmu"}},
    {"Vandor1 docks to Vandor2",
     {"3 UMmuTVandor2 UMmu", "10 10 Vandor1", "5 348 0. Bo Tran", "10 10 Vandor2", "5 348 0. Ann Lee"},
     {}},
    {"The pilot grapples the cargo pod",
     {"debug:", "debug: Attach::free", "debug: Attach::holding Pod1", "  ATTACHED 0:0,Vandor1"},
     {}},
    {"and releases it", {"debug: Attach::free", "debug:"}, {"debug: Attach::holding Pod1"}},
    {"A maneuvering unit docks", {"3 Unit1 MMU", "Vandor1"}, {}},
    {"A dust devil rises nearby", {"Devil1:Whirlcone", "  THLEVEL 0:0.5 1:1"}, {}},
    {"The scenario is saved, crew included",
     {"Vandor1:Vandor", "  UMMUCREW Eng-Bo_Tran-38-50-82", "Vandor2:Vandor",
      "  UMMUCREW Capt-Ann_Lee-41-65-74"},
     {}},
};

void PrintTo(const Event& e, std::ostream* os) { *os << e.heading; }

class Story : public ::testing::TestWithParam<Event> {
protected:
    static void SetUpTestSuite() {
        root = new TempRoot();
        run = new HostRun(testsupport::RunScript(*root, "Scripts/story.txt"));
    }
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
    auto section = std::find_if(sections.begin(), sections.end(),
                                [&](const OutputSection& s) { return s.heading.rfind(e.heading, 0) == 0; });
    ASSERT_NE(section, sections.end()) << "no section " << e.heading << " in\n" << run->out;

    auto at = section->lines.begin();
    for (const std::string& line : e.shown) {
        at = std::find(at, section->lines.end(), line);
        ASSERT_NE(at, section->lines.end()) << "\"" << line << "\" missing or out of order in\n" << run->out;
        ++at;
    }
    for (const std::string& line : e.notShown) {
        EXPECT_EQ(std::find(section->lines.begin(), section->lines.end(), line), section->lines.end())
            << "\"" << line << "\" should not show";
    }
}

INSTANTIATE_TEST_SUITE_P(Events, Story, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<Event>& info) {
                             return "Event" + std::to_string(info.index);
                         });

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
        for (auto it = head + 1; it != saved.end() && *it != "END"; ++it)
            if (it->find("UMMUCREW") != std::string::npos) crew.push_back(*it);
        return crew;
    };
    EXPECT_EQ(crewOf(first), std::vector<std::string>{"  UMMUCREW Eng-Bo_Tran-38-50-82"});
    EXPECT_EQ(crewOf(second), std::vector<std::string>{"  UMMUCREW Capt-Ann_Lee-41-65-74"});
    EXPECT_EQ(lander("Unit1:MMU"), saved.end()) << "the unit boarded and is gone";
}

}  // namespace
