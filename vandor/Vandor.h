// The lander: a two-seat vessel with a crew, a cargo slot and sixteen thrusters.
#ifndef VANDOR_VANDOR_H
#define VANDOR_VANDOR_H

#include "hostapi.h"

class Vandor : public VESSEL2 {
public:
    Vandor(OBJHANDLE hVessel, int flightmodel);
};

#endif
