// The headless host's world: vessels in index order, focus, time, chance, the
// debug line and the registered assets, and the operations that drive vessel
// modules the way the simulator does. One world is current at a time; the
// global host functions act on it.
#ifndef HOST_WORLD_H
#define HOST_WORLD_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "class_file.h"
#include "ground.h"
#include "handle_index.h"
#include "hostapi.h"
#include "motion.h"
#include "records.h"
#include "standard_lines.h"
#include "trace.h"

namespace host {

// A loaded module file.
struct Module {
    std::string name;  // as in the configuration file, "Vandor"
    std::string path;  // native path of the file
    void* lib = nullptr;
    HINSTANCE instance = nullptr;  // as the module's load hook sees itself
    VESSEL* (*ovcInit)(OBJHANDLE, int) = nullptr;
    void (*ovcExit)(VESSEL*) = nullptr;
};

// What a scenario handle reads from or writes to.
struct ScenarioStream {
    std::string file;                // for messages
    std::vector<std::string> lines;  // to hand out, leading blanks removed
    std::vector<int> lineNumbers;    // of each line in its file
    size_t next = 0;
    std::vector<char> current;  // the line last handed out, writable
    std::vector<std::string> written;
    // While a vessel's state is read from a file: whose it is, and the debug
    // line as last seen, so that what the vessel puts there while it reads
    // is told to the user with the line that caused it.
    std::string vessel;
    std::string debugSeen;
};

// The status behind the pointer that the host hands to clbkLoadStateEx: what
// the standard lines of a vessel block said, read from that stream.
struct LoadingStatus {
    ParsedStatus parsed;
    ScenarioStream* stream = nullptr;
    // The line of its file that the stream handed out last, or 0.
    int Line() const;
};

struct HudText {
    int x, y;
    std::string text;
};

// One TextOutA surface.
struct Canvas {
    std::vector<HudText> lines;
};

// Whether every part of a craft's motion and mass is a finite number.
bool FiniteMotion(const Craft& c);

class World {
public:
    // root: the host root folder (Config/, Modules/, Meshes/, Scenarios/).
    explicit World(const std::string& root);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    const std::string& Root() const { return root_; }

    // ---- vessels
    // Creates a vessel of a class at a global position in free flight; null
    // with *error set when the name is taken or the class cannot be made.
    Vessel* Create(const std::string& name, const std::string& className, const VECTOR3& pos,
                   std::string* error = nullptr);
    // Creates a vessel from a status, as oapiCreateVessel does.
    Vessel* CreateFromStatus(const std::string& name, const std::string& className,
                             const VESSELSTATUS& status, std::string* error = nullptr);
    Vessel* Find(const std::string& name) const;  // ignoring case
    // null when unknown or gone
    Vessel* FromHandle(OBJHANDLE h) const {
        HandleEntry* e = CheckHandle(h, HandleKind::Vessel);
        return e != nullptr ? e->vessel : nullptr;
    }
    const std::vector<Vessel*>& Vessels() const { return vessels_; }
    int IndexOf(const Vessel* v) const;
    // Asks for a vessel's deletion; it happens at the next safe point.
    void RequestDelete(Vessel* v, Vessel* focusTarget = nullptr);
    // The safe point: deletes every vessel whose deletion was asked.
    void FlushDeletions();

    // ---- focus
    Vessel* Focus() const { return focus_; }
    Vessel* SetFocus(Vessel* v);  // returns the previous focus

    // ---- time and chance
    double SimTime() const { return simTime_; }
    double SysTime() const { return sysTime_; }
    double StepLength() const { return stepLength_; }
    double LastStep() const { return lastStep_; }
    void SetStepLength(double dt);
    void Step(int n = 1);
    // Steps until at least `seconds` more simulation time has passed.
    void Run(double seconds);

