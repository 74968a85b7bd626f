// What the integrator knows of a vessel: its state in the global frame, its
// masses, the points it stands on, and its thrusters with the tanks that feed
// them. The host's vessel record is one of these and more; the integrator is
// handed these alone, never the world they live in.
#ifndef HOST_CRAFT_H
#define HOST_CRAFT_H

#include <vector>

#include "hostapi.h"

namespace host {

// Thrusters and tanks carry the handles that name them to the modules; the
// integrator only matches a thruster's tank by them.
struct HandleEntry;

struct PropellantRec {
    HandleEntry* handle = nullptr;
    double maxMass = 0, mass = 0, efficiency = 1;
};

struct ThrusterRec {
    HandleEntry* handle = nullptr;
    VECTOR3 pos{0, 0, 0}, dir{0, 0, 1};
    double maxThrust = 0;
    HandleEntry* propellant = nullptr;
    double isp = 0, ispRef = 0, pRef = 101.4e3;
    double level = 0;
};

struct Craft {
    // What a step reads lives apart, in arrays of every vessel's state (the
    // host's core keeps them); a craft names its own places there.
    Craft(VECTOR3& pos, VECTOR3& posLow, VECTOR3& vel, MATRIX3& rot, VECTOR3& angVel, int& status,
          double& emptyMass, VECTOR3& pmi)
        : pos(pos),
          posLow(posLow),
          vel(vel),
          rot(rot),
          angVel(angVel),
          status(status),
          emptyMass(emptyMass),
          pmi(pmi) {}
    Craft(const Craft&) = delete;
    Craft& operator=(const Craft&) = delete;

    // state, global frame: global = rot · local + pos
    VECTOR3& pos;
    // What the position holds below pos's resolution (AddTo): the vessel is
    // at pos + posLow. Zero but far from the origin.
    VECTOR3& posLow;
    VECTOR3& vel;
    MATRIX3& rot;
    VECTOR3& angVel;  // vessel frame, rad/s
    int& status;      // 0 free flight, 1 landed

    double& emptyMass;
    VECTOR3& pmi;  // per unit mass, m²
    // The points it stands on; until the module sets them, the host's own,
    // lowered to the centre of gravity's elevation when that is given.
    VECTOR3 touchdown[3]{{0, -1, 1}, {-1, -1, -1}, {1, -1, -1}};
    double frictionLng = 0.1, frictionLat = 0.5;
    std::vector<PropellantRec> propellants;
    std::vector<ThrusterRec> thrusters;

    // The empty mass and the propellant aboard, kg.
    double Mass() const;
};

}  // namespace host

#endif
