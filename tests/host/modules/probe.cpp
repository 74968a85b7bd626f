// A small vessel for the host's own tests: one tank, a main engine and a bank
// thruster, two docking ports, a point for a child and one for a parent, a
// line of its own in the scenario, and keys that show when the host deletes
// a vessel.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostapi.h"

namespace {
const double kMass = 100.0;   // kg
const double kTank = 50.0;    // kg
const double kMain = 1000.0;  // N
const double kBank = 10.0;    // N, 1 m off the axis
const double kIsp = 1000.0;   // m/s
}  // namespace

class Probe : public VESSEL2 {
public:
    Probe(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel), note(0) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override {
        SetSize(2.0);
        SetEmptyMass(kMass);
        SetPMI(_V(1, 1, 1));
        PROPELLANT_HANDLE tank = CreatePropellantResource(kTank);
        THRUSTER_HANDLE main = CreateThruster(_V(0, 0, -1), _V(0, 0, 1), kMain, tank, kIsp);
        CreateThrusterGroup(&main, 1, THGROUP_MAIN);
        THRUSTER_HANDLE bank = CreateThruster(_V(1, 0, 0), _V(0, 1, 0), kBank, tank, kIsp);
        CreateThrusterGroup(&bank, 1, THGROUP_ATT_BANKLEFT);
        CreateDock(_V(0, 0, 1), _V(0, 0, 1), _V(0, 1, 0));
        CreateDock(_V(0, 0, -1), _V(0, 0, -1), _V(0, 1, 0));
        CreateAttachment(false, _V(0, 2, 0), _V(0, 1, 0), _V(0, 0, 1), "HOLD");
        CreateAttachment(true, _V(0, -2, 0), _V(0, -1, 0), _V(0, 0, 1), "GRAB");
    }

    void clbkSaveState(FILEHANDLE scn) override {
        SaveDefaultState(scn);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d", note);
        oapiWriteScenario_string(scn, "NOTE", buf);
    }

    void clbkLoadStateEx(FILEHANDLE scn, void* status) override {
        char* line;
        while (oapiReadScenario_nextline(scn, line)) {
            if (std::strncmp(line, "NOTE ", 5) == 0)
                note = std::atoi(line + 5);
            else
                ParseScenarioLineEx(line, status);
        }
    }

    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override {
        if (!down) return 0;
        if (key == 37) {  // K: leave the simulation, then keep using the object
            oapiDeleteVessel(GetHandle());
            note += 1;
            std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "%s asked to go, note %d", GetName(),
                          note);
            return 1;
        }
        if (key == 49) {  // N
            note += 1;
            return 1;
        }
        return 0;
    }

    void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) override {
        VESSEL2::clbkDrawHUD(mode, hps, hDC);
        char line[64];
        int len = std::snprintf(line, sizeof line, "note %d", note);
        TextOutA(hDC, 5, 40, line, len);
        TextOutA(hDC, 5, 58, "", 0);
    }

private:
    int note;
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Probe(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<Probe*>(vessel);
}
