// What the crew component reads of the crew add-on's own files, each on its
// own text: the name of an identity file, which gives a crew type, and the
// first line of the version file.
#ifndef CREW_ADDONFILES_H
#define CREW_ADDONFILES_H

#include <cstddef>

#include "crew_manager.h"

// An identity file name reads "<mesh part>-<function>-<code>.cfg", e.g.
// ummuMedic-doctor-Med.cfg. False, leaving row alone, when it does not.
bool ParseIdentityName(const char* fileName, CrewTypeEntry& row);

// The version in the version file's text (size bytes, need not be
// terminated): the leading decimal number of its first line, of which only
// the first 13 characters count; 0 when it does not start with a number.
float ParseAddonVersion(const char* text, size_t size);

#endif
