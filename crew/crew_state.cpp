#include "crew_state.h"

ChannelTable channelTable;
CrewTypeTable crewTypes;
float addonVersion = 0.0f;
EvaRecord evaRecordBuffer;
CrewVesselList crewVesselList;

int ChannelTable::Take(const CrewManager* owner) {
    if (!freeRows.empty()) {
        int index = freeRows.back();
        freeRows.pop_back();
        owners[static_cast<size_t>(index)] = owner;
        return index;
    }
    places.push_back(&rows.emplace_back());
    owners.push_back(owner);
    return static_cast<int>(rows.size()) - 1;
}

void ChannelTable::Give(int index, const CrewManager* owner) {
    if (Row(index, owner) == nullptr) return;
    owners[static_cast<size_t>(index)] = nullptr;
    freeRows.push_back(index);
    // With no ship left, the world those vessels belong to may go before the
    // next ship's first scan: a scenario loaded in the same process.
    if (Held() == 0) crewVesselList.Forget();
}

AirlockChannel* ChannelTable::Row(int index, const CrewManager* owner) {
    // Every ship asks for its row at every step: the owners' vector answers
    // the bound and the owner without the deque's arithmetic.
    if (owner == nullptr || index < 0 || static_cast<size_t>(index) >= owners.size()) return nullptr;
    size_t i = static_cast<size_t>(index);
    return owners[i] == owner ? places[i] : nullptr;
}

void ChannelTable::Clear() {
    rows.clear();
    places.clear();
    owners.clear();
    freeRows.clear();
}

AirlockChannel* CrewManager::Channel() const { return channelTable.Row(channelIndex, this); }

void ResetCrewStateForTests() {
    channelTable.Clear();
    crewTypes = CrewTypeTable{};
    addonVersion = 0.0f;
    evaRecordBuffer = EvaRecord{};
    crewVesselList.Forget();
}
