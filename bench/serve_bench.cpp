// What the live cockpit costs: making one state and one picture of a world of
// 100 and 1,000 vessels (the mix of bench_world.h), and the steps a second
// that a world running as fast as it goes makes bare and while served: the
// state published ten times a second to a stream that a client reads, and
// the picture fetched as often as the page asks for it.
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

// One second of the world running as fast as it goes, bare (nothing
// published) or served as the page is served. Run on a busy machine, the
// steps a second of wall time follow the other loads; the steps a CPU
// second of the simulation thread do not.
void BM_Run(benchmark::State& state) {
    bool served = state.range(1) != 0;
    auto world = bench::LoadWorld(Root(), static_cast<int>(state.range(0)));
    world->SetTrace(false);
    double steps = 0, seconds = 0, cpu = 0, states = 0, pictures = 0;
    for (auto _ : state) {
        host::Cockpit::Options options;
        options.publishEvery = served ? std::chrono::milliseconds(100) : std::chrono::hours(24);
        host::Cockpit cockpit(*world, options);
        host::CockpitServer::Config config;
        config.at = {"127.0.0.1", 0, ""};
        host::CockpitServer server(cockpit, config);
        std::atomic<bool> done{false};
        std::atomic<int> seen{0}, drawn{0};
        std::thread stream, page;
        if (served) {
            std::string why;
            if (!server.Bind(&why)) state.SkipWithError(why.c_str());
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
            // As the page does: a picture, then the next at least 150 ms later.
            page = std::thread([&, h] {
                httplib::Client c("127.0.0.1", server.Port());
                while (!done) {
                    Clock::time_point asked = Clock::now();
                    if (c.Get("/api/picture.svg", h)) ++drawn;
                    std::this_thread::sleep_until(asked + std::chrono::milliseconds(150));
                }
            });
        }
        double t0 = world->SimTime();
        cockpit.SetSpeed(0);
        cockpit.SetRunning(true);
        Clock::time_point start = Clock::now();
        double cpuStart = ThreadSeconds();
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            cockpit.Stop();
        });
        cockpit.Run();
        cpu += ThreadSeconds() - cpuStart;
        double took = std::chrono::duration<double>(Clock::now() - start).count();
        stopper.join();
        done = true;
        server.Stop();
        if (stream.joinable()) stream.join();
        if (page.joinable()) page.join();
        state.SetIterationTime(took);
        steps += (world->SimTime() - t0) / world->StepLength();
        seconds += took;
        states += seen;
        pictures += drawn;
    }
    state.counters["vessels"] = static_cast<double>(state.range(0));
    state.counters["steps_per_s"] = steps / seconds;
    // The measure of what serving costs: steps for each CPU second of the
    // simulation thread, bare against served.
    state.counters["steps_per_cpu_s"] = steps / cpu;
    state.counters["states_per_s"] = states / seconds;
    state.counters["pictures_per_s"] = pictures / seconds;
}
BENCHMARK(BM_Run)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"vessels", "served"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
