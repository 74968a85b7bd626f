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

// A tank a planned burn draws from, and what the plan leaves in it.
struct PlannedTank {
    PropellantRec* rec;
    double mass;
};

// A thruster that burns in a step: its force and torque in the body's
// principal frame, its flow and the tank it draws from, in the plan's tanks.
struct Burner {
    VECTOR3 force, torque;
    double flow;  // kg/s
    size_t tank;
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
    double mass = 0;                 // kg at the step's start
    double keptMass = 0;             // kg that no burn takes away: the empty masses
    VECTOR3 centre{0, 0, 0};         // lead frame
    MATRIX3 axes = Identity();       // lead frame <- principal frame
    VECTOR3 moments{0, 0, 0};        // per unit mass, m²
    std::vector<PlannedTank> tanks;  // of the last PlanBurn
    std::vector<Burner> burners;     // the same plan's, its storage kept as that of rels
};

// The lead is the first of the members in index order. *body is made anew;
// only the storage of its lists is kept.
void MakeBody(const std::vector<Craft*>& members, Craft* lead, Body* body);

// A stretch of a step during which the same thrusters burn: a constant force
// and torque (principal frame, torque about the centre of mass) on a mass that
// falls at a constant rate.
struct Segment {
    double start = 0, length = 0;  // s from the step's start
    double mass = 0, flow = 0;     // kg at its start, kg/s
    VECTOR3 force{0, 0, 0}, torque{0, 0, 0};
};

// Cuts the step at every moment a tank runs dry. The segments cover the
// whole step, burning or not, so that they also give the mass at every moment
// of it. *out is replaced; its storage is kept. What the burn leaves in the
// tanks is kept in body.tanks, for DrawBurn once the step is taken.
void PlanBurn(Body& body, double dt, std::vector<Segment>* out);
void DrawBurn(const Body& body);

// The most sub-steps the host cuts a step's turn into. The world refuses a
// step that needs more (TurnSubsteps); MoveBody, handed one all the same,
// integrates it in this many, coarser than docs/motion.md states.
constexpr int kMaxSubsteps = 200000;

// How many sub-steps (before rounding up) a step of dt needs for the turn of
// the body under that burn to keep the stated accuracy.
// spin: the free turn of the body's moments (SpinOf), when the caller keeps
// it; else it is made here.
double TurnSubsteps(const Body& body, const std::vector<Segment>& burn, double dt,
                    const FreeRotation* spin = nullptr);

// One step of the body in free flight, in a uniform field. substeps: what
// TurnSubsteps gave for this step, when the caller has it; below 0 it is
// found here.
void MoveBody(const Body& body, const std::vector<Segment>& burn, const VECTOR3& gravity, double dt,
              double substeps = -1, const FreeRotation* spin = nullptr);

// The motion of a body's lead vessel, as a step reads and writes it.
struct LeadMotion {
    VECTOR3 pos, posLow, vel, angVel;
    MATRIX3 rot;
};
// Whether moments of inertia turn a body: all three positive finite numbers.
// A body whose moments are not has nothing for a torque to act on, and keeps
// turning as it turns.
bool Positive(const VECTOR3& moments);
// The free turn of a body with these moments of inertia per unit mass, as a
// step makes it: of moments of 1 where they are not all positive.
FreeRotation SpinOf(const VECTOR3& moments);
// A vessel on its own in free flight, not landed, with no thruster lit, that
// turns: the sub-steps (before rounding up) its turn needs in a step of dt,
// as TurnSubsteps gives them, from its motion, moments per unit mass, whether
// they turn it (Positive) and their free turn (SpinOf), which a caller that
// steps it often keeps. 0 for one that does not turn.
double CoastSplitSubsteps(const LeadMotion& m, const VECTOR3& pmi, bool turns, const FreeRotation& spin,
                          double dt);
inline double CoastSubsteps(const LeadMotion& m, const VECTOR3& pmi, bool turns, const FreeRotation& spin,
                            double dt) {
    // As the world asks TurnSubsteps of a body of one vessel that no burn
    // pushes: nothing for what does not turn, and without a push only the
    // split's rate counts, which is nothing for a body of revolution.
    const VECTOR3& w = m.angVel;
    if ((w.x == 0 && w.y == 0 && w.z == 0) || spin.OfRevolution()) return 0;
    return CoastSplitSubsteps(m, pmi, turns, spin, dt);
}
// One step of such a vessel, in that many sub-steps: to the bit what MakeBody,
// PlanBurn and MoveBody make of it, from its motion, moments, free turn,
// empty mass and whole mass alone. True when its new motion is known to be
// finite numbers, every one; false when that is not known.
bool Coast(LeadMotion& m, const VECTOR3& pmi, bool turns, const FreeRotation& spin, double emptyMass,
           double mass, const VECTOR3& gravity, double dt, double substeps);

// Force and torque (craft frame, about its origin) that its thrusters give at
// their present levels and propellant.
void ThrustForces(const Craft& craft, VECTOR3& force, VECTOR3& torque);

}  // namespace host

#endif
