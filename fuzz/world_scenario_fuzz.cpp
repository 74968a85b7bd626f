// A scenario's text loaded into a world with the real modules (class files,
// module loading, every vessel's own state reader, docks and attachments),
// then keys pressed, a few steps run, the world saved, and the save loaded
// into a fresh world: that world saves the same text again. A load that is
// refused says why. Files stay in memory; a world lives for one input.
//
// The input is the scenario's text; its last bytes say what happens after
// the load (the steps, and up to three keys on vessels by their index).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "memory_root.h"
#include "run_guard.h"
#include "world.h"
#include "world_round_trip.h"

namespace {

const int STEPS_MAX = 4;
const int KEYS_MAX = 3;
// Scan codes the modules answer to: 1-0, E, A, numeric keypad 4, 6, 0.
const DWORD KEYS[] = {0x02, 0x03, 0x04, 0x05, 0x0B, 0x12, 0x1E, 0x4B, 0x4D, 0x52};
const DWORD MODIFIERS[] = {0x38 /* left Alt */, 0x2A /* left Shift */, 0x1D /* left Ctrl */};

struct Key {
    size_t vessel;
    DWORD code;
    std::vector<DWORD> held;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::MemoryRoot root;
    root.Reset();
    FuzzedDataProvider in(data, size);
    const int steps = in.ConsumeIntegralInRange(0, STEPS_MAX);
    std::vector<Key> keys(in.ConsumeIntegralInRange<size_t>(0, KEYS_MAX));
    for (Key& k : keys) {
        k.vessel = in.ConsumeIntegral<uint8_t>();
        k.code = KEYS[in.ConsumeIntegralInRange<size_t>(0, std::size(KEYS) - 1)];
        uint8_t mods = in.ConsumeIntegral<uint8_t>();
        for (size_t m = 0; m < std::size(MODIFIERS); ++m)
            if (mods & (1u << m)) k.held.push_back(MODIFIERS[m]);
    }
    fuzz::MemoryRoot::Put("Scenarios/fuzz.scn", in.ConsumeRemainingBytesAsString());

    std::string why, saved;
    {
        host::World world(root.Path());
        // Nobody reads the host calls here; recording them would cost most of a step.
        world.SetTrace(false);
        if (!world.LoadScenario("Scenarios/fuzz.scn", &why)) {
            FUZZ_CHECK(!why.empty());
            return 0;
        }
        for (const Key& k : keys) {
            if (world.Vessels().empty()) break;
            world.PressKey(world.Vessels()[k.vessel % world.Vessels().size()], k.code, k.held);
            world.FlushDeletions();
        }
        // A step after which a vessel's motion would no longer be numbers is
        // refused, as headless-host refuses it, and the world stays as it was.
        host::GuardedRun guard;
        guard.Step(world, steps, nullptr, &why);
        saved = fuzz::SaveWorld(world, "Scenarios/saved.scn");
    }
    fuzz::CheckLoadsBack(root.Path(), "Scenarios/saved.scn", saved);
    return 0;
}
