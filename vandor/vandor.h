// The lander: a two-seat vessel with a crew, a cargo slot and sixteen thrusters.
#ifndef VANDOR_VANDOR_H
#define VANDOR_VANDOR_H

#include <cstdint>

#include "attach_slot.h"
#include "crew_manager.h"
#include "hostapi.h"

const int VANDOR_ATTACH_SLOTS = 1;
const int VANDOR_THRUSTERS = 16;
const int VANDOR_THRUSTER_GROUPS = THGROUP_TYPE_COUNT;

class Vandor : public VESSEL2 {
public:
    Vandor(OBJHANDLE hVessel, int flightmodel);

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
    void clbkPostStep(double simt, double simdt, double mjd) override;
    void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) override;
    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;

    // Fills the record of a cargo slot; its point is created from the record.
    void SetAttachSlot(int index, const char* label, const char* id, bool loose, bool toParent, double range,
                       const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot);
    // The record of a cargo slot; null for an index outside the slots.
    const AttachSlot* GetAttachSlot(int index) const;
    // Releases what the slot holds, or grapples the nearest free point for a
    // parent of another vessel within the slot's range.
    void ToggleGrapple(int slot);

    void DefinePropulsion();

    // The crew manager's step, then the message for a missing or failing
    // crew add-on.
    void UpdateCrew();

    // What the crew set-up ended with: 1 ready, -999 no crew add-on, other
    // values another failure.
    int32_t CrewStatus() const { return crewStatus; }
    const CrewManager& Crew() const { return crew; }

private:
    // The attach mode's part of the key handling and of the post step.
    void ConsumeAttachKey(DWORD key, const char* kstate);
    void ShowAttachStatus();

    ATTACHMENTHANDLE attachHandles[VANDOR_ATTACH_SLOTS];
    AttachSlot attachSlots[VANDOR_ATTACH_SLOTS];
    PROPELLANT_HANDLE propellant;
    THRUSTER_HANDLE thrusters[VANDOR_THRUSTERS];            // 0 main, 1 retro, 2 to 15 attitude
    THGROUP_HANDLE thrusterGroups[VANDOR_THRUSTER_GROUPS];  // index = group type
    MESHHANDLE meshTemplate;                                // shared by every lander
    uint32_t meshIndex;
    int32_t crewStatus;  // result of the crew manager's set-up
    CrewManager crew;
    int32_t attachMode;      // 0 off, 1 on
    int32_t selectedSlot;    // slot that the attach keys act on
    int32_t clearDebugLine;  // 1: empty the debug line at the next step
};

#endif
