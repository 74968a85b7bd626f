// The vessel interface: VESSEL's operations act on the host's record of the
// vessel; VESSEL2's callbacks are the host's defaults.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "callback_overrides.h"
#include "mathutil.h"
#include "standard_state.h"
#include "vessel_objects.h"
#include "world.h"

using host::AttachRec;
using host::HandleEntry;
using host::HandleKind;
using host::Vessel;
using host::World;

namespace {

// Carries out a module's calls on its VESSEL object by reading and changing the host's Vessel
// record. Me finds that record from the stored handle, and the Self it returns tests false when
// world or vessel is missing, on which methods return a neutral value or do nothing. Docks, tanks,
// thrusters and the like are kept in lists on the record and named by handles, which are marked
// dead before their entries go. Changes with wider effects pass through the World. VESSEL2's
// defaults call back into these same methods inside a Quiet bracket, and HandOver registers the
// object functions at load time.
struct Self {
    World* w;
    Vessel* v;
    explicit operator bool() const { return w != nullptr && v != nullptr; }
    // Where its calls are recorded; empty when nothing records them.
    host::Recorder Rec() const { return w != nullptr ? w->Trace(v) : host::Recorder(); }
};

// Looks the vessel up at each call instead of keeping a pointer. The world can be set while the
// vessel is null; such a Self tests false, but its Rec still asks the world for a recorder.
Self Me(OBJHANDLE h) {
    World* w = World::Current();
    return Self{w, w ? w->FromHandle(h) : nullptr};
}

// Records the call, arguments unread unless something records it.
#define TRACE(self, ...) HOST_TRACE((self).Rec(), __VA_ARGS__)

// Needs a Self that has tested true, because s.w is used without a check. The new handle is tied
// to the vessel s.v.
HandleEntry* NewOwned(const Self& s, HandleKind kind, const char* prefix) {
    return s.w->NewOwnedHandle(s.v, kind, prefix);
}

// Turns a host entry into the handle type the module sees. Callers such as GetDockHandle pass null
// here to say that there is none.
template <typename H>
H As(const HandleEntry* e) {
    return World::HandleOf<H>(e);
}

// Resolves in two steps: the handle must be an attachment, and it must belong to this vessel, so
// another vessel's point gives null. The result points into the vessel's list and must not be kept
// across CreateAttachment or DelAttachment.
AttachRec* Point(const Self& s, ATTACHMENTHANDLE h) {
    if (!s) return nullptr;
    HandleEntry* e = s.w->CheckHandle(h, HandleKind::Attachment);
    return e ? s.v->Attachment(e) : nullptr;
}

// Copied again at every call, in case the module wrote into the last copy.
void CopyName(std::vector<char>& buf, const std::string& text) {
    // The extra byte holds the terminator, which the copy below takes along: a name of 5
    // characters needs 6.
    buf.resize(text.size() + 1);
    std::memcpy(buf.data(), text.c_str(), text.size() + 1);
}

// Quiet bracket for the host's own work inside a default callback.
struct Quiet {
    World* w;
    // Begin and end must balance, so the bracket is tied to a scope; a null world is skipped on
    // both sides.
    explicit Quiet(World* world) : w(world) {
        if (w) w->BeginQuiet();
    }
    // Runs however the callback is left, so an early return or an exception cannot leave the world
    // quiet.
    ~Quiet() {
        if (w) w->EndQuiet();
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// VESSEL
// ---------------------------------------------------------------------------

VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel) : hVessel_(hVessel), flightModel_(fmodel) {}

VESSEL::~VESSEL() = default;

// Returns the stored handle even when the vessel can no longer be found, unlike GetName, which
// then gives null.
OBJHANDLE VESSEL::GetHandle() const {
    Self s = Me(hVessel_);
    TRACE(s, "GetHandle").Returns(hVessel_);
    return hVessel_;
}

// The pointer leads into a buffer on the vessel's record. The next GetName for the same vessel
// writes it again, so a caller that wants to keep the text must copy it.
char* VESSEL::GetName() const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    CopyName(s.v->nameBuf, s.v->name);
    TRACE(s, "GetName").Returns(host::trace::NameOf{s.v->handle, true});
    return s.v->nameBuf.data();
}

char* VESSEL::GetClassNameA() const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    // A buffer of its own, so fetching the class name does not disturb a pointer returned by
    // GetName.
    CopyName(s.v->classBuf, s.v->className);
    TRACE(s, "GetClassNameA").Returns(host::trace::ClassOf{s.v->handle});
    return s.v->classBuf.data();
}

// Reads what the constructor stored, so it needs no world and leaves no trace.
int VESSEL::GetFlightModel() const { return flightModel_; }

double VESSEL::GetSize() const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    TRACE(s, "GetSize").Returns(s.v->size);
    return s.v->size;
}

double VESSEL::GetEmptyMass() const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    TRACE(s, "GetEmptyMass").Returns(s.v->emptyMass);
    return s.v->emptyMass;
}

