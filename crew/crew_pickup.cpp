// A member coming aboard: the airlock channel finds the figure or transfer
// vessel, the crew manager takes the vessel away and adds its member.
#include <cstring>

#include "crew_manager.h"
#include "crew_vessels.h"
#include "ummu_addon.h"

namespace {

const size_t ENTRANT_PREFIX_LENGTH = sizeof(UMMU_EVA_PREFIX) - 1;  // "UMmu_", or "UMmu " once read back
const size_t ENTRANT_REST_MAX = 32;                                // characters after the prefix
const size_t ENTRANT_TYPECODE_MAX = 5;

}  // namespace

int CrewManager::ProcessStep() {
    if (!IsSetUp()) return -1;
    if (airlockState == 0) return 0;  // the channel's scan timer waits too
    AirlockChannel* channel = Channel();
    // Whether there is room is the roster's to say, not the published count.
    int entry = channel->DetectEntry(memberCount < maxSeats && memberCount < CREW_MAX_ON_BOARD);
    if (entry <= 0) return 0;

    // "UMmu Capt-Ann Lee": the type code before the first hyphen, the name after it.
    const char* entrant = channel->entrantName;
    size_t length = crewtext::LengthUpTo(entrant, ENTRANT_NAME_SIZE - 1);
    char rest[ENTRANT_REST_MAX + 1];
    crewtext::CopyCut(rest, sizeof(rest),
                      length > ENTRANT_PREFIX_LENGTH ? entrant + ENTRANT_PREFIX_LENGTH : "",
                      ENTRANT_REST_MAX);
    char typeCode[ENTRANT_TYPECODE_MAX + 1] = "";
    char name[CREW_NAME_MAX + 1];
    const char* hyphen = std::strchr(rest, '-');
    if (hyphen != nullptr) {
        size_t codeLength = static_cast<size_t>(hyphen - rest);
        crewtext::CopyCut(typeCode, sizeof(typeCode), rest,
                          codeLength < ENTRANT_TYPECODE_MAX ? codeLength : ENTRANT_TYPECODE_MAX);
        crewtext::CopyCut(name, sizeof(name), hyphen + 1, CREW_NAME_MAX);
    } else {
        crewtext::CopyCut(name, sizeof(name), rest, CREW_NAME_MAX);
    }

    OBJHANDLE entered = channel->enteredVessel;
    channel->enteredVessel = nullptr;
    if (entered == nullptr) return 0;
    // The vessel is the member's only other copy: it goes only once the
    // roster has taken the member.
    if (AddMember(name, channel->entrantValueA, channel->entrantValueB, channel->entrantWeight,
                  hyphen != nullptr ? typeCode : nullptr) != 1)
        return 0;
    crewtext::CopyCut(lastEnteredName, sizeof(lastEnteredName), members[memberCount - 1].name, CREW_NAME_MAX);
    // Deleted at the end of the step only: until then the mark keeps every
    // other ship from taking the same member in.
    if (VESSEL* v = oapiGetVesselInterface(entered)) MarkTakenAboard(v);
    if (entry == 1) oapiSetFocusObject(vessel);
    oapiDeleteVessel(entered);
    return entry;
}
