// The crew pickup in worlds of 100, 1,000 and 10,000 vessels (the mix of
// bench_world.h), with crew figures among them or none:
// - the walk of the host's vessel list that finds the crew vessels, made for
//   every ship of the module when the list has changed;
// - the check, at every scan, that it has not;
// - one ship's scan against that list, with the ship's trace off and on.
// Nobody stands in the airlock, so every scan looks at every crew vessel.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_world.h"
#include "crew_manager.h"
#include "crew_state.h"

namespace {

bench::BenchRoot& Root() {
    static bench::BenchRoot root;
    return root;
}

// The world with `figures` crew figures more, far from every airlock, and a
// ship with its crew manager set up; null (the benchmark skipped) when it
// cannot be made.
struct PickupWorld {
    std::unique_ptr<host::World> world;
    host::Vessel* ship = nullptr;
    CrewManager crew;
};

bool MakeWorld(benchmark::State& state, int vessels, int figures, PickupWorld& w) {
    ResetCrewStateForTests();
    Root().Write("Config/Vessels/BenchShip.cfg", "ClassName = BenchShip\nMass = 1000\nSize = 4\n");
    w.world = bench::LoadWorld(Root(), vessels);
    std::string error;
    for (int i = 0; i < figures; ++i) {
        VECTOR3 pos = _V(-2000.0 - 10.0 * i, 0, 0);
        if (w.world->Create("UMmu_Bench-Figure_" + std::to_string(i), "UMmu", pos, &error) == nullptr) {
            state.SkipWithError(error.c_str());
            return false;
        }
    }
    w.ship = w.world->Create("BenchShip", "BenchShip", _V(-1000, 0, 0), &error);
    if (w.ship == nullptr) {
        state.SkipWithError(error.c_str());
        return false;
    }
    // Steps longer than the scan interval: every call to the crew step scans.
    w.world->SetStepLength(0.3);
    w.world->Step();
    OBJHANDLE h = host::World::HandleOf<OBJHANDLE>(w.ship->handle);
    if (w.crew.Init(h) != 1 || w.crew.DefineAirlock(1, -1, 1, 3, 6, -4, 0) != 1 ||
        w.crew.SetMaxSeats(2) != 1) {
        state.SkipWithError("the crew manager cannot be set up");
        return false;
    }
    return true;
}

// What every step pays once, whichever ships scan in it.
void BM_PickupWalk(benchmark::State& state) {
    PickupWorld w;
    if (!MakeWorld(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), w)) return;
    w.world->SetTrace(false);
    for (auto _ : state) {
        crewVesselList.Forget();
        benchmark::DoNotOptimize(crewVesselList.Current().size());
    }
    ResetCrewStateForTests();
}
BENCHMARK(BM_PickupWalk)
    ->ArgsProduct({{100, 1000, 10000}, {0, 100}})
    ->ArgNames({"vessels", "figures"})
    ->Unit(benchmark::kMicrosecond);

// What a scan pays to know that the list is the one walked.
void BM_PickupCheck(benchmark::State& state) {
    PickupWorld w;
    if (!MakeWorld(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), w)) return;
    w.world->SetTrace(false);
    crewVesselList.Current();
    const long walks = crewVesselList.Walks();
    for (auto _ : state) benchmark::DoNotOptimize(crewVesselList.Current().size());
    if (crewVesselList.Walks() != walks) state.SkipWithError("the list was walked again");
    ResetCrewStateForTests();
}
BENCHMARK(BM_PickupCheck)
    ->ArgsProduct({{100, 1000, 10000}, {100}})
    ->ArgNames({"vessels", "figures"})
    ->Unit(benchmark::kMicrosecond);

// What each ship pays at each of its scans, the walk made.
void BM_PickupScan(benchmark::State& state) {
    PickupWorld w;
    if (!MakeWorld(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), w)) return;
    w.world->SetTrace(state.range(2) != 0);
    for (auto _ : state) {
        w.world->EnterCallback(w.ship, "clbkPostStep");
        benchmark::DoNotOptimize(w.crew.ProcessStep());
        w.world->LeaveCallback();
    }
    ResetCrewStateForTests();
}
BENCHMARK(BM_PickupScan)
    ->ArgsProduct({{100, 1000, 10000}, {0, 100}, {0, 1}})
    ->ArgNames({"vessels", "figures", "trace"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