double VESSEL::GetMass() const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    TRACE(s, "GetMass").Returns(s.v->Mass());
    return s.v->Mass();
}

// Builds a snapshot from the record: position and motion are copied, while the fuel and engine
// levels are worked out from the tanks and thruster groups.
void VESSEL::GetStatus(VESSELSTATUS& status) const {
    Self s = Me(hVessel_);
    // Cleared before the vessel check, so the caller gets zeros and not leftover memory when there
    // is no vessel.
    std::memset(&status, 0, sizeof status);
    if (!s) return;
    status.rpos = s.v->pos;
    status.rvel = s.v->vel;
    status.vrot = s.v->angVel;
    status.arot = host::MatrixToEuler(s.v->rot);
    double max = 0, mass = 0;
    for (const host::PropellantRec& p : s.v->propellants) {
        max += p.maxMass;
        mass += p.mass;
    }
    // The share is taken over the tanks together, not averaged per tank: 300 of 400 and 0 of 100
    // give 300 / 500 = 0.6. Without tank capacity it is 0, which also avoids dividing by zero.
    status.fuel = max > 0 ? mass / max : 0;
    double mainLevel = 0, retroLevel = 0, hover = 0;
    for (const host::GroupRec& g : s.v->groups) {
        for (HandleEntry* h : g.members) {
            host::ThrusterRec* t = s.v->Thruster(h);
            if (t == nullptr) continue;
            // Takes the strongest thruster of the kind, where GetThrusterGroupLevel takes the
            // mean.
            if (g.type == THGROUP_MAIN) mainLevel = std::max(mainLevel, t->level);
            if (g.type == THGROUP_RETRO) retroLevel = std::max(retroLevel, t->level);
            if (g.type == THGROUP_HOVER) hover = std::max(hover, t->level);
        }
    }
    // Main and retro share one signed number, and main wins: main 0.3 with retro 0.8 gives 0.3,
    // while main 0 with retro 0.8 gives -0.8.
    status.eng_main = mainLevel > 0 ? mainLevel : -retroLevel;
    status.eng_hovr = hover;
    status.status = s.v->status;
    TRACE(s, "GetStatus");
}

void VESSEL::DefSetState(const VESSELSTATUS* status) const {
    Self s = Me(hVessel_);
    // The null test must precede the trace, which reads fields of status.
    if (!s || status == nullptr) return;
    TRACE(s, "DefSetState", status->rpos, status->rvel);
    s.w->ApplyStatus(s.v, *status);
}

void VESSEL::GetGlobalPos(VECTOR3& pos) const {
    Self s = Me(hVessel_);
    // The output is set in either case, so the caller never reads an unset vector.
    pos = s ? s.v->pos : _V(0, 0, 0);
    TRACE(s, "GetGlobalPos").Returns(pos);
}

void VESSEL::GetGlobalVel(VECTOR3& vel) const {
    Self s = Me(hVessel_);
    vel = s ? s.v->vel : _V(0, 0, 0);
    TRACE(s, "GetGlobalVel").Returns(vel);
}

void VESSEL::GetAngularVel(VECTOR3& avel) const {
    Self s = Me(hVessel_);
    avel = s ? s.v->angVel : _V(0, 0, 0);
    TRACE(s, "GetAngularVel").Returns(avel);
}

void VESSEL::SetAngularVel(const VECTOR3& avel) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetAngularVel", avel);
    s.w->Spin(s.v, avel);
}

void VESSEL::GetRotationMatrix(MATRIX3& R) const {
    Self s = Me(hVessel_);
    // Without a vessel this is the identity and not zero, which agrees with GlobalRot handing the
    // vector back unchanged.
    R = s ? s.v->rot : host::Identity();
    TRACE(s, "GetRotationMatrix").Returns(R);
}

void VESSEL::SetRotationMatrix(const MATRIX3& R) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetRotationMatrix", R);
    // Position, velocity and spin are passed back as they stand, so only the rotation changes.
    s.w->Reposition(s.v, s.v->pos, R, s.v->vel, s.v->angVel);
}

void VESSEL::GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const {
    Self s = Me(hVessel_);
    // Rotates without adding the position, which suits directions; points need Local2Global.
    rglob = s ? mul(s.v->rot, rloc) : rloc;
    TRACE(s, "GlobalRot", rloc).Returns(rglob);
}

void VESSEL::Local2Global(const VECTOR3& local, VECTOR3& global) const {
    Self s = Me(hVessel_);
    // Rotates first, then shifts. With no rotation and the vessel at (100, 0, 0), the local point
    // (0, 0, 5) becomes (100, 0, 5).
    global = s ? mul(s.v->rot, local) + s.v->pos : local;
    TRACE(s, "Local2Global", local).Returns(global);
}