    // ---- guarded steps, for the run guard (run_guard.h)
    // A vessel's motion as it stood before a step.
    struct KeptMotion {
        uint64_t id = 0;
        VECTOR3 pos{0, 0, 0}, posLow{0, 0, 0}, vel{0, 0, 0}, angVel{0, 0, 0};
        MATRIX3 rot{1, 0, 0, 0, 1, 0, 0, 0, 1};
        double emptyMass = 0;
        std::vector<double> propellant;
        // Takes the motion, masses and tanks of c as they stand now (the id
        // stays as it was), and puts them back into c.
        void Take(const Craft& c);
        void PutBack(Craft& c) const;
    };
    // While on, a step keeps the motion, as it stood before the step, of
    // every vessel whose motion might no longer be numbers after it: of each
    // whose motion something other than the integrator changes (when it
    // first does), and of each that the integrator leaves with a value that
    // is no finite number, which it tells as it writes. Nothing is copied of
    // the others.
    void SetGuarded(bool on) { guarded_ = on; }
    // What the last step kept, one per vessel, in no order.
    size_t KeptCount() const { return keptCount_; }
    const KeptMotion& Kept(size_t i) const { return kept_[i]; }
    // The id of the first vessel made during the last step.
    uint64_t FirstIdOfStep() const { return stepFirstId_; }
    // Called before anything but the integrator changes a vessel's motion or
    // masses: a guarded step keeps its motion if it has not yet (one that
    // comes later, when it is changed between steps), and what the step
    // knew of it from its last step no longer holds.
    void Changing(Vessel* v);

    // ---- shortcuts
    // A step moves a vessel on its own that nothing pushes straight from the
    // state arrays, and passes over one its last step left as it was; off,
    // every vessel goes the whole way, as a body of one or more vessels.
    // Either way the numbers are the same to the bit, which tests hold the
    // shortcuts to.
    void SetShortcuts(bool on);
    Vessel* ById(uint64_t id) const {
        auto it = byId_.find(id);
        return it != byId_.end() ? it->second : nullptr;
    }
    void Seed(uint64_t seed);
    // The state of the random numbers: seeding with it goes on with the same
    // numbers.
    uint64_t RandState() const { return rng_; }
    double Rand();
    void SetGravity(const VECTOR3& g) {
        gravity_ = g;
        Unsettle();
    }
    VECTOR3 Gravity() const { return gravity_; }
    // Free space, or a flat ground that vessels stand, slide and land on.
    void SetGround(const Ground& ground) {
        ground_ = ground;
        Unsettle();
    }
    const Ground& GroundPlane() const { return ground_; }
    // Stands every landed vessel upright on the ground, when there is one.
    void StandLanded();

    // ---- motion
    // Force and torque (vessel frame, about the vessel's origin) that its
    // thrusters give at their present levels and propellant.
    void ThrustForces(const Vessel& v, VECTOR3& force, VECTOR3& torque) const;
    void SetThrusterGroupLevel(Vessel* v, THGROUP_TYPE type, double level);
    // Places a vessel (with whatever rides with it) at a global position.
    void Move(Vessel* v, const VECTOR3& pos);
    // Gives v an angular velocity (its own frame, rad/s); joined to others,
    // they all turn about their common centre of mass, whose speed stays.
    void Spin(Vessel* v, const VECTOR3& angVel);

    // Definitions the integrator cannot take as given: an empty mass not
    // above 0 is refused, moments of inertia not all above 0 are refused and
    // ones that no body has are fitted, a thruster without a usable ISP is
    // silent. Each tells the user with a warning that names the vessel, the
    // call (`call`, "SetEmptyMass" or "oapiSetEmptyMass") and the value.
    void SetEmptyMass(Vessel* v, double mass, const char* call = "SetEmptyMass");
    void SetPmi(Vessel* v, const VECTOR3& pmi);
    void CheckThruster(Vessel* v, const ThrusterRec& t);

