#include "world.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "hostfile.h"
#include "key_names.h"
#include "loader.h"
#include "mathutil.h"
#include "text.h"
#include "value_text.h"
#include "vessel_objects.h"

namespace host {

namespace {

World* g_current = nullptr;

// Traces of deleted vessels kept until printed; beyond that many, the
// oldest go, so that a long run's memory stays bounded.
const size_t kKeptTraces = 256;
// Key answers not yet printed, per vessel name: a long run's older half goes.
const size_t kKeyLogLimit = 10000;

// Vessel names appear in scenario lines "NAME:CLASS" and after keys.
// Why a text cannot name a vessel; empty when it can. A name is one word of
// a scenario's vessel line, and is shown on terminals: no blanks, no control
// characters.
std::string VesselNameFault(const std::string& s) {
    if (s.empty()) return "a vessel name is not empty";
    if (s.size() > 255) return "a vessel name has at most 255 bytes";
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "a vessel name holds no control characters";
        if (std::isspace(u) || c == ':' || c == ',') return "a vessel name holds no blanks, ':' or ','";
    }
    return std::string();
}

}  // namespace

// ---------------------------------------------------------------------------
// World
// ---------------------------------------------------------------------------

World::World(const std::string& root) : root_(root) {
    g_current = this;
    hostfile::SetRoot(root);
    Seed(0);
    canvasHandle_ = NewHandle(HandleKind::Canvas, 0, "hdc");
    cfgHandle_ = NewHandle(HandleKind::File, 0, "cfg");
}

World::~World() {
    // Modules may call the host while their vessels and files go, so this
    // world is current until it is gone; then whichever world was before.
    World* before = g_current;
    g_current = this;
    callbackStack_.clear();
    UnloadModules();
    g_current = before == this ? nullptr : before;
    if (g_current != nullptr) hostfile::SetRoot(g_current->root_);
}

World* World::Current() { return g_current; }

// ---- handles

HandleEntry* World::NewHandle(HandleKind kind, uint64_t owner, const std::string& label) {
    HandleEntry* e = handleIndex_.Add();
    e->kind = kind;
    e->owner = owner;
    e->label = label;
    return e;
}

HandleEntry* World::NewOwnedHandle(Vessel* v, HandleKind kind, const char* prefix) {
    HandleEntry* e = NewHandle(kind, v->id, prefix + std::to_string(NextSerial(v, kind)));
    v->handles.push_back(e);
    return e;
}

HandleEntry* World::MeshHandle(const std::string& name) {
    std::string key = text::Lower(name);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    HandleEntry* e = NewHandle(HandleKind::Mesh, 0, "ms" + std::to_string(meshes_.size()));
    meshes_[key] = e;
    assetNames_[e] = name;
    return e;
}

HandleEntry* World::TextureHandle(const std::string& name, bool particle) {
    std::string key = (particle ? "p:" : "x:") + text::Lower(name);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    HandleEntry* e = NewHandle(HandleKind::Surface, 0, "tx" + std::to_string(textures_.size()));
    textures_[key] = e;
    assetNames_[e] = name;
    return e;
}

std::string World::MeshName(const HandleEntry* mesh) const {
    auto it = assetNames_.find(mesh);
    return it == assetNames_.end() ? std::string() : it->second;
}

std::string World::TextureName(const HandleEntry* tex) const { return MeshName(tex); }

// ---- trace

void World::EnterCallback(Vessel* v, const char* callback) {
    callbackStack_.push_back(Frame{v, callback, simTime_, ++frameSerial_});
}

void World::LeaveCallback() {
    if (!callbackStack_.empty()) callbackStack_.pop_back();
}

Recorder World::StartCall(const Vessel* target) {
    const Frame& f = callbackStack_.back();
    Vessel* v = f.v;
    // The marker goes in with the callback's first call, so that callbacks
    // that call nothing leave no line; and again when the same vessel's
    // callback resumes after one of its nested callbacks wrote lines.
    if (f.callback != nullptr && v->traceFrame != f.serial) {
        v->trace.Marker(f.callback, f.t, traceWindow_);
        v->traceFrame = f.serial;
    }
    v->trace.BeginCall(target != nullptr && target != v ? target->handle : nullptr, traceWindow_);
    return Recorder(&v->trace);
}

