// The maneuvering unit's hull, docking port and mesh.
#include "mmu.h"

namespace {

const double MMU_SIZE = 1.25;                          // mean radius [m]
const double MMU_COG_ELEV = 0.75;                      // centre of gravity above ground when landed [m]
const double MMU_EMPTYMASS = 200.0;                    // [kg]
const VECTOR3 MMU_PMI = {0.35, 0.13, 0.35};            // principal moments of inertia per mass [m^2]
const VECTOR3 MMU_CROSSSECTIONS = {1.64, 0.77, 1.64};  // projected along x, y, z [m^2]
const double MMU_CW = 0.3;                             // drag coefficient along every axis
const VECTOR3 MMU_ROTDRAG = {0.7, 0.7, 1.2};           // rotational drag about x, y, z

// The port is first set at 0.44 m and then, once the thrusters exist, moved to
// its final place 0.5 m ahead; both settings address the one port 0.
const VECTOR3 MMU_DOCK_POS_FIRST = {0, 0, 0.44};  // [m]
const VECTOR3 MMU_DOCK_POS = {0, 0, 0.5};         // [m]
const VECTOR3 MMU_DOCK_DIR = {0, 0, 1};           // approach straight ahead
const VECTOR3 MMU_DOCK_ROT = {0, 1, 0};

const char* const MMU_MESH = "corvane\\cvn_mmu";
const VECTOR3 MMU_MESH_OFS = {0, -0.24, 0.16};  // [m]

}  // namespace

void DefineMmuCaps(VESSEL* vessel) {
    vessel->SetSize(MMU_SIZE);
    vessel->SetCOG_elev(MMU_COG_ELEV);
    vessel->SetEmptyMass(MMU_EMPTYMASS);
    vessel->SetPMI(MMU_PMI);
    vessel->SetCrossSections(MMU_CROSSSECTIONS);
    vessel->SetCW(MMU_CW, MMU_CW, MMU_CW, MMU_CW);
    vessel->SetRotDrag(MMU_ROTDRAG);
    vessel->SetPitchMomentScale(0);
    vessel->SetYawMomentScale(0);
    vessel->SetLiftCoeffFunc(0);  // no wings: no lift
    vessel->SetDockParams(MMU_DOCK_POS_FIRST, MMU_DOCK_DIR, MMU_DOCK_ROT);

    // Whatever was defined before goes, so every unit ends with the same set.
    vessel->ClearMeshes();
    vessel->ClearExhaustRefs();
    vessel->ClearAttExhaustRefs();
    vessel->ClearPropellantResources();
    vessel->ClearThrusterDefinitions();

    vessel->AddMesh(MMU_MESH, &MMU_MESH_OFS);
    DefineMmuRcs(vessel);
    vessel->SetDockParams(MMU_DOCK_POS, MMU_DOCK_DIR, MMU_DOCK_ROT);
}