    // A step that a body could not take to the host's stated accuracy: its
    // turn needed more sub-steps than the integrator takes (kMaxSubsteps).
    // The body stood still for that step and its tanks were not drawn.
    struct RefusedStep {
        std::string vessel;   // the body's first member in index order
        double rate = 0;      // rad/s, how fast it turned
        double substeps = 0;  // what the step needed
        double longest = 0;   // s, a step length that keeps the accuracy
    };
    // The bodies that refused the last step.
    const std::vector<RefusedStep>& RefusedSteps() const { return refused_; }
    // The bodies that would refuse a step of dt as the world stands, the step
    // not taken.
    std::vector<RefusedStep> StepsRefusedAt(double dt);

    // ---- docks and attachments
    bool Dock(Vessel* a, int portA, Vessel* b, int portB, std::string* error = nullptr);
    bool Undock(Vessel* v, int port, std::string* error = nullptr);
    // Hangs child on parent by the two points; with place, the child is
    // moved onto the parent's point first, unless that point is loose: a
    // loose point holds the child where it stands relative to the parent.
    bool Attach(Vessel* parent, AttachRec* parentPoint, Vessel* child, AttachRec* childPoint,
                bool place = true);
    // Where the child stands when hung on the parent by those points.
    void AttachedPlace(const Vessel* parent, const AttachRec& parentPoint, const AttachRec& childPoint,
                       VECTOR3* pos, MATRIX3* rot) const;
    bool Detach(Vessel* parent, AttachRec* parentPoint, double vel);

    // ---- keys
    enum class Stroke { PressAndRelease, Press, Release };
    // Sends a key with these modifiers held: press and release, or one of
    // them alone. Returns what the vessel answered to the press, or to the
    // release when that is all that is sent.
    int PressKey(Vessel* v, DWORD scanCode, const std::vector<DWORD>& held = {},
                 Stroke stroke = Stroke::PressAndRelease);
    // One buffered-key event with a full key-state array.
    int KeyEvent(Vessel* v, DWORD scanCode, bool down, char* kstate);
    // What the vessel of that name (ignoring case) answered to every key
    // event since the last take, one "KEY down|up -> answer" each, KEY as
    // the `key` command reads it. Kept after the vessel is gone, until taken.
    std::vector<std::string> TakeKeyAnswers(const std::string& name);
    bool HasKeyAnswers(const std::string& name) const;

    // ---- faults a test can ask for
    // While set, oapiGetVesselInterface finds no interface for any vessel, as
    // when a vessel's object is not (or no longer) there.
    bool refuseInterfaces = false;
    // While set, a vessel made after one was deleted may get the very handle
    // the deleted one had, as the simulator may give it the same address.
    void ReuseHandles(bool on) { handleIndex_.KeepGenerations(on); }

    // ---- display
    char* DebugLine() { return debug_; }
    std::vector<HudText> PaintHud(Vessel* v, int mode = HUD_ORBIT);

    // ---- scenarios
    bool LoadScenario(const std::string& path, std::string* error);
    // Told how many vessels a load has made of how many (0 of all first),
    // for a progress bar; none when empty.
    void SetLoadProgress(std::function<void(size_t done, size_t total)> tell) {
        loadProgress_ = std::move(tell);
    }
    bool SaveScenario(const std::string& path, std::string* error);
    // Writes a whole file by a host path, through a temporary file renamed
    // over it: a failed write leaves what was there. False, with *error
    // saying why, when it cannot.
    bool WriteWhole(const std::string& path, const std::string& text, std::string* error);
    // Where a host path lies on disk, as an absolute path, for messages.
    std::string OnDisk(const std::string& path) const;
    // The vessel's scenario block as a save writes it. Untraced, the calls
    // its save makes stay out of its trace, so that looking changes nothing.
    std::string StateBlock(Vessel* v, bool traced = true);
    // The lines the vessel's save callback writes, as written.
    std::vector<std::string> StateLines(Vessel* v, bool traced = true);
    // A scenario handle not tied to a file, for driving a vessel's save and
    // load code directly: reads hand out `toRead` one line at a time (then
    // report the end), writes are collected.
    FILEHANDLE OpenScenarioBuffer(const std::vector<std::string>& toRead = {});
    std::vector<std::string> ScenarioBufferLines(FILEHANDLE scn) const;  // written so far
    void CloseScenarioBuffer(FILEHANDLE scn);
    ScenarioStream* Stream(FILEHANDLE scn) const;
    LoadingStatus* Status(void* status) const;