std::vector<std::string> World::TakeTrace(Vessel* v) {
    if (v == nullptr) return {};
    v->traceFrame = 0;
    return v->trace.Take(traceWindow_);
}

bool World::TakeTrace(const std::string& name, std::vector<std::string>* lines) {
    std::string key = text::Lower(name);
    bool found = false;
    for (auto it = keptTraces_.begin(); it != keptTraces_.end();) {
        if (it->key != key) {
            ++it;
            continue;
        }
        std::vector<std::string> kept = it->log.Take(traceWindow_);
        lines->insert(lines->end(), kept.begin(), kept.end());
        it = keptTraces_.erase(it);
        found = true;
    }
    if (Vessel* v = Find(name)) {
        std::vector<std::string> live = TakeTrace(v);
        lines->insert(lines->end(), live.begin(), live.end());
        found = true;
    }
    return found;
}

void World::SetTrace(bool on) {
    traceDefault_ = on;
    for (Vessel* v : vessels_) v->traceOn = on;
}

void World::SetTrace(Vessel* v, bool on) {
    if (v != nullptr) v->traceOn = on;
}

// ---- vessels

Vessel* World::Find(const std::string& name) const {
    auto it = byName_.find(text::Lower(name));
    return it == byName_.end() ? nullptr : it->second;
}

int World::IndexOf(const Vessel* v) const {
    for (size_t i = 0; i < vessels_.size(); ++i)
        if (vessels_[i] == v) return static_cast<int>(i);
    return -1;
}

Vessel* World::Construct(const std::string& name, const std::string& className, std::string* error) {
    auto fail = [&](const std::string& msg) -> Vessel* {
        if (error) *error = msg;
        return nullptr;
    };
    std::string fault = VesselNameFault(name);
    if (!fault.empty()) return fail("bad vessel name '" + text::Shown(name) + "': " + fault);
    std::string key = text::Lower(name);
    if (byName_.count(key) != 0) return fail("a vessel named " + name + " exists already");
    std::string why;
    const VesselClass* found = ClassOf(className, &why);
    if (found == nullptr) return fail(why);
    const VesselClass& cls = *found;
    Module* module = nullptr;
    if (!cls.module.empty()) {
        module = LoadModule(cls.module, &why);
        if (module == nullptr) return fail(why);
    }

    auto owned = std::make_unique<Vessel>(state_, state_.Add(nullptr));
    Vessel* v = owned.get();
    state_.BlockOf(v->slot).owner[VesselState::At(v->slot)] = v;
    v->id = nextVesselId_++;
    // Ids start at 1 (0 owns the world-wide handles); labels count from v0
    // in each session.
    v->handle = NewHandle(HandleKind::Vessel, v->id, "v" + std::to_string(v->id - sessionFirstId_));
    v->handle->vessel = v;
    v->handle->name = name;
    v->handle->className = className;
    v->handles.push_back(v->handle);
    v->name = name;
    v->className = className;
    v->module = module;
    v->traceOn = traceDefault_;
    v->trace = TraceLog(&handleIndex_);
    if (cls.hasSize) v->size = cls.size;
    if (cls.hasMass) v->emptyMass = cls.mass;
    if (cls.hasInertia) v->pmi = cls.inertia;
    if (cls.hasTouchdown) {
        for (int k = 0; k < 3; ++k) v->touchdown[k] = cls.touchdown[k];
        v->touchdownSet = true;
    }
    // A module defines its own points and ports in its class setup, in the
    // order it relies on; the file's lists are for vessels without one.
    const std::vector<VesselClass::Point> none;
    for (const VesselClass::Point& p : module ? none : cls.points) {
        AttachRec a;
        a.handle = NewOwnedHandle(v, HandleKind::Attachment, "at");
        a.toParent = p.toParent;
        a.pos = p.pos;
        a.dir = p.dir;
        a.rot = p.rot;
        a.id = p.id;
        v->attachments.push_back(a);
    }
    for (const VesselClass::Point& p : module ? none : cls.docks) {
        DockRec d;
        d.handle = NewOwnedHandle(v, HandleKind::Dock, "dk");
        d.pos = p.pos;
        d.dir = p.dir;
        d.rot = p.rot;
        v->docks.push_back(d);
    }
    byId_[v->id] = v;
    byName_[key] = v;
    ownedBy_[v] = std::move(owned);
    vessels_.push_back(v);

    const VesselObjects& objects = GetVesselObjects();
    OBJHANDLE h = HandleOf<OBJHANDLE>(v->handle);
    VESSEL* iface = module ? module->ovcInit(h, 1) : objects.plain != nullptr ? objects.plain(h) : nullptr;
    VESSEL2* object = iface != nullptr && objects.callbacks != nullptr ? objects.callbacks(iface) : nullptr;
    if (object == nullptr) {
        if (iface != nullptr && module != nullptr)
            module->ovcExit(iface);
        else
            delete iface;
        v->pendingDelete = true;
        Destroy(v);
        return fail((module != nullptr ? "module " + cls.module : std::string("the host")) +
                    " made no vessel object for " + name);
    }
    v->iface = iface;
    v->object = object;
    v->stepCallbacks = objects.stepCallbacks != nullptr ? objects.stepCallbacks(object) : kEveryStepCallback;
    stepCallersKnown_ = false;
    Invoke(v, "clbkSetClassCaps", [&](VESSEL2* o) { o->clbkSetClassCaps(HandleOf<FILEHANDLE>(cfgHandle_)); });
    return v;
}

