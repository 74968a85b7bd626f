// State the crew component shares across every ship of the module that links
// it: the airlock channel table with its row counter, the crew type table, the
// crew add-on's version once read and the last member record. It lives until
// the module unloads.
#ifndef CREW_CREWSTATE_H
#define CREW_CREWSTATE_H

#include "airlock_channel.h"
#include "crew_manager.h"
#include "eva_record.h"

extern AirlockChannel channelTable[CHANNEL_ROWS];
extern int nextChannel;  // row that the next successful CrewManager::Init takes
extern CrewTypeTable crewTypes;
extern float addonVersion;  // 0 until read
// The last member record this module wrote or read: a transfer whose record
// file is gone still brings the member of the last record handled here.
extern EvaRecord evaRecordBuffer;

// Puts all of the above back to its state at module load. Test suites link
// this library straight into one long process and call it between tests; the
// modules never do.
void ResetCrewStateForTests();

#endif
