// The energy of an asymmetric top over a million steps of a second: its
// error stays bounded, as over the suite's hundred thousand.
#include <gtest/gtest.h>

#include "bounded_energy.h"
#include "host_fixture.h"

namespace {

class LongRun : public ProbeTest {};

TEST_F(LongRun, EnergyErrorStaysBoundedOverAMillionSteps) {
    ExpectBoundedEnergy(*world, Create("Top", "Probe"), 1000000);
}

}  // namespace