Vessel* World::Create(const std::string& name, const std::string& className, const VECTOR3& pos,
                      std::string* error) {
    Vessel* v = Construct(name, className, error);
    if (v == nullptr) return nullptr;
    Reposition(v, pos, v->rot, _V(0, 0, 0), _V(0, 0, 0));
    Invoke(v, "clbkPostCreation", [](VESSEL2* o) { o->clbkPostCreation(); });
    if (focus_ == nullptr) SetFocus(v);
    FlushDeletions();
    return Find(name) == v ? v : nullptr;
}

Vessel* World::CreateFromStatus(const std::string& name, const std::string& className,
                                const VESSELSTATUS& status, std::string* error) {
    Vessel* v = Construct(name, className, error);
    if (v == nullptr) return nullptr;
    Invoke(v, "clbkSetStateEx", [&](VESSEL2* o) { o->clbkSetStateEx(&status); });
    Invoke(v, "clbkPostCreation", [](VESSEL2* o) { o->clbkPostCreation(); });
    if (focus_ == nullptr) SetFocus(v);
    return v;
}

void World::ApplyStatus(Vessel* v, const VESSELSTATUS& st) {
    Changing(v);
    VECTOR3 pos = st.rpos, vel = st.rvel;
    if (Vessel* body = FromHandle(st.rbody)) {
        pos = body->pos + st.rpos;
        vel = body->vel + st.rvel;
    }
    v->status = st.status == 1 ? 1 : 0;
    double fuel = std::fmax(0.0, std::fmin(1.0, st.fuel));
    for (PropellantRec& p : v->propellants) p.mass = p.maxMass * fuel;
    double main = std::fmax(-1.0, std::fmin(1.0, st.eng_main));
    SetThrusterGroupLevel(v, THGROUP_MAIN, main > 0 ? main : 0);
    SetThrusterGroupLevel(v, THGROUP_RETRO, main < 0 ? -main : 0);
    SetThrusterGroupLevel(v, THGROUP_HOVER, std::fmax(0.0, std::fmin(1.0, st.eng_hovr)));
    Reposition(v, pos, EulerToMatrix(st.arot), vel, st.vrot);
}

void World::RequestDelete(Vessel* v, Vessel* focusTarget) {
    if (v == nullptr) return;
    v->pendingDelete = true;
    v->focusAfterDelete = focusTarget != nullptr ? focusTarget->id : 0;
    deletionsAsked_ = true;
}