void VESSEL::Global2Local(const VECTOR3& global, VECTOR3& local) const {
    Self s = Me(hVessel_);
    // Undoes Local2Global in reverse order: the position comes off first, then the transposed
    // matrix, which is the inverse of a rotation, turns the rest back. (100, 0, 5) gives (0, 0, 5)
    // again.
    local = s ? tmul(s.v->rot, global - s.v->pos) : global;
    TRACE(s, "Global2Local", global).Returns(local);
}

void VESSEL::Local2Rel(const VECTOR3& local, VECTOR3& rel) const {
    // The host has no reference body: positions relative to it are global.
    Self s = Me(hVessel_);
    rel = s ? mul(s.v->rot, local) + s.v->pos : local;
    TRACE(s, "Local2Rel", local).Returns(rel);
}

// ---- hull definition

#define DEFINE_SETTER(Name, Type, Field)  \
    void VESSEL::Name(Type value) const { \
        Self s = Me(hVessel_);            \
        if (!s) return;                   \
        TRACE(s, #Name, value);           \
        s.v->Field = value;               \
    }

// These setters store the value as given, with no range check, and do nothing without a vessel. A
// setter that must do more than write one field is written out by hand below.
DEFINE_SETTER(SetSize, double, size)
DEFINE_SETTER(SetCrossSections, const VECTOR3&, crossSections)
DEFINE_SETTER(SetRotDrag, const VECTOR3&, rotDrag)
DEFINE_SETTER(EnableTransponder, bool, transponder)
DEFINE_SETTER(InitNavRadios, DWORD, navRadios)
DEFINE_SETTER(SetCameraOffset, const VECTOR3&, cameraOffset)
DEFINE_SETTER(SetAlbedoRGB, const VECTOR3&, albedo)
DEFINE_SETTER(SetWingAspect, double, wingAspect)
DEFINE_SETTER(SetWingEffectiveness, double, wingEffectiveness)
DEFINE_SETTER(SetMaxWheelbrakeForce, double, maxWheelbrakeForce)
DEFINE_SETTER(SetBankMomentScale, double, bankMomentScale)
DEFINE_SETTER(SetPitchMomentScale, double, pitchMomentScale)
DEFINE_SETTER(SetYawMomentScale, double, yawMomentScale)

#undef DEFINE_SETTER

void VESSEL::SetEmptyMass(double m) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetEmptyMass", m);
    // Goes through the World and not straight to the field, as oapiSetEmptyMass does, so both ways
    // of setting the mass take the same path.
    s.w->SetEmptyMass(s.v, m);
}

void VESSEL::SetPMI(const VECTOR3& pmi) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetPMI", pmi);
    s.w->SetPmi(s.v, pmi);
}

void VESSEL::SetCOG_elev(double h) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetCOG_elev", h);
    // With h = 2.5 the host's own points move to y = -2.5 and keep their x and z. Points set by
    // the module are left alone.
    s.v->cogElev = h;
    // A vessel that gives no touchdown points stands on the host's own, at
    // the elevation it gives.
    if (!s.v->touchdownSet)
        for (VECTOR3& p : s.v->touchdown) p.y = -h;
}

void VESSEL::SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetTouchdownPoints", pt1, pt2, pt3);
    s.v->touchdown[0] = pt1;
    s.v->touchdown[1] = pt2;
    s.v->touchdown[2] = pt3;
    // Keeps a later SetCOG_elev from moving these points. The two calls may therefore come in
    // either order, since this one replaces the three points whole.
    s.v->touchdownSet = true;
}

void VESSEL::SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetSurfaceFrictionCoeff", mu_lng, mu_lat);
    s.v->frictionLng = mu_lng;
    s.v->frictionLat = mu_lat;
}

void VESSEL::SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetCW", cw_z_pos, cw_z_neg, cw_x, cw_y);
    // The order in the array is fixed: towards positive z, towards negative z, then x and y.
    s.v->cw[0] = cw_z_pos;
    s.v->cw[1] = cw_z_neg;
    s.v->cw[2] = cw_x;
    s.v->cw[3] = cw_y;
}

void VESSEL::SetVisibilityLimit(double vislimit, double spotlimit) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetVisibilityLimit", vislimit, spotlimit);
    s.v->visLimit = vislimit;
    s.v->spotLimit = spotlimit;
}

bool VESSEL::SetGravityGradientDamping(double damp) const {
    Self s = Me(hVessel_);
    if (!s) return false;
    // Damping needs a flight model that has it; the host accepts every value
    // that is not negative.
    bool ok = damp >= 0;
    TRACE(s, "SetGravityGradientDamping", damp).Returns(ok);
    // A refused value leaves the earlier damping in place. Besides negative numbers this covers
    // NaN, for which the comparison is false.
    if (ok) s.v->gravityGradientDamping = damp;
    return ok;
}

void VESSEL::SetLiftCoeffFunc(LiftCoeffFunc lcf) const {
    Self s = Me(hVessel_);
    if (!s) return;
    // The trace gets just a word for whether a function was given, so it does not depend on an
    // address.
    TRACE(s, "SetLiftCoeffFunc", host::trace::Word{lcf ? "function" : "null"});
    s.v->liftCoeffFunc = lcf;
}

