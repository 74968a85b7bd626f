// Finding a member who comes aboard: an EVA figure standing in the airlock
// box, or a transfer vessel that a docked ship made for this one.
#include <cmath>
#include <cstring>

#include "airlock_channel.h"
#include "airlock_point.h"
#include "crew_manager.h"
#include "crew_state.h"
#include "crew_vessels.h"
#include "eva_record.h"
#include "hostfile.h"
#include "ummu_addon.h"

namespace {

const DWORD CREW_VESSEL_POINTS_MIN = 2;  // points for parents of a crew vessel

// How far from the ship's centre a point of its airlock box can lie, with
// room for rounding in the ship's rotation: a figure farther away is outside
// the box however the ship is turned, and its points need not be read.
double BoxReach(const float box[6]) {
    double x = std::fmax(std::fabs(box[0]), std::fabs(box[1]));
    double y = std::fmax(std::fabs(box[2]), std::fabs(box[3]));
    double z = std::fmax(std::fabs(box[4]), std::fabs(box[5]));
    return std::sqrt(x * x + y * y + z * z) * 1.001 + 0.001;
}

}  // namespace

int AirlockChannel::DetectEntry(bool seatFree) {
    scanTimer += oapiGetSimStep();
    if (scanTimer <= SCAN_INTERVAL) return 0;
    scanTimer = 0.0;
    if (airlockOpen != 1) return 0;
    if (ownInterface == nullptr || ownHandle == nullptr) return -3;
    // Nobody could be added: the figures and transfer vessels wait outside.
    if (!seatFree) return 0;

    enteredVessel = nullptr;
    const double reach = BoxReach(box);
    bool shipPlaced = false;
    VECTOR3 shipGlobal;
    for (const CrewVessel& c : crewVesselList.Current()) {
        if (c.handle == ownHandle) continue;
        VESSEL* v = c.vessel;
        if (v->AttachmentCount(true) < CREW_VESSEL_POINTS_MIN) continue;

        if (c.transfer) {
            // One addressed to another ship is that ship's business.
            const char* ownName = ownInterface->GetName();
            if (ownName == nullptr || std::strcmp(c.name + std::strlen(UMMU_TRANSFER_PREFIX), ownName) != 0)
                continue;
            if (IsTakenAboard(v)) continue;
            TransferMember member;
            IdentifyTransferMember(v, evaRecordBuffer, member, CrewManager::AnyShipHolds);
            // Read and believed, the record has done its part.
            if (member.ownRecordRead) hostfile::Remove(UMMU_TRANSFER_RECORD_FILE);
            // Nobody this ship can name: the vessel stays as it came, so
            // that no member of whoever made it is lost and nobody is made
            // up in its place.
            if (!member.known) continue;
            crewtext::CopyCut(entrantName, sizeof(entrantName), member.name, ENTRANT_NAME_SIZE - 1);
            entrantValueA = member.valueA;
            entrantValueB = member.valueB;
            entrantWeight = member.weight;
            enteredVessel = c.handle;
            return 2;
        }

        if (!shipPlaced) {
            oapiGetGlobalPos(ownHandle, &shipGlobal);
            shipPlaced = true;
        }
        VECTOR3 figureGlobal;
        oapiGetGlobalPos(c.handle, &figureGlobal);
        VECTOR3 apart = figureGlobal - shipGlobal;
        if (dotp(apart, apart) > reach * reach) continue;

        // A figure taken in by another ship this step has its mark last,
        // after the member point, and is passed over here.
        int valueA, valueB, weight;
        if (!ReadMemberValues(v, valueA, valueB, weight)) continue;
        VECTOR3 shipLocal, figureLocal;
        ownInterface->Global2Local(shipGlobal, shipLocal);
        ownInterface->Global2Local(figureGlobal, figureLocal);
        if (!InsideAirlockBox(box, figureLocal - shipLocal)) continue;

        entrantValueA = valueA;
        entrantValueB = valueB;
        entrantWeight = weight;
        crewtext::CopyCut(entrantName, sizeof(entrantName), c.name, ENTRANT_NAME_SIZE - 1);
        for (char* p = entrantName; *p != '\0'; ++p)
            if (*p == '_') *p = ' ';
        enteredVessel = c.handle;
        return 1;
    }
    return 0;
}
