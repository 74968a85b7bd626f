// The maneuvering unit: a small craft flown on reaction-control thrusters
// alone, which boards the ship it is docked to.
#ifndef KORVAN_MMU_H
#define KORVAN_MMU_H

#include "hostapi.h"

class MMU : public VESSEL2 {
public:
    MMU(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
};

// The unit's definition works on any vessel interface, so that every unit is
// defined alike whatever object carries it.
void DefineMmuCaps(VESSEL* vessel);
// Propellant, the 24 RCS thrusters with their flames and the 12 groups.
void DefineMmuRcs(VESSEL* vessel);

#endif
