// One row of the airlock channel: how a ship tells other ships and the crew
// add-on's EVA figures where its airlock is, whether it is open and how many
// seats are free. The row publishes all of it through one attachment point
// ("UMmu") whose three vectors carry numbers instead of a placement.
#ifndef CREW_AIRLOCKCHANNEL_H
#define CREW_AIRLOCKCHANNEL_H

#include "hostapi.h"

// Rows in the process-wide channel table; the last row is shared by every
// crew manager set up after the table ran out.
const int CHANNEL_ROWS = 100;
const int ENTRANT_NAME_SIZE = 40;  // bytes, terminator included

// Published before anybody said otherwise: "no limit known".
const int CHANNEL_UNSET_VALUE = 1000;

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

private:
    bool CanPublish() const { return ownInterface != nullptr && airlockPoint != nullptr; }
    void EncodePoint(VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const;
    void Publish() const;
};

#endif
