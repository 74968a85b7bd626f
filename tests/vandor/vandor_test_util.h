// Helpers shared by the lander's suites.
#ifndef TESTS_VANDOR_TEST_UTIL_H
#define TESTS_VANDOR_TEST_UTIL_H

#include <string>
#include <vector>

#include "hostapi.h"
#include "hostfixture.h"
#include "vandor.h"

namespace vandortest {

// Compares a recorded trace line by line. An expected line that ends in
// " -> *" takes any result the host chose to return.
void ExpectTrace(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

void ExpectVec(const VECTOR3& actual, const VECTOR3& expected, const std::string& what);

// Index of a thruster handle in the vessel's thruster list; -1 when it is none of them.
int ThrusterIndex(const host::Vessel& v, const host::HandleEntry* handle);

// The lander object behind a vessel of class Vandor. The host holds the
// module's own object; a suite's copy of the lander's code works on it like
// the module's does.
inline Vandor* LanderObject(host::Vessel* v) { return static_cast<Vandor*>(v->iface); }

// A scenario with one lander named Lander, free at the origin, whose block
// ends with these lines.
std::string LanderScenario(const std::vector<std::string>& blockLines);

// A run of the headless-host program named by HEADLESS_HOST.
struct HostRun {
    bool started;  // false: no program to run
    int status;    // exit status
    std::string out;
};
// Runs the program with --root and the given script path; stderr stays out.
HostRun RunHostScript(const std::string& root, const std::string& script);

// Scan codes the lander's suites press.
const DWORD kKey1 = 2, kKey0 = 11, kKeyA = 30, kKeyE = 18;
const DWORD kNum4 = 75, kNum6 = 77, kNum0 = 82;
const DWORD kLShift = 42, kRShift = 54, kLAlt = 56, kRAlt = 184;

}  // namespace vandortest

#endif
