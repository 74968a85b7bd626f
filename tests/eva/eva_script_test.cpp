// The bundled crew script in the headless host, with the real lander module:
// a member walks in, goes out, walks back and crosses to a docked lander.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_run.h"
#include "text_lines.h"

namespace evatest {
namespace {

// The lines of every section whose heading holds these words.
std::vector<std::string> Section(const std::vector<testsupport::OutputSection>& sections,
                                 const std::string& heading) {
    std::vector<std::string> out;
    for (const testsupport::OutputSection& section : sections)
        if (section.heading.find(heading) != std::string::npos)
            out.insert(out.end(), section.lines.begin(), section.lines.end());
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

TEST(EvaScriptTest, AMemberWalksInGoesOutWalksBackAndCrossesOver) {
    testsupport::TempRoot root;
    testsupport::HostRun run = testsupport::RunScript(root, "Scripts/eva_crew.txt");
    ASSERT_TRUE(run.started) << "cannot start " << testsupport::HostProgram();
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<testsupport::OutputSection> sections = testsupport::Sections(testsupport::Lines(run.out));

    std::vector<std::string> walk = Section(sections, "walks into the nearest airlock");
    EXPECT_FALSE(Has(walk, "2 UMmu_Capt-Ann_Lee UMmu"));
    EXPECT_TRUE(Has(walk, "Lander"));  // the focus
    EXPECT_TRUE(Has(walk, "5 348 0. Ann Lee"));

    std::vector<std::string> out = Section(sections, "goes out on EVA");
    EXPECT_EQ(std::count(out.begin(), out.end(), "2 UMmu_Capt-Ann_Lee UMmu"), 2);  // before and after 2 s

    std::vector<std::string> back = Section(sections, "asks to come in again");
    EXPECT_EQ(back, (std::vector<std::string>{"0 Lander Vandor", "1 Station Vandor", ""}));

    std::vector<std::string> across = Section(sections, "sends her across");
    EXPECT_TRUE(Has(across, "2 UMmuTStation UMmu"));
    EXPECT_TRUE(Has(across, "5 276 Crew on board Vandor: 0 personel"));
    EXPECT_TRUE(Has(across, "5 276 Crew on board Vandor: 1 personel"));
    ASSERT_FALSE(across.empty());
    EXPECT_EQ(across.back(), "5 348 0. Ann Lee");  // the last line of the station's panel
}

}  // namespace
}  // namespace evatest
