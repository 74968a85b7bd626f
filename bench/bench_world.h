// Worlds for the benchmarks: a scenario of N vessels in the mix that the
// speed goals are measured on, loaded into a host world on a private copy of
// the staged host root.
#ifndef BENCH_BENCH_WORLD_H
#define BENCH_BENCH_WORLD_H

#include <memory>
#include <string>

#include "temp_root.h"
#include "world.h"

namespace bench {

// How the vessels of a benchmark world move.
enum class Motion {
    // Every vessel at rest where it stands (the dust devils' columns on,
    // which push nothing).
    Resting,
    // Every vessel drifting at a few m/s and tumbling at up to 0.1 rad/s
    // about each axis; one dust devil in three burns its drive at a low
    // level, which its tank holds for about 1,000 s of simulation time.
    Moving,
};

// One lander in ten, each with one member aboard; the rest dust devils and
// cargo pods in equal numbers, 50 m apart on a square grid in the order
// lander, devil, pod, devil, pod, ... so that landers are spread through the
// vessel list.
std::string WorldScenario(int vessels, Motion motion = Motion::Resting);

// A private copy of the staged host root, removed again when the object goes:
// the tests' temporary root, which also writes the benchmark worlds.
class BenchRoot : public testsupport::TempRoot {
public:
    // Writes Scenarios/bench_N.scn, or bench_moving_N.scn (once) and returns
    // its path relative to the root.
    std::string Scenario(int vessels, Motion motion = Motion::Resting) const;
};

// A world with the scenario of that many vessels loaded; aborts when the
// scenario does not load, since every figure after it would be meaningless.
std::unique_ptr<host::World> LoadWorld(const BenchRoot& root, int vessels, Motion motion = Motion::Resting);

}  // namespace bench

#endif
