// The host at scale: one time step, loading, saving and tearing down worlds
// of 100, 1,000 and 10,000 vessels (the mix of bench_world.h), and a step of
// a moving world as the `step` and `run` commands take it, run guard and all.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_world.h"
#include "run_guard.h"

namespace {

bench::BenchRoot& Root() {
    static bench::BenchRoot root;
    return root;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {100, 1000, 10000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// One step at dt 0.1, with every vessel's trace recording (as a script that
// never says otherwise has it) or with the trace off.
void BM_Step(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    auto world = bench::LoadWorld(Root(), n);
    world->SetTrace(state.range(1) != 0);
    for (auto _ : state) world->Step();
    state.counters["vessels"] = n;
    // Simulated seconds per second of the benchmark's own time: 100 is 100x real time.
    state.counters["x_real_time"] = benchmark::Counter(0.1 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Step)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"vessels", "trace"})
    ->Unit(benchmark::kMillisecond);

// One step of the moving world (drifting, tumbling, some drives burning) at
// dt 0.1 through the run guard, as a person's `step` or `run` takes it. One
// run of the program measures 1,000 and 10,000 vessels one after the other,
// so that their ratio compares like with like.
void BM_MovingStep(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    auto world = bench::LoadWorld(Root(), n, bench::Motion::Moving);
    world->SetTrace(state.range(1) != 0);
    host::GuardedRun guard;
    std::string error;
    for (auto _ : state) {
        if (!guard.Step(*world, 1, nullptr, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["vessels"] = n;
    state.counters["x_real_time"] = benchmark::Counter(0.1 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovingStep)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"vessels", "trace"})
    ->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string scenario = Root().Scenario(n);
    for (auto _ : state) {
        auto world = std::make_unique<host::World>(Root().Path());
        std::string error;
        if (!world->LoadScenario(scenario, &error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load)->Apply(Sizes);

void BM_Teardown(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = bench::LoadWorld(Root(), n);
        state.ResumeTiming();
        world.reset();
    }
}
BENCHMARK(BM_Teardown)->Apply(Sizes);

void BM_Save(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    auto world = bench::LoadWorld(Root(), n);
    for (auto _ : state) {
        std::string error;
        if (!world->SaveScenario("Scenarios/bench_saved.scn", &error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_Save)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
