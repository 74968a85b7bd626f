// Writes the benchmark world of N vessels as a scenario file, for runs of
// the headless host outside the benchmark programs (the callgrind report):
// at rest, or moving with --moving.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bench_world.h"

int main(int argc, char** argv) {
    bench::Motion motion = bench::Motion::Resting;
    if (argc == 4 && std::strcmp(argv[1], "--moving") == 0) {
        motion = bench::Motion::Moving;
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_scenario [--moving] VESSELS FILE\n");
        return 2;
    }
    char* end = nullptr;
    long n = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || n < 1 || n > 1000000) {
        std::fprintf(stderr, "bench_scenario: bad vessel count '%s'\n", argv[1]);
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << bench::WorldScenario(static_cast<int>(n), motion);
    out.close();
    if (!out) {
        std::fprintf(stderr, "bench_scenario: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
