// Checks that say, on failure, where a trace or a vector went wrong.
#ifndef TESTS_SUPPORT_EXPECTATIONS_H
#define TESTS_SUPPORT_EXPECTATIONS_H

#include <string>
#include <vector>

#include "hostapi.h"

namespace testsupport {

// Compares a recorded trace line by line. An expected line that ends in
// " -> *" takes any result the host chose to return.
void ExpectTrace(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

// Each component equal to within a few units in the last place.
void ExpectVec(const VECTOR3& actual, const VECTOR3& expected, const std::string& what = "");
// Each component within tol.
void ExpectNear(const VECTOR3& actual, const VECTOR3& expected, double tol = 1e-9,
                const std::string& what = "");

}  // namespace testsupport

#endif