// ---- meshes

UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs) const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    host::MeshRec m;
    // A handle that fails the check still adds an entry, with no mesh and an empty name, so the
    // indices of later meshes stay in step with the module's calls.
    m.mesh = s.w->CheckHandle(hMesh, HandleKind::Mesh);
    m.name = m.mesh ? s.w->MeshName(m.mesh) : std::string();
    if (ofs) m.offset = *ofs;
    s.v->meshes.push_back(m);
    UINT idx = static_cast<UINT>(s.v->meshes.size() - 1);
    TRACE(s, "AddMesh", hMesh, ofs).Returns(idx);
    return idx;
}

UINT VESSEL::AddMesh(const char* meshname, const VECTOR3* ofs) const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    host::MeshRec m;
    // This form keeps the name alone and looks up no mesh handle; a null name is stored as empty
    // text.
    m.name = meshname ? meshname : "";
    if (ofs) m.offset = *ofs;
    s.v->meshes.push_back(m);
    UINT idx = static_cast<UINT>(s.v->meshes.size() - 1);
    TRACE(s, "AddMesh", meshname, ofs).Returns(idx);
    return idx;
}

bool VESSEL::SetMeshVisibilityMode(UINT idx, WORD mode) const {
    Self s = Me(hVessel_);
    if (!s) return false;
    // idx is unsigned, so the upper bound is the only test needed; with no meshes every index
    // fails.
    bool ok = idx < s.v->meshes.size();
    if (ok) s.v->meshes[idx].visibility = mode;
    TRACE(s, "SetMeshVisibilityMode", idx, mode).Returns(ok);
    return ok;
}

void VESSEL::ClearMeshes() const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "ClearMeshes");
    // Numbering starts over, so indices from earlier AddMesh calls no longer hold and the next
    // mesh gets 0.
    s.v->meshes.clear();
}

// ---- docking ports

DOCKHANDLE VESSEL::CreateDock(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    host::DockRec d;
    d.handle = NewOwned(s, HandleKind::Dock, "dk");
    d.pos = pos;
    d.dir = dir;
    d.rot = rot;
    s.v->docks.push_back(d);
    TRACE(s, "CreateDock", pos, dir, rot).Returns(d.handle);
    return As<DOCKHANDLE>(d.handle);
}

void VESSEL::SetDockParams(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const {
    // The form without a handle addresses the first port, making it when
    // there is none yet.
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetDockParams", pos, dir, rot);
    // A port made here is not traced as a CreateDock, but the module can get its handle with
    // GetDockHandle(0).
    if (s.v->docks.empty()) {
        host::DockRec d;
        d.handle = NewOwned(s, HandleKind::Dock, "dk");
        s.v->docks.push_back(d);
    }
    s.v->docks[0].pos = pos;
    s.v->docks[0].dir = dir;
    s.v->docks[0].rot = rot;
}

UINT VESSEL::DockCount() const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    UINT n = static_cast<UINT>(s.v->docks.size());
    TRACE(s, "DockCount").Returns(n);
    return n;
}

DOCKHANDLE VESSEL::GetDockHandle(UINT n) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    HandleEntry* h = n < s.v->docks.size() ? s.v->docks[n].handle : nullptr;
    TRACE(s, "GetDockHandle", n).Returns(h);
    return As<DOCKHANDLE>(h);
}

OBJHANDLE VESSEL::GetDockStatus(DOCKHANDLE hDock) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    // The index is negative when the handle is not one of this vessel's ports. The module sees
    // null for that just as for a free port.
    int i = s.v->DockIndex(s.w->CheckHandle(hDock, HandleKind::Dock));
    Vessel* mate = i >= 0 ? s.v->docks[i].mate : nullptr;
    HandleEntry* h = mate ? mate->handle : nullptr;
    TRACE(s, "GetDockStatus", hDock).Returns(h);
    return As<OBJHANDLE>(h);
}

// ---- propulsion

PROPELLANT_HANDLE VESSEL::CreatePropellantResource(double maxmass, double mass, double efficiency) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    // The world is told while the old tank list is still in place; ClearPropellantResources keeps
    // the same order.
    s.w->Changing(s.v);
    host::PropellantRec p;
    p.handle = NewOwned(s, HandleKind::Propellant, "ph");
    p.maxMass = std::max(0.0, maxmass);
    // A negative mass means a full tank. With a maximum of 500, a mass of -1 gives 500, 700 is cut
    // to 500 and 200 stays 200.
    p.mass = mass < 0 ? p.maxMass : std::min(mass, p.maxMass);
    p.efficiency = efficiency;
    s.v->propellants.push_back(p);
    TRACE(s, "CreatePropellantResource", maxmass, mass, efficiency).Returns(p.handle);
    return As<PROPELLANT_HANDLE>(p.handle);
}

