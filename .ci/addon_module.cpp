// A vessel module as an add-on developer writes one, built in CI against the
// installed host interface alone, to show that the install is enough.
#include "hostapi.h"

namespace {

const double BEACON_SIZE = 2.0;         // mean radius, m
const double BEACON_EMPTY_MASS = 50.0;  // kg

}  // namespace

class Beacon : public VESSEL2 {
public:
    Beacon(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}
    void clbkSetClassCaps(FILEHANDLE cfg) override {
        SetSize(BEACON_SIZE);
        SetEmptyMass(BEACON_EMPTY_MASS);
    }
};

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Beacon(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<Beacon*>(vessel);
}
