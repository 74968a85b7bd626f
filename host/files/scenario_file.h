// A scenario file's text and what it says, apart from any world: the blocks
// the host reads (description, environment, focus, the vessels with their
// lines as written) and the text a save writes for them.
#ifndef HOST_SCENARIO_FILE_H
#define HOST_SCENARIO_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostapi.h"

namespace host {

// A flat ground, when the scenario names one: the plane y = height.
struct ScenarioGround {
    bool present = false;
    double height = 0;
    int line = 0;  // of the Ground line in its file
};

struct ShipBlock {
    std::string name, cls;
    int line = 0;                    // of the vessel line in its file
    std::vector<std::string> lines;  // leading blanks removed
    std::vector<int> lineNumbers;    // of each line in its file
};

struct ScenarioFile {
    std::string desc;  // the description's lines, each ended by a newline
    bool hasTime = false;
    double time = 0;
    VECTOR3 gravity{0, 0, 0};
    uint64_t seed = 0;      // a fresh host's
    ScenarioGround ground;  // free space unless named
    std::string focus;
    bool hasShips = false;  // a BEGIN_SHIPS block, even an empty one
    std::vector<ShipBlock> ships;
};

// The most a scenario file may hold: far more than a world of 100,000
// vessels saves, and a bound on what a load reads and builds.
constexpr size_t kMaxScenarioBytes = 16u << 20;

// Reads a scenario's text; file names it in messages. False with *error
// ("FILE:LINE: what is wrong") when the blocks do not fit together.
bool ParseScenario(const std::string& file, const std::string& text, ScenarioFile* out, std::string* error);

// The text of a scenario file that reads back as scn.
std::string FormatScenario(const ScenarioFile& scn);

}  // namespace host

#endif
