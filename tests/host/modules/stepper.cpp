// A vessel that counts the step callbacks it gets: the pre-step of its own
// class, the post-step of a class between it and VESSEL2 that calls the
// host's default too, as a module's class may. Its save says how many came.
// Its keys make it leave numbers behind in the next step: E its turn in the
// pre-step, W its turn in the post-step, C a vessel it makes there.
#include <cstdio>
#include <cstring>
#include <limits>

#include "hostapi.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const DWORD kKeyE = 18, kKeyW = 17, kKeyC = 46;
}  // namespace

class Counted : public VESSEL2 {
public:
    Counted(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}

    void clbkPostStep(double simt, double simdt, double mjd) override {
        ++posts;
        if (spoilTurn) SetAngularVel(_V(kNaN, 0, 0));
        if (spoilMade) {
            VESSELSTATUS status;
            std::memset(&status, 0, sizeof status);
            status.rpos = _V(0, kNaN, 0);
            oapiCreateVessel("Made", "Probe", status);
        }
        spoilTurn = spoilMade = false;
        VESSEL2::clbkPostStep(simt, simdt, mjd);
    }

protected:
    int pres = 0, posts = 0;
    bool spoilEarly = false, spoilTurn = false, spoilMade = false;
};

class Stepper : public Counted {
public:
    Stepper(OBJHANDLE hVessel, int flightmodel) : Counted(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override {
        SetEmptyMass(10.0);
        SetPMI(_V(1, 2, 3));
    }

    void clbkPreStep(double simt, double simdt, double mjd) override {
        ++pres;
        if (spoilEarly) SetAngularVel(_V(0, kNaN, 0));
        spoilEarly = false;
    }

    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override {
        if (!down) return 0;
        spoilEarly = spoilEarly || key == kKeyE;
        spoilTurn = spoilTurn || key == kKeyW;
        spoilMade = spoilMade || key == kKeyC;
        return key == kKeyE || key == kKeyW || key == kKeyC;
    }

    void clbkSaveState(FILEHANDLE scn) override {
        SaveDefaultState(scn);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d %d", pres, posts);
        oapiWriteScenario_string(scn, "STEPS", buf);
    }
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Stepper(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<Stepper*>(vessel);
}
