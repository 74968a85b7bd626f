// A member coming aboard: the airlock channel finds the figure or transfer
// vessel, the crew manager takes the vessel away and adds its member.
#include <cstring>

#include "crew_manager.h"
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
    int entry = channel->DetectEntry();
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

    if (channel->enteredVessel == nullptr) return 0;
    if (entry == 1) oapiSetFocusObject(vessel);
    oapiDeleteVessel(channel->enteredVessel);
    channel->enteredVessel = nullptr;
    crewtext::CopyCut(lastEnteredName, sizeof(lastEnteredName), name, CREW_NAME_MAX);
    AddMember(name, channel->entrantValueA, channel->entrantValueB, channel->entrantWeight,
              hyphen != nullptr ? typeCode : nullptr);
    return entry;
}