void VESSEL::ClearPropellantResources() const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "ClearPropellantResources");
    s.w->Changing(s.v);
    // The entries are reached through the records, so they must be marked dead before the list is
    // emptied. A module that still holds such a handle then has a dead one.
    for (host::PropellantRec& p : s.v->propellants) p.handle->alive = false;
    s.v->propellants.clear();
    // The thrusters outlive their tanks, so their links are cut here; otherwise they would refer
    // to dead handles.
    for (host::ThrusterRec& t : s.v->thrusters) t.propellant = nullptr;
}

double VESSEL::GetPropellantMass(PROPELLANT_HANDLE ph) const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    // Both the kind of the handle and its owner count, so a tank of another vessel gives 0.
    host::PropellantRec* p = s.v->Propellant(s.w->CheckHandle(ph, HandleKind::Propellant));
    double m = p ? p->mass : 0;
    TRACE(s, "GetPropellantMass", ph).Returns(m);
    return m;
}

THRUSTER_HANDLE VESSEL::CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0,
                                       PROPELLANT_HANDLE hp, double isp0, double isp_ref,
                                       double p_ref) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    host::ThrusterRec t;
    t.handle = NewOwned(s, HandleKind::Thruster, "th");
    t.pos = pos;
    t.dir = dir;
    t.maxThrust = maxth0;
    HandleEntry* tank = s.w->CheckHandle(hp, HandleKind::Propellant);
    // Only a tank on this vessel is accepted. With another one the thruster is still created, but
    // without a propellant link.
    t.propellant = (tank && s.v->Propellant(tank)) ? tank : nullptr;
    t.isp = isp0;
    t.ispRef = isp_ref;
    t.pRef = p_ref;
    s.v->thrusters.push_back(t);
    TRACE(s, "CreateThruster", pos, dir, maxth0, hp, isp0, isp_ref, p_ref).Returns(t.handle);
    // Comes after the thruster is in the list and the call is recorded; the module gets its handle
    // whatever the check finds.
    s.w->CheckThruster(s.v, t);
    return As<THRUSTER_HANDLE>(t.handle);
}

void VESSEL::ClearThrusterDefinitions() const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "ClearThrusterDefinitions");
    // Groups, exhausts and streams refer to thrusters, so they go together with them. Handles are
    // marked dead first, while the records that lead to them still exist.
    for (host::ThrusterRec& t : s.v->thrusters) t.handle->alive = false;
    for (host::GroupRec& g : s.v->groups) g.handle->alive = false;
    for (host::StreamRec& p : s.v->streams) p.handle->alive = false;
    s.v->thrusters.clear();
    s.v->groups.clear();
    s.v->exhausts.clear();
    s.v->streams.clear();
    // Called last, so that the world sees the vessel with its thrusters already gone.
    s.w->NoteThrust(s.v);
}

THGROUP_HANDLE VESSEL::CreateThrusterGroup(THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    host::GroupRec g;
    g.handle = NewOwned(s, HandleKind::Group, "tg");
    g.type = thgt;
    // A null array or a count of zero or less gives a group without members, which is still
    // created and returned.
    for (int i = 0; th != nullptr && i < nth; ++i) {
        HandleEntry* e = s.w->CheckHandle(th[i], HandleKind::Thruster);
        // Handles that are not thrusters of this vessel are skipped: three handles with one
        // foreign leave two members. A handle given twice is kept twice and weighs double in
        // GetThrusterGroupLevel.
        if (e && s.v->Thruster(e)) g.members.push_back(e);
    }
    s.v->groups.push_back(g);
    TRACE(s, "CreateThrusterGroup", host::trace::HandleList{reinterpret_cast<const void* const*>(th), nth},
          nth, thgt)
        .Returns(g.handle);
    return As<THGROUP_HANDLE>(g.handle);
}

void VESSEL::SetThrusterGroupLevel(THGROUP_TYPE thgt, double level) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetThrusterGroupLevel", thgt, level);
    s.w->SetThrusterGroupLevel(s.v, thgt, level);
}

