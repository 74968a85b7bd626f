// The crew pickup: one ship's scan of every vessel for a member coming
// aboard, in worlds of 100, 1,000 and 10,000 vessels (the mix of
// bench_world.h), with the ship's trace off and on. Nobody stands in the
// airlock, so every scan looks at the whole world.
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "crew_manager.h"
#include "crew_state.h"

namespace {

bench::BenchRoot& Root() {
    static bench::BenchRoot root;
    return root;
}

void BM_PickupScan(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    ResetCrewStateForTests();
    Root().Write("Config/Vessels/BenchShip.cfg", "ClassName = BenchShip\nMass = 1000\nSize = 4\n");
    auto world = bench::LoadWorld(Root(), n);
    std::string error;
    host::Vessel* ship = world->Create("BenchShip", "BenchShip", _V(-1000, 0, 0), &error);
    if (ship == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Steps longer than the scan interval: every call to the crew step scans.
    world->SetStepLength(0.3);
    world->Step();
    world->SetTrace(state.range(1) != 0);
    CrewManager crew;
    OBJHANDLE h = reinterpret_cast<OBJHANDLE>(ship->handle);
    if (crew.Init(h) != 1 || crew.DefineAirlock(1, -1, 1, 3, 6, -4, 0) != 1 || crew.SetMaxSeats(2) != 1) {
        state.SkipWithError("the crew manager cannot be set up");
        return;
    }
    for (auto _ : state) {
        world->EnterCallback(ship, "clbkPostStep");
        benchmark::DoNotOptimize(crew.ProcessStep());
        world->LeaveCallback();
    }
    state.counters["vessels"] = n;
    ResetCrewStateForTests();
}
BENCHMARK(BM_PickupScan)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"vessels", "trace"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
