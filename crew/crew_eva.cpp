// A member leaving the ship: on EVA through the airlock, across to a docked
// ship, or ejected.
#include <cstdio>
#include <cstring>

#include "crew_manager.h"
#include "crew_vessel_list.h"
#include "ummu_addon.h"

namespace {

// The same sum of sizes as the text AnyShipHolds builds for its comparison, so both hold type
// code, hyphen and name at equal length.
const size_t DISPLAY_NAME_SIZE = CREW_TYPECODE_SIZE + 1 + CREW_NAME_SIZE;

// Why the vessel for a member could not be made, by the channel's answer; %s
// is the docked ship's name.
const char* CreationRefusal(int channelResult) {
    // Answers -1 and -2 never get here, because SendOut words those two itself. Answer 3 is a
    // failure as well: SendOut keeps the member aboard for it.
    switch (channelResult) {
        case -3:
            return "the ship has no vessel interface";
        case -4:
            return "the host made no vessel";
        case -5:
            return "the name of %s is too long for a transfer vessel's";
        case -6:
            return "the member's record file could not be written and read back whole";
        case -7:
            return "a transfer to %s is still on its way";
        case -8:
            return "a transfer that only the shared record file names is still on its way";
        case 3:
            return "the transfer vessel had no interface";
    }
    return "the vessel could not be made";
}

}  // namespace

// The text in why serves as the format, so it may hold one %s at most and no other percent sign.
// Docked to a ship named Alpha, "%s has no free seat" becomes "Alpha has no free seat"; undocked,
// the name is empty.
int CrewManager::Refuse(int code, const char* why) {
    char ship[CREW_VESSEL_NAME_SIZE] = "";
    // Refuse also answers for a crew that is not set up, which may have no channel row yet.
    if (AirlockChannel* channel = Channel()) {
        OBJHANDLE docked = channel->DockedShip(channel->transferDock);
        if (docked != nullptr) oapiGetObjectName(docked, ship, sizeof(ship));
    }
    std::snprintf(lastRefusal, sizeof(lastRefusal), why, ship);
    return code;
}

int CrewManager::EvaMember(const char* name) {
    lastRefusal[0] = '\0';
    if (!IsSetUp()) return Refuse(-6, "the crew is not set up");
    if (name == nullptr || crewtext::LengthUpTo(name, CREW_LOOKUP_NAME_MAX) > CREW_LOOKUP_NAME_MAX)
        return Refuse(-4, "nobody of that name is aboard");
    if (memberCount < 1) return Refuse(0, "nobody is aboard");
    // Cleared only after the checks above: a refusal from here on leaves the name empty, an
    // earlier one keeps the previous name.
    std::memset(lastEvaName, 0, sizeof(lastEvaName));
    if (airlockState == 0) return Refuse(-1, "the airlock is closed");

    // Docked: the member goes across, if the other ship has room.
    AirlockChannel* channel = Channel();
    if (channel->DockedShip(channel->transferDock) != nullptr) {
        // Zero seats and a negative answer are different refusals, and both come before any vessel
        // is made.
        int seats = channel->GetDockedFreeSeats(channel->transferDock);
        if (seats == 0) return Refuse(-3, "%s has no free seat");
        if (seats < 0) return Refuse(-5, "%s has no airlock");
    }
    return SendOut(name, false);
}

int CrewManager::EjectMember(const char* name) {
    lastRefusal[0] = '\0';
    if (!IsSetUp()) return Refuse(-6, "the crew is not set up");
    if (name == nullptr || crewtext::LengthUpTo(name, CREW_LOOKUP_NAME_MAX) > CREW_LOOKUP_NAME_MAX)
        return Refuse(-4, "nobody of that name is aboard");
    if (memberCount < 1) return Refuse(0, "nobody is aboard");
    return SendOut(name, true);
}

// Shared end of EvaMember and EjectMember. The roster changes only after the channel reports
// success, so a failure leaves the member in place, although lastEvaVesselName already holds the
// new name.
int CrewManager::SendOut(const char* name, bool eject) {
    int slot = FindSlot(name);
    if (slot < 0) return Refuse(-4, "nobody of that name is aboard");
    const CrewMember& m = members[slot];

    char displayName[DISPLAY_NAME_SIZE];
    if (m.typeCode[0] != '\0')
        std::snprintf(displayName, sizeof(displayName), "%s-%s", m.typeCode, m.name);
    else
        crewtext::CopyCut(displayName, sizeof(displayName), m.name, sizeof(displayName) - 1);
    const char* mesh = SelectEvaMesh(m.typeCode);
    // Type code "Capt" and name "Ann Lee" give "UMmu_Capt-Ann_Lee". DetectEntry turns the
    // underscores back into spaces when the figure is picked up.
    std::snprintf(lastEvaVesselName, sizeof(lastEvaVesselName), "%s%s", UMMU_EVA_PREFIX, displayName);
    for (char* p = lastEvaVesselName; *p != '\0'; ++p)
        if (*p == ' ') *p = '_';

    AirlockChannel* channel = Channel();
    int result;
    const int weight = static_cast<int>(m.weight);
    if (eject) {
        // Both flags are raised for this one call and lowered whatever its result, so that a later
        // EVA does not go out as an ejection.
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
        // Copied before the removal, because m refers to a slot that RemoveMember may refill with
        // the last member.
        crewtext::CopyCut(lastEvaName, sizeof(lastEvaName), m.name, CREW_NAME_MAX);
        RemoveMember(lastEvaName);
        return result;
    }
    if (result == -2) return Refuse(-2, "the airlocks of %s are closed");
    // The channel's -1 becomes -5 here, since EvaMember's own -1 means that this ship's airlock is
    // closed.
    if (result == -1) return Refuse(-5, "%s has no airlock");
    return Refuse(-6, CreationRefusal(result));  // the member stays on board
}
