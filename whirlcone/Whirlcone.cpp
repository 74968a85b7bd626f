// The dust devil: a light vessel that carries a rising column of dust.
#include "hostapi.h"

// Supplies the host with a vessel that overrides no callback, so its behaviour is all VESSEL2's;
// ovcInit allocates one object per call and ovcExit frees it.
class Whirlcone : public VESSEL2 {
public:
    Whirlcone(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}
};

// ==============================================================
// Module entry points
// ==============================================================

namespace {
const char* const kModuleDate = "Nov 21 2012";
const char* const kInterfaceDate = "Aug 30 2010";
int g_moduleVersion = 0;
}  // namespace

DLLCLBK void InitModule(HINSTANCE hModule) {}

DLLCLBK void ExitModule(HINSTANCE hModule) {}

DLLCLBK const char* ModuleDate() { return kModuleDate; }

DLLCLBK int GetModuleVersion() {
    // Zero means not yet converted; later calls return the stored number.
    if (g_moduleVersion == 0) g_moduleVersion = Date2Int(kInterfaceDate);
    return g_moduleVersion;
}

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Whirlcone(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    // Must name the same class that ovcInit allocates, since the cast is unchecked.
    if (vessel) delete static_cast<Whirlcone*>(vessel);
}
