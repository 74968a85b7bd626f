// A scenario file's text: whatever it holds, it is read or refused with a
// message, and what was read, written back, reads back the same. Every
// vessel line also goes through the reader of the host's standard lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "scenario_file.h"
#include "standard_lines.h"

namespace {

bool SameScenario(const host::ScenarioFile& a, const host::ScenarioFile& b) {
    if (a.desc != b.desc || a.hasTime != b.hasTime || a.time != b.time || a.focus != b.focus) return false;
    if (a.gravity.x != b.gravity.x || a.gravity.y != b.gravity.y || a.gravity.z != b.gravity.z) return false;
    if (a.seed != b.seed || a.ground.present != b.ground.present || a.ground.height != b.ground.height)
        return false;
    if (a.ships.size() != b.ships.size()) return false;
    for (size_t i = 0; i < a.ships.size(); ++i) {
        const host::ShipBlock& s = a.ships[i];
        const host::ShipBlock& t = b.ships[i];
        if (s.name != t.name || s.cls != t.cls || s.lines != t.lines) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    host::ScenarioFile scn;
    std::string error;
    if (!host::ParseScenario("in.scn", text, &scn, &error)) {
        FUZZ_CHECK(error.rfind("in.scn:", 0) == 0);
        return 0;
    }
    for (const host::ShipBlock& ship : scn.ships) {
        host::ParsedStatus status;
        for (const std::string& line : ship.lines) host::ParseStandardLine(line.c_str(), status);
    }

    std::string written = host::FormatScenario(scn);
    host::ScenarioFile back;
    FUZZ_CHECK(host::ParseScenario("out.scn", written, &back, &error));
    FUZZ_CHECK(SameScenario(scn, back));
    FUZZ_CHECK(host::FormatScenario(back) == written);
    return 0;
}
