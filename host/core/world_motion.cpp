// The world's side of motion: which vessels move together, placing and
// spinning them, docking and hanging them on each other, and the step that
// hands each assembly to the integrator as one body.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "definition_limits.h"
#include "ground.h"
#include "mathutil.h"
#include "motion.h"
#include "value_text.h"
#include "world.h"

namespace host {

namespace {

// The frame of a port or point in vessel coordinates.
MATRIX3 PointFrame(const VECTOR3& dir, const VECTOR3& rot) { return FrameFrom(dir, rot); }

// Where b must stand so that its point (pb, frame Fb) faces a's point (pa,
// frame Fa): directions opposed, rotation references aligned.
// Far from the origin the place is a's with the part below its resolution
// (*lowB) carried over, so that b meets a's port, not the nearest double.
void Mate(const Vessel* a, const VECTOR3& pa, const MATRIX3& fa, const VECTOR3& pb, const MATRIX3& fb,
          MATRIX3* rotB, VECTOR3* posB, VECTOR3* lowB = nullptr) {
    MATRIX3 flip = _M(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    MATRIX3 gb = mul(mul(a->rot, fa), flip);
    *rotB = Orthonormal(mul(gb, Transpose(fb)));
    VECTOR3 low = a->posLow;
    *posB = a->pos;
    AddTo(*posB, low, mul(a->rot, pa) - mul(*rotB, pb));
    if (lowB != nullptr) *lowB = low;
}

// The record of a craft of this world: the integrator is handed the world's
// vessel records as crafts, and hands back only those.
Vessel* RecordOf(Craft* c) { return static_cast<Vessel*>(c); }

bool Finite(const VECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const MATRIX3& m) {
    const double* e = &m.m11;
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(e[i])) return false;
    return true;
}

bool FiniteMotion(const LeadMotion& m) {
    return Finite(m.pos) && Finite(m.vel) && Finite(m.angVel) && Finite(m.rot);
}

// The same bits: a value that keeps them is left as it was, zeros' signs
// and all.
template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every vessel joined to v by docks and attachments, v first, into *out as
// records or as the crafts the integrator takes.
template <typename Member>
void Gather(Vessel* v, std::vector<Member*>* out) {
    out->clear();
    if (v == nullptr) return;
    out->push_back(v);
    for (size_t i = 0; i < out->size(); ++i) {
        Vessel* cur = RecordOf((*out)[i]);
        auto add = [&](Vessel* o) {
            if (o != nullptr && std::find(out->begin(), out->end(), o) == out->end()) out->push_back(o);
        };
        for (const DockRec& d : cur->docks) add(d.mate);
        for (const AttachRec& a : cur->attachments) add(a.other);
    }
}

}  // namespace

std::vector<Vessel*> World::Assembly(Vessel* v) const {
    std::vector<Vessel*> out;
    AssemblyInto(v, &out);
    return out;
}

void World::AssemblyInto(Vessel* v, std::vector<Vessel*>* out) const { Gather(v, out); }

size_t World::CollectAssemblies() {
    size_t count = 0;
    // Members of assemblies met already; a vessel on its own is met only as
    // its own lead, so only joined ones go in.
    std::unordered_set<const Craft*> done;
    for (Vessel* lead : vessels_) {
        if (!done.empty() && done.count(lead) != 0) continue;
        if (count == assemblies_.size()) assemblies_.emplace_back();
        std::vector<Craft*>& members = assemblies_[count++];
        Gather(lead, &members);
        if (members.size() > 1) done.insert(members.begin(), members.end());
    }
    return count;
}

void World::Reposition(Vessel* v, const VECTOR3& pos, const MATRIX3& rot, const VECTOR3& vel,
                       const VECTOR3& angVel, const VECTOR3* posLow) {
    std::vector<Craft*> joined;
    Gather(v, &joined);
    for (Craft* c : joined) Changing(RecordOf(c));
    std::vector<Rel> rels = Relative(joined, v);
    // A place given anew is where the vessel is; the same place again keeps
    // what the vessel's position held below its resolution.
    if (posLow != nullptr)
        v->posLow = *posLow;
    else if (pos.x != v->pos.x || pos.y != v->pos.y || pos.z != v->pos.z)
        v->posLow = _V(0, 0, 0);
    v->pos = pos;
    v->rot = rot;
    v->vel = vel;
    v->angVel = angVel;
    Restore(rels, v);
}

void World::NoteLinks(Vessel* v) {
    if (v == nullptr) return;
    bool joined = false;
    for (const DockRec& d : v->docks) joined = joined || d.mate != nullptr;
    for (const AttachRec& a : v->attachments) joined = joined || a.other != nullptr;
    state_.Set(v->slot, kJoined, joined);
    Changing(v);
}

void World::NoteThrust(Vessel* v) {
    if (v == nullptr) return;
    // As the integrator picks its burners: a level, a thrust and a specific
    // impulse to push with.
    bool lit = false;
    for (const ThrusterRec& t : v->thrusters)
        lit = lit || (t.level > 0 && t.maxThrust != 0 && t.isp > 0 && std::isfinite(t.isp));
    state_.Set(v->slot, kLit, lit);
    Changing(v);
}

void World::Move(Vessel* v, const VECTOR3& pos) { Reposition(v, pos, v->rot, v->vel, v->angVel); }

void World::Spin(Vessel* v, const VECTOR3& angVel) {
    // A vessel joined to others turns them all about their common centre of
    // mass, which keeps its speed: v moves as its place on the turning
    // body says.
    std::vector<Craft*> joined;
    Gather(v, &joined);
    VECTOR3 centre{0, 0, 0}, momentum{0, 0, 0};  // centre from v's origin
    double mass = 0;
    for (const Craft* c : joined) {
        double m = c->Mass();
        centre = centre + ((c->pos - v->pos) + (c->posLow - v->posLow)) * m;
        momentum = momentum + c->vel * m;
        mass += m;
    }
    VECTOR3 vel = v->vel;
    if (joined.size() > 1 && mass > 0) vel = momentum / mass - crossp(mul(v->rot, angVel), centre / mass);
    Reposition(v, v->pos, v->rot, vel, angVel);
}

void World::SetEmptyMass(Vessel* v, double mass, const char* call) {
    if (v == nullptr) return;
    Changing(v);
    if (UsableMass(mass)) {
        v->emptyMass = mass;
        return;
    }
    Warn(v->name + ": " + call + "(" + fmt::Num(mass) + ") refused: an empty mass is above 0 kg; it stays " +
         fmt::Num(v->emptyMass) + " kg");
}

void World::SetPmi(Vessel* v, const VECTOR3& pmi) {
    if (v == nullptr) return;
    Changing(v);
    VECTOR3 taken;
    switch (FitInertia(pmi, &taken)) {
        case InertiaFit::Fine:
            v->pmi = pmi;
            break;
        case InertiaFit::Refused:
            Warn(v->name + ": SetPMI(" + fmt::Vec(pmi) +
                 ") refused: each moment of inertia is above 0 m2; they stay " + fmt::Vec(v->pmi));
            break;
        case InertiaFit::Fitted:
            v->pmi = taken;
            Warn(v->name + ": SetPMI(" + fmt::Vec(pmi) + ") taken as " + fmt::Vec(taken) +
                 ": no moment of inertia of a body exceeds the other two together");
            break;
    }
}

void World::CheckThruster(Vessel* v, const ThrusterRec& t) {
    if (v == nullptr || UsableIsp(t.isp)) return;
    Warn(v->name + ": thruster " + (t.handle != nullptr ? t.handle->label : std::string("?")) +
         " made with ISP " + fmt::Num(t.isp) + " m/s gives no thrust: an ISP is above 0 m/s");
}

void World::SetThrusterGroupLevel(Vessel* v, THGROUP_TYPE type, double level) {
    if (v == nullptr || !std::isfinite(level)) return;
    level = std::fmax(0.0, std::fmin(1.0, level));
    for (GroupRec& g : v->groups) {
        if (g.type != type) continue;
        for (HandleEntry* h : g.members)
            if (ThrusterRec* t = v->Thruster(h)) t->level = level;
    }
    NoteThrust(v);
}

void World::ThrustForces(const Vessel& v, VECTOR3& force, VECTOR3& torque) const {
    host::ThrustForces(v, force, torque);
}

Craft* World::StandingMember(const std::vector<Craft*>& members) const {
    // The first in index order that hangs on no parent: the first made, as
    // the vessel list keeps the order they were made in.
    Vessel* best = nullptr;
    for (Craft* c : members) {
        Vessel* m = RecordOf(c);
        if (m->Parent() != nullptr) continue;
        if (best == nullptr || m->id < best->id) best = m;
    }
    return best != nullptr ? best : members.front();
}

namespace {

// A step length that keeps a turn that needs `substeps` in a step of dt
// within the integrator's sub-steps, cut down to two figures.
double LongestStep(double dt, double substeps) {
    double longest = dt * kMaxSubsteps / substeps;
    double scale = std::pow(10.0, std::floor(std::log10(longest)) - 1);
    return std::floor(longest / scale) * scale;
}

// Neither turning nor meeting a torque: its turn is one sub-step.
bool Calm(const Craft& lead, const std::vector<Segment>& burn) {
    const VECTOR3& w = lead.angVel;
    if (w.x != 0 || w.y != 0 || w.z != 0) return false;
    for (const Segment& s : burn)
        if (s.torque.x != 0 || s.torque.y != 0 || s.torque.z != 0) return false;
    return true;
}

}  // namespace

std::string DescribeRefusal(const World::RefusedStep& r, double dt) {
    char needed[32];
    std::snprintf(needed, sizeof needed, "%.3g", r.substeps);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.3g", r.rate);
    char longest[32];
    std::snprintf(longest, sizeof longest, "%.2g", r.longest);
    return r.vessel + " turns too fast for a step of " + fmt::Num(dt) + " s: at " + rate +
           " rad/s its turn needs " + needed + " sub-steps, more than the " + std::to_string(kMaxSubsteps) +
           " the host takes to keep its accuracy; a step of " + longest + " s or shorter keeps it (dt " +
           longest + ")";
}

void World::TellOfContact(const Vessel& v, const StepReport& report, double dt) {
    double start = simTime_ - dt;
    char speed[32];
    if (report.under)
        Warn(v.name + ": " + fmt::Num(report.depth) + " m under the ground at t " + fmt::Num(start) +
             " s; set on it");
    if (report.touchedDown && report.sink > kHardLanding) {
        std::snprintf(speed, sizeof speed, "%.3g", report.sink);
        char when[32];
        std::snprintf(when, sizeof when, "%.6g", start + report.at);
        Warn(v.name + ": touched down at " + speed + " m/s into the ground at t " + when +
             " s, more than the " + fmt::Num(kHardLanding) + " m/s a landing takes; set down whole, at rest");
    }
}

std::vector<World::RefusedStep> World::StepsRefusedAt(double dt) {
    std::vector<RefusedStep> out;
    size_t count = CollectAssemblies();
    Body& body = stepBody_;
    std::vector<Segment>& burn = stepBurn_;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<Craft*>& members = assemblies_[i];
        // What neither turns nor burns needs one sub-step: most of a world.
        bool still = true;
        for (const Craft* c : members) {
            still = still && c->angVel.x == 0 && c->angVel.y == 0 && c->angVel.z == 0;
            for (const ThrusterRec& t : c->thrusters) still = still && !(t.level > 0);
        }
        if (still) continue;
        MakeBody(members, members.front(), &body);
        if (body.landed) continue;
        PlanBurn(body, dt, &burn);
        double needed = TurnSubsteps(body, burn, dt);
        if (needed > kMaxSubsteps)
            out.push_back(RefusedStep{RecordOf(members.front())->name, length(members.front()->angVel),
                                      needed, LongestStep(dt, needed)});
    }
    return out;
}

