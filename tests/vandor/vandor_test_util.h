// Helpers shared by the lander's suites.
#ifndef TESTS_VANDOR_TEST_UTIL_H
#define TESTS_VANDOR_TEST_UTIL_H

#include <string>
#include <vector>

#include "hostapi.h"
#include "hostfixture.h"

namespace vandortest {

// Compares a recorded trace line by line. An expected line that ends in
// " -> *" takes any result the host chose to return.
void ExpectTrace(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

void ExpectVec(const VECTOR3& actual, const VECTOR3& expected, const std::string& what);

// Index of a thruster handle in the vessel's thruster list; -1 when it is none of them.
int ThrusterIndex(const host::Vessel& v, const host::HandleEntry* handle);

}  // namespace vandortest

#endif
