// What a constant force does to a body whose mass falls at a constant rate, in
// closed form: the rocket equation and its integral. With these a step of a
// burn gives the same speed and place whatever its length.
#ifndef HOST_FALLING_MASS_H
#define HOST_FALLING_MASS_H

#include <cmath>

namespace host {

// For m(t) = mass - flow·t over [0, duration]:
//   speed    = ∫ dt / m(t), the speed a newton gives,
//   distance = ∫∫ dt / m(t) = ∫ (duration - t) / m(t) dt, the distance it gives.
// The mass must stay positive over the whole duration.
struct MassIntegrals {
    double speed = 0, distance = 0;
};

inline MassIntegrals FallingMass(double mass, double flow, double duration) {
    // x is the share of the mass that leaves. Written as duration/mass times a
    // factor near 1 (resp. 1/2), the forms hold for no flow at all and keep
    // their precision when very little leaves, where the plain logarithms
    // cancel.
    double x = flow * duration / mass;
    double f1, f2;
    if (std::fabs(x) < 1e-2) {
        // -ln(1-x)/x = Σ x^k/(k+1);  (x + (1-x)·ln(1-x))/x² = Σ x^k/((k+1)(k+2))
        f1 = 1 + x * (1.0 / 2 +
                      x * (1.0 / 3 + x * (1.0 / 4 + x * (1.0 / 5 + x * (1.0 / 6 + x * (1.0 / 7 + x / 8))))));
        f2 = 1.0 / 2 +
             x * (1.0 / 6 + x * (1.0 / 12 +
                                 x * (1.0 / 20 + x * (1.0 / 30 + x * (1.0 / 42 + x * (1.0 / 56 + x / 72))))));
    } else {
        double l = std::log1p(-x);
        f1 = -l / x;
        f2 = (x + (1 - x) * l) / (x * x);
    }
    MassIntegrals out;
    out.speed = duration / mass * f1;
    out.distance = duration * duration / mass * f2;
    return out;
}

}  // namespace host

#endif