void World::IntegrateBody(const std::vector<Craft*>& members, double dt) {
    Body& body = stepBody_;
    std::vector<Segment>& burn = stepBurn_;
    auto integrate = [&] {
        MakeBody(members, members.front(), &body);
        PlanBurn(body, dt, &burn);
        // A body on the ground does not turn; one that lifts off starts
        // turning from rest. One that neither turns nor meets a torque, most
        // of a world, takes one sub-step.
        bool calm = body.landed || Calm(*members.front(), burn);
        // A vessel on its own turns by its moments, whose free turn the
        // state arrays keep while the shortcuts run.
        const FreeRotation* spin = nullptr;
        if (shortcuts_ && members.size() == 1) {
            const uint32_t slot = RecordOf(members.front())->slot;
            spin = &state_.BlockOf(slot).spin[VesselState::At(slot)];
        }
        double needed = calm ? 0 : TurnSubsteps(body, burn, dt, spin);
        if (needed > kMaxSubsteps) {
            Refuse(RecordOf(members.front()), needed, dt);
            return;
        }
        DrawBurn(body);
        if (ground_.present) {
            body.stand = StandingMember(members);
            StepReport report = GroundStep(body, burn, ground_, gravity_, dt);
            if (report.under || (report.touchedDown && report.sink > kHardLanding))
                TellOfContact(*RecordOf(body.stand), report, dt);
            return;
        }
        // In free space a landed vessel has nothing to stand on; it is held
        // where it stands.
        if (body.landed) {
            for (Craft* m : members) {
                m->vel = _V(0, 0, 0);
                m->angVel = _V(0, 0, 0);
            }
            return;
        }
        MoveBody(body, burn, gravity_, dt, needed, spin);
    };
    if (!guarded_) {
        integrate();
        return;
    }
    // A guarded step looks at what the integrator wrote; a member left
    // without numbers is kept as it started.
    if (bodyWas_.size() < members.size()) bodyWas_.resize(members.size());
    for (size_t k = 0; k < members.size(); ++k) bodyWas_[k].Take(*members[k]);
    integrate();
    for (size_t k = 0; k < members.size(); ++k) {
        Vessel* m = RecordOf(members[k]);
        if (!FiniteMotion(*m) && m->keptStep != stepSerial_) Keep(*m, &bodyWas_[k]);
    }
}

