#include "crew_state.h"

AirlockChannel channelTable[CHANNEL_ROWS];
int nextChannel = 0;
CrewTypeTable crewTypes;
float addonVersion = 0.0f;
EvaRecord evaRecordBuffer;

void ResetCrewStateForTests() {
    for (AirlockChannel& row : channelTable) row = AirlockChannel{};
    nextChannel = 0;
    crewTypes = CrewTypeTable{};
    addonVersion = 0.0f;
    evaRecordBuffer = EvaRecord{};
}