void World::FlushDeletions() {
    if (!callbackStack_.empty() || !deletionsAsked_) return;
    // In index order; a deletion that asks for more starts the walk again,
    // as one whose vessel comes earlier goes first.
    size_t i = 0;
    deletionsAsked_ = false;
    while (i < vessels_.size()) {
        if (!vessels_[i]->pendingDelete) {
            ++i;
            continue;
        }
        Destroy(vessels_[i]);
        if (deletionsAsked_) {
            deletionsAsked_ = false;
            i = 0;
        }
    }
}

void World::DestroyAll() {
    // The whole world goes: no trace of it is kept.
    keptTraces_.clear();
    clearing_ = true;
    while (!vessels_.empty()) Destroy(vessels_.back());
    clearing_ = false;
    deletionsAsked_ = false;
}

void World::Destroy(Vessel* v) {
    v->pendingDelete = true;
    // Let go of everything joined to it; the others keep their motion.
    for (AttachRec& a : v->attachments) {
        if (a.other == nullptr) continue;
        Vessel* other = a.other;
        if (AttachRec* far = other->Attachment(a.otherPoint)) {
            far->other = nullptr;
            far->otherPoint = nullptr;
            far->holdsParent = false;
        }
        a.other = nullptr;
        a.otherPoint = nullptr;
        NoteLinks(other);
    }
    for (size_t i = 0; i < v->docks.size(); ++i) {
        Vessel* mate = v->docks[i].mate;
        if (mate == nullptr) continue;
        int port = v->docks[i].matePort;
        v->docks[i].mate = nullptr;
        if (port >= 0 && port < static_cast<int>(mate->docks.size())) {
            mate->docks[port].mate = nullptr;
            mate->docks[port].matePort = -1;
            NoteLinks(mate);
            if (!mate->pendingDelete && mate->object)
                Invoke(mate, "clbkDockEvent", [&](VESSEL2* o) { o->clbkDockEvent(port, nullptr); });
        }
    }
    if (focus_ == v) {
        auto asked = byId_.find(v->focusAfterDelete);
        Vessel* next = asked != byId_.end() ? asked->second : nullptr;
        if (next == nullptr || next->pendingDelete) {
            next = nullptr;
            for (Vessel* o : vessels_)
                if (!o->pendingDelete) {
                    next = o;
                    break;
                }
        }
        if (next != nullptr) {
            SetFocus(next);
        } else {
            focus_ = nullptr;
        }
    }
    if (v->object != nullptr) {
        if (v->module != nullptr)
            v->module->ovcExit(v->iface);
        else
            delete v->object;
        v->object = nullptr;
        v->iface = nullptr;
    }
    // Its handles are stale from now on, and their entries free for others:
    // the newest first, so that the slot of the vessel's own handle, made
    // first, is the first to serve again, for the next vessel's.
    for (auto e = v->handles.rbegin(); e != v->handles.rend(); ++e) handleIndex_.Release(*e);
    v->handles.clear();
    v->handle = nullptr;
    // From the back: a whole world goes last vessel first.
    auto at = std::find(vessels_.rbegin(), vessels_.rend(), v);
    if (at != vessels_.rend()) vessels_.erase(std::next(at).base());
    byId_.erase(v->id);
    stepCallersKnown_ = false;
    auto named = byName_.find(text::Lower(v->name));
    if (named != byName_.end() && named->second == v) byName_.erase(named);
    // What it recorded stays until printed.
    if (!clearing_ && !v->trace.Empty()) {
        keptTraces_.push_back(KeptTrace{text::Lower(v->name), std::move(v->trace)});
        if (keptTraces_.size() > kKeptTraces) keptTraces_.pop_front();
    }
    // So do the answers it gave to keys, for as many gone vessels as traces.
    if (!clearing_ && keyAnswers_.count(text::Lower(v->name)) != 0) {
        // A name gone twice is one entry, the newest: its answers are one
        // list, which the older entry must not take with it when it goes.
        const std::string name = text::Lower(v->name);
        goneWithKeyAnswers_.erase(std::remove(goneWithKeyAnswers_.begin(), goneWithKeyAnswers_.end(), name),
                                  goneWithKeyAnswers_.end());
        goneWithKeyAnswers_.push_back(name);
        if (goneWithKeyAnswers_.size() > kKeptTraces) {
            const std::string oldest = goneWithKeyAnswers_.front();
            goneWithKeyAnswers_.pop_front();
            if (byName_.count(oldest) == 0) keyAnswers_.erase(oldest);
        }
    }
    const uint32_t slot = v->slot;
    ownedBy_.erase(v);
    state_.Remove(slot);
}