void World::Refuse(Vessel* lead, double substeps, double dt) {
    refusedBy_.push_back(lead->id);
    refused_.push_back(RefusedStep{lead->name, length(lead->angVel), substeps, LongestStep(dt, substeps)});
}

void World::IntegrateAssemblies(double dt) {
    size_t count = CollectAssemblies();
    for (size_t i = 0; i < count; ++i) IntegrateBody(assemblies_[i], dt);
}

void World::IntegrateGeneral(double dt) {
    // In index order of their leads, which is the order they were made in,
    // as the whole way takes them: what a body tells of its step is told in
    // that order.
    if (!std::is_sorted(generalVessels_.begin(), generalVessels_.end(),
                        [](const Vessel* a, const Vessel* b) { return a->id < b->id; }))
        std::sort(generalVessels_.begin(), generalVessels_.end(),
                  [](const Vessel* a, const Vessel* b) { return a->id < b->id; });
    size_t count = 0;
    bool joined = false;
    std::unordered_set<const Craft*> done;
    // These vessels lie all over the heap and the state arrays: asking for
    // the lines of those a few ahead while one steps hides the wait for
    // them in a world too big for the caches.
    const size_t n = generalVessels_.size();
    for (size_t k = 0; k < n; ++k) {
        Vessel* lead = generalVessels_[k];
        if (k + 8 < n) {
            // The craft's places in the arrays, its tanks and thrusters, its
            // slot.
            const Vessel* further = generalVessels_[k + 8];
            VesselState::Ask(further);
            VesselState::Ask(&further->propellants);
            VesselState::Ask(&further->thrusters);
            VesselState::Ask(&further->slot);
        }
        if (k + 4 < n) {
            const Vessel* ahead = generalVessels_[k + 4];
            state_.Prefetch(ahead->slot);
            VesselState::Ask(ahead->thrusters.data());
            VesselState::Ask(ahead->propellants.data());
        }
        if ((state_.Flags(lead->slot) & kJoined) == 0) {
            single_.assign(1, lead);
            IntegrateBody(single_, dt);
            continue;
        }
        // Each assembly led by the first of its members in index order.
        if (joined && done.count(lead) != 0) continue;
        joined = true;
        if (count == assemblies_.size()) assemblies_.emplace_back();
        std::vector<Craft*>& members = assemblies_[count++];
        Gather(lead, &members);
        done.insert(members.begin(), members.end());
        IntegrateBody(members, dt);
    }
    // Their tanks may have gone down, and their numbers moved.
    for (Vessel* v : generalVessels_) {
        uint8_t& f = state_.Flags(v->slot);
        f = static_cast<uint8_t>((f | kMassStale) & ~kSettled);
    }
}

