// The world as the cockpit page and scripts see it: one JSON document with
// the time, the vessels and the focus vessel's HUD and trace.
#ifndef HOST_SERVE_COCKPIT_STATE_H
#define HOST_SERVE_COCKPIT_STATE_H

#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "world.h"

namespace host {

// What the cockpit adds of its own: whether time runs, and how fast.
struct RunState {
    bool running = false;
    double speed = 1;   // simulation seconds a second; 0: as fast as it goes
    std::string error;  // why time last stopped by itself, if it did
};

// How many crew members a vessel has aboard, as its scenario lines list
// them ("UMMUCREW" lines); none for a vessel that publishes no airlock.
// Its save callback runs, outside its trace.
std::optional<int> CrewAboard(World& world, Vessel* v);

// The focus vessel's HUD as it paints it now, outside its trace.
std::vector<HudText> PaintUntraced(World& world, Vessel* v);

// The whole state. `trace` holds the focus vessel's newest trace lines,
// newest first.
nlohmann::json StateDocument(World& world, const RunState& run, uint64_t version,
                             const std::string& traceVessel, const std::deque<std::string>& trace);

// As JSON text; bytes that are not UTF-8 become U+FFFD, so that no vessel
// name or HUD text can make it fail.
std::string JsonText(const nlohmann::json& doc);

}  // namespace host

#endif
