// The Korvan module: the maneuvering unit (class MMU) and its entry points.
#include "mmu.h"

void MMU::clbkSetClassCaps(FILEHANDLE cfg) { DefineMmuCaps(this); }

// ==============================================================
// Module entry points
// ==============================================================

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new MMU(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<MMU*>(vessel);
}
