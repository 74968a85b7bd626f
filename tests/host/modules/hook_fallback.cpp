// A module with only the older exit routine name.
#include <cstring>

#include "hostapi.h"

DLLCLBK void opcDLLExit(HINSTANCE hModule) {
    std::strncpy(oapiDebugString(), "opcDLLExit ran", OAPI_DEBUGSTRING_SIZE - 1);
}

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new VESSEL2(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) { delete vessel; }
