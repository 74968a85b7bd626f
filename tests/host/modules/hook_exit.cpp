// A module whose exit routine leaves a mark on the debug line at unload.
#include <cstring>

#include "hostapi.h"

DLLCLBK void ExitModule(HINSTANCE hModule) {
    std::strncpy(oapiDebugString(), "ExitModule ran", OAPI_DEBUGSTRING_SIZE - 1);
}

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new VESSEL2(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) { delete vessel; }
