// A module that includes one header besides the host interface (HOST_HEADER):
// it builds for the interface's own headers, and not for a header of the
// host's parts, which a module cannot see.
#include "hostapi.h"

#include HOST_HEADER

DLLCLBK VESSEL* ovcInit(OBJHANDLE hVessel, int flightModel) { return new VESSEL2(hVessel, flightModel); }

DLLCLBK void ovcExit(VESSEL* vessel) { delete vessel; }
