// A member leaving the ship: on EVA through the airlock, across to a docked
// ship, or ejected.
#include <cstdio>
#include <cstring>

#include "crew_manager.h"
#include "ummu_addon.h"

namespace {

// Turns a roster member into a vessel made by the airlock channel, and takes the member off the
// roster only after the channel reports success. EvaMember and EjectMember check what their own
// route needs; both then end in SendOut, which builds the names, calls CreateEvaVessel and
// translates its result into the codes returned here.
const size_t DISPLAY_NAME_SIZE = CREW_TYPECODE_SIZE + 1 + CREW_NAME_SIZE;

}  // namespace

int CrewManager::EvaMember(const char* name) {
    if (!IsSetUp()) return -6;
    // LengthUpTo gives 40 for anything longer than 39 characters, so 39 still passes.
    if (name == nullptr || crewtext::LengthUpTo(name, CREW_LOOKUP_NAME_MAX) > CREW_LOOKUP_NAME_MAX) return -4;
    if (memberCount < 1) return 0;
    // Cleared here and filled again only on success, so a refusal from here on leaves no name. The
    // returns above keep the previous one.
    std::memset(lastEvaName, 0, sizeof(lastEvaName));
    if (airlockState == 0) return -1;

    // Docked: the member goes across, if the other ship has room.
    AirlockChannel* channel = Channel();
    if (channel->DockedShip(channel->transferDock) != nullptr) {
        int seats = channel->GetDockedFreeSeats(channel->transferDock);
        if (seats == 0) return -3;
        if (seats < 0) return -5;
    }
    return SendOut(name, false);
}

// A closed airlock or a full docked ship does not stop an ejection, and a failed one leaves
// lastEvaName as it was.
int CrewManager::EjectMember(const char* name) {
    if (!IsSetUp()) return -6;
    if (name == nullptr || crewtext::LengthUpTo(name, CREW_LOOKUP_NAME_MAX) > CREW_LOOKUP_NAME_MAX) return -4;
    if (memberCount < 1) return 0;
    return SendOut(name, true);
}

int CrewManager::SendOut(const char* name, bool eject) {
    int slot = FindSlot(name);
    if (slot < 0) return -4;
    const CrewMember& m = members[slot];

    char displayName[DISPLAY_NAME_SIZE];
    // Without a type code no hyphen is written: ProcessStep splits at the first hyphen and takes a
    // text without one as all name.
    if (m.typeCode[0] != '\0')
        std::snprintf(displayName, sizeof(displayName), "%s-%s", m.typeCode, m.name);
    else
        crewtext::CopyCut(displayName, sizeof(displayName), m.name, sizeof(displayName) - 1);
    const char* mesh = SelectEvaMesh(m.typeCode);
    // Capt and Ann Lee end as Capt-Ann_Lee behind the prefix. GetLastEvaVesselHandle searches by
    // this name, which is replaced even if the vessel then cannot be made.
    std::snprintf(lastEvaVesselName, sizeof(lastEvaVesselName), "%s%s", UMMU_EVA_PREFIX, displayName);
    for (char* p = lastEvaVesselName; *p != '\0'; ++p)
        if (*p == ' ') *p = '_';

    AirlockChannel* channel = Channel();
    int result;
    const int weight = static_cast<int>(m.weight);
    if (eject) {
        channel->ejectMode = 1;
        channel->ejected = 1;
        result = channel->CreateEvaVessel(displayName, m.valueA, evaValue, m.valueB, weight, mesh, &ejectPos,
                                          &ejectRot, &ejectVel);
        channel->ejectMode = 0;
        channel->ejected = 0;
    } else {
        result = channel->CreateEvaVessel(displayName, m.valueA, evaValue, m.valueB, weight, mesh, &evaPos,
                                          &evaRot, nullptr);
    }

    if (result == 1 || result == 2) {
        crewtext::CopyCut(lastEvaName, sizeof(lastEvaName), m.name, CREW_NAME_MAX);
        // The name is copied first because removal can move the last member into the slot m refers
        // to.
        RemoveMember(lastEvaName);
        return result;
    }
    if (result == -2) return -2;
    if (result == -1) return -5;
    return -6;  // the member stays on board
}