    // Notes for the user, such as what a vessel said on the debug line while
    // it read its scenario lines ("FILE:LINE: NAME: text"), oldest first.
    std::vector<std::string> TakeWarnings();
    void Warn(const std::string& note) { warnings_.push_back(note); }
    // Notes a change of the debug line while a vessel reads its state.
    void NoteDebugChange(ScenarioStream& s);

    // ---- trace
    // The host calls recorded for a vessel since its creation or the last
    // take, one line each, with markers ("# clbkPostStep t=0.1") where a
    // callback began.
    std::vector<std::string> TakeTrace(Vessel* v);
    // The same by name: first what deleted vessels of that name recorded and
    // nobody took yet, oldest first, then the live vessel's. False when there
    // is neither such a vessel nor such a kept trace.
    bool TakeTrace(const std::string& name, std::vector<std::string>* lines);
    // Recording on or off for every vessel, and for those made later.
    void SetTrace(bool on);
    // Recording on or off for one vessel.
    void SetTrace(Vessel* v, bool on);
    // How many lines each vessel's trace keeps; older ones are counted and
    // dropped. 0 keeps everything.
    void SetTraceWindow(size_t lines) { traceWindow_ = lines; }
    size_t TraceWindow() const { return traceWindow_; }

    // ---- modules
    Module* LoadModule(const std::string& name, std::string* error);
    const Module* FindModule(const std::string& name) const;
    // Runs the unload hooks of every module now (also done by the destructor).
    void UnloadModules();
    bool LookupClass(const std::string& className, VesselClass* out, std::string* error);

