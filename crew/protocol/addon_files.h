// What the crew component reads of the crew add-on's own files, each on its
// own text: the name of an identity file, which gives a crew type, and the
// first line of the version file.
#ifndef CREW_ADDONFILES_H
#define CREW_ADDONFILES_H

#include <cstddef>

// One crew type: which mesh an EVA figure of that type code wears.
const int CREW_TYPE_CODE_SIZE = 5;
const int CREW_TYPE_MESH_SIZE = 25;
const int CREW_TYPE_FUNCTION_SIZE = 25;

struct CrewTypeEntry {
    char code[CREW_TYPE_CODE_SIZE];
    char mesh[CREW_TYPE_MESH_SIZE];
    char function[CREW_TYPE_FUNCTION_SIZE];
};

// An identity file name reads "<mesh part>-<function>-<code>.cfg", e.g.
// ummuMedic-doctor-Med.cfg. False, leaving row alone, when it does not.
bool ParseIdentityName(const char* fileName, CrewTypeEntry& row);

// Characters of the version file's first line that count.
const int ADDON_VERSION_LINE_MAX = 13;

// The version in the version file's text (size bytes, need not be
// terminated): the leading decimal number of its first line, of which only
// the first 13 characters count; 0 when it does not start with a number.
float ParseAddonVersion(const char* text, size_t size);

#endif
