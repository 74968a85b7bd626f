// State the crew component shares across every ship of the module that links
// it: the airlock channel table, the crew type table, the crew add-on's
// version once read, the last member record and the crew vessels of the
// step. It lives until the module unloads.
#ifndef CREW_CREWSTATE_H
#define CREW_CREWSTATE_H

#include <deque>
#include <vector>

#include "airlock_channel.h"
#include "crew_manager.h"
#include "crew_vessel_list.h"
#include "eva_record.h"

// One airlock channel row for every crew manager that is set up, however many
// ships there are. A row belongs to one crew manager until that crew manager
// goes; then it is handed out again. Rows never move, so a row held stays
// valid while the table grows.
class ChannelTable {
public:
    // A free row, now owned by owner (the table grows when none is free); its index.
    int Take(const CrewManager* owner);
    // Gives the row back, if owner holds it.
    void Give(int index, const CrewManager* owner);
    // The row, if owner holds it; else null.
    AirlockChannel* Row(int index, const CrewManager* owner);
    // Rows made so far, held or free.
    int Size() const { return static_cast<int>(rows.size()); }
    int Held() const { return static_cast<int>(rows.size() - freeRows.size()); }
    // Calls fn with every crew manager that holds a row.
    template <typename Fn>
    void ForEachOwner(Fn fn) const {
        for (const Slot& h : slots)
            if (h.owner != nullptr) fn(*h.owner);
    }
    void Clear();

private:
    std::deque<AirlockChannel> rows;  // a deque keeps its elements in place as it grows
    // By row: who holds it (null when free) and where it is, which every
    // ship asks for at every step.
    struct Slot {
        const CrewManager* owner;
        AirlockChannel* row;
    };
    std::vector<Slot> slots;
    std::vector<int> freeRows;  // handed out again, last given back first
};

extern ChannelTable channelTable;
extern CrewTypeTable crewTypes;  // count 0 until the first successful Init builds it
extern float addonVersion;       // 0 until read
// The last member record this module wrote or read: a transfer whose record
// file is gone may still be identified by it.
extern EvaRecord evaRecordBuffer;
// The crew vessels of the current step, for every ship's pickup scan.
extern CrewVesselList crewVesselList;

// Puts all of the above back to its state at module load. Test suites link
// this library straight into one long process and call it between tests; the
// modules never do.
void ResetCrewStateForTests();

#endif
