// A world with the modules loaded: the fixture of the suites that drive vessel
// modules through the host library, as the simulator would.
#ifndef TESTS_SUPPORT_HOST_TEST_H
#define TESTS_SUPPORT_HOST_TEST_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "temp_root.h"
#include "world.h"

namespace testsupport {

// A world on a fresh root. The world is made in SetUp, after a test's
// constructor had the chance to change files in the root.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a vessel and fails the test when the host refuses it.
    host::Vessel* Create(const std::string& name, const std::string& className,
                         const VECTOR3& pos = VECTOR3{0, 0, 0});
    // The vessel's recorded host calls since its creation or the last look.
    std::vector<std::string> Trace(host::Vessel* v) { return world->TakeTrace(v); }
    // The same without its markers, for suites that compare the calls alone.
    std::vector<std::string> CallTrace(host::Vessel* v);
    // The host calls that fn makes, recorded as if v's callback made them.
    std::vector<std::string> CallsDuring(host::Vessel* v, const std::function<void()>& fn);

    TempRoot root;
    std::unique_ptr<host::World> world;
};

// The vessel's attachment point for children that bears this identifier, or null.
const host::AttachRec* PointForChildren(const host::Vessel* v, const std::string& id);

}  // namespace testsupport

#endif