    // ---- internals shared by the host's implementation files
    HandleEntry* NewHandle(HandleKind kind, uint64_t owner, const std::string& label);
    // The live entry of that kind behind a handle, or null.
    HandleEntry* CheckHandle(const void* h, HandleKind kind) const {
        HandleEntry* e = Entry(h);
        return (e != nullptr && e->kind == kind && e->alive) ? e : nullptr;
    }
    // The entry in use behind a handle, alive or not, or null: null too for
    // the handle of something gone, whose entry's slot has moved on.
    HandleEntry* Entry(const void* h) const { return handleIndex_.Find(h); }
    // The handle that names an entry, as the host gives it out.
    template <typename H>
    static H HandleOf(const HandleEntry* e) {
        return static_cast<H>(HandleIndex::HandleOf(e));
    }
    // Handle entries in use, alive or not.
    size_t HandleEntries() const { return handleIndex_.Size(); }
    HandleEntry* MeshHandle(const std::string& name);
    HandleEntry* TextureHandle(const std::string& name, bool particle);
    std::string MeshName(const HandleEntry* mesh) const;
    std::string TextureName(const HandleEntry* tex) const;
    // Callback bracket: host calls made inside are recorded for v, after a
    // marker that names the callback when one is given.
    void EnterCallback(Vessel* v, const char* callback = nullptr);
    void LeaveCallback();
    Vessel* CallbackVessel() const { return callbackStack_.empty() ? nullptr : callbackStack_.back().v; }
    bool Recording() const {
        return !callbackStack_.empty() && quiet_ == 0 && callbackStack_.back().v->traceOn;
    }
    // Where a host call is recorded: the trace of the vessel whose callback
    // runs, or nothing when no trace records it. `target` is the vessel whose
    // interface was called, named in the line when it is another one.
    Recorder Trace(const Vessel* target) { return Recording() ? StartCall(target) : Recorder(); }
    // While a default callback of the host runs, its own host calls are not
    // the module's and stay out of the trace.
    void BeginQuiet() { ++quiet_; }
    void EndQuiet() { --quiet_; }
    // The canvas behind a device context while a HUD is painted.
    Canvas* CanvasOf(HDC hdc) const;
    // Per-vessel serial numbers for handle labels.
    int NextSerial(Vessel* v, HandleKind kind) { return v->serials[static_cast<int>(kind)]++; }
    // A handle entry owned by v, labelled prefix + its serial.
    HandleEntry* NewOwnedHandle(Vessel* v, HandleKind kind, const char* prefix);
    // Gives v a new pose and motion; whatever is docked or attached to it
    // keeps its place relative to v. posLow: the part of the place below
    // pos's resolution (Craft::posLow); without it, a new pos is exact and
    // the same pos keeps the vessel's own.
    void Reposition(Vessel* v, const VECTOR3& pos, const MATRIX3& rot, const VECTOR3& vel,
                    const VECTOR3& angVel, const VECTOR3* posLow = nullptr);
    // Every vessel joined to v by docks and attachments, v first.
    std::vector<Vessel*> Assembly(Vessel* v) const;
    void AssemblyInto(Vessel* v, std::vector<Vessel*>* out) const;
    // Every assembly once, in index order of their first members, each of
    // them first in its own: the first (returned) count of assemblies_.
    size_t CollectAssemblies();
    void ApplyStatus(Vessel* v, const VESSELSTATUS& status);
    // After a vessel's docks or attachments change: whether it is joined to
    // another, which the step reads from its flags.
    void NoteLinks(Vessel* v);
    // After a vessel's thruster levels or thrusters change: whether one is lit.
    void NoteThrust(Vessel* v);
    // Runs a callback of v inside the trace bracket; the trace marks where
    // it began when it records anything.
    template <typename F>
    auto Invoke(Vessel* v, const char* callback, F&& call) {
        struct Bracket {
            World* w;
            ~Bracket() { w->LeaveCallback(); }
        } bracket{this};
        EnterCallback(v, callback);
        return call(v->object);
    }
    template <typename F>
    auto Invoke(Vessel* v, F&& call) {
        return Invoke(v, nullptr, std::forward<F>(call));
    }
    // A file handle for one scenario stream, and letting it go again; the
    // entries are reused, so that saving and loading leak none.
    HandleEntry* OpenStream(std::unique_ptr<ScenarioStream> stream);
    void CloseStream(HandleEntry* e);

private:
    friend struct WorldAccess;
    struct Frame {
        Vessel* v;
        const char* callback;  // null: no marker
        double t;
        uint64_t serial;
    };
    // A deleted vessel's trace that nobody has taken yet.
    struct KeptTrace {
        std::string key;  // lower-case name
        TraceLog log;
    };
    Vessel* Construct(const std::string& name, const std::string& className, std::string* error);
    // What a new session of the simulator starts from: no vessels, no
    // modules loaded, an empty debug line, no focus, no assets, and handle
    // labels counted from 0 again.
    void StartSession();
    void Destroy(Vessel* v);
    void DestroyAll();
    // Keeps v's motion for the guarded step, from `was` when given (the
    // motion the integrator started from), else from v itself.
    void Keep(Vessel& v, const KeptMotion* was);
    void IntegrateAll(double dt);
    // The whole way for every vessel: each assembly as one body, in index
    // order of their leads.
    void IntegrateAssemblies(double dt);
    // The whole way for these vessels, leads first in index order.
    void IntegrateGeneral(double dt);
    // One body the whole way; in a guarded step a member it leaves without
    // numbers is kept as it started.
    void IntegrateBody(const std::vector<Craft*>& members, double dt);
    // Notes that the body led by `lead` refuses the step: its turn needs
    // that many sub-steps.
    void Refuse(Vessel* lead, double substeps, double dt);
    // No vessel's last step holds for the next: the field, the ground or the
    // step length changed.
    void Unsettle();
    // The member of an assembly whose touchdown points carry it on the ground.
    Craft* StandingMember(const std::vector<Craft*>& members) const;
    // Warns of a body found under the ground, or of a touchdown harder than
    // kHardLanding, in a step of dt.
    void TellOfContact(const Vessel& v, const StepReport& report, double dt);
    Recorder StartCall(const Vessel* target);
    // The class as its file says, read once per world.
    const VesselClass* ClassOf(const std::string& className, std::string* error);