void World::IntegrateAll(double dt) {
    refused_.clear();
    refusedBy_.clear();
    if (!shortcuts_) {
        IntegrateAssemblies(dt);
        return;
    }
    // Each vessel on its own in free flight that nothing pushes moves here,
    // straight from the state arrays; the others go the whole way below.
    generalVessels_.clear();
    bool coastRefused = false;
    for (size_t bi = 0; bi < state_.Blocks(); ++bi) {
        VesselState::Block& b = state_.BlockAt(bi);
        for (uint32_t i = 0; i < VesselState::kBlockSlots; ++i) {
            uint8_t& f = b.flags[i];
            if ((f & kLive) == 0) continue;
            if ((f & kSpinStale) != 0) {
                b.spin[i] = SpinOf(b.pmi[i]);
                f = static_cast<uint8_t>(Positive(b.pmi[i]) ? f | kTurns : f & ~kTurns);
                f = static_cast<uint8_t>(f & ~kSpinStale);
            }
            if (ground_.present || (f & (kJoined | kLit)) != 0 || b.status[i] == 1) {
                generalVessels_.push_back(b.owner[i]);
                continue;
            }
            // The whole mass only where a coasting step reads it.
            if ((f & kMassStale) != 0) {
                b.mass[i] = b.owner[i]->Mass();
                f = static_cast<uint8_t>(f & ~kMassStale);
            }
            if ((f & kSettled) != 0) continue;
            LeadMotion m{b.pos[i], b.posLow[i], b.vel[i], b.angVel[i], b.rot[i]};
            const bool turns = (f & kTurns) != 0;
            const double needed = CoastSubsteps(m, b.pmi[i], turns, b.spin[i], dt);
            if (needed > kMaxSubsteps) {
                Refuse(b.owner[i], needed, dt);
                coastRefused = true;
                f = static_cast<uint8_t>(f & ~kSettled);
                continue;
            }
            const bool finite =
                Coast(m, b.pmi[i], turns, b.spin[i], b.emptyMass[i], b.mass[i], gravity_, dt, needed);
            // A guarded step keeps what the vessel left, before the numbers
            // it would go on with, when one of them is none. (Its masses
            // are as they were: what changes them outside the step is
            // looked at when it does.)
            if (guarded_ && !finite && !FiniteMotion(m) && b.owner[i]->keptStep != stepSerial_)
                Keep(*b.owner[i], nullptr);
            // Only what stood still can have been left as it was; what moved
            // is taken to have moved, which at worst steps it once more.
            const VECTOR3& v0 = b.vel[i];
            const VECTOR3& w0 = b.angVel[i];
            const bool still = v0.x == 0 && v0.y == 0 && v0.z == 0 && w0.x == 0 && w0.y == 0 && w0.z == 0;
            const bool same = still && Same(m.pos, b.pos[i]) && Same(m.posLow, b.posLow[i]) &&
                              Same(m.vel, b.vel[i]) && Same(m.angVel, b.angVel[i]) && Same(m.rot, b.rot[i]);
            f = static_cast<uint8_t>(same ? f | kSettled : f & ~kSettled);
            b.pos[i] = m.pos;
            b.posLow[i] = m.posLow;
            b.vel[i] = m.vel;
            b.angVel[i] = m.angVel;
            b.rot[i] = m.rot;
        }
    }
    IntegrateGeneral(dt);
    // The bodies that refused the step, in index order of their leads, as
    // the whole way finds them.
    if (coastRefused && refused_.size() > 1) {
        std::vector<size_t> order(refused_.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(),
                  [&](size_t x, size_t y) { return refusedBy_[x] < refusedBy_[y]; });
        std::vector<RefusedStep> sorted;
        for (size_t k : order) sorted.push_back(refused_[k]);
        refused_.swap(sorted);
    }
}

