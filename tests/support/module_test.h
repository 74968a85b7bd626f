// A test of a vessel module: a host of its own on a fresh copy of the staged
// root (where the build put the module and its class file), driven by the
// commands of the headless-host program, in the test's own process.
#ifndef TESTS_SUPPORT_MODULE_TEST_H
#define TESTS_SUPPORT_MODULE_TEST_H

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host_session.h"
#include "hostapi.h"
#include "temp_root.h"

namespace testsupport {

// The host is started in SetUp, after a test's constructor had the chance to
// change files in the root. While it runs the process works in the root.
// Every helper that runs a command fails the test when the host refuses it,
// and says which command and why.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one headless-host command; returns the lines it printed.
    std::vector<std::string> Host(const std::string& command);
    // Runs a command that the host ought to refuse; returns its reason, or
    // fails the test and returns "" when the host carried it out.
    std::string HostRefuses(const std::string& command);

    void Create(const std::string& name, const std::string& className);
    void Create(const std::string& name, const std::string& className, const VECTOR3& pos);
    void Step(int n = 1);
    // Steps until this much more simulation time has passed.
    void Run(double seconds);
    // Presses and releases a key on the vessel: "B", "LSHIFT+NUM0", "#48".
    void Key(const std::string& vessel, const std::string& spec);
    // A thruster group by name ("main", "hover", ...) or number, level 0 to 1.
    void Thrust(const std::string& vessel, const std::string& group, double level);
    // Loads a scenario (a path relative to the root); it replaces the world.
    void Load(const std::string& scenario);
    // Saves the scenario to a file in the root and returns its lines.
    std::vector<std::string> Save(const std::string& file);

    // What the host recorded for the vessel since its creation or the last
    // look: its calls, and lines beginning with '#' that mark where one of
    // its callbacks began.
    std::vector<std::string> Trace(const std::string& vessel);
    // The calls alone, without the marks.
    std::vector<std::string> Calls(const std::string& vessel);
    // The vessel's scenario block as a save writes it.
    std::vector<std::string> State(const std::string& vessel);
    // The HUD's texts, "X Y TEXT" each.
    std::vector<std::string> Hud(const std::string& vessel);
    // The debug line.
    std::string Debug();

    TempRoot root;

private:
    bool Command(const std::string& command, std::vector<std::string>* lines, std::string* error);

    std::ostringstream out_;
    std::unique_ptr<host::Session> session_;
};

}  // namespace testsupport

#endif
