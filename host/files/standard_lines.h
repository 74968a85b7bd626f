// The host's standard vessel lines: what SaveDefaultState writes and
// ParseScenarioLineEx reads.
#ifndef HOST_STANDARD_LINES_H
#define HOST_STANDARD_LINES_H

#include "world.h"

namespace host {

void WriteStandardLines(World& world, const Vessel& v, ScenarioStream& out);

// Reads one line into the status; a standard key with bad values sets the
// status's error, any other line is left to the vessel's module.
void ParseStandardLine(const char* line, ParsedStatus& status);

// Gives a vessel what its standard lines said, all but its docks and parent,
// which need every vessel of the scenario in place first.
void ApplyParsedStatus(World& world, Vessel* v, const ParsedStatus& status);

}  // namespace host

#endif
