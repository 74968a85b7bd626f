// Which callbacks an object's class has of its own, told once when the object
// is made: the host need not call, at every step, a callback that a class
// leaves to the host's default, which does nothing.
#ifndef HOST_CALLBACK_OVERRIDES_H
#define HOST_CALLBACK_OVERRIDES_H

#include "hostapi.h"

namespace host {

// The step callbacks (vessel_objects.h) that the object's class overrides,
// as flags: by its table of virtual functions against that of VESSEL2 itself.
// Every one where the form of a pointer to a member function is not the one
// this reads (the Itanium C++ ABI of GCC and Clang, on Linux and with MinGW).
unsigned StepCallbacksOf(const VESSEL2* object);

}  // namespace host

#endif
