/*
 * Sets up and takes down the world each test drives, and offers helpers to create vessels and
 * collect their recorded calls. Taking a trace also empties it, which the helpers rely on.
 */
#include "host_test.h"

#include "hostfile.h"
#include "text_lines.h"

namespace testsupport {

void HostTest::SetUp() { world = std::make_unique<host::World>(root.Path()); }

void HostTest::TearDown() {
    world.reset();
    hostfile::SetFaultHook(nullptr, nullptr);
}

// The check is non-fatal, so a refused vessel comes back as null and the test goes on.
host::Vessel* HostTest::Create(const std::string& name, const std::string& className, const VECTOR3& pos) {
    std::string error;
    host::Vessel* v = world->Create(name, className, pos, &error);
    EXPECT_NE(v, nullptr) << "cannot create " << name << ": " << error;
    return v;
}

std::vector<std::string> HostTest::CallTrace(host::Vessel* v) { return Calls(Trace(v)); }

std::vector<std::string> HostTest::CallsDuring(host::Vessel* v, const std::function<void()>& fn) {
    // Discards what was recorded earlier, so that the result holds only calls made from here on.
    world->TakeTrace(v);
    world->EnterCallback(v);
    fn();
    world->LeaveCallback();
    return world->TakeTrace(v);
}

const host::AttachRec* PointForChildren(const host::Vessel* v, const std::string& id) {
    for (const host::AttachRec& a : v->attachments)
        if (!a.toParent && a.id == id) return &a;
    return nullptr;
}

}  // namespace testsupport