// ---- focus

Vessel* World::SetFocus(Vessel* v) {
    Vessel* prev = focus_;
    if (v == prev || v == nullptr) return prev;
    focus_ = v;
    OBJHANDLE hNew = HandleOf<OBJHANDLE>(v->handle);
    OBJHANDLE hOld = prev ? HandleOf<OBJHANDLE>(prev->handle) : nullptr;
    if (prev != nullptr && prev->object != nullptr)
        Invoke(prev, "clbkFocusChanged", [&](VESSEL2* o) { o->clbkFocusChanged(false, hNew, hOld); });
    if (v->object != nullptr)
        Invoke(v, "clbkFocusChanged", [&](VESSEL2* o) { o->clbkFocusChanged(true, hNew, hOld); });
    return prev;
}

// ---- time and chance

void World::SetStepLength(double dt) {
    if (!(dt > 0 && std::isfinite(dt)) || dt == stepLength_) return;
    stepLength_ = dt;
    Unsettle();
}

void World::Changing(Vessel* v) {
    if (v == nullptr) return;
    uint8_t& f = state_.Flags(v->slot);
    f = static_cast<uint8_t>((f | kMassStale | kSpinStale) & ~kSettled);
    if (guarded_ && inStep_) {
        if (v->keptStep != stepSerial_) Keep(*v, nullptr);
    } else if ((f & kDoubtful) == 0) {
        f |= kDoubtful;
        // Ids of vessels gone since are dropped now and then, so that the
        // list follows the vessels that live.
        if (doubtful_.size() > 2 * vessels_.size() + 64) {
            doubtful_.erase(std::remove_if(doubtful_.begin(), doubtful_.end(),
                                           [&](uint64_t id) { return byId_.count(id) == 0; }),
                            doubtful_.end());
        }
        doubtful_.push_back(v->id);
    }
}

void World::SetShortcuts(bool on) {
    shortcuts_ = on;
    // The whole way knows nothing of the masses the shortcuts keep.
    for (size_t b = 0; b < state_.Blocks(); ++b)
        for (uint8_t& f : state_.BlockAt(b).flags)
            f = static_cast<uint8_t>((f | kMassStale | kSpinStale) & ~kSettled);
}

void World::Unsettle() {
    for (size_t b = 0; b < state_.Blocks(); ++b)
        for (uint8_t& f : state_.BlockAt(b).flags) f = static_cast<uint8_t>(f & ~kSettled);
}

bool FiniteMotion(const Craft& c) {
    // A finite number times zero is a zero; an infinity or no number times
    // zero is no number, and so is every sum it goes into.
    const double* m = &c.rot.m11;
    double zero = c.emptyMass * 0.0;
    for (int i = 0; i < 9; ++i) zero += m[i] * 0.0;
    const VECTOR3* vs[3] = {&c.pos, &c.vel, &c.angVel};
    for (const VECTOR3* v : vs) zero += (v->x * 0.0 + v->y * 0.0) + v->z * 0.0;
    for (const PropellantRec& p : c.propellants) zero += p.mass * 0.0;
    return zero == 0;
}

void World::KeptMotion::Take(const Craft& c) {
    pos = c.pos;
    posLow = c.posLow;
    vel = c.vel;
    angVel = c.angVel;
    rot = c.rot;
    emptyMass = c.emptyMass;
    // Filled in place, so that the kept records keep their storage.
    propellant.clear();
    for (const PropellantRec& p : c.propellants) propellant.push_back(p.mass);
}

