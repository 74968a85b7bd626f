// What the headless host keeps of every vessel: everything its definition
// set, for inspection, and the state that the integrator moves.
#ifndef HOST_RECORDS_H
#define HOST_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "craft.h"
#include "handle_entry.h"
#include "hostapi.h"
#include "trace.h"
#include "vessel_objects.h"
#include "vessel_state.h"

namespace host {

struct Module;
struct Vessel;

struct MeshRec {
    HandleEntry* mesh = nullptr;  // the shared template, when added by handle
    std::string name;             // the mesh file name
    VECTOR3 offset{0, 0, 0};
    WORD visibility = 0;
};

struct DockRec {
    HandleEntry* handle = nullptr;
    VECTOR3 pos{0, 0, 0}, dir{0, 0, 1}, rot{0, 1, 0};
    Vessel* mate = nullptr;
    int matePort = -1;
};

struct AttachRec {
    HandleEntry* handle = nullptr;
    bool toParent = false;
    VECTOR3 pos{0, 0, 0}, dir{0, 0, 1}, rot{0, 1, 0};
    std::string id;
    bool loose = false;
    // The vessel at the other end: the child held here, or the parent this
    // point hangs on; with the point there.
    Vessel* other = nullptr;
    HandleEntry* otherPoint = nullptr;
    // True on the point through which this vessel hangs on a parent.
    bool holdsParent = false;
};

struct GroupRec {
    HandleEntry* handle = nullptr;
    THGROUP_TYPE type = THGROUP_MAIN;
    std::vector<HandleEntry*> members;
};

struct ExhaustRec {
    HandleEntry* thruster = nullptr;
    double length = 0, width = 0;
    bool placed = false;  // true for the form with its own position and direction
    VECTOR3 pos{0, 0, 0}, dir{0, 0, 0};
    HandleEntry* texture = nullptr;
    bool attitude = false;
};

struct StreamRec {
    HandleEntry* handle = nullptr;
    HandleEntry* thruster = nullptr;
    VECTOR3 pos{0, 0, 0};
    bool hasSpec = false;
    PARTICLESTREAMSPEC spec{};
};

// The craft it is holds what the integrator moves: its state, masses,
// touchdown points, thrusters and tanks; its state lives in the world's
// arrays (vessel_state.h), in the slot it holds there.
struct Vessel : Craft {
    Vessel(VesselState& state, uint32_t slot)
        : Craft(state.BlockOf(slot).pos[VesselState::At(slot)],
                state.BlockOf(slot).posLow[VesselState::At(slot)],
                state.BlockOf(slot).vel[VesselState::At(slot)],
                state.BlockOf(slot).rot[VesselState::At(slot)],
                state.BlockOf(slot).angVel[VesselState::At(slot)],
                state.BlockOf(slot).status[VesselState::At(slot)],
                state.BlockOf(slot).emptyMass[VesselState::At(slot)],
                state.BlockOf(slot).pmi[VesselState::At(slot)]),
          slot(slot) {}

    // What a step reads of a vessel whose callbacks it calls, together.
    VESSEL2* object = nullptr;  // the vessel's object, for the callbacks
    // The step callbacks its class has of its own (vessel_objects.h); the
    // others are not called.
    unsigned stepCallbacks = kEveryStepCallback;
    bool pendingDelete = false;
    bool traceOn = true;  // whether its callbacks' host calls are recorded
    uint32_t slot;        // in the world's state arrays

    uint64_t id = 0;
    HandleEntry* handle = nullptr;
    std::string name;
    std::string className;
    Module* module = nullptr;  // null for a vessel defined by its configuration file alone
    VESSEL* iface = nullptr;   // what oapiGetVesselInterface hands out

    // definition, beyond the craft's
    double size = 1.0;
    VECTOR3 crossSections{1, 1, 1};
    VECTOR3 rotDrag{0, 0, 0};
    bool touchdownSet = false;  // the craft's touchdown points are the module's
    double cw[4]{0.2, 0.2, 0.2, 0.2};
    bool transponder = false;
    DWORD navRadios = 0;
    VECTOR3 cameraOffset{0, 0, 0};
    double visLimit = 0, spotLimit = 0;
    VECTOR3 albedo{1, 1, 1};
    double gravityGradientDamping = 0;
    double wingAspect = 0, wingEffectiveness = 0;
    double maxWheelbrakeForce = 0;
    double bankMomentScale = 0, pitchMomentScale = 0, yawMomentScale = 0;
    double cogElev = 0;
    LiftCoeffFunc liftCoeffFunc = nullptr;

    std::vector<MeshRec> meshes;
    std::vector<DockRec> docks;
    std::vector<AttachRec> attachments;  // both kinds, in creation order
    std::vector<GroupRec> groups;
    std::vector<ExhaustRec> exhausts;
    std::vector<StreamRec> streams;

    // host calls recorded while this vessel's callbacks ran
    TraceLog trace;
    uint64_t traceFrame = 0;  // the callback whose marker the trace shows last

    // handles it owns, to be let go with it; and its next serial per kind,
    // for their labels
    std::vector<HandleEntry*> handles;
    int serials[static_cast<int>(HandleKind::Count)] = {};
    uint64_t keptStep = 0;          // the guarded step that kept its motion last
    uint64_t focusAfterDelete = 0;  // id of the vessel to have the focus then

    // texts handed out by GetName and GetClassNameA
    std::vector<char> nameBuf;
    std::vector<char> classBuf;

    const AttachRec* Attachment(const HandleEntry* h) const;
    AttachRec* Attachment(const HandleEntry* h);
    // The i-th point of one kind, in creation order.
    AttachRec* AttachmentOfKind(bool toParent, size_t i);
    size_t AttachmentCountOfKind(bool toParent) const;
    ThrusterRec* Thruster(const HandleEntry* h);
    PropellantRec* Propellant(const HandleEntry* h);
    int DockIndex(const HandleEntry* h) const;
    Vessel* Parent() const;
};

}  // namespace host

#endif
