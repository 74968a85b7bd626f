// A host root that also holds the modules built for these suites.
#ifndef TESTS_HOST_FIXTURE_H
#define TESTS_HOST_FIXTURE_H

#include "host_test.h"

// Test classes: "Probe" (module Probe), "HookExit", "HookFallback", "NoExit",
// "Stepper" (modules of the same names) and "Crate", defined by its file
// alone with a point for a parent.
void AddTestClasses(const testsupport::TempRoot& root);

// The handle by which the modules know a vessel.
inline OBJHANDLE H(const host::Vessel* v) { return host::World::HandleOf<OBJHANDLE>(v->handle); }

class ProbeTest : public testsupport::HostTest {
protected:
    ProbeTest() { AddTestClasses(root); }
};

#endif