void World::StandLanded() {
    if (!ground_.present) return;
    size_t count = CollectAssemblies();
    Body& body = stepBody_;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<Craft*>& members = assemblies_[i];
        MakeBody(members, members.front(), &body);
        if (body.landed) {
            body.stand = StandingMember(members);
            Settle(body, ground_);
            SetLanded(body, true);
        }
    }
}

// ---- docks

bool World::Dock(Vessel* a, int portA, Vessel* b, int portB, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (a == nullptr || b == nullptr) return fail("no such vessel");
    if (a == b) return fail("a vessel cannot dock to itself");
    if (portA < 0 || portA >= static_cast<int>(a->docks.size()))
        return fail(a->name + " has no docking port " + std::to_string(portA));
    if (portB < 0 || portB >= static_cast<int>(b->docks.size()))
        return fail(b->name + " has no docking port " + std::to_string(portB));
    if (a->docks[portA].mate != nullptr)
        return fail(a->name + " port " + std::to_string(portA) + " is in use");
    if (b->docks[portB].mate != nullptr)
        return fail(b->name + " port " + std::to_string(portB) + " is in use");
    std::vector<Vessel*> joined = Assembly(a);
    if (std::find(joined.begin(), joined.end(), b) != joined.end())
        return fail(a->name + " and " + b->name + " are joined already");

    const DockRec& da = a->docks[portA];
    const DockRec& db = b->docks[portB];
    MATRIX3 rotB;
    VECTOR3 posB, lowB;
    Mate(a, da.pos, PointFrame(da.dir, da.rot), db.pos, PointFrame(db.dir, db.rot), &rotB, &posB, &lowB);
    VECTOR3 wGlobal = mul(a->rot, a->angVel);
    Reposition(b, posB, rotB, a->vel + crossp(wGlobal, posB - a->pos), tmul(rotB, wGlobal), &lowB);

    a->docks[portA].mate = b;
    a->docks[portA].matePort = portB;
    b->docks[portB].mate = a;
    b->docks[portB].matePort = portA;
    NoteLinks(a);
    NoteLinks(b);
    OBJHANDLE ha = HandleOf<OBJHANDLE>(a->handle), hb = HandleOf<OBJHANDLE>(b->handle);
    Invoke(a, "clbkDockEvent", [&](VESSEL2* o) { o->clbkDockEvent(portA, hb); });
    Invoke(b, "clbkDockEvent", [&](VESSEL2* o) { o->clbkDockEvent(portB, ha); });
    FlushDeletions();
    return true;
}

