// A crew member as every ship that follows the crew add-on's conventions
// knows one: the record, its limits, and what a member without a name is
// called. Shared by the crew manager, the crew line and the add-on's figures.
#ifndef CREW_CREWMEMBER_H
#define CREW_CREWMEMBER_H

const int CREW_NAME_SIZE = 40;           // bytes of a member name buffer
const int CREW_NAME_MAX = 25;            // characters kept of a member name
const int CREW_TYPECODE_SIZE = 8;        // bytes of a type code buffer
const int CREW_TYPECODE_MAX = 4;         // characters kept of a type code
const int CREW_SCENARIO_WORD_MAX = 399;  // characters of a crew line's value word

const int CREW_VALUEA_MIN = 1, CREW_VALUEA_MAX = 140;
const int CREW_VALUEB_MIN = 0, CREW_VALUEB_MAX = 180;
const int CREW_WEIGHT_MIN = 5, CREW_WEIGHT_MAX = 300;  // kg

// The name of a member who came with an empty one, so that every member can
// be saved, loaded and sent out by name.
const char CREW_UNNAMED[] = "Unnamed";

struct CrewMember {
    char name[CREW_NAME_SIZE];          // letters, digits and spaces, at most 25 characters
    int valueA;                         // 1 to 140 on board
    int valueB;                         // 0 to 180 on board
    double weight;                      // kg, whole number from 5 to 300
    char typeCode[CREW_TYPECODE_SIZE];  // at most 4 characters, may be empty
};

#endif
