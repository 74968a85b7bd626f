// Helpers shared by the lander's suites.
#ifndef TESTS_VANDOR_TEST_UTIL_H
#define TESTS_VANDOR_TEST_UTIL_H

#include <string>
#include <vector>

#include "vandor.h"
#include "world.h"

namespace vandortest {

// Index of a thruster handle in the vessel's thruster list; -1 when it is none of them.
int ThrusterIndex(const host::Vessel& v, const host::HandleEntry* handle);

// The lander object behind a vessel of class Vandor. The host holds the
// module's own object; a suite's copy of the lander's code works on it like
// the module's does.
inline Vandor* LanderObject(host::Vessel* v) { return static_cast<Vandor*>(v->iface); }

// A scenario with one lander named Lander, free at the origin, whose block
// ends with these lines.
std::string LanderScenario(const std::vector<std::string>& blockLines);

}  // namespace vandortest

#endif
