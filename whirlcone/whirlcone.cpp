// The dust devil: a light vessel that carries a rising column of dust.
//
// The column is the particle stream of a thruster without thrust that points
// down, so the stream, which leaves against the thrust direction, rises. How
// dense the column is follows that thruster's level, which the host's retro
// controls set; the module itself never sets a level.
#include "hostapi.h"

// ==============================================================
// Vessel parameters
// ==============================================================

namespace {

const double WC_SIZE = 15.0;                        // mean radius [m]
const double WC_EMPTYMASS = 30.0;                   // [kg]
const VECTOR3 WC_PMI = {0.56, 0.56, 0.81};          // principal moments of inertia per mass [m^2]
const VECTOR3 WC_CROSSSECTIONS = {2.5, 2.5, 5.22};  // projected along x, y, z [m^2]
const VECTOR3 WC_ROTDRAG = {2.0, 2.0, 1.0};         // rotational drag about x, y, z
const VECTOR3 WC_TOUCHDOWN[3] = {{0, 0, 1}, {-1, 0, -1}, {1, 0, -1}};  // [m], all in y = 0
const double WC_FRICTION_LNG = 0.0;  // the devil slides freely on the ground
const double WC_FRICTION_LAT = 0.0;
const double WC_CW_ZPOS = 1.99, WC_CW_ZNEG = 1.99, WC_CW_X = 0.1, WC_CW_Y = 0.1;  // drag coefficients
const DWORD WC_NAVRADIOS = 4;
const VECTOR3 WC_CAMERA_OFFSET = {0, 0, 0};  // [m]
const double WC_VISLIMIT = 0.0, WC_SPOTLIMIT = 0.002;
const VECTOR3 WC_ALBEDO = {1, 1, 1};

const double WC_FUELMASS = 1112.0;  // propellant capacity [kg]
const double WC_FULL_TANK = -1.0;   // the host's initial mass for a full tank
const double WC_FUEL_EFFICIENCY = 1.0;

// Both thrusters sit at the origin and draw on the one tank; only the drive
// has thrust.
const VECTOR3 WC_THRUSTER_POS = {0, 0, 0};  // [m]
const VECTOR3 WC_DRIVE_DIR = {0, 0, 1};
const double WC_DRIVE_MAXTH = 1200.0;  // [N]
const VECTOR3 WC_COLUMN_DIR = {0, -1, 0};
const double WC_COLUMN_MAXTH = 0.0;  // [N]
const double WC_ISP = 22.0;          // vacuum ISP [m/s]
const double WC_ISP_REF = 0.0;       // 0: the ISP does not depend on pressure
const double WC_P_REF = 101400.0;    // reference pressure [Pa]

// 1 m above the origin, which stands on the ground with the touchdown points.
const VECTOR3 WC_STREAM_POS = {0, 1, 0};
const char* const WC_DUST_TEXTURE = "corvane\\Contrail_MarsDust";

}  // namespace

// ==============================================================
// Dust devil class
// ==============================================================

class Whirlcone : public VESSEL2 {
public:
    Whirlcone(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;

private:
    PROPELLANT_HANDLE propellant;
    THRUSTER_HANDLE driveThruster;
    THRUSTER_HANDLE columnThruster;
    THGROUP_HANDLE thrusterGroups[2];  // index = group type: main, retro
};

void Whirlcone::clbkSetClassCaps(FILEHANDLE cfg) {
    SetSize(WC_SIZE);
    SetEmptyMass(WC_EMPTYMASS);
    SetPMI(WC_PMI);
    SetCrossSections(WC_CROSSSECTIONS);
    SetRotDrag(WC_ROTDRAG);
    SetTouchdownPoints(WC_TOUCHDOWN[0], WC_TOUCHDOWN[1], WC_TOUCHDOWN[2]);
    SetSurfaceFrictionCoeff(WC_FRICTION_LNG, WC_FRICTION_LAT);
    SetCW(WC_CW_ZPOS, WC_CW_ZNEG, WC_CW_X, WC_CW_Y);
    EnableTransponder(true);
    InitNavRadios(WC_NAVRADIOS);
    SetCameraOffset(WC_CAMERA_OFFSET);
    SetVisibilityLimit(WC_VISLIMIT, WC_SPOTLIMIT);
    SetAlbedoRGB(WC_ALBEDO);
    SetGravityGradientDamping(0);
    SetWingAspect(0);
    SetWingEffectiveness(0);
    SetMaxWheelbrakeForce(0);
    SetBankMomentScale(0);
    SetPitchMomentScale(0);

    propellant = CreatePropellantResource(WC_FUELMASS, WC_FULL_TANK, WC_FUEL_EFFICIENCY);

    THRUSTER_HANDLE mainList[1], retroList[1];
    driveThruster = CreateThruster(WC_THRUSTER_POS, WC_DRIVE_DIR, WC_DRIVE_MAXTH, propellant, WC_ISP,
                                   WC_ISP_REF, WC_P_REF);
    mainList[0] = driveThruster;
    columnThruster = CreateThruster(WC_THRUSTER_POS, WC_COLUMN_DIR, WC_COLUMN_MAXTH, propellant, WC_ISP,
                                    WC_ISP_REF, WC_P_REF);
    retroList[0] = columnThruster;
    thrusterGroups[THGROUP_MAIN] = CreateThrusterGroup(mainList, 1, THGROUP_MAIN);
    thrusterGroups[THGROUP_RETRO] = CreateThrusterGroup(retroList, 1, THGROUP_RETRO);

    PARTICLESTREAMSPEC dust;
    dust.flags = 1;
    dust.srcsize = 0.9;  // [m]
    dust.srcrate = 40;   // particles per second
    dust.v0 = 40;        // emission speed [m/s]
    dust.srcspread = 0.3;
    dust.lifetime = 0.7;   // [s]
    dust.growthrate = 10;  // [m/s]
    dust.atmslowdown = 0;
    dust.ltype = PARTICLESTREAMSPEC::EMISSIVE;
    dust.levelmap = PARTICLESTREAMSPEC::LVL_PSQRT;
    dust.lmin = 0;
    dust.lmax = 5.0;
    dust.atmsmap = PARTICLESTREAMSPEC::ATM_PLOG;
    dust.amin = 0.00001;
    dust.amax = 0.5;
    dust.tex = nullptr;
    // A null texture is the host's default particle texture, so the result
    // goes in unchecked.
    dust.tex = oapiRegisterParticleTexture(WC_DUST_TEXTURE);
    AddExhaustStream(columnThruster, WC_STREAM_POS, &dust);
}

// The dust devil has no state of its own: the host's lines say it all.
void Whirlcone::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }

void Whirlcone::clbkLoadStateEx(FILEHANDLE scn, void* status) {
    char* line;
    while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}

// ==============================================================
// Module entry points
// ==============================================================

namespace {
const char* const kModuleDate = "Nov 21 2012";
const char* const kInterfaceDate = "Aug 30 2010";
int g_moduleVersion = 0;
}  // namespace

DLLCLBK void InitModule(HINSTANCE hModule) {}

DLLCLBK void ExitModule(HINSTANCE hModule) {}

DLLCLBK const char* ModuleDate() { return kModuleDate; }

DLLCLBK int GetModuleVersion() {
    if (g_moduleVersion == 0) g_moduleVersion = Date2Int(kInterfaceDate);
    return g_moduleVersion;
}

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Whirlcone(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<Whirlcone*>(vessel);
}
