// What a vessel has now, in a stable text form for people and tests: its hull
// values, tanks, thrusters, groups, docks, attachment points, airlocks,
// meshes and particle streams, with what is docked or attached.
#ifndef HOST_DEFINITION_H
#define HOST_DEFINITION_H

#include <string>
#include <vector>

#include "world.h"

namespace host {

// The name the host gives a thruster group type ("main", "pitchup", ...);
// null for a number that is no group type.
const char* GroupName(int type);

// How strong a particle stream is now: the level of the thruster it was
// given, while that thruster has propellant to burn; otherwise 0, as a
// thruster without propellant gives nothing.
double StreamLevel(const Vessel& v, const StreamRec& stream);

// One line per particle stream: "stream ps0 thruster th1 pos (x, y, z) level L".
std::vector<std::string> DescribeStreams(const Vessel& v);

// The whole definition, one line per item (see the README for the form).
std::vector<std::string> DescribeDefinition(const World& world, const Vessel& v);

}  // namespace host

#endif
