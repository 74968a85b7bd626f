// A vessel that counts the step callbacks it gets: the pre-step of its own
// class, the post-step of a class between it and VESSEL2 that calls the
// host's default too, as a module's class may. Its save says how many came.
#include <cstdio>

#include "hostapi.h"

class Counted : public VESSEL2 {
public:
    Counted(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}

    void clbkPostStep(double simt, double simdt, double mjd) override {
        ++posts;
        VESSEL2::clbkPostStep(simt, simdt, mjd);
    }

protected:
    int pres = 0, posts = 0;
};

class Stepper : public Counted {
public:
    Stepper(OBJHANDLE hVessel, int flightmodel) : Counted(hVessel, flightmodel) {}

    void clbkPreStep(double simt, double simdt, double mjd) override { ++pres; }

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
