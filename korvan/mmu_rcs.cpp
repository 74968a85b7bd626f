// The maneuvering unit's reaction-control set: one tank, 24 thrusters in four
// corner clusters, a flame on each, and the 12 groups the host's controls fire.
#include "mmu.h"

namespace {

const double RCS_FUELMASS = 11.8;   // [kg]
const double RCS_FULL_TANK = -1.0;  // the host's initial mass for a full tank
const double RCS_FUEL_EFFICIENCY = 1.0;

const double RCS_MAXTH = 1.5;       // per thruster [N]
const double RCS_ISP = 45 * 9.81;   // vacuum ISP [m/s]: 45 s at 9.81 m/s^2
const double RCS_ISP_REF = 0.0;     // 0: the ISP does not depend on pressure
const double RCS_P_REF = 101400.0;  // reference pressure [Pa]

const double RCS_FLAME_LENGTH = 0.2;  // [m]
const double RCS_FLAME_WIDTH = 0.01;  // [m]

// Clusters, seen from behind: 0 upper right, 1 upper left, 2 lower right,
// 3 lower left. Slots: 0 aft pushing forward, 1 fore pushing back, 2 and 3
// fore and aft pushing sideways, 4 and 5 fore and aft pushing vertically.
const int RCS_CLUSTERS = 4;
const int RCS_SLOTS = 6;
const int RCS_THRUSTERS = 24;
const int RCS_GROUPS = 12;
const int RCS_GROUP_SIZE = 4;

struct RcsThruster {
    int cluster, slot;
    VECTOR3 pos;  // [m]
    VECTOR3 dir;
};

// In creation order, which is the order in which the host indexes them.
// Cluster 3's side thrusters sit at y = -0.68, lower than the others' 0.64;
// that leaves the translate-right group with a small bank torque.
const RcsThruster RCS_THRUSTER_TABLE[RCS_THRUSTERS] = {
    {0, 0, {0.37, 0.64, -0.22}, {0, 0, 1}},    // 1
    {1, 0, {-0.37, 0.64, -0.22}, {0, 0, 1}},   // 2
    {2, 0, {0.37, -0.64, -0.22}, {0, 0, 1}},   // 3
    {3, 0, {-0.37, -0.64, -0.22}, {0, 0, 1}},  // 4
    {0, 1, {0.37, 0.64, 0.22}, {0, 0, -1}},    // 5
    {1, 1, {-0.37, 0.64, 0.22}, {0, 0, -1}},   // 6
    {2, 1, {0.37, -0.64, 0.22}, {0, 0, -1}},   // 7
    {3, 1, {-0.37, -0.64, 0.22}, {0, 0, -1}},  // 8
    {0, 2, {0.4, 0.64, 0.17}, {-1, 0, 0}},     // 9
    {0, 3, {0.4, 0.64, -0.17}, {-1, 0, 0}},    // 10
    {0, 4, {0.37, 0.68, 0.17}, {0, -1, 0}},    // 11
    {0, 5, {0.37, 0.68, -0.17}, {0, -1, 0}},   // 12
    {1, 2, {-0.4, 0.64, 0.17}, {1, 0, 0}},     // 13
    {1, 3, {-0.4, 0.64, -0.17}, {1, 0, 0}},    // 14
    {1, 4, {-0.37, 0.68, 0.17}, {0, -1, 0}},   // 15
    {1, 5, {-0.37, 0.68, -0.17}, {0, -1, 0}},  // 16
    {2, 2, {0.4, -0.64, 0.17}, {-1, 0, 0}},    // 17
    {2, 3, {0.4, -0.64, -0.17}, {-1, 0, 0}},   // 18
    {2, 4, {0.37, -0.68, 0.17}, {0, 1, 0}},    // 19
    {2, 5, {0.37, -0.68, -0.17}, {0, 1, 0}},   // 20
    {3, 2, {-0.4, -0.68, 0.17}, {1, 0, 0}},    // 21
    {3, 3, {-0.4, -0.68, -0.17}, {1, 0, 0}},   // 22
    {3, 4, {-0.37, -0.68, 0.17}, {0, 1, 0}},   // 23
    {3, 5, {-0.37, -0.68, -0.17}, {0, 1, 0}},  // 24
};

struct RcsGroup {
    THGROUP_TYPE type;
    int members[RCS_GROUP_SIZE];  // thruster numbers from 1, in the order passed to the host
};

// Every thruster serves one translation and one rotation group.
const RcsGroup RCS_GROUP_TABLE[RCS_GROUPS] = {
    {THGROUP_ATT_FORWARD, {1, 2, 3, 4}},       {THGROUP_ATT_BACK, {5, 6, 7, 8}},
    {THGROUP_ATT_PITCHDOWN, {1, 2, 7, 8}},     {THGROUP_ATT_PITCHUP, {5, 6, 3, 4}},
    {THGROUP_ATT_LEFT, {9, 10, 17, 18}},       {THGROUP_ATT_RIGHT, {13, 14, 21, 22}},
    {THGROUP_ATT_YAWLEFT, {9, 14, 17, 22}},    {THGROUP_ATT_YAWRIGHT, {13, 10, 21, 18}},
    {THGROUP_ATT_DOWN, {11, 12, 15, 16}},      {THGROUP_ATT_UP, {19, 20, 23, 24}},
    {THGROUP_ATT_BANKRIGHT, {11, 12, 23, 24}}, {THGROUP_ATT_BANKLEFT, {19, 20, 15, 16}},
};

}  // namespace

void DefineMmuRcs(VESSEL* vessel) {
    PROPELLANT_HANDLE propellant =
        vessel->CreatePropellantResource(RCS_FUELMASS, RCS_FULL_TANK, RCS_FUEL_EFFICIENCY);

    THRUSTER_HANDLE th[RCS_CLUSTERS][RCS_SLOTS];
    for (const RcsThruster& t : RCS_THRUSTER_TABLE) {
        THRUSTER_HANDLE h =
            vessel->CreateThruster(t.pos, t.dir, RCS_MAXTH, propellant, RCS_ISP, RCS_ISP_REF, RCS_P_REF);
        th[t.cluster][t.slot] = h;
        // Right after its thruster, so that flame k belongs to thruster k.
        vessel->AddExhaust(h, RCS_FLAME_LENGTH, RCS_FLAME_WIDTH, nullptr);
    }

    for (const RcsGroup& g : RCS_GROUP_TABLE) {
        THRUSTER_HANDLE list[RCS_GROUP_SIZE];
        for (int i = 0; i < RCS_GROUP_SIZE; ++i) {
            const RcsThruster& t = RCS_THRUSTER_TABLE[g.members[i] - 1];
            list[i] = th[t.cluster][t.slot];
        }
        vessel->CreateThrusterGroup(list, RCS_GROUP_SIZE, g.type);
    }
}
