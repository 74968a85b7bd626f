// The lander's class: its fixed definition, set once by the class setup with
// the crew's set-up last, and the module's entry points.
#include "vandor.h"

// ==============================================================
// Lander values
// ==============================================================

namespace {

// hull and mass
const double kSize = 7.0;                         // mean radius, m
const double kEmptyMass = 29000.0;                // kg, without propellant
const VECTOR3 kPmi = {0.56, 0.56, 0.81};          // principal moments of inertia per mass, m^2
const VECTOR3 kCrossSections = {2.5, 2.5, 5.22};  // m^2
const VECTOR3 kRotDrag = {2.0, 2.0, 1.0};

// ground contact: the three points are not symmetric about the y axis
const VECTOR3 kTouchdown[3] = {{2.0, 2.0, -4.028}, {0.0, -2.0, -4.028}, {-2.0, -2.0, -4.028}};
const double kFrictionLng = 0.07;
const double kFrictionLat = 0.3;
const double kMaxWheelbrakeForce = 200000.0;  // N

// aerodynamics: a lander is no wing
const double kCwZPos = 1.99, kCwZNeg = 1.99, kCwX = 0.1, kCwY = 0.1;
const double kGravityGradientDamping = 0.0;
const double kWingAspect = 0.0;
const double kWingEffectiveness = 0.0;
const double kBankMomentScale = 0.0;
const double kPitchMomentScale = 0.0;

// radios, view and visibility
const DWORD kNavRadios = 4;
const VECTOR3 kCameraOffset = {0.0, 0.0, 0.0};  // m
const double kVisibilityLimit = 0.0;
const double kSpotLimit = 0.002;
const VECTOR3 kAlbedo = {1.0, 1.0, 1.0};

// the nose port: the docking port and the cargo slot's point sit on it together
const VECTOR3 kNosePortPos = {0.0, 0.0, 4.034};  // m
const VECTOR3 kNosePortDir = {0.0, 0.0, 1.0};
const VECTOR3 kNosePortRot = {0.0, 1.0, 0.0};

// cargo slot
const char* const kCargoLabel = "";
const char* const kCargoId = "";
const bool kCargoLoose = true;
const bool kCargoToParent = true;
const double kCargoCaptureRange = 5.0;  // m, from the slot's point to the other vessel's point

// crew: two seats, and an airlock box above the cabin that the EVA position lies in
const int kAirlockOpen = 1;
const float kAirlockXMin = -1.0f, kAirlockXMax = 1.0f;  // m
const float kAirlockYMin = 3.0f, kAirlockYMax = 6.0f;   // m
const float kAirlockZMin = -4.0f, kAirlockZMax = 0.0f;  // m
const VECTOR3 kEvaPos = {0.0, 4.917083, -2.208242};     // m
const VECTOR3 kEvaRot = {0.0, 0.0, 0.0};                // rad
const int kCrewSeats = 2;

// mesh
const char* const kMeshName = "Corvane\\vandor";
const WORD kMeshVisibleExternal = 1;

}  // namespace

// ==============================================================
// The lander
// ==============================================================

Vandor::Vandor(OBJHANDLE hVessel, int flightmodel) : VESSEL2(hVessel, flightmodel) {}

void Vandor::clbkSetClassCaps(FILEHANDLE cfg) {
    // Every value is built in: the class configuration file is not read, and
    // what the host took from it is overwritten here.

    // hull, ground contact, radios, view and flight coefficients
    SetSize(kSize);
    SetEmptyMass(kEmptyMass);
    SetPMI(kPmi);
    SetCrossSections(kCrossSections);
    SetRotDrag(kRotDrag);
    SetTouchdownPoints(kTouchdown[0], kTouchdown[1], kTouchdown[2]);
    SetSurfaceFrictionCoeff(kFrictionLng, kFrictionLat);
    SetCW(kCwZPos, kCwZNeg, kCwX, kCwY);
    EnableTransponder(true);
    InitNavRadios(kNavRadios);
    SetCameraOffset(kCameraOffset);
    SetVisibilityLimit(kVisibilityLimit, kSpotLimit);
    SetAlbedoRGB(kAlbedo);
    SetGravityGradientDamping(kGravityGradientDamping);
    SetWingAspect(kWingAspect);
    SetWingEffectiveness(kWingEffectiveness);
    SetMaxWheelbrakeForce(kMaxWheelbrakeForce);
    SetBankMomentScale(kBankMomentScale);
    SetPitchMomentScale(kPitchMomentScale);

    // cargo slot: attach mode starts off, then the slot and its point
    attachMode = 0;
    selectedSlot = 0;
    clearDebugLine = 0;
    SetAttachSlot(0, kCargoLabel, kCargoId, kCargoLoose, kCargoToParent, kCargoCaptureRange, kNosePortPos,
                  kNosePortDir, kNosePortRot);
    for (int i = 0; i < VANDOR_ATTACH_SLOTS; ++i) {
        const AttachSlot& slot = attachSlots[i];
        attachHandles[i] = CreateAttachment(slot.toParent, slot.pos, slot.dir, slot.rot, slot.id, slot.loose);
    }

    DefinePropulsion();

    // mesh: loaded by name each time; the host hands every lander the same one
    meshTemplate = oapiLoadMeshGlobal(kMeshName);
    meshIndex = AddMesh(meshTemplate);
    SetMeshVisibilityMode(meshIndex, kMeshVisibleExternal);

    CreateDock(kNosePortPos, kNosePortDir, kNosePortRot);

    // crew, last: nothing above depends on whether the crew add-on is there.
    // The crew manager takes the EVA position and the seats only once its
    // airlock is defined.
    crewStatus = crew.Init(GetHandle());
    crew.ReadAddonVersion();
    crew.DefineAirlock(kAirlockOpen, kAirlockXMin, kAirlockXMax, kAirlockYMin, kAirlockYMax, kAirlockZMin,
                       kAirlockZMax);
    crew.SetEvaPosition(kEvaPos, kEvaRot);
    crew.SetMaxSeats(kCrewSeats);
}

// ==============================================================
// Module entry points
// ==============================================================

namespace {
const char* const kModuleDate = "Nov 18 2012";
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

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new Vandor(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<Vandor*>(vessel);
}
