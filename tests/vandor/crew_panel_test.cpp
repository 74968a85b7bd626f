// The crew panel on the HUD: below the host's own HUD, in every HUD mode,
// with the members listed by the slots that the Alt keys use.
#include <ostream>
#include <string>
#include <vector>

#include "host_test.h"
#include "vandor_test_util.h"

namespace {

using testsupport::HostTest;
using vandortest::LanderScenario;

// What every panel shows before the member list: (x, y, text).
const std::vector<host::HudText> kPanelHead = {
    {5, 150, ""},
    {5, 168, ""},
    {5, 186, ""},
    {5, 204, ""},
    {5, 222, ""},
    {5, 240, ""},
    {5, 258, "Crew capacity of Vandor: 2 personel"},
    {5, 276, "Crew on board Vandor: %COUNT personel"},
    {5, 294, ""},
    {5, 312, "Alt+number of crew (ie 0 or 1) to EVA or"},
    {5, 330, "to transfer crew to the ISV Corvane"},
};

struct PanelCase {
    const char* name;
    std::vector<std::string> crewLines;  // of the lander's scenario block
    std::vector<std::string> listed;     // member lines expected after the head
};

const PanelCase kPanels[] = {
    {"NoCrew", {}, {}},
    {"TwoMembers", {"UMMUCREW Capt-Ann_Lee-41-65-74", "UMMUCREW -Bo-30-20-80"}, {"0. Ann Lee", "1. Bo"}},
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

std::vector<host::HudText> ExpectedPanel(const PanelCase& c) {
    std::vector<host::HudText> lines;
    for (host::HudText line : kPanelHead) {
        size_t at = line.text.find("%COUNT");
        if (at != std::string::npos) line.text.replace(at, 6, std::to_string(c.listed.size()));
        lines.push_back(line);
    }
    for (size_t i = 0; i < c.listed.size(); ++i)
        lines.push_back({5, 348 + 18 * static_cast<int>(i), c.listed[i]});
    return lines;
}

void ExpectLines(const std::vector<host::HudText>& actual, const std::vector<host::HudText>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << "line " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << "line " << i;
        EXPECT_EQ(actual[i].text, expected[i].text) << "line " << i;
    }
}

class CrewPanel : public HostTest, public ::testing::WithParamInterface<PanelCase> {
protected:
    CrewPanel() { root.Write("Scenarios/Panel.scn", LanderScenario(GetParam().crewLines)); }
    void SetUp() override {
        HostTest::SetUp();
        std::string error;
        ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/Panel.scn"), &error)) << error;
        lander = world->Find("Lander");
        ASSERT_NE(lander, nullptr);
    }
    host::Vessel* lander = nullptr;
};

TEST_P(CrewPanel, FollowsTheHostsOwnHud) {
    std::vector<host::HudText> hud = world->PaintHud(lander, HUD_ORBIT);
    ASSERT_FALSE(hud.empty());
    // the host's own HUD comes first: the vessel's name
    EXPECT_EQ(hud[0].text, "Lander");
    hud.erase(hud.begin());
    ExpectLines(hud, ExpectedPanel(GetParam()));
}

TEST_P(CrewPanel, IsPaintedWithTheHudOff) {
    // The host paints nothing of its own in this mode; the panel still shows.
    ExpectLines(world->PaintHud(lander, HUD_NONE), ExpectedPanel(GetParam()));
}

TEST_P(CrewPanel, DrawsEveryTextWithItsOwnLength) {
    Trace(lander);
    world->PaintHud(lander, HUD_ORBIT);
    std::vector<std::string> expected = {"VESSEL2::clbkDrawHUD(1)"};
    for (const host::HudText& t : ExpectedPanel(GetParam())) {
        expected.push_back("TextOutA(hdc, 5, " + std::to_string(t.y) + ", \"" + t.text + "\", " +
                           std::to_string(t.text.size()) + ") -> true");
    }
    std::vector<std::string> trace = Trace(lander);
    std::vector<std::string> drawn;
    for (const std::string& line : trace)
        if (line.rfind("VESSEL2::clbkDrawHUD", 0) == 0 || line.rfind("TextOutA", 0) == 0)
            drawn.push_back(line);
    EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Crew, CrewPanel, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

}  // namespace
