/*
 * Generates scenario text for a given vessel count, keeps it as a file under the benchmark root
 * and loads it into a new world. LoadWorld asks the root for the file, and the text is built only
 * when that file is absent. The text depends on the count alone, so a file found under its name
 * can be reused.
 */
#include "bench_world.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

const int kLanderEvery = 10;  // one vessel in ten is a lander
const double kSpacing = 50;   // m between neighbours on the grid
const int kRowLength = 100;   // vessels on one row of the grid

}  // namespace

std::string WorldScenario(int vessels) {
    std::string text =
        "BEGIN_DESC\nBenchmark world\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  Time 0\nEND_ENVIRONMENT\n\n"
        "BEGIN_SHIPS\n";
    // others counts only non-landers, so the alternation carries on across a lander: vessel 9 is a
    // Whirlcone, 10 a lander, 11 a CargoPod.
    int landers = 0, others = 0;
    for (int i = 0; i < vessels; ++i) {
        // Integer division picks the row: vessel 250 stands at x = 2500, z = 100.
        double x = kSpacing * (i % kRowLength), z = kSpacing * (i / kRowLength);
        std::string pos = "  STATUS Free\n  POS " + std::to_string(x) + " 0 " + std::to_string(z) + "\n";
        if (i % kLanderEvery == 0) {
            text += "L" + std::to_string(landers) + ":Vandor\n" + pos + "  UMMUCREW Eng-Crew_" +
                    std::to_string(landers) + "-40-50-80\nEND\n";
            ++landers;
        } else if (others++ % 2 == 0) {
            // The column on: its thruster runs at full level.
            text += "D" + std::to_string(i) + ":Whirlcone\n" + pos + "  THLEVEL 1:1\nEND\n";
        } else {
            text += "P" + std::to_string(i) + ":CargoPod\n" + pos + "END\n";
        }
    }
    return text + "END_SHIPS\n";
}

std::string BenchRoot::Scenario(int vessels) const {
    std::string rel = "Scenarios/bench_" + std::to_string(vessels) + ".scn";
    if (!Exists(rel)) Write(rel, WorldScenario(vessels));
    return rel;
}

std::unique_ptr<host::World> LoadWorld(const BenchRoot& root, int vessels) {
    std::string scenario = root.Scenario(vessels);
    auto world = std::make_unique<host::World>(root.Path());
    std::string error;
    if (!world->LoadScenario(scenario, &error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", scenario.c_str(), error.c_str());
        std::abort();
    }
    return world;
}

}  // namespace bench
