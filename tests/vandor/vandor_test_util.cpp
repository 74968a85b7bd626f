#include "vandor_test_util.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vandortest {

namespace {

const std::string kAnyResult = " -> *";

bool LineMatches(const std::string& expected, const std::string& actual) {
    if (expected.size() >= kAnyResult.size() &&
        expected.compare(expected.size() - kAnyResult.size(), kAnyResult.size(), kAnyResult) == 0) {
        std::string call = expected.substr(0, expected.size() - 1);  // keeps " -> "
        return actual.size() > call.size() && actual.compare(0, call.size(), call) == 0;
    }
    return expected == actual;
}

}  // namespace

void ExpectTrace(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    EXPECT_EQ(actual.size(), expected.size()) << "number of recorded calls";
    size_t n = std::max(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i) {
        std::string a = i < actual.size() ? actual[i] : "<nothing>";
        std::string e = i < expected.size() ? expected[i] : "<nothing>";
        EXPECT_TRUE(LineMatches(e, a)) << "call " << i << "\n  expected: " << e << "\n  recorded: " << a;
    }
}

void ExpectVec(const VECTOR3& actual, const VECTOR3& expected, const std::string& what) {
    EXPECT_DOUBLE_EQ(actual.x, expected.x) << what << " x";
    EXPECT_DOUBLE_EQ(actual.y, expected.y) << what << " y";
    EXPECT_DOUBLE_EQ(actual.z, expected.z) << what << " z";
}

int ThrusterIndex(const host::Vessel& v, const host::HandleEntry* handle) {
    for (size_t i = 0; i < v.thrusters.size(); ++i) {
        if (v.thrusters[i].handle == handle) return static_cast<int>(i);
    }
    return -1;
}

std::string LanderScenario(const std::vector<std::string>& blockLines) {
    std::string text =
        "BEGIN_SHIPS\n"
        "Lander:Vandor\n"
        "  STATUS Free\n"
        "  POS 0 0 0\n";
    for (const std::string& line : blockLines) text += "  " + line + "\n";
    return text + "END\nEND_SHIPS\n";
}

HostRun RunHostScript(const std::string& root, const std::string& script) {
    HostRun run{false, -1, ""};
    const char* program = std::getenv("HEADLESS_HOST");
    if (program == nullptr) return run;
    std::string command =
        std::string("'") + program + "' --root '" + root + "' '" + script + "' 2>'" + root + "/stderr.txt'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    run.started = true;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace vandortest
