// The bundled script in which a lander fires its main engine: it runs in the
// headless host and prints the state the same run gives in a test world.
#include <string>
#include <vector>

#include "host_run.h"
#include "host_test.h"
#include "text_lines.h"

namespace {

using testsupport::HostTest;
using testsupport::Lines;

class MainEngineScript : public HostTest {};

TEST_F(MainEngineScript, PrintsTheLanderAfterTwoSecondsOfMainEngine) {
    // the same run inside this test's world
    host::Vessel* lander = Create("L", "Vandor");
    ASSERT_NE(lander, nullptr);
    world->SetThrusterGroupLevel(lander, THGROUP_MAIN, 1.0);
    world->Run(2.0);
    EXPECT_GT(lander->vel.z, 0.0);
    EXPECT_LT(lander->propellants[0].mass, 5000.0);
    std::vector<std::string> expected = Lines(world->StateBlock(lander));

    // the script, on a root of its own
    testsupport::TempRoot scriptRoot;
    testsupport::HostRun run = testsupport::RunScript(scriptRoot, "Scripts/vandor_main_engine.txt");
    ASSERT_TRUE(run.started) << "cannot start " << testsupport::HostProgram();
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Lines(run.out), expected);
}

}  // namespace
