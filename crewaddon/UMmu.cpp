// Stand-in for the separately installed crew add-on: a vessel of class "UMmu"
// that the lander's crew leaves in and comes back from. It only exists for
// now; walking and boarding come later.
#include "hostapi.h"

class UMmu : public VESSEL2 {
public:
    UMmu(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}
};

// ==============================================================
// Module entry points
// ==============================================================

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new UMmu(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<UMmu*>(vessel);
}
