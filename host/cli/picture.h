// Pictures of the world for people: SVG drawings of vessels seen from above
// and from the side, and of a HUD's texts where they were painted.
#ifndef HOST_PICTURE_H
#define HOST_PICTURE_H

#include <string>
#include <vector>

#include "world.h"

namespace host {

// Two views of the vessels (all of them when the list is empty): from above
// (global x to the right, z up the page) and from the side (z to the right, y
// up). Each vessel shows its hull as a circle of its size, its docking ports
// and what is docked there, its attachment points and what hangs on them, its
// airlock boxes (from the crew add-on's "UMmu" points), its thrusters as
// arrows the way their exhaust leaves, as long as their share of the
// vessel's strongest thrust and red as far as they fire, its particle
// streams, and its name. Elements carry a class ("hull", "dock", ...) and the
// vessel's name (data-vessel) for whoever reads the file.
std::string WorldPicture(const World& world, const std::vector<Vessel*>& vessels);

// The texts of one HUD painting at their positions on a screen of the size
// the host paints on.
std::string HudPicture(const std::string& vessel, const std::vector<HudText>& texts);

}  // namespace host

#endif
