// The crew add-on's vessels in the world (EVA figures and transfer vessels,
// known by their class), found by one walk of the host's vessel list per
// time step and shared by the pickup scans of every ship of the module. Each
// ship used to walk every vessel at each of its scans, which cost the number
// of ships times the number of vessels; now the walk is paid once a step and
// a scan costs only the crew vessels.
//
// Only what stays the same while a vessel lives is kept: its handle, its
// interface and its name. What changes during a step (its points, where it
// stands, whether another ship took it in) is read afresh at every scan.
#ifndef CREW_CREWVESSELLIST_H
#define CREW_CREWVESSELLIST_H

#include <vector>

#include "hostapi.h"

const int CREW_VESSEL_NAME_SIZE = 95;  // bytes asked of the host for a vessel's name

struct CrewVessel {
    OBJHANDLE handle;
    VESSEL* vessel;
    char name[CREW_VESSEL_NAME_SIZE];
};

class CrewVesselList {
public:
    // The crew vessels, in the host's order. The host's list is walked again
    // when the simulation time has moved on since the last walk, or when the
    // list has changed within the step (a vessel made, or one gone outside a
    // step): the host adds vessels at the end and never gives a handle out
    // twice, so its length and its last handle tell.
    const std::vector<CrewVessel>& Current();
    // Walks again at the next call: the vessels may belong to a world that
    // is gone (no ship is left to ask, or the module state is reset).
    void Forget() { known = false; }
    // Walks of the host's list made so far.
    long Walks() const { return walks; }

private:
    bool known = false;
    double time = 0.0;
    DWORD count = 0;
    OBJHANDLE last = nullptr;
    long walks = 0;
    std::vector<CrewVessel> vessels;
};

#endif
