// Fixtures for suites that drive vessel modules through the headless host.
#ifndef TESTS_HOSTFIXTURE_H
#define TESTS_HOSTFIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world.h"

namespace testsupport {

// The staged host root of this build (template plus module files).
std::string StagedRoot();

// A fresh copy of the staged host root in a temporary folder, removed again
// when the object goes.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;
    const std::string& Path() const { return path_; }
    // Path of a file inside the root; '/' separated.
    std::string File(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& content) const;
    std::string Read(const std::string& relative) const;
    void Remove(const std::string& relative) const;

private:
    std::string path_;
};

// A world on a fresh root. The world is made in SetUp, after a test's
// constructor had the chance to change files in the root.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a vessel and fails the test when the host refuses it.
    host::Vessel* Create(const std::string& name, const std::string& className,
                         const VECTOR3& pos = VECTOR3{0, 0, 0});
    std::vector<std::string> Trace(host::Vessel* v) { return world->TakeTrace(v); }

    TempRoot root;
    std::unique_ptr<host::World> world;
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace testsupport

#endif
