// What the live cockpit costs: making one state and one picture of a world of
// 100 and 1,000 vessels (the mix of bench_world.h), and the share of the
// simulation thread's steps that serving such a world takes.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "bench_world.h"
#include "cockpit.h"
#include "cockpit_server.h"
#include "picture.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds the calling thread has used: what the simulation thread spent,
// whatever else the machine's cores were busy with.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

bench::BenchRoot& Root() {
    static bench::BenchRoot root;
    return root;
}

void BM_Publish(benchmark::State& state) {
    auto world = bench::LoadWorld(Root(), static_cast<int>(state.range(0)));
    host::Cockpit cockpit(*world);
    for (auto _ : state) cockpit.Publish();
    state.counters["vessels"] = static_cast<double>(state.range(0));
    state.counters["json_kB"] = static_cast<double>(cockpit.Latest()->json.size()) / 1000;
}
BENCHMARK(BM_Publish)->Arg(100)->Arg(1000)->ArgName("vessels")->Unit(benchmark::kMillisecond);

void BM_Picture(benchmark::State& state) {
    auto world = bench::LoadWorld(Root(), static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) bytes = host::WorldPicture(*world, {}).size();
    state.counters["vessels"] = static_cast<double>(state.range(0));
    state.counters["svg_kB"] = static_cast<double>(bytes) / 1000;
}
BENCHMARK(BM_Picture)->Arg(100)->Arg(1000)->ArgName("vessels")->Unit(benchmark::kMillisecond);

struct Run {
    double steps = 0, seconds = 0, cpu = 0, serving = 0, states = 0, pictures = 0;
};

// One second of the world running as fast as it goes, bare (nothing
// published) or served as the page is served: a client reads the stream,
// another fetches the picture as the page does.
void RunFor(host::World& world, bool served, Run* total) {
    host::Cockpit::Options options;
    options.publishEvery = served ? std::chrono::milliseconds(100) : std::chrono::hours(24);
    host::Cockpit cockpit(world, options);
    host::CockpitServer::Config config;
    config.at = {"127.0.0.1", 0, ""};
    host::CockpitServer server(cockpit, config);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0}, drawn{0};
    std::thread stream, page;
    std::string why;
    if (served && server.Bind(&why)) {
        server.Start();
        httplib::Headers h{{"Host", "127.0.0.1:" + std::to_string(server.Port())}};
        stream = std::thread([&, h] {
            httplib::Client c("127.0.0.1", server.Port());
            c.Get("/api/stream", h, [&](const char* data, size_t n) {
                for (size_t i = 0; i + 1 < n; ++i)
                    if (data[i] == '\n' && data[i + 1] == '\n') ++seen;
                return !done;
            });
        });
        page = std::thread([&, h] {
            httplib::Client c("127.0.0.1", server.Port());
            while (!done) {
                Clock::time_point asked = Clock::now();
                if (c.Get("/api/picture.svg", h)) ++drawn;
                std::this_thread::sleep_until(asked + std::chrono::milliseconds(150));
            }
        });
    }
    double t0 = world.SimTime();
    cockpit.SetSpeed(0);
    cockpit.SetRunning(true);
    Clock::time_point start = Clock::now();
    double cpuStart = ThreadSeconds();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cockpit.Stop();
    });
    cockpit.Run();
    total->cpu += ThreadSeconds() - cpuStart;
    total->serving += cockpit.ServingSeconds();
    total->seconds += std::chrono::duration<double>(Clock::now() - start).count();
    stopper.join();
    done = true;
    server.Stop();
    if (stream.joinable()) stream.join();
    if (page.joinable()) page.join();
    total->steps += (world.SimTime() - t0) / world.StepLength();
    total->states += seen;
    total->pictures += drawn;
}

// Bare and served in turns, so that both meet the same machine. serving_pct
// is the share of the simulation thread's CPU time that went to making
// states and answering requests; cost_pct the steps a CPU second that the
// served world lost against the bare one, which also counts what the
// clients here (the page's part) take of the machine's two cores and their
// caches, and moves with the other loads on it.
void BM_ServingCost(benchmark::State& state) {
    auto world = bench::LoadWorld(Root(), static_cast<int>(state.range(0)));
    world->SetTrace(false);
    Run bare, served;
    for (auto _ : state) {
        RunFor(*world, false, &bare);
        RunFor(*world, true, &served);
    }
    double bareRate = bare.steps / bare.cpu, servedRate = served.steps / served.cpu;
    state.counters["vessels"] = static_cast<double>(state.range(0));
    state.counters["bare_steps_per_cpu_s"] = bareRate;
    state.counters["served_steps_per_cpu_s"] = servedRate;
    state.counters["cost_pct"] = 100 * (1 - servedRate / bareRate);
    // What the simulation thread itself spent on serving, of all its time.
    state.counters["serving_pct"] = 100 * served.serving / served.cpu;
    state.counters["states_per_s"] = served.states / served.seconds;
    state.counters["pictures_per_s"] = served.pictures / served.seconds;
}
BENCHMARK(BM_ServingCost)->Arg(100)->Arg(1000)->ArgName("vessels")->Iterations(8)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
