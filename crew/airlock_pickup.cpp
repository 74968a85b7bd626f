// Finding a member who comes aboard: an EVA figure standing in the airlock
// box, or a transfer vessel that a docked ship made for this one.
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

const int OBJECT_NAME_SIZE = 95;         // bytes asked of the host for a vessel's name
const DWORD CREW_VESSEL_POINTS_MIN = 2;  // points for parents of a crew vessel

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
    int count = static_cast<int>(oapiGetVesselCount());
    for (int i = 0; i < count; ++i) {
        OBJHANDLE h = oapiGetVesselByIndex(i);
        if (h == nullptr || h == ownHandle) continue;
        VESSEL* v = oapiGetVesselInterface(h);
        if (v == nullptr || !crewtext::StartsWith(v->GetClassNameA(), UMMU_CLASS_PREFIX)) continue;
        DWORD points = v->AttachmentCount(true);
        if (points < CREW_VESSEL_POINTS_MIN) continue;

        char name[OBJECT_NAME_SIZE];
        oapiGetObjectName(h, name, sizeof(name));
        if (crewtext::StartsWith(name, UMMU_TRANSFER_PREFIX)) {
            // One addressed to another ship is that ship's business.
            const char* ownName = ownInterface->GetName();
            if (ownName == nullptr || std::strcmp(name + std::strlen(UMMU_TRANSFER_PREFIX), ownName) != 0)
                continue;
            if (IsTakenAboard(v)) continue;
            TransferMember member;
            IdentifyTransferMember(v, evaRecordBuffer, member);
            // Read and believed, the record has done its part.
            if (member.ownRecordRead) hostfile::Remove(UMMU_TRANSFER_RECORD_FILE);
            crewtext::CopyCut(entrantName, sizeof(entrantName), member.name, ENTRANT_NAME_SIZE - 1);
            entrantValueA = member.valueA;
            entrantValueB = member.valueB;
            entrantWeight = member.weight;
            enteredVessel = h;
            return 2;
        }

        // A figure taken in by another ship this step has its mark last,
        // after the member point, and is passed over here.
        int valueA, valueB, weight;
        if (!ReadMemberValues(v, valueA, valueB, weight)) continue;
        entrantValueA = valueA;
        entrantValueB = valueB;
        entrantWeight = weight;
        crewtext::CopyCut(entrantName, sizeof(entrantName), name, ENTRANT_NAME_SIZE - 1);
        for (char* p = entrantName; *p != '\0'; ++p)
            if (*p == '_') *p = ' ';

        VECTOR3 shipGlobal, figureGlobal, shipLocal, figureLocal;
        oapiGetGlobalPos(ownHandle, &shipGlobal);
        oapiGetGlobalPos(h, &figureGlobal);
        ownInterface->Global2Local(shipGlobal, shipLocal);
        ownInterface->Global2Local(figureGlobal, figureLocal);
        if (InsideAirlockBox(box, figureLocal - shipLocal)) {
            enteredVessel = h;
            return 1;
        }
    }
    return 0;
}
