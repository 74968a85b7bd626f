// One row of the airlock channel: how a ship tells other ships and the crew
// add-on's EVA figures where its airlock is, whether it is open and how many
// seats are free. The row publishes all of it through one attachment point
// ("UMmu") whose three vectors carry numbers instead of a placement.
#ifndef CREW_AIRLOCKCHANNEL_H
#define CREW_AIRLOCKCHANNEL_H

#include "hostapi.h"

const int ENTRANT_NAME_SIZE = 40;  // bytes, terminator included

// Published before anybody said otherwise: "no limit known".
const int CHANNEL_UNSET_VALUE = 1000;

// s of simulation time between two pickup scans, at the least.
const double SCAN_INTERVAL = 0.25;

struct AirlockChannel {
    int transferDock;               // docking port used for crew transfer
    OBJHANDLE enteredVessel;        // EVA or transfer vessel found by the last pickup scan
    VESSEL* ownInterface;           // the owning ship
    double scanTimer;               // s of simulation time since the last pickup scan
    OBJHANDLE ownHandle;            // the owning ship
    ATTACHMENTHANDLE airlockPoint;  // the "UMmu" point, once created
    int ejectMode;                  // 1 while an ejection is under way
    int airlockOpen;                // 1 open, 0 closed
    float box[6];                   // ship frame, m: x-min, x-max, y-min, y-max, z-min, z-max
    char entrantName[ENTRANT_NAME_SIZE];
    int entrantValueA, entrantValueB, entrantWeight;
    int spareValue;  // second rotation component of the airlock point
    int freeSeats;   // published free-seat count
    int ejected;     // 1 while an ejection is under way

    // 1 ready; -999 the crew add-on's module file is missing; -1 no handle or
    // no vessel interface for it.
    int Setup(OBJHANDLE hVessel);
    // 1 defined; -1 refused (box upside down, state not 0 or 1, no interface).
    int DefineAirlock(int state, float xMin, float xMax, float yMin, float yMax, float zMin, float zMax);
    // 1 done or unchanged; -1 refused.
    int SetAirlockState(int state);
    // airlockOpen; -1 without airlock point or interface.
    int GetAirlockState() const;
    // 1 stored and published; -1 without airlock point or interface, storing nothing.
    int SetSpareValue(int value);
    int SetFreeSeats(int seats);

    // ---- crew going out (airlock_eva.cpp)
    // Free seats published by the ship docked at that port of this ship; -1
    // without own airlock point or interface, with nothing docked there, or
    // when the other ship has no interface or no airlock point.
    int GetDockedFreeSeats(int port) const;
    // Sends a member out: across to the ship docked at transferDock when
    // there is one (and no ejection runs), else as an EVA figure at pos, turned
    // by rot and pushed with vel (ship frame; each may be absent).
    //  1 EVA vessel made           2 transfer vessel made
    // -1 the docked ship has no airlock point
    // -2 the docked ship's airlocks are all closed
    // -3 no interface for this ship or the docked one
    // -4 the host made no vessel
    // -5 the receiver's name does not fit a transfer vessel's name
    // -6 the record could not be written (for an EVA: and read back whole);
    //    nobody goes out
    // -7 a transfer to the same ship still waits
    // -8 a transfer waits whose member only the shared record names
    //  3 the transfer vessel has no interface (it is taken away again)
    int CreateEvaVessel(const char* displayName, int valueA, int evaValue, int valueB, int weight,
                        const char* mesh, const VECTOR3* pos, const VECTOR3* rot, const VECTOR3* vel);
    // The ship docked at that port of this ship, or null.
    OBJHANDLE DockedShip(int port) const;

    // ---- crew coming in (airlock_pickup.cpp)
    // Paced to one scan per SCAN_INTERVAL of simulation time. 1 an EVA figure
    // stands in the airlock box, 2 a transfer vessel for this ship exists
    // (enteredVessel and the entrant fields tell which member); 0 nothing, not
    // a scan step, or no seat free (as the caller's roster says); -3 no
    // interface or handle. A vessel that another ship took in this step is
    // passed over.
    int DetectEntry(bool seatFree = true);

private:
    bool CanPublish() const { return ownInterface != nullptr && airlockPoint != nullptr; }
    void EncodePoint(VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const;
    void Publish() const;
};

#endif
