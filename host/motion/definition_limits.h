// What the integrator can take from a vessel's definition. A body with no
// mass of its own, a thruster with no specific impulse or moments of inertia
// that no body of matter has make motion that depends on the step length or
// none at all; the world refuses or fits them, and says so.
#ifndef HOST_DEFINITION_LIMITS_H
#define HOST_DEFINITION_LIMITS_H

#include <algorithm>
#include <cmath>

#include "hostapi.h"

namespace host {

// An empty mass, kg: above 0 and finite, or the body has nothing left to
// move once its propellant is gone.
inline bool UsableMass(double m) { return m > 0 && std::isfinite(m); }

// A specific impulse, m/s: above 0 and finite, or the thruster would push
// without drawing propellant (the host keeps such a thruster silent).
inline bool UsableIsp(double isp) { return isp > 0 && std::isfinite(isp); }

enum class InertiaFit { Fine, Refused, Fitted };

// Principal moments of inertia per unit mass, m². Each is above 0 and
// finite, or the definition is refused; and no moment of a body exceeds the
// other two together (they are sums of m·(y² + z²) and its like), or the
// largest is fitted down to that sum: *taken holds what the body gets.
inline InertiaFit FitInertia(const VECTOR3& pmi, VECTOR3* taken) {
    const double j[3] = {pmi.x, pmi.y, pmi.z};
    for (double v : j)
        if (!(v > 0) || !std::isfinite(v)) return InertiaFit::Refused;
    int big = static_cast<int>(std::max_element(j, j + 3) - j);
    double others = j[(big + 1) % 3] + j[(big + 2) % 3];
    *taken = pmi;
    // Beyond rounding: (0.1, 0.2, 0.3) is a flat plate, not a fault.
    if (j[big] <= others * (1 + 1e-12)) return InertiaFit::Fine;
    (big == 0 ? taken->x : big == 1 ? taken->y : taken->z) = others;
    return InertiaFit::Fitted;
}

}  // namespace host

#endif