double VESSEL::GetThrusterGroupLevel(THGROUP_TYPE thgt) const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    double level = 0;
    int n = 0;
    for (const host::GroupRec& g : s.v->groups) {
        // Groups of the same type are taken together, so the mean runs over the thrusters of them
        // all.
        if (g.type != thgt) continue;
        for (HandleEntry* h : g.members)
            if (host::ThrusterRec* t = s.v->Thruster(h)) {
                level += t->level;
                ++n;
            }
    }
    // Levels 1, 0.5 and 0 give 1.5 / 3 = 0.5. A type with no thrusters gives 0 instead of a
    // division by zero.
    level = n > 0 ? level / n : 0;
    TRACE(s, "GetThrusterGroupLevel", thgt).Returns(level);
    return level;
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex) const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    host::ExhaustRec x;
    x.thruster = s.w->CheckHandle(th, HandleKind::Thruster);
    x.length = lscale;
    x.width = wscale;
    x.texture = s.w->CheckHandle(tex, HandleKind::Surface);
    // Without a place of its own the exhaust takes the thruster's position and points against its
    // thrust: a thruster along (0, 0, 1) gives (0, 0, -1). The values are copied now and do not
    // follow the thruster later.
    if (host::ThrusterRec* t = s.v->Thruster(x.thruster)) {
        x.pos = t->pos;
        x.dir = -t->dir;
    }
    s.v->exhausts.push_back(x);
    UINT idx = static_cast<UINT>(s.v->exhausts.size() - 1);
    TRACE(s, "AddExhaust", th, lscale, wscale, tex).Returns(idx);
    return idx;
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos,
                        const VECTOR3& dir, SURFHANDLE tex) const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    host::ExhaustRec x;
    x.thruster = s.w->CheckHandle(th, HandleKind::Thruster);
    x.length = lscale;
    x.width = wscale;
    // Marks the position and direction as the caller's own, not taken from the thruster as in the
    // shorter form.
    x.placed = true;
    x.pos = pos;
    x.dir = dir;
    x.texture = s.w->CheckHandle(tex, HandleKind::Surface);
    s.v->exhausts.push_back(x);
    UINT idx = static_cast<UINT>(s.v->exhausts.size() - 1);
    TRACE(s, "AddExhaust", th, lscale, wscale, pos, dir, tex).Returns(idx);
    return idx;
}

void VESSEL::ClearExhaustRefs() const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "ClearExhaustRefs");
    // Keeps the attitude exhausts and closes the gaps, so indices from AddExhaust can shift: if
    // the second of three is the attitude one, it moves to index 0.
    s.v->exhausts.erase(std::remove_if(s.v->exhausts.begin(), s.v->exhausts.end(),
                                       [](const host::ExhaustRec& x) { return !x.attitude; }),
                        s.v->exhausts.end());
}

void VESSEL::ClearAttExhaustRefs() const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "ClearAttExhaustRefs");
    // The mirror of ClearExhaustRefs: here the attitude exhausts go and the rest stay, with the
    // same shift of indices.
    s.v->exhausts.erase(std::remove_if(s.v->exhausts.begin(), s.v->exhausts.end(),
                                       [](const host::ExhaustRec& x) { return x.attitude; }),
                        s.v->exhausts.end());
}

PSTREAM_HANDLE VESSEL::AddExhaustStream(THRUSTER_HANDLE th, const VECTOR3& pos,
                                        PARTICLESTREAMSPEC* pss) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    host::StreamRec p;
    p.handle = NewOwned(s, HandleKind::Stream, "ps");
    p.thruster = s.w->CheckHandle(th, HandleKind::Thruster);
    p.pos = pos;
    // The settings are copied, so the caller's structure need not outlive the call. hasSpec tells
    // a stream without settings from one whose settings are zero.
    if (pss) {
        p.hasSpec = true;
        p.spec = *pss;
    }
    s.v->streams.push_back(p);
    TRACE(s, "AddExhaustStream", th, pos, pss).Returns(p.handle);
    return As<PSTREAM_HANDLE>(p.handle);
}

// ---- attachment points

ATTACHMENTHANDLE VESSEL::CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir,
                                          const VECTOR3& rot, const char* id, bool loose) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    AttachRec a;
    a.handle = NewOwned(s, HandleKind::Attachment, "at");
    a.toParent = toparent;
    a.pos = pos;
    a.dir = dir;
    a.rot = rot;
    // The id is copied into the record, with null kept as empty text, so the module's string may
    // change afterwards.
    a.id = id ? id : "";
    a.loose = loose;
    s.v->attachments.push_back(a);
    TRACE(s, "CreateAttachment", toparent, pos, dir, rot, id, loose).Returns(a.handle);
    return As<ATTACHMENTHANDLE>(a.handle);
}

bool VESSEL::DelAttachment(ATTACHMENTHANDLE attachment) const {
    Self s = Me(hVessel_);
    if (!s) return false;
    AttachRec* a = Point(s, attachment);
    bool ok = a != nullptr;
    TRACE(s, "DelAttachment", attachment).Returns(ok);
    if (!ok) return false;
    // Whatever hangs there, or whatever this point hangs on, lets go first.
    Vessel* other = a->other;
    if (other != nullptr) {
        // The partner's point is cleared too, or it would go on naming a point that no longer
        // exists.
        if (AttachRec* far = other->Attachment(a->otherPoint)) {
            far->other = nullptr;
            far->otherPoint = nullptr;
            far->holdsParent = false;
        }
    }
    a->handle->alive = false;
    // Copied out because a points into the list being changed: the erase moves records about, and
    // a must not be read after it.
    HandleEntry* gone = a->handle;
    s.v->attachments.erase(std::remove_if(s.v->attachments.begin(), s.v->attachments.end(),
                                          [gone](const AttachRec& r) { return r.handle == gone; }),
                           s.v->attachments.end());
    s.w->NoteLinks(s.v);
    // other was read before the erase, so it is still usable here; it is null when nothing was
    // attached.
    s.w->NoteLinks(other);
    return true;
}

