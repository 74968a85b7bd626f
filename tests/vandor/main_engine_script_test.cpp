// The bundled script in which a lander fires its main engine: it runs in the
// headless host and prints the state the same run gives in a test world.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostfixture.h"

namespace {

using testsupport::HostTest;
using testsupport::Lines;

// Runs a command; its standard output and exit status.
std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    *status = pclose(pipe);
    return out;
}

class MainEngineScript : public HostTest {};

TEST_F(MainEngineScript, PrintsTheLanderAfterTwoSecondsOfMainEngine) {
    const char* hostBinary = std::getenv("HEADLESS_HOST");
    ASSERT_NE(hostBinary, nullptr) << "HEADLESS_HOST names the host program";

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
    int status = 0;
    std::string output = RunCommand(std::string("'") + hostBinary + "' --root '" + scriptRoot.Path() + "' '" +
                                        scriptRoot.File("Scripts/vandor_main_engine.txt") + "'",
                                    &status);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Lines(output), expected);
}

}  // namespace
