// The energy of an asymmetric top over many steps, for the suite and its
// long run: a bound that holds however many steps it takes.
#ifndef TESTS_HOST_BOUNDED_ENERGY_H
#define TESTS_HOST_BOUNDED_ENERGY_H

#include <gtest/gtest.h>

#include <cmath>

#include "hostapi.h"
#include "world.h"

inline double TopEnergy(const host::Vessel* v) {
    const VECTOR3 j = v->pmi, w = v->angVel;
    return 0.5 * (j.x * w.x * w.x + j.y * w.y * w.y + j.z * w.z * w.z);
}

// The energy error of an asymmetric top, over steps of a second: its largest
// in the last tenth of the run is no larger than in the first.
inline void ExpectBoundedEnergy(host::World& world, host::Vessel* v, long steps) {
    v->iface->SetPMI(_V(1, 2, 3));
    world.Spin(v, _V(0.3, 0.2, 0.5));
    world.SetStepLength(1);
    const double e0 = TopEnergy(v);
    const long tenth = steps / 10;
    double first = 0, last = 0;
    for (long i = 0; i < steps; ++i) {
        world.Step();
        double error = std::fabs(TopEnergy(v) - e0) / e0;
        if (i < tenth) first = std::fmax(first, error);
        if (i >= steps - tenth) last = std::fmax(last, error);
    }
    EXPECT_LT(first, 1e-10);
    EXPECT_LT(last, 1e-10);
    EXPECT_LT(last, 1.5 * first + 1e-14)
        << "grows: " << first << " in the first tenth, " << last << " in the last";
}

#endif
