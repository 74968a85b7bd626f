/*
 * Keeps a ship's airlock values in a row of fields and mirrors them into one attachment point.
 * Setup comes first, since it resets the row and fetches the vessel interface the rest depends on.
 * DefineAirlock then creates the point, and the setters store a value and send the whole row out
 * again through Publish.
 */
#include "airlock_channel.h"

#include <cstring>

#include "airlock_point.h"
#include "hostfile.h"
#include "ummu_addon.h"

int AirlockChannel::Setup(OBJHANDLE hVessel) {
    transferDock = 0;
    enteredVessel = nullptr;
    ownInterface = nullptr;
    scanTimer = oapiRand();  // spreads the pickup scans of many ships over the steps
    ownHandle = hVessel;
    airlockPoint = nullptr;
    ejectMode = 0;
    airlockOpen = 0;
    for (float& bound : box) bound = 0.0f;
    std::memset(entrantName, 0, sizeof(entrantName));
    spareValue = CHANNEL_UNSET_VALUE;
    freeSeats = CHANNEL_UNSET_VALUE;
    ejected = 0;

    // Opened only to see that the file exists. A return here leaves ownInterface null, so
    // DefineAirlock refuses afterwards.
    hostfile::File* module = hostfile::Open(UMMU_MODULE_FILE, "rb");
    if (module == nullptr) return -999;
    hostfile::Close(module);

    if (hVessel == nullptr) return -1;
    ownInterface = oapiGetVesselInterface(hVessel);
    return ownInterface != nullptr ? 1 : -1;
}

// The point places nothing: its vectors carry the box, the state and the seats.
void AirlockChannel::EncodePoint(VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const {
    AirlockPointData data{{box[0], box[1], box[2], box[3], box[4], box[5]},
                          static_cast<double>(airlockOpen),
                          static_cast<double>(spareValue),
                          static_cast<double>(freeSeats)};
    EncodeAirlockPoint(data, pos, dir, rot);
}

void AirlockChannel::Publish() const {
    VECTOR3 pos, dir, rot;
    EncodePoint(pos, dir, rot);
    ownInterface->SetAttachmentParams(airlockPoint, pos, dir, rot);
}

int AirlockChannel::DefineAirlock(int state, float xMin, float xMax, float yMin, float yMax, float zMin,
                                  float zMax) {
    // Written as a negated test so that a NaN bound is refused too; equal bounds pass.
    if (!(xMax >= xMin && yMax >= yMin && zMax >= zMin)) return -1;
    if (state != 0 && state != 1) return -1;
    if (ownInterface == nullptr) return -1;

    airlockOpen = state;
    const float bounds[6] = {xMin, xMax, yMin, yMax, zMin, zMax};
    for (int i = 0; i < 6; ++i) box[i] = bounds[i];

    // The point is created once; later calls rewrite it in place.
    if (airlockPoint == nullptr) {
        VECTOR3 pos, dir, rot;
        EncodePoint(pos, dir, rot);
        airlockPoint = ownInterface->CreateAttachment(false, pos, dir, rot, UMMU_AIRLOCK_ID, false);
    } else {
        Publish();
    }
    return 1;
}

int AirlockChannel::SetAirlockState(int state) {
    // Comes before the other checks, so closing a row fresh from Setup returns 1 even without a
    // point, while opening it returns -1.
    if (state == airlockOpen) return 1;
    if (state != 0 && state != 1) return -1;
    if (!CanPublish()) return -1;
    airlockOpen = state;
    Publish();
    return 1;
}

int AirlockChannel::GetAirlockState() const { return CanPublish() ? airlockOpen : -1; }

int AirlockChannel::SetSpareValue(int value) {
    if (!CanPublish()) return -1;
    spareValue = value;
    Publish();
    return 1;
}

int AirlockChannel::SetFreeSeats(int seats) {
    // A count refused here is not kept: DefineAirlock would still publish 1000 after it.
    if (!CanPublish()) return -1;
    freeSeats = seats;
    Publish();
    return 1;
}
