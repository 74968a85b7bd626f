// The crew add-on's vessels in the world (EVA figures and transfer vessels,
// known by their class), found by a walk of the host's vessel list that is
// made again only when the list has changed, and shared by the pickup scans
// of every ship of the module. Each ship used to walk every vessel at each of
// its scans, which cost the number of ships times the number of vessels;
// then one walk a step was shared; now a scan costs four host queries that
// tell whether the list is the one walked, and the crew vessels themselves.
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
    const char* name;  // kept in the list, as the host gave it
    bool transfer;     // named as a transfer vessel ("UMmuT...")
};

class CrewVesselList {
public:
    // The crew vessels, in the host's order. The host's list is walked again
    // when it is not the one walked last: the host adds vessels at the end
    // and a deletion shortens the list, so that a change leaves either
    // another length or another vessel last. Which vessel is last is told by
    // its handle, its interface and its name together: the simulator may
    // give a gone vessel's handle, and its object's address, to a vessel
    // made later, which then has another name; a vessel made again in the
    // same place under the same name is the same to every scan.
    const std::vector<CrewVessel>& Current();
    // Walks again at the next call: the vessels may belong to a world that
    // is gone (no ship is left to ask, or the module state is reset).
    void Forget() { known = false; }
    // Walks of the host's list made so far.
    long Walks() const { return walks; }

private:
    struct Name {
        char text[CREW_VESSEL_NAME_SIZE];
    };
    bool known = false;
    DWORD count = 0;
    OBJHANDLE last = nullptr;
    VESSEL* lastVessel = nullptr;
    char lastName[CREW_VESSEL_NAME_SIZE] = "";
    long walks = 0;
    std::vector<CrewVessel> vessels;
    std::vector<Name> names;  // of the vessels, in their order
};

#endif