void VESSEL::SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3& pos, const VECTOR3& dir,
                                 const VECTOR3& rot) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SetAttachmentParams", attachment, pos, dir, rot);
    // An unknown handle changes nothing, though the call has already been recorded above.
    if (AttachRec* a = Point(s, attachment)) {
        a->pos = pos;
        a->dir = dir;
        a->rot = rot;
    }
}

void VESSEL::GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                 VECTOR3& rot) const {
    Self s = Me(hVessel_);
    // Needs no vessel check of its own, since Point gives null for an empty Self; the outputs then
    // become zero vectors.
    AttachRec* a = Point(s, attachment);
    pos = a ? a->pos : _V(0, 0, 0);
    dir = a ? a->dir : _V(0, 0, 0);
    rot = a ? a->rot : _V(0, 0, 0);
    TRACE(s, "GetAttachmentParams", attachment).Returns(pos, dir, rot);
}

const char* VESSEL::GetAttachmentId(ATTACHMENTHANDLE attachment) const {
    Self s = Me(hVessel_);
    AttachRec* a = Point(s, attachment);
    // Points at the text inside the record, so it holds only as long as the vessel's attachment
    // list is unchanged.
    const char* id = a ? a->id.c_str() : nullptr;
    TRACE(s, "GetAttachmentId", attachment).Returns(id);
    return id;
}

OBJHANDLE VESSEL::GetAttachmentStatus(ATTACHMENTHANDLE attachment) const {
    Self s = Me(hVessel_);
    AttachRec* a = Point(s, attachment);
    // Null stands both for a point that is free and for a handle that is not one of this vessel's
    // points.
    HandleEntry* h = (a && a->other) ? a->other->handle : nullptr;
    TRACE(s, "GetAttachmentStatus", attachment).Returns(h);
    return As<OBJHANDLE>(h);
}

DWORD VESSEL::AttachmentCount(bool toparent) const {
    Self s = Me(hVessel_);
    if (!s) return 0;
    DWORD n = static_cast<DWORD>(s.v->AttachmentCountOfKind(toparent));
    TRACE(s, "AttachmentCount", toparent).Returns(n);
    return n;
}

ATTACHMENTHANDLE VESSEL::GetAttachmentHandle(bool toparent, DWORD i) const {
    Self s = Me(hVessel_);
    if (!s) return nullptr;
    // Takes its index within one kind, to go with AttachmentCount for the same toparent; a null
    // record becomes a null handle.
    AttachRec* a = s.v->AttachmentOfKind(toparent, i);
    HandleEntry* h = a ? a->handle : nullptr;
    TRACE(s, "GetAttachmentHandle", toparent, i).Returns(h);
    return As<ATTACHMENTHANDLE>(h);
}

bool VESSEL::AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment,
                         ATTACHMENTHANDLE child_attachment) const {
    Self s = Me(hVessel_);
    if (!s) return false;
    Vessel* c = s.w->FromHandle(child);
    AttachRec* pp = Point(s, attachment);
    AttachRec* cp = nullptr;
    // The second point is looked up on the child, not on this vessel, which is why Point(s, ...)
    // does not serve here.
    if (c != nullptr) cp = c->Attachment(s.w->CheckHandle(child_attachment, HandleKind::Attachment));
    // Points or a child that were not found are passed on as null, and Attach decides the result.
    // The trace follows because it records that result.
    bool ok = s.w->Attach(s.v, pp, c, cp);
    TRACE(s, "AttachChild", child, attachment, child_attachment).Returns(ok);
    return ok;
}

bool VESSEL::DetachChild(ATTACHMENTHANDLE attachment, double vel) const {
    Self s = Me(hVessel_);
    if (!s) return false;
    // As in AttachChild, a point that was not found is passed on as null and the world gives the
    // answer.
    bool ok = s.w->Detach(s.v, Point(s, attachment), vel);
    TRACE(s, "DetachChild", attachment, vel).Returns(ok);
    return ok;
}

// ---- scenario

void VESSEL::SaveDefaultState(FILEHANDLE scn) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "SaveDefaultState", scn);
    // An unknown file handle writes nothing; the lines themselves come from WriteStandardLines.
    if (host::ScenarioStream* out = s.w->Stream(scn)) host::WriteStandardLines(*s.w, *s.v, *out);
}

void VESSEL::ParseScenarioLineEx(char* line, void* status) const {
    Self s = Me(hVessel_);
    if (!s) return;
    TRACE(s, "ParseScenarioLineEx", line, host::trace::Word{status ? "status" : "null"});
    // The module hands back an untyped pointer, so the world must recognise it as a loading status
    // before it is used; otherwise the line is dropped.
    if (host::LoadingStatus* st = s.w->Status(status)) host::ParseStandardLine(line, st->parsed, st->Line());
}

