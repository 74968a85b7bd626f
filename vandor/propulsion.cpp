// The lander's propulsion: one tank, sixteen thrusters gathered into the
// fifteen thruster groups, and the exhaust flames that show them.
#include "vandor.h"

namespace {

// propellant
const double kMaxPropellantMass = 5000.0;  // kg
const double kFullTank = -1.0;             // initial mass: the host fills the tank
const double kEfficiency = 1.0;

// every thruster burns the same way
const double kIspVacuum = 400.0;       // m/s
const double kIspAtRef = 0.0;          // m/s
const double kRefPressure = 101400.0;  // Pa

const double kMainThrust = 69299.0;   // N
const double kRetroThrust = 19299.0;  // N
const double kRcsThrust = 200.0;      // N, each attitude thruster

const int kNoGroup = -1;

struct ThrusterDef {
    VECTOR3 pos;       // m
    VECTOR3 dir;       // direction of thrust
    double maxThrust;  // N, in vacuum
    int groups[2];     // group types the thruster joins, in order; kNoGroup where unused
};

// Attitude thrusters at 15 m fore and aft serve a rotation and a translation
// group each; those at 6 m to the sides bank the lander.
const ThrusterDef kThrusters[VANDOR_THRUSTERS] = {
    {{0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, kMainThrust, {THGROUP_MAIN, kNoGroup}},
    {{0.0, 0.0, 0.0}, {0.0, 0.0, -1.0}, kRetroThrust, {THGROUP_RETRO, kNoGroup}},
    {{-6.0, 0.7, -0.4}, {0.0, -1.0, 0.0}, kRcsThrust, {THGROUP_ATT_BANKLEFT, kNoGroup}},
    {{6.0, -0.7, -0.4}, {0.0, 1.0, 0.0}, kRcsThrust, {THGROUP_ATT_BANKLEFT, kNoGroup}},
    {{-6.0, -0.7, -0.4}, {0.0, 1.0, 0.0}, kRcsThrust, {THGROUP_ATT_BANKRIGHT, kNoGroup}},
    {{6.0, 0.7, -0.4}, {0.0, -1.0, 0.0}, kRcsThrust, {THGROUP_ATT_BANKRIGHT, kNoGroup}},
    {{0.0, 0.0, 15.0}, {0.0, 1.0, 0.0}, kRcsThrust, {THGROUP_ATT_PITCHUP, THGROUP_ATT_UP}},
    {{0.0, 0.0, -15.0}, {0.0, -1.0, 0.0}, kRcsThrust, {THGROUP_ATT_PITCHUP, THGROUP_ATT_DOWN}},
    {{0.0, 0.0, 15.0}, {0.0, -1.0, 0.0}, kRcsThrust, {THGROUP_ATT_PITCHDOWN, THGROUP_ATT_DOWN}},
    {{0.0, 0.0, -15.0}, {0.0, 1.0, 0.0}, kRcsThrust, {THGROUP_ATT_PITCHDOWN, THGROUP_ATT_UP}},
    {{0.0, 0.0, 15.0}, {1.0, 0.0, 0.0}, kRcsThrust, {THGROUP_ATT_YAWRIGHT, THGROUP_ATT_RIGHT}},
    {{0.0, 0.0, -15.0}, {-1.0, 0.0, 0.0}, kRcsThrust, {THGROUP_ATT_YAWRIGHT, THGROUP_ATT_LEFT}},
    {{0.0, 0.0, 15.0}, {-1.0, 0.0, 0.0}, kRcsThrust, {THGROUP_ATT_YAWLEFT, THGROUP_ATT_LEFT}},
    {{0.0, 0.0, -15.0}, {1.0, 0.0, 0.0}, kRcsThrust, {THGROUP_ATT_YAWLEFT, THGROUP_ATT_RIGHT}},
    {{0.0, 0.0, 0.0}, {0.0, 0.0, -1.0}, kRcsThrust, {THGROUP_ATT_BACK, kNoGroup}},
    {{0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, kRcsThrust, {THGROUP_ATT_FORWARD, kNoGroup}},
};

// exhaust textures
const char* const kLanderTextureName = "corvane\\Exhaust_Lander";
const char* const kRcsTextureName = "corvane\\Exhaust_RCS";
enum ExhaustTexture { LANDER_TEX, RCS_TEX };

// the main engine's flames at the thruster itself
const double kMainFlameLength = 10.0;  // m
const double kMainFlameWidth = 2.0;    // m

struct FlameDef {
    int thruster;   // index into the thruster table
    double length;  // m
    double width;   // m
    VECTOR3 pos;    // m
    VECTOR3 dir;
    ExhaustTexture tex;
};

// The attitude flames sit close to the hull, not at the thrusters' lever arms,
// and point where the hull's nozzles point.
const FlameDef kFlames[] = {
    {0, 20.0, 1.6, {0.0, 0.0, -3.366}, {0.0, 0.0, -1.0}, LANDER_TEX},
    {1, 4.0, 0.25, {-1.845, -0.239, 3.361}, {0.0, 0.0, 1.0}, LANDER_TEX},
    {1, 4.0, 0.25, {-1.845, 0.239, 3.361}, {0.0, 0.0, 1.0}, LANDER_TEX},
    {1, 4.0, 0.25, {1.845, -0.239, 3.361}, {0.0, 0.0, 1.0}, LANDER_TEX},
    {1, 4.0, 0.25, {1.845, 0.239, 3.361}, {0.0, 0.0, 1.0}, LANDER_TEX},
    {8, 0.9, 0.08, {0.0, 1.642, 1.86}, {0.0, 0.0, -1.0}, RCS_TEX},
    {8, 0.9, 0.08, {0.0, -1.633, 2.456}, {0.0, 0.0, 1.0}, RCS_TEX},
    {6, 0.9, 0.08, {0.0, -1.633, 1.86}, {0.0, 0.0, -1.0}, RCS_TEX},
    {6, 0.9, 0.08, {0.0, 1.642, 2.456}, {0.0, 0.0, 1.0}, RCS_TEX},
    {2, 0.9, 0.08, {-1.642, 0.215, 1.253}, {0.0, 1.0, 0.0}, RCS_TEX},
    {4, 0.9, 0.08, {1.642, 0.215, 1.12}, {0.0, 1.0, 0.0}, RCS_TEX},
    {2, 0.9, 0.08, {1.642, -0.215, 1.261}, {0.0, -1.0, 0.0}, RCS_TEX},
    {4, 0.9, 0.08, {-1.642, -0.215, 1.12}, {0.0, -1.0, 0.0}, RCS_TEX},
    {10, 0.9, 0.08, {-1.633, 0.0, 0.906}, {0.0, 0.0, -1.0}, RCS_TEX},
    {12, 0.9, 0.08, {1.633, 0.0, 0.906}, {0.0, 0.0, -1.0}, RCS_TEX},
    {13, 0.9, 0.08, {-1.633, 0.0, 1.476}, {0.0, 0.0, 1.0}, RCS_TEX},
    {11, 0.9, 0.08, {1.633, 0.0, 1.476}, {0.0, 0.0, 1.0}, RCS_TEX},
};

}  // namespace

void Vandor::DefinePropulsion() {
    propellant = CreatePropellantResource(kMaxPropellantMass, kFullTank, kEfficiency);

    // Each group's members are gathered as the thrusters are made, so that a
    // group lists them in creation order.
    THRUSTER_HANDLE members[VANDOR_THRUSTER_GROUPS][VANDOR_THRUSTERS] = {};
    int memberCount[VANDOR_THRUSTER_GROUPS] = {};

    for (int i = 0; i < VANDOR_THRUSTERS; ++i) {
        const ThrusterDef& def = kThrusters[i];
        thrusters[i] =
            CreateThruster(def.pos, def.dir, def.maxThrust, propellant, kIspVacuum, kIspAtRef, kRefPressure);
        for (int group : def.groups) {
            if (group != kNoGroup) members[group][memberCount[group]++] = thrusters[i];
        }
    }

    // every type gets its group, the hover group without members
    for (int type = 0; type < VANDOR_THRUSTER_GROUPS; ++type) {
        thrusterGroups[type] =
            CreateThrusterGroup(members[type], memberCount[type], static_cast<THGROUP_TYPE>(type));
    }

    SURFHANDLE textures[2];
    textures[LANDER_TEX] = oapiRegisterExhaustTexture(kLanderTextureName);
    AddExhaust(thrusters[0], kMainFlameLength, kMainFlameWidth, textures[LANDER_TEX]);
    textures[RCS_TEX] = oapiRegisterExhaustTexture(kRcsTextureName);
    AddExhaust(thrusters[0], kMainFlameLength, kMainFlameWidth, textures[RCS_TEX]);

    for (const FlameDef& flame : kFlames) {
        AddExhaust(thrusters[flame.thruster], flame.length, flame.width, flame.pos, flame.dir,
                   textures[flame.tex]);
    }
}
