// A broken module: it can make vessel objects but not take them back.
#include "hostapi.h"

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new VESSEL2(hvessel, flightmodel); }
