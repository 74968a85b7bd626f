/*
 * Saves a world and reads the text back from the memory root, then compares it with what a second
 * world saves after loading it.
 */
#include "world_round_trip.h"

#include <cstdio>

#include "fuzz_check.h"
#include "memory_root.h"

namespace fuzz {

std::string SaveWorld(host::World& world, const char* file) {
    std::string why;
    if (!world.SaveScenario(file, &why)) {
        std::fprintf(stderr, "the world does not save: %s\n", why.c_str());
        FUZZ_CHECK(false);
    }
    return MemoryRoot::Get(file);
}

void CheckLoadsBack(const std::string& root, const char* file, const std::string& saved) {
    host::World again(root);
    again.SetTrace(false);
    std::string why;
    if (!again.LoadScenario(file, &why)) {
        std::fprintf(stderr, "a save does not load: %s\n", why.c_str());
        FUZZ_CHECK(false);
    }
    // A second file name leaves the first save as it was.
    const std::string resaved = SaveWorld(again, "Scenarios/fuzz_again.scn");
    // Both texts are printed first because FUZZ_CHECK shows only the failed condition before it
    // aborts.
    if (resaved != saved)
        std::fprintf(stderr, "first save:\n%s\nits load saved:\n%s\n", saved.c_str(), resaved.c_str());
    FUZZ_CHECK(resaved == saved);
}

}  // namespace fuzz