    std::string root_;
    // The state a step reads, of every vessel; declared before anything
    // that holds vessels, so that it is there until the last of them goes.
    VesselState state_;
    std::vector<Vessel*> vessels_;
    // The vessels whose classes have a pre-step and a post-step of their own,
    // in index order, made again after the vessel list changed; those with a
    // post-step at the start of the running step; and those of the callback
    // the step runs.
    std::vector<Vessel*> preCallers_, postCallers_;
    bool stepCallersKnown_ = false;
    std::vector<Vessel*> postVessels_, stepVessels_;
    // What a step works in, kept from step to step with its storage: a step
    // of 10,000 vessels would otherwise allocate and free 30,000 blocks.
    std::vector<std::vector<Craft*>> assemblies_;
    Body stepBody_;
    std::vector<Segment> stepBurn_;
    // The guarded step: its serial, whether one runs, what it kept, and
    // where the integrator keeps the motion a body started from.
    bool guarded_ = false;
    bool inStep_ = false;
    uint64_t stepSerial_ = 0;
    uint64_t stepFirstId_ = 0;
    std::vector<KeptMotion> kept_;
    size_t keptCount_ = 0;
    std::vector<KeptMotion> bodyWas_;
    std::vector<uint64_t> doubtful_;  // ids of vessels changed since the last guarded step
    bool shortcuts_ = true;
    std::vector<Vessel*> generalVessels_, joinedVessels_;
    std::vector<Craft*> single_;
    std::vector<RefusedStep> refused_;
    std::vector<uint64_t> refusedBy_;  // the leads' ids, beside refused_
    uint64_t nextVesselId_ = 1;
    uint64_t sessionFirstId_ = 1;  // vessel labels count from v0 at this id
    Vessel* focus_ = nullptr;

    double simTime_ = 0, sysTime_ = 0, stepLength_ = 0.1, lastStep_ = 0.1;
    uint64_t rng_ = 0;
    VECTOR3 gravity_{0, 0, 0};
    Ground ground_;
    char debug_[OAPI_DEBUGSTRING_SIZE] = {0};

    HandleIndex handleIndex_;
    std::map<std::string, HandleEntry*> meshes_;    // by lower-case name
    std::map<std::string, HandleEntry*> textures_;  // by lower-case name
    std::unordered_map<const HandleEntry*, std::string> assetNames_;
    std::vector<HandleEntry*> freeStreamHandles_;

    std::vector<std::unique_ptr<Module>> modules_;
    std::unordered_map<std::string, VesselClass> classes_;  // by lower-case name
    std::vector<Frame> callbackStack_;
    uint64_t frameSerial_ = 0;
    bool deletionsAsked_ = false;
    bool clearing_ = false;                                       // while DestroyAll runs
    std::map<std::string, std::vector<std::string>> keyAnswers_;  // by lower-case vessel name
    std::deque<std::string> goneWithKeyAnswers_;  // names of deleted vessels with answers, oldest first
    int quiet_ = 0;
    bool traceDefault_ = true;
    size_t traceWindow_ = 1024;
    std::deque<KeptTrace> keptTraces_;
    std::unordered_map<std::string, Vessel*> byName_;  // by lower-case name
    std::unordered_map<const Vessel*, std::unique_ptr<Vessel>> ownedBy_;
    std::string scenarioDesc_;
    std::function<void(size_t, size_t)> loadProgress_;
    std::vector<std::string> warnings_;
    std::unordered_map<uint64_t, Vessel*> byId_;
    std::unordered_map<const HandleEntry*, std::unique_ptr<ScenarioStream>> streams_;
    std::vector<LoadingStatus*> liveStatus_;
    HandleEntry* canvasHandle_ = nullptr;
    Canvas* canvas_ = nullptr;
    HandleEntry* cfgHandle_ = nullptr;
};

// What a refused step means for the user: who, how fast it turns, and a
// step length that works. dt: the step refused.
std::string DescribeRefusal(const World::RefusedStep& r, double dt);

}  // namespace host

#endif
