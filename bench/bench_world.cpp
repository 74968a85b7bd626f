#include "bench_world.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

const int kLanderEvery = 10;      // one vessel in ten is a lander
const double kSpacing = 50;       // m between neighbours on the grid
const int kRowLength = 100;       // vessels on one row of the grid
const int kBurnerEvery = 3;       // one dust devil in three burns its drive, in a moving world
const double kDriveLevel = 0.02;  // of the devil's 1,200 N drive: 1.1 kg/s of its 1,112 kg

// A number in [-1, 1) that depends on the vessel and the axis alone, so that
// every run of a benchmark meets the same world.
double Spread(int vessel, int axis) {
    uint32_t x = static_cast<uint32_t>(vessel) * 2654435761u + static_cast<uint32_t>(axis) * 40503u + 1u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (x % 20001u) / 10000.0 - 1.0;
}

std::string Triple(double a, double b, double c) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f", a, b, c);
    return text;
}

}  // namespace

std::string WorldScenario(int vessels, Motion motion) {
    std::string text =
        "BEGIN_DESC\nBenchmark world\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  Time 0\nEND_ENVIRONMENT\n\n"
        "BEGIN_SHIPS\n";
    const bool moving = motion == Motion::Moving;
    int landers = 0, others = 0, devils = 0;
    for (int i = 0; i < vessels; ++i) {
        double x = kSpacing * (i % kRowLength), z = kSpacing * (i / kRowLength);
        std::string state = "  STATUS Free\n  POS " + std::to_string(x) + " 0 " + std::to_string(z) + "\n";
        if (moving) {
            state += "  VEL " + Triple(2 * Spread(i, 0), 2 * Spread(i, 1), 2 * Spread(i, 2)) + "\n";
            state += "  AVEL " + Triple(0.1 * Spread(i, 3), 0.1 * Spread(i, 4), 0.1 * Spread(i, 5)) + "\n";
        }
        if (i % kLanderEvery == 0) {
            text += "L" + std::to_string(landers) + ":Vandor\n" + state + "  UMMUCREW Eng-Crew_" +
                    std::to_string(landers) + "-40-50-80\nEND\n";
            ++landers;
        } else if (others++ % 2 == 0) {
            // The column on: its thruster runs at full level (and pushes nothing).
            const bool burns = moving && devils++ % kBurnerEvery == 0;
            std::string levels =
                burns ? "  THLEVEL 0:" + std::to_string(kDriveLevel) + " 1:1\n" : "  THLEVEL 1:1\n";
            text += "D" + std::to_string(i) + ":Whirlcone\n" + state + levels + "END\n";
        } else {
            text += "P" + std::to_string(i) + ":CargoPod\n" + state + "END\n";
        }
    }
    return text + "END_SHIPS\n";
}

std::string BenchRoot::Scenario(int vessels, Motion motion) const {
    std::string rel = std::string("Scenarios/bench_") + (motion == Motion::Moving ? "moving_" : "") +
                      std::to_string(vessels) + ".scn";
    if (!Exists(rel)) Write(rel, WorldScenario(vessels, motion));
    return rel;
}

std::unique_ptr<host::World> LoadWorld(const BenchRoot& root, int vessels, Motion motion) {
    std::string scenario = root.Scenario(vessels, motion);
    auto world = std::make_unique<host::World>(root.Path());
    std::string error;
    if (!world->LoadScenario(scenario, &error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", scenario.c_str(), error.c_str());
        std::abort();
    }
    return world;
}

}  // namespace bench