void World::KeptMotion::PutBack(Craft& c) const {
    c.pos = pos;
    c.posLow = posLow;
    c.vel = vel;
    c.angVel = angVel;
    c.rot = rot;
    c.emptyMass = emptyMass;
    // Tanks made during the step keep what they hold.
    for (size_t p = 0; p < c.propellants.size() && p < propellant.size(); ++p)
        c.propellants[p].mass = propellant[p];
}

void World::Keep(Vessel& v, const KeptMotion* was) {
    if (keptCount_ == kept_.size()) kept_.emplace_back();
    KeptMotion& k = kept_[keptCount_++];
    if (was != nullptr)
        k = *was;
    else
        k.Take(v);
    k.id = v.id;
    v.keptStep = stepSerial_;
}

void World::Step(int n) {
    for (int i = 0; i < n; ++i) {
        double dt = stepLength_;
        struct InStep {
            bool& flag;
            ~InStep() { flag = false; }
        } inStep{inStep_};
        inStep_ = true;
        ++stepSerial_;
        keptCount_ = 0;
        stepFirstId_ = nextVesselId_;
        if (guarded_) {
            // What changed since the last guarded step without numbers left
            // is kept as it stands, to be told of after the step.
            for (uint64_t id : doubtful_) {
                Vessel* v = ById(id);
                if (v == nullptr) continue;
                state_.Set(v->slot, kDoubtful, false);
                if (!FiniteMotion(*v) && v->keptStep != stepSerial_) Keep(*v, nullptr);
            }
            doubtful_.clear();
        }
        simTime_ += dt;
        sysTime_ += dt;
        lastStep_ = dt;
        double mjd = 51982.0 + simTime_ / 86400.0;
        // The vessels at the start of the step whose classes have step
        // callbacks of their own. Deletions wait until the step ends (none
        // is carried out inside a callback, nor between the callbacks), so
        // the records stay valid; one asked for meanwhile is passed over.
        if (!stepCallersKnown_) {
            preCallers_.clear();
            postCallers_.clear();
            for (Vessel* v : vessels_) {
                if ((v->stepCallbacks & kPreStep) != 0) preCallers_.push_back(v);
                if ((v->stepCallbacks & kPostStep) != 0) postCallers_.push_back(v);
            }
            stepCallersKnown_ = true;
        }
        auto each = [&](const std::vector<Vessel*>& callers, auto&& fn) {
            stepVessels_.assign(callers.begin(), callers.end());
            // The callers' records and objects lie all over the heap: asking
            // for those a few ahead while one runs hides the wait for them
            // in a world too big for the caches.
            const size_t n = stepVessels_.size();
            for (size_t k = 0; k < n; ++k) {
                Vessel* v = stepVessels_[k];
                if (k + 8 < n) {
                    VesselState::Ask(&stepVessels_[k + 8]->object);
                    VesselState::Ask(&stepVessels_[k + 8]->trace);
                }
                if (k + 4 < n) {
                    const Vessel* ahead = stepVessels_[k + 4];
                    const char* object = reinterpret_cast<const char*>(ahead->object);
                    VesselState::Ask(object);
                    VesselState::Ask(object + 64);
                    if (ahead->traceOn) VesselState::Ask(ahead->trace.BlockPlace());
                }
                if (k + 2 < n && stepVessels_[k + 2]->traceOn) {
                    const char* next = static_cast<const char*>(stepVessels_[k + 2]->trace.WritePlace());
                    VesselState::Ask(next);
                    VesselState::Ask(next + 64);
                    VesselState::Ask(next + 128);
                }
                if (v->pendingDelete || v->object == nullptr) continue;
                fn(v);
            }
        };
        // The post-step's callers are taken at the start of the step too:
        // a vessel made during the step has its first step callbacks in
        // the next.
        postVessels_.assign(postCallers_.begin(), postCallers_.end());
        each(preCallers_, [&](Vessel* v) {
            Invoke(v, "clbkPreStep", [&](VESSEL2* o) { o->clbkPreStep(simTime_, dt, mjd); });
        });
        IntegrateAll(dt);
        each(postVessels_, [&](Vessel* v) {
            Invoke(v, "clbkPostStep", [&](VESSEL2* o) { o->clbkPostStep(simTime_, dt, mjd); });
        });
        FlushDeletions();
    }
}

