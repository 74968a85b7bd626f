// The maneuvering unit: a small craft on reaction-control thrusters that
// boards the ship it is docked to.
#include "hostapi.h"

class MMU : public VESSEL2 {
public:
    MMU(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}
};

// ==============================================================
// Module entry points
// ==============================================================

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new MMU(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<MMU*>(vessel);
}
