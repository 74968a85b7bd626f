// Where every crew member of a world is: aboard a ship (its crew lines, kept
// ones included), out as a figure, or on the way as a transfer vessel. Read
// from what a save would write, so that a member counts only if the scenario
// would carry it.
#ifndef TESTS_CONSERVATION_CREW_CENSUS_H
#define TESTS_CONSERVATION_CREW_CENSUS_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "world.h"

namespace conservation {

struct Member {
    std::string code, name;
    int a = 0, b = 0, w = 0;
    bool operator==(const Member& o) const {
        return code == o.code && name == o.name && a == o.a && b == o.b && w == o.w;
    }
    bool operator!=(const Member& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const Member& m);

// The value word of a crew line: "Capt-Ann_Lee-41-65-74".
std::string CrewWord(const Member& m);
// A figure's vessel name: "UMmu_Capt-Ann_Lee".
std::string FigureName(const Member& m);

struct Sighting {
    Member member;
    std::string where;  // "aboard L1", "figure UMmu_Ann", "transfer UMmuTL2"
};

struct Census {
    std::vector<Sighting> seen;
    std::vector<std::string> unreadable;  // crew lines or crew vessels that name nobody
};

// Every vessel's saved block; moreLines gives crew lines ("UMMUCREW ...") of
// ships whose crew the host does not save (crew managers the test holds).
Census TakeCensus(host::World& world, const std::map<std::string, std::vector<std::string>>& moreLines = {});

// Whether a member seen under this name is the expected one: the same name,
// or, after a clash of figures, the name with a number in place of its end
// (as much of the name as leaves room for the number within a member name's
// 25 characters, then the number).
bool SameOrNumberedName(const std::string& seen, const std::string& expected);

// Compares a census with the members that should exist (several may share a
// name), each exactly once and with the values it had; an empty text when it
// holds, else what is wrong. matched, when given, gets for each sighting the
// index of the expected member it is, or -1.
std::string CheckCensus(const Census& census, const std::vector<Member>& expected,
                        std::vector<int>* matched = nullptr);

}  // namespace conservation

#endif
