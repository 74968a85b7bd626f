// Script lines run by headless-host's command runner against the story's
// world (two landers with crew, a cargo pod, the real modules): every line
// runs or is refused with a message, and afterwards the world saves, and
// its save loads into a fresh world that saves the same text again. Files
// stay in memory, where `scenario`, `save` and `draw` find and put them;
// a world lives for one input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli.h"
#include "command_line.h"
#include "fuzz_check.h"
#include "memory_root.h"
#include "world.h"
#include "world_round_trip.h"

namespace {

// Steps one line may run: enough for a figure to walk into an airlock, few
// enough that an input stays fast.
const double STEPS_MAX = 40;
const int LINES_MAX = 24;

// Whether a line would step the world more than an input may.
bool TooLong(const std::string& line, const host::World& world) {
    host::Command c;
    std::string error;
    if (!host::ParseCommand(line, &c, &error)) return false;
    if (c.kind == host::Command::Step) return c.count > STEPS_MAX;
    if (c.kind == host::Command::Run) return std::ceil(c.number / world.StepLength()) > STEPS_MAX;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::MemoryRoot root;
    root.Reset();
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::string saved, why;
    {
        host::World world(root.Path());
        world.SetTrace(false);
        FUZZ_CHECK(world.LoadScenario("Scenarios/Story.scn", &why));
        std::ostringstream out;
        host::Cli cli(world, out);
        cli.SetWarnings(nullptr);
        size_t start = 0;
        for (int n = 0; n < LINES_MAX && start < script.size(); ++n) {
            size_t end = script.find('\n', start);
            if (end == std::string::npos) end = script.size();
            std::string line = script.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (TooLong(line, world)) continue;
            why.clear();
            if (!cli.Run(line, &why)) FUZZ_CHECK(!why.empty());
        }
        saved = fuzz::SaveWorld(world, "Scenarios/fuzz_saved.scn");
    }
    fuzz::CheckLoadsBack(root.Path(), "Scenarios/fuzz_saved.scn", saved);
    return 0;
}
