/*
 * Defines the state the module's ships share and hands out the airlock channel rows. Take reuses a
 * returned row before it grows the table, and both Give and CrewManager::Channel reach a row
 * through the ownership check in Row.
 */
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
        slots[static_cast<size_t>(index)].owner = owner;
        return index;
    }
    slots.push_back(Slot{owner, &rows.emplace_back()});
    return static_cast<int>(rows.size()) - 1;
}

void ChannelTable::Give(int index, const CrewManager* owner) {
    // A wrong owner, an index of -1 or a second Give of the same row stops here, so freeRows never
    // lists a row twice.
    if (Row(index, owner) == nullptr) return;
    slots[static_cast<size_t>(index)].owner = nullptr;
    freeRows.push_back(index);
    // With no ship left, the world those vessels belong to may go before the
    // next ship's first scan: a scenario loaded in the same process.
    if (Held() == 0) crewVesselList.Forget();
}

AirlockChannel* ChannelTable::Row(int index, const CrewManager* owner) {
    // Free slots have a null owner, which a null caller would otherwise match.
    if (owner == nullptr || index < 0 || static_cast<size_t>(index) >= slots.size()) return nullptr;
    const Slot& h = slots[static_cast<size_t>(index)];
    return h.owner == owner ? h.row : nullptr;
}

void ChannelTable::Clear() {
    rows.clear();
    slots.clear();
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
