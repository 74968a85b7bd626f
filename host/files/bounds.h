// What the host accepts as a vessel's place and motion, from a scenario or a
// command: far beyond anything a vessel meets, and far enough inside a
// double's range that squaring and integrating such values stays finite.
#ifndef HOST_BOUNDS_H
#define HOST_BOUNDS_H

#include <cmath>

#include "hostapi.h"

namespace host {

constexpr double kMaxDistance = 1e15;  // m from the origin, about 7,000 AU
constexpr double kMaxSpeed = 3e8;      // m/s, the speed of light
constexpr double kMaxTurnRate = 1e4;   // rad/s about each axis

// Each component finite and at most `bound` in size.
inline bool WithinBounds(const VECTOR3& v, double bound) {
    return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound && std::fabs(v.z) <= bound;
}

}  // namespace host

#endif
