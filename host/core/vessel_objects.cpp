#include "vessel_objects.h"

namespace host {

namespace {

// Constant-initialised, so that it is there before any library's own
// initialisation sets it, whatever their order.
VesselObjects g_objects;

}  // namespace

void SetVesselObjects(const VesselObjects& objects) { g_objects = objects; }

const VesselObjects& GetVesselObjects() { return g_objects; }

}  // namespace host