void World::Run(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    int n = static_cast<int>(std::ceil(seconds / stepLength_ - 1e-9));
    Step(std::max(n, 1));
}

void World::Seed(uint64_t seed) { rng_ = seed; }

double World::Rand() {
    // splitmix64: the same numbers on every platform for the same seed.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// ---- keys

int World::KeyEvent(Vessel* v, DWORD scanCode, bool down, char* kstate) {
    if (v == nullptr || v->object == nullptr || v->pendingDelete) return 0;
    std::string key = keys::Name(scanCode, kstate);
    int answer = Invoke(v, "clbkConsumeBufferedKey",
                        [&](VESSEL2* o) { return o->clbkConsumeBufferedKey(scanCode, down, kstate); });
    std::vector<std::string>& log = keyAnswers_[text::Lower(v->name)];
    if (log.size() >= kKeyLogLimit) log.erase(log.begin(), log.begin() + kKeyLogLimit / 2);
    log.push_back(key + (down ? " down -> " : " up -> ") + std::to_string(answer));
    return answer;
}

int World::PressKey(Vessel* v, DWORD scanCode, const std::vector<DWORD>& held, Stroke stroke) {
    if (v == nullptr || scanCode >= 256) return 0;
    char kstate[256] = {0};
    for (DWORD h : held)
        if (h < 256) kstate[h] = static_cast<char>(0x80);
    uint64_t id = v->id;
    int result = 0;
    if (stroke != Stroke::Release) {
        kstate[scanCode] = static_cast<char>(0x80);
        result = KeyEvent(v, scanCode, true, kstate);
        FlushDeletions();
    }
    // A vessel that went on the press hears no release.
    auto it = byId_.find(id);
    if (stroke != Stroke::Press && it != byId_.end()) {
        kstate[scanCode] = 0;
        int answer = KeyEvent(it->second, scanCode, false, kstate);
        if (stroke == Stroke::Release) result = answer;
        FlushDeletions();
    }
    return result;
}

std::vector<std::string> World::TakeKeyAnswers(const std::string& name) {
    std::vector<std::string> out;
    auto it = keyAnswers_.find(text::Lower(name));
    if (it == keyAnswers_.end()) return out;
    out.swap(it->second);
    keyAnswers_.erase(it);
    return out;
}

bool World::HasKeyAnswers(const std::string& name) const {
    auto it = keyAnswers_.find(text::Lower(name));
    return it != keyAnswers_.end() && !it->second.empty();
}

// ---- display

Canvas* World::CanvasOf(HDC hdc) const {
    return (canvas_ != nullptr && Entry(hdc) == canvasHandle_) ? canvas_ : nullptr;
}

std::vector<HudText> World::PaintHud(Vessel* v, int mode) {
    if (v == nullptr || v->object == nullptr) return {};
    Canvas canvas;
    canvas_ = &canvas;
    HUDPAINTSPEC hps{1024, 768, 512, 384, 768.0 / 2.0, 6};
    Invoke(v, "clbkDrawHUD", [&](VESSEL2* o) { o->clbkDrawHUD(mode, &hps, HandleOf<HDC>(canvasHandle_)); });
    canvas_ = nullptr;
    FlushDeletions();
    return canvas.lines;
}

void World::StartSession() {
    callbackStack_.clear();
    // Modules go with their vessels; their unload hooks run now, while the
    // old session's debug line may still take what they write.
    UnloadModules();
    focus_ = nullptr;
    debug_[0] = '\0';
    keyAnswers_.clear();
    goneWithKeyAnswers_.clear();
    // Handles of the last session's assets are stale from now on, so that
    // one kept past its end is refused; their labels start over.
    for (auto* assets : {&meshes_, &textures_}) {
        for (auto& entry : *assets) {
            assetNames_.erase(entry.second);
            handleIndex_.Release(entry.second);
        }
        assets->clear();
    }
    sessionFirstId_ = nextVesselId_;
}

}  // namespace host
