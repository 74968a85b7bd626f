// The bundled crew script in the headless host, with the real lander module:
// a member walks in, goes out, walks back and crosses to a docked lander.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostfixture.h"

namespace evatest {
namespace {

struct HostRun {
    int status = -1;
    std::vector<std::string> lines;
};

HostRun RunScript(const testsupport::TempRoot& root, const std::string& script) {
    HostRun run;
    const char* program = std::getenv("HEADLESS_HOST");
    if (program == nullptr) return run;
    std::string command = std::string("'") + program + "' --root '" + root.Path() + "' '" +
                          root.File(script) + "' 2>'" + root.File("stderr.txt") + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.lines = testsupport::Lines(out);
    return run;
}

// The lines after a heading, up to the next heading.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& heading) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines) {
        if (line.rfind("== ", 0) == 0)
            in = line.find(heading) != std::string::npos;
        else if (in)
            out.push_back(line);
    }
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

TEST(EvaScriptTest, AMemberWalksInGoesOutWalksBackAndCrossesOver) {
    ASSERT_NE(std::getenv("HEADLESS_HOST"), nullptr) << "the suite runs under ctest";
    testsupport::TempRoot root;
    HostRun run = RunScript(root, "Scripts/eva_crew.txt");
    ASSERT_EQ(run.status, 0) << root.Read("stderr.txt");

    std::vector<std::string> walk = Section(run.lines, "walks into the nearest airlock");
    EXPECT_FALSE(Has(walk, "2 UMmu_Capt-Ann_Lee UMmu"));
    EXPECT_TRUE(Has(walk, "Lander"));  // the focus
    EXPECT_TRUE(Has(walk, "5 348 0. Ann Lee"));

    std::vector<std::string> out = Section(run.lines, "goes out on EVA");
    EXPECT_EQ(std::count(out.begin(), out.end(), "2 UMmu_Capt-Ann_Lee UMmu"), 2);  // before and after 2 s

    std::vector<std::string> back = Section(run.lines, "asks to come in again");
    EXPECT_EQ(back, (std::vector<std::string>{"0 Lander Vandor", "1 Station Vandor", ""}));

    std::vector<std::string> across = Section(run.lines, "sends her across");
    EXPECT_TRUE(Has(across, "2 UMmuTStation UMmu"));
    EXPECT_TRUE(Has(across, "5 276 Crew on board Vandor: 0 personel"));
    EXPECT_TRUE(Has(across, "5 276 Crew on board Vandor: 1 personel"));
    ASSERT_FALSE(across.empty());
    EXPECT_EQ(across.back(), "5 348 0. Ann Lee");  // the last line of the station's panel
}

}  // namespace
}  // namespace evatest
