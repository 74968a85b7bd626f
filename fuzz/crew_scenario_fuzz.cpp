// Arbitrary scenario lines into the crew manager's loader, on a crew manager
// that is set up and on one that is not (both keep the crew lines they do not
// take aboard, for saving).
// Whatever comes in, a line is read or refused and nothing is read or written
// past a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "crew_manager.h"
#include "crew_state.h"
#include "world.h"

namespace {

struct Harness {
    std::string root;
    std::unique_ptr<host::World> world;
    std::unique_ptr<CrewManager> crew = std::make_unique<CrewManager>();
    std::unique_ptr<CrewManager> withoutAddon = std::make_unique<CrewManager>();

    // A root of its own: a plain vessel class, and the crew add-on's module
    // file, whose presence is all the crew manager asks of it.
    static std::string MakeRoot() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "crewfuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        fs::create_directories(fs::path(pattern) / "Config" / "Vessels");
        fs::create_directories(fs::path(pattern) / "Modules");
        std::ofstream(fs::path(pattern) / "Config" / "Vessels" / "Plain.cfg") << "ClassName = Plain\n";
        std::ofstream(fs::path(pattern) / "Modules" / "UMmu.dll") << "present\n";
        return pattern;
    }

    Harness() {
        root = MakeRoot();
        world = std::make_unique<host::World>(root);
        std::string error;
        host::Vessel* ship = world->Create("Ship", "Plain", _V(0, 0, 0), &error);
        if (ship == nullptr) __builtin_trap();
        OBJHANDLE h = oapiGetObjectByName("Ship");
        if (crew->Init(h) != 1 || crew->DefineAirlock(1, -1, 1, 3, 6, -4, 0) != 1 ||
            crew->SetMaxSeats(100) != 1)
            __builtin_trap();
    }
    ~Harness() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Harness& Get() {
    static Harness harness;
    return harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = Get();
    std::string line(reinterpret_cast<const char*>(data), size);

    // A full roster, or a full set of kept lines, starts over as at a new
    // scenario's first line.
    if (h.crew->GetCrewCount() == CREW_MAX_ON_BOARD || h.crew->keptCrewLineCount == CREW_KEPT_LINES)
        h.crew->scenarioLoadCount = -1;
    if (h.withoutAddon->keptCrewLineCount == CREW_KEPT_LINES)
        h.withoutAddon = std::make_unique<CrewManager>();

    h.crew->LoadScenarioLine(line.c_str());
    h.withoutAddon->LoadScenarioLine(line.c_str());

    FILEHANDLE scn = h.world->OpenScenarioBuffer();
    h.crew->SaveToScenario(scn);
    h.withoutAddon->SaveToScenario(scn);
    h.world->CloseScenarioBuffer(scn);
    return 0;
}
