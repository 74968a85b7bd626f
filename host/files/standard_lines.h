// The host's standard vessel lines as ParseScenarioLineEx reads them: status,
// position, velocity, rotation, angular velocity, propellant, thruster
// levels, docks and the parent a vessel hangs on.
#ifndef HOST_STANDARD_LINES_H
#define HOST_STANDARD_LINES_H

#include <string>
#include <utility>
#include <vector>

#include "hostapi.h"

namespace host {

// What the standard lines of a vessel block said.
struct ParsedStatus {
    bool hasStatus = false, hasPos = false, hasVel = false, hasRot = false, hasAngVel = false;
    int status = 0;
    VECTOR3 pos{0, 0, 0}, vel{0, 0, 0}, angVel{0, 0, 0};
    VECTOR3 posLow{0, 0, 0};  // the place is pos + posLow, pos the nearest double
    MATRIX3 rot{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<std::pair<int, double>> propellant;  // index, mass
    std::vector<std::pair<int, double>> levels;      // thruster index, level
    struct Link {
        int own, other;
        std::string name;
    };
    std::vector<Link> docks;  // own port, other port, other vessel
    bool hasParent = false;
    Link parent;        // own point, parent's point, parent vessel (overall point indices)
    std::string error;  // the first bad standard line
    int errorLine = 0;
};

// Reads one line into the status; a standard key with bad values sets the
// status's error (its line: lineNumber), any other line is left to the
// vessel's module.
void ParseStandardLine(const char* line, ParsedStatus& status, int lineNumber = 0);

}  // namespace host

#endif
