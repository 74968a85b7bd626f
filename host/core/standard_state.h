// A vessel's standard lines (standard_lines.h) as the world writes them from
// its record and gives it what they said.
#ifndef HOST_STANDARD_STATE_H
#define HOST_STANDARD_STATE_H

#include "standard_lines.h"
#include "world.h"

namespace host {

void WriteStandardLines(World& world, const Vessel& v, ScenarioStream& out);

// Gives a vessel what its standard lines said, all but its docks and parent,
// which need every vessel of the scenario in place first.
void ApplyParsedStatus(World& world, Vessel* v, const ParsedStatus& status);

}  // namespace host

#endif
