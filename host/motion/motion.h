// The pieces of the host's integrator that move one rigid body through a
// step: an assembly taken as one body, the burn of its thrusters cut at the
// moments tanks run dry, and the free step of Euler's equations and the
// closed forms of a burn. Free flight and ground contact both build on them.
#ifndef HOST_MOTION_H
#define HOST_MOTION_H

#include <vector>

#include "craft.h"
#include "mathutil.h"
#include "rigid_body.h"

namespace host {

// A member's place in its assembly, relative to the leader's frame.
struct Rel {
    Craft* v;
    MATRIX3 rot;  // leader frame <- member frame
    VECTOR3 pos;  // member origin in the leader frame
};

std::vector<Rel> Relative(const std::vector<Craft*>& members, const Craft* lead);
// The same into *out, whose storage is reused (a step does this for every
// assembly, and an allocation each would cost more than the arithmetic).
void Relative(const std::vector<Craft*>& members, const Craft* lead, std::vector<Rel>* out);
// Puts every member back in its place relative to the leader, moving and
// turning with it.
void Restore(const std::vector<Rel>& rels, const Craft* lead);

// A thruster that burns in a step: its force and torque in the body's
// principal frame, its flow and the tank it draws from.
struct Burner {
    VECTOR3 force, torque;
    double flow;  // kg/s
    PropellantRec* tank;
};

// An assembly as one rigid body for the length of a step: its members in the
// lead's frame, its mass, its centre of mass and its principal axes.
struct Body {
    Craft* lead = nullptr;
    // The member whose touchdown points carry the body on the ground; the
    // lead when none is named. Who it is depends on how the members hang on
    // each other, which the world knows and names after MakeBody.
    Craft* stand = nullptr;
    std::vector<Rel> rels;
    bool landed = false;
    double mass = 0;              // kg at the step's start
    double keptMass = 0;          // kg that no burn takes away: the empty masses
    VECTOR3 centre{0, 0, 0};      // lead frame
    MATRIX3 axes = Identity();    // lead frame <- principal frame
    VECTOR3 moments{0, 0, 0};     // per unit mass, m²
    std::vector<Burner> burners;  // PlanBurn's, its storage kept as that of rels
};

// The lead is the first of the members in index order. *body is made anew;
// only the storage of its list of members is kept.
void MakeBody(const std::vector<Craft*>& members, Craft* lead, Body* body);

// A stretch of a step during which the same thrusters burn: a constant force
// and torque (principal frame, torque about the centre of mass) on a mass that
// falls at a constant rate.
struct Segment {
    double start = 0, length = 0;  // s from the step's start
    double mass = 0, flow = 0;     // kg at its start, kg/s
    VECTOR3 force{0, 0, 0}, torque{0, 0, 0};
};

// Cuts the step at every moment a tank runs dry and draws the propellant.
// The segments cover the whole step, burning or not, so that they also give
// the mass at every moment of it. *out is replaced; its storage is kept.
void PlanBurn(Body& body, double dt, std::vector<Segment>* out);

// One step of the body in free flight, in a uniform field.
void MoveBody(const Body& body, const std::vector<Segment>& burn, const VECTOR3& gravity, double dt);

// The motion of a body's lead vessel, as a step reads and writes it.
struct LeadMotion {
    VECTOR3 pos, vel, angVel;
    MATRIX3 rot;
};
// The step of MoveBody on the lead's motion alone: a body about `centre`
// (lead frame), principal axes `axes` (lead frame <- principal frame),
// moments per unit mass, the burn's segments.
void MoveLead(LeadMotion& lead, const VECTOR3& centre, const MATRIX3& axes, const VECTOR3& moments,
              const Segment* burn, size_t segments, const VECTOR3& gravity, double dt);
// The free turn of a body with these moments of inertia per unit mass, as a
// step makes it: of moments of 1 where they are not all positive.
FreeRotation SpinOf(const VECTOR3& moments);
// One step of a vessel on its own in free flight, not landed, with no
// thruster lit: to the bit what MakeBody, PlanBurn and MoveBody make of it,
// from its motion, moments per unit mass and their free turn (SpinOf), empty
// mass and whole mass alone. True when its new motion is known to be finite
// numbers, every one; false when that is not known.
bool Coast(LeadMotion& m, const VECTOR3& pmi, const FreeRotation& spin, double emptyMass, double mass,
           const VECTOR3& gravity, double dt);

// Force and torque (craft frame, about its origin) that its thrusters give at
// their present levels and propellant.
void ThrustForces(const Craft& craft, VECTOR3& force, VECTOR3& torque);

}  // namespace host

#endif
