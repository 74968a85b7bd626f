// The unit keeps no scenario state of its own: its block is the host's
// default lines, and lines the host does not know never stop a load.
#include <string>
#include <vector>

#include "host_test.h"
#include "text_lines.h"

namespace {

using testsupport::HostTest;
using testsupport::Lines;

// Lines no host knows: long, short, odd.
const std::vector<std::string> kUnknownLines = {
    "MMU_PILOT Anna",
    "E",
    "UMMUCREW Crew-Pilot-Anna-35-70-90",
    "RCS " + std::string(3000, 'r'),
    "%%% ;; \t tab and punctuation",
};

// The scenario with the unknown lines put at the head of the named vessel's
// block and once more just before its end.
std::string WithUnknownLines(const std::string& scenario, const std::string& name) {
    std::string out;
    bool inBlock = false;
    for (const std::string& line : Lines(scenario)) {
        const size_t start = line.find_first_not_of(" \t");
        const std::string text = start == std::string::npos ? "" : line.substr(start);
        if (inBlock && text == "END") {
            for (const std::string& unknown : kUnknownLines) out += "  " + unknown + "\n";
            inBlock = false;
        }
        out += line + "\n";
        if (text.compare(0, name.size() + 1, name + ":") == 0) {
            for (const std::string& unknown : kUnknownLines) out += "  " + unknown + "\n";
            inBlock = true;
        }
    }
    return out;
}

class MmuScenario : public HostTest {};

TEST_F(MmuScenario, UnitBlockWithUnknownLinesLoadsBackTheSame) {
    host::Vessel* ship = Create("Ship", "MMU", VECTOR3{3, 0, 0});
    host::Vessel* unit = Create("Unit", "MMU", VECTOR3{-4, 2, 9});
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(unit, nullptr);
    world->Spin(unit, VECTOR3{0, 0.1, 0});
    world->SetThrusterGroupLevel(unit, THGROUP_ATT_FORWARD, 1.0);
    world->Step(4);
    const std::string before = world->StateBlock(unit);
    std::string error;
    ASSERT_TRUE(world->SaveScenario(root.File("Scenarios/mmu_clean.scn"), &error)) << error;
    const std::string clean = root.Read("Scenarios/mmu_clean.scn");
    const std::string withUnknown = WithUnknownLines(clean, "Unit");
    ASSERT_GT(withUnknown.size(), clean.size());
    root.Write("Scenarios/mmu_unknown.scn", withUnknown);

    world.reset();
    world = std::make_unique<host::World>(root.Path());
    ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/mmu_unknown.scn"), &error)) << error;
    host::Vessel* loaded = world->Find("Unit");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->className, "MMU");
    EXPECT_EQ(world->StateBlock(loaded), before);
    EXPECT_NE(world->Find("Ship"), nullptr);
}

}  // namespace
