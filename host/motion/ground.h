// Ground contact: a flat ground that a scenario names, and how vessels stand
// on it, slide with friction, stop, lift off and touch down.
#ifndef HOST_GROUND_H
#define HOST_GROUND_H

#include <vector>

#include "motion.h"

namespace host {

// The plane y = height of the global frame; its up is +y.
struct Ground {
    bool present = false;
    double height = 0;
};

// The plane of a vessel's three touchdown points, in its own frame: its up
// (a unit vector) and where it lies along it (dotp(p, up) == offset for the
// points p on it). The up follows the points' order: (p3 - p1) x (p2 - p1).
struct StandingPlane {
    VECTOR3 up;
    double offset;
};
StandingPlane PlaneOf(const Craft& v);

// m/s into the ground: a touchdown faster than this is more than a landing
// gear takes. The host sets the body down whole all the same, and warns.
constexpr double kHardLanding = 3.0;

// What a step on or above the ground tells the world beyond the motion.
struct StepReport {
    // The body touched down `at` s into the step, its lowest point coming
    // down at `sink` m/s, the standing member moving along the ground at
    // `along` m/s (the first touchdown of the step).
    bool touchedDown = false;
    double at = 0, sink = 0, along = 0;
    // It began the step free with its centre of mass under the ground, its
    // lowest point `depth` m under it, and was set on it.
    bool under = false;
    double depth = 0;
};

// One step of a body above or on the ground: free flight until the moment
// its touchdown points meet the ground, found within the step, then on the
// ground, where it slides against its friction, stops, and lifts off when
// the push away from the ground outweighs it, at the moment it does. The
// body stands on the touchdown points of its member `stand`.
StepReport GroundStep(Body& body, const std::vector<Segment>& burn, const Ground& ground,
                      const VECTOR3& gravity, double dt);

// Stands a landed body upright on its touchdown points on the ground, at rest
// but for its slide along the ground. A body that stands so already is left
// exactly as it is.
void Settle(const Body& body, const Ground& ground);

// Marks every member of the body landed or in free flight.
void SetLanded(const Body& body, bool landed);

}  // namespace host

#endif
