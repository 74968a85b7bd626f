// The objects behind vessels are instances of the host's vessel classes,
// which the part above the world implements (api/). It hands the world how
// to make the object of a class that has no module and how to reach the
// callbacks of a module's object, once, as the host library is loaded.
#ifndef HOST_VESSEL_OBJECTS_H
#define HOST_VESSEL_OBJECTS_H

#include "hostapi.h"

namespace host {

// The callbacks of every time step, as flags.
enum StepCallback : unsigned {
    kPreStep = 1u << 0,
    kPostStep = 1u << 1,
    kEveryStepCallback = kPreStep | kPostStep,
};

struct VesselObjects {
    // A new object with the host's default callbacks.
    VESSEL* (*plain)(OBJHANDLE vessel) = nullptr;
    // The callbacks of an object a module made, or null when it has none.
    VESSEL2* (*callbacks)(VESSEL* object) = nullptr;
    // The step callbacks that the object's class has of its own, as flags:
    // those it leaves to the host's defaults, which do nothing, need not be
    // called at every step. Every one, when it cannot be told.
    unsigned (*stepCallbacks)(const VESSEL2* object) = nullptr;
};

void SetVesselObjects(const VesselObjects& objects);
// Empty until they are set; the world then makes no vessel at all.
const VesselObjects& GetVesselObjects();

}  // namespace host

#endif
