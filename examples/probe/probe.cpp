// Probe: a small vessel module, as an add-on developer writes one. One vessel
// class with a main engine on a small tank, a key (P) that sends a ping, and
// one line of its own in the scenario (PINGS) that keeps the count.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostapi.h"

namespace {

// The probe's values, with their units.
const double kSize = 0.5;               // mean radius, m
const double kEmptyMass = 40.0;         // kg
const VECTOR3 kPmi = {0.1, 0.1, 0.05};  // principal moments of inertia / mass, m^2
const double kFuel = 5.0;               // kg of propellant
const double kMainThrust = 50.0;        // N
const double kIsp = 3000.0;             // m/s
const DWORD kPingKey = 25;              // P

}  // namespace

class Probe : public VESSEL2 {
public:
    Probe(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel), pings(0) {}

    // The host calls this once, first: the vessel's definition.
    void clbkSetClassCaps(FILEHANDLE cfg) override {
        SetSize(kSize);
        SetEmptyMass(kEmptyMass);
        SetPMI(kPmi);
        PROPELLANT_HANDLE tank = CreatePropellantResource(kFuel);
        THRUSTER_HANDLE main = CreateThruster(_V(0, 0, -0.5), _V(0, 0, 1), kMainThrust, tank, kIsp);
        CreateThrusterGroup(&main, 1, THGROUP_MAIN);
    }

    // The host's own lines (position, speed, propellant, ...) first, then ours.
    void clbkSaveState(FILEHANDLE scn) override {
        SaveDefaultState(scn);
        char count[16];
        std::snprintf(count, sizeof count, "%d", pings);
        oapiWriteScenario_string(scn, "PINGS", count);
    }

    // Our line is ours to read; every other line goes to the host.
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override {
        char* line;
        while (oapiReadScenario_nextline(scn, line)) {
            if (std::strncmp(line, "PINGS ", 6) == 0)
                pings = std::atoi(line + 6);
            else
                ParseScenarioLineEx(line, status);
        }
    }

    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override {
        if (!down || key != kPingKey) return 0;
        ++pings;
        std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "%s: ping %d", GetName(), pings);
        return 1;
    }

private:
    int pings;
};

// The entry points by which the host makes and ends a Probe.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Probe(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<Probe*>(vessel);
}
