// A crew member's scenario line in the crew add-on's format,
// "UMMUCREW Capt-Ann_Lee-41-65-74", read and written on its own: no ship, no
// host, so that every reader of such lines agrees on what one says.
#ifndef CREW_CREWLINE_H
#define CREW_CREWLINE_H

#include <cstddef>

#include "crew_member.h"

// The line begins with the crew key, in any letter case.
bool IsCrewLine(const char* line);
// What follows a crew line's key and the blanks after it; null when the line
// is not a crew line.
const char* CrewLineValue(const char* line);
// The member a crew line brings; false, with m cleared, when the line is not
// a crew line or its values are missing or out of range.
bool ParseCrewLine(const char* line, CrewMember& m);
// The line's value word for m, as a save writes it after the key; cut to fit
// size bytes (CREW_SCENARIO_WORD_MAX + 1 always suffices).
void FormatCrewWord(const CrewMember& m, char* word, size_t size);

#endif