bool World::Undock(Vessel* v, int port, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (v == nullptr) return fail("no such vessel");
    if (port < 0 || port >= static_cast<int>(v->docks.size()))
        return fail(v->name + " has no docking port " + std::to_string(port));
    Vessel* mate = v->docks[port].mate;
    if (mate == nullptr) return fail(v->name + " port " + std::to_string(port) + " is free");
    int matePort = v->docks[port].matePort;
    v->docks[port].mate = nullptr;
    v->docks[port].matePort = -1;
    mate->docks[matePort].mate = nullptr;
    mate->docks[matePort].matePort = -1;
    NoteLinks(v);
    NoteLinks(mate);
    Invoke(v, "clbkDockEvent", [&](VESSEL2* o) { o->clbkDockEvent(port, nullptr); });
    Invoke(mate, "clbkDockEvent", [&](VESSEL2* o) { o->clbkDockEvent(matePort, nullptr); });
    FlushDeletions();
    return true;
}

// ---- attachments

bool World::Attach(Vessel* parent, AttachRec* pp, Vessel* child, AttachRec* cp, bool place) {
    if (parent == nullptr || child == nullptr || pp == nullptr || cp == nullptr) return false;
    if (parent == child || !cp->toParent || pp->other != nullptr || cp->other != nullptr) return false;
    if (child->Parent() != nullptr) return false;
    std::vector<Vessel*> joined = Assembly(child);
    if (std::find(joined.begin(), joined.end(), parent) != joined.end()) return false;

    // A loose point takes the child as it stands; a rigid one pulls it onto
    // the point.
    if (place && !pp->loose) {
        MATRIX3 rotC;
        VECTOR3 posC, lowC;
        Mate(parent, pp->pos, PointFrame(pp->dir, pp->rot), cp->pos, PointFrame(cp->dir, cp->rot), &rotC,
             &posC, &lowC);
        VECTOR3 wGlobal = mul(parent->rot, parent->angVel);
        Reposition(child, posC, rotC, parent->vel + crossp(wGlobal, posC - parent->pos), tmul(rotC, wGlobal),
                   &lowC);
    }
    pp->other = child;
    pp->otherPoint = cp->handle;
    pp->holdsParent = false;
    cp->other = parent;
    cp->otherPoint = pp->handle;
    cp->holdsParent = true;
    NoteLinks(parent);
    NoteLinks(child);
    return true;
}

void World::AttachedPlace(const Vessel* parent, const AttachRec& pp, const AttachRec& cp, VECTOR3* pos,
                          MATRIX3* rot) const {
    Mate(parent, pp.pos, PointFrame(pp.dir, pp.rot), cp.pos, PointFrame(cp.dir, cp.rot), rot, pos);
}

bool World::Detach(Vessel* parent, AttachRec* pp, double vel) {
    if (parent == nullptr || pp == nullptr || pp->other == nullptr || pp->holdsParent) return false;
    Vessel* child = pp->other;
    if (AttachRec* cp = child->Attachment(pp->otherPoint)) {
        cp->other = nullptr;
        cp->otherPoint = nullptr;
        cp->holdsParent = false;
    }
    pp->other = nullptr;
    pp->otherPoint = nullptr;
    NoteLinks(parent);
    NoteLinks(child);
    if (std::isfinite(vel) && vel != 0) {
        VECTOR3 push = mul(parent->rot, Unit(pp->dir)) * vel;
        Reposition(child, child->pos, child->rot, child->vel + push, child->angVel);
    }
    return true;
}

}  // namespace host
