/*
 * Compares recorded call traces and vectors through GoogleTest's non-fatal checks, so one run
 * reports every mismatch instead of stopping at the first. Traces go through a line matcher that
 * knows the wildcard result; vectors are checked component by component, with the caller's label
 * in the message.
 */
#include "expectations.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

namespace {

const std::string kAnyResult = " -> *";

// The wildcard needs at least one character of result: "F(1) -> *" takes "F(1) -> 0" but neither
// "F(1) -> " nor "F(1)".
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
    // Walking to the longer length shows missing and surplus calls too, each against the
    // placeholder.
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

void ExpectNear(const VECTOR3& actual, const VECTOR3& expected, double tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, tol) << what << " y";
    EXPECT_NEAR(actual.z, expected.z, tol) << what << " z";
}

}  // namespace testsupport