// ---------------------------------------------------------------------------
// VESSEL2: the host's default callbacks
// ---------------------------------------------------------------------------

VESSEL2::VESSEL2(OBJHANDLE hVessel, int fmodel) : VESSEL(hVessel, fmodel) {}

namespace {

// Makes a VESSEL2, so the object has the default callbacks. Whoever calls this owns the new
// object.
VESSEL* PlainVessel(OBJHANDLE hVessel) { return new VESSEL2(hVessel, 1); }

// Gives null for an object that is a VESSEL but not a VESSEL2, so the caller must test the result
// before running a callback.
VESSEL2* CallbacksOf(VESSEL* object) { return dynamic_cast<VESSEL2*>(object); }

// The world makes and reaches vessel objects through these from the moment
// the host library is loaded.
const struct HandOver {
    // Runs while static objects are being built, in no fixed order against those of other source
    // files, so SetVesselObjects must not depend on them.
    HandOver() {
        host::SetVesselObjects(host::VesselObjects{&PlainVessel, &CallbacksOf, &host::StepCallbacksOf});
    }
} kHandOver;

}  // namespace

VESSEL2::~VESSEL2() = default;

void VESSEL2::clbkSetClassCaps(FILEHANDLE cfg) {}

void VESSEL2::clbkSaveState(FILEHANDLE scn) {
    Self s = Me(hVessel_);
    TRACE(s, "VESSEL2::clbkSaveState", scn);
    // Starts after the trace above, so the callback itself is recorded while the host's own
    // SaveDefaultState falls inside the bracket.
    Quiet q(s.w);
    SaveDefaultState(scn);
}

void VESSEL2::clbkLoadStateEx(FILEHANDLE scn, void* status) {
    Self s = Me(hVessel_);
    TRACE(s, "VESSEL2::clbkLoadStateEx", scn, host::trace::Word{status ? "status" : "null"});
    Quiet q(s.w);
    // Needs no starting value: the loop reads it only after oapiReadScenario_nextline has returned
    // true and set it. The loop takes every line left in the stream.
    char* line;
    while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}

void VESSEL2::clbkSetStateEx(const void* status) {
    Self s = Me(hVessel_);
    TRACE(s, "VESSEL2::clbkSetStateEx", host::trace::Word{"status"});
    Quiet q(s.w);
    // The pointer is taken to be a VESSELSTATUS without a check of its type; DefSetState ignores
    // null.
    DefSetState(static_cast<const VESSELSTATUS*>(status));
}

// The empty defaults from here on do nothing and leave no trace, so a module need override only
// the callbacks it wants.
void VESSEL2::clbkPostCreation() {}
void VESSEL2::clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) {}
void VESSEL2::clbkPreStep(double simt, double simdt, double mjd) {}
void VESSEL2::clbkPostStep(double simt, double simdt, double mjd) {}
bool VESSEL2::clbkPlaybackEvent(double simt, double event_t, const char* event_type, const char* event) {
    return false;
}
void VESSEL2::clbkVisualCreated(VISHANDLE vis, int refcount) {}
void VESSEL2::clbkVisualDestroyed(VISHANDLE vis, int refcount) {}

void VESSEL2::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) {
    // The host's own HUD: the vessel's name in the top left corner.
    Self s = Me(hVessel_);
    TRACE(s, "VESSEL2::clbkDrawHUD", mode);
    if (!s || mode == HUD_NONE) return;
    // Adds the text to the canvas directly and not through TextOutA, so no extra call appears in
    // the trace. An unknown device context draws nothing.
    if (host::Canvas* c = s.w->CanvasOf(hDC)) c->lines.push_back(host::HudText{10, 10, s.v->name});
}

void VESSEL2::clbkRCSMode(int mode) {}
void VESSEL2::clbkADCtrlMode(DWORD mode) {}
void VESSEL2::clbkHUDMode(int mode) {}
void VESSEL2::clbkMFDMode(int mfd, int mode) {}
void VESSEL2::clbkNavMode(int mode, bool active) {}
void VESSEL2::clbkDockEvent(int dock, OBJHANDLE mate) {}
void VESSEL2::clbkAnimate(double simt) {}
// Returning 0 here and in the buffered form reports that the key was not consumed.
int VESSEL2::clbkConsumeDirectKey(char* kstate) { return 0; }
int VESSEL2::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) { return 0; }
// This false and those below report that the vessel supplied no view of its own and handled no
// event there.
bool VESSEL2::clbkLoadGenericCockpit() { return false; }
bool VESSEL2::clbkLoadPanel(int id) { return false; }
bool VESSEL2::clbkPanelMouseEvent(int id, int event, int mx, int my) { return false; }
bool VESSEL2::clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf) { return false; }
bool VESSEL2::clbkLoadVC(int id) { return false; }
bool VESSEL2::clbkVCMouseEvent(int id, int event, VECTOR3& p) { return false; }
bool VESSEL2::clbkVCRedrawEvent(int id, int event, SURFHANDLE surf) { return false; }
