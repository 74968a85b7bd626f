// A small vessel for the test kit's own suite, built the way an add-on's
// project builds its module: a lamp switched by L and kept in the scenario,
// shown on the HUD, a hover engine on a small tank, and one function that is
// visible in the code but is no entry point, so must not be exported.
#include <cstdio>
#include <cstring>

#include "hostapi.h"

namespace {

const double kSize = 1.5;      // mean radius, m
const double kEmptyMass = 20;  // kg
const double kTank = 10;       // kg of propellant
const double kHover = 400;     // N
const double kIsp = 2000;      // m/s
const DWORD kLampKey = 38;     // L

}  // namespace

class Beacon : public VESSEL2 {
public:
    Beacon(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel), lamp(false) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override {
        SetSize(kSize);
        SetEmptyMass(kEmptyMass);
        PROPELLANT_HANDLE tank = CreatePropellantResource(kTank);
        THRUSTER_HANDLE hover = CreateThruster(_V(0, -1, 0), _V(0, 1, 0), kHover, tank, kIsp);
        CreateThrusterGroup(&hover, 1, THGROUP_HOVER);
    }

    void clbkSaveState(FILEHANDLE scn) override {
        SaveDefaultState(scn);
        oapiWriteScenario_string(scn, "LAMP", lamp ? "on" : "off");
    }

    void clbkLoadStateEx(FILEHANDLE scn, void* status) override {
        char* line;
        while (oapiReadScenario_nextline(scn, line)) {
            if (std::strncmp(line, "LAMP ", 5) == 0)
                lamp = std::strcmp(line + 5, "on") == 0;
            else
                ParseScenarioLineEx(line, status);
        }
    }

    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override {
        if (!down || key != kLampKey) return 0;
        lamp = !lamp;
        std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "%s: lamp %s", GetName(),
                      lamp ? "on" : "off");
        return 1;
    }

    void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) override {
        VESSEL2::clbkDrawHUD(mode, hps, hDC);
        const char* text = lamp ? "LAMP ON" : "LAMP OFF";
        TextOutA(hDC, 10, 30, text, static_cast<int>(std::strlen(text)));
    }

private:
    bool lamp;
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Beacon(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<Beacon*>(vessel);
}

DLLCLBK void InitModule(HINSTANCE hModule) {}

DLLCLBK void ExitModule(HINSTANCE hModule) {}

// Marked for export like an entry point, but the module's export list leaves
// it out.
DLLCLBK int BeaconSerial() { return 7; }
