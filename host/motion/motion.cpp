// Motion: vessels joined by docks or attachments move as one rigid body, led
// by the first of them in index order. A step turns the body by Euler's
// equations and moves its centre of mass by the closed forms of a burn on a
// falling mass, so that the figures do not depend on the step length.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "falling_mass.h"
#include "mathutil.h"
#include "motion.h"
#include "rigid_body.h"
#include "world.h"

namespace host {

namespace {

// The frame of a port or point in vessel coordinates.
MATRIX3 PointFrame(const VECTOR3& dir, const VECTOR3& rot) { return FrameFrom(dir, rot); }

// Where b must stand so that its point (pb, frame Fb) faces a's point (pa,
// frame Fa): directions opposed, rotation references aligned.
void Mate(const Vessel* a, const VECTOR3& pa, const MATRIX3& fa, const VECTOR3& pb, const MATRIX3& fb,
          MATRIX3* rotB, VECTOR3* posB) {
    MATRIX3 flip = _M(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    MATRIX3 gb = mul(mul(a->rot, fa), flip);
    *rotB = Orthonormal(mul(gb, Transpose(fb)));
    *posB = (a->pos + mul(a->rot, pa)) - mul(*rotB, pb);
}

}  // namespace

std::vector<Rel> Relative(const std::vector<Vessel*>& members, const Vessel* lead) {
    std::vector<Rel> out;
    Relative(members, lead, &out);
    return out;
}

void Relative(const std::vector<Vessel*>& members, const Vessel* lead, std::vector<Rel>* out) {
    out->clear();
    MATRIX3 leadT = Transpose(lead->rot);
    for (Vessel* m : members) out->push_back(Rel{m, mul(leadT, m->rot), mul(leadT, m->pos - lead->pos)});
}

void Restore(const std::vector<Rel>& rels, const Vessel* lead) {
    VECTOR3 wGlobal = mul(lead->rot, lead->angVel);
    for (const Rel& r : rels) {
        if (r.v == lead) continue;
        r.v->rot = Orthonormal(mul(lead->rot, r.rot));
        VECTOR3 arm = mul(lead->rot, r.pos);
        r.v->pos = lead->pos + arm;
        r.v->vel = lead->vel + crossp(wGlobal, arm);
        r.v->angVel = tmul(r.v->rot, wGlobal);
    }
}

std::vector<Vessel*> World::Assembly(Vessel* v) const {
    std::vector<Vessel*> out;
    AssemblyInto(v, &out);
    return out;
}

void World::AssemblyInto(Vessel* v, std::vector<Vessel*>* out) const {
    out->clear();
    if (v == nullptr) return;
    out->push_back(v);
    for (size_t i = 0; i < out->size(); ++i) {
        Vessel* cur = (*out)[i];
        auto add = [&](Vessel* o) {
            if (o != nullptr && std::find(out->begin(), out->end(), o) == out->end()) out->push_back(o);
        };
        for (const DockRec& d : cur->docks) add(d.mate);
        for (const AttachRec& a : cur->attachments) add(a.other);
    }
}

size_t World::CollectAssemblies() {
    size_t count = 0;
    // Members of assemblies met already; a vessel on its own is met only as
    // its own lead, so only joined ones go in.
    std::unordered_set<const Vessel*> done;
    for (Vessel* lead : vessels_) {
        if (!done.empty() && done.count(lead) != 0) continue;
        if (count == assemblies_.size()) assemblies_.emplace_back();
        std::vector<Vessel*>& members = assemblies_[count++];
        AssemblyInto(lead, &members);
        if (members.size() > 1) done.insert(members.begin(), members.end());
    }
    return count;
}

void World::Reposition(Vessel* v, const VECTOR3& pos, const MATRIX3& rot, const VECTOR3& vel,
                       const VECTOR3& angVel) {
    std::vector<Rel> rels = Relative(Assembly(v), v);
    v->pos = pos;
    v->rot = rot;
    v->vel = vel;
    v->angVel = angVel;
    Restore(rels, v);
}

void World::Move(Vessel* v, const VECTOR3& pos) { Reposition(v, pos, v->rot, v->vel, v->angVel); }

void World::Spin(Vessel* v, const VECTOR3& angVel) { Reposition(v, v->pos, v->rot, v->vel, angVel); }

void World::SetThrusterGroupLevel(Vessel* v, THGROUP_TYPE type, double level) {
    if (v == nullptr || !std::isfinite(level)) return;
    level = std::fmax(0.0, std::fmin(1.0, level));
    for (GroupRec& g : v->groups) {
        if (g.type != type) continue;
        for (HandleEntry* h : g.members)
            if (ThrusterRec* t = v->Thruster(h)) t->level = level;
    }
}

namespace {

// The tank that feeds a burning thruster, when it has one with propellant
// left; a thruster without one is silent.
template <typename Tanks>
auto FeedingTank(Tanks& tanks, const ThrusterRec& t) -> decltype(&*tanks.begin()) {
    if (t.level <= 0 || t.maxThrust == 0) return nullptr;
    for (auto& p : tanks)
        if (p.handle == t.propellant) return p.mass > 0 ? &p : nullptr;
    return nullptr;
}

struct Burner {
    VECTOR3 force, torque;  // principal frame
    double flow;            // kg/s
    PropellantRec* tank;
};

double TankDraw(const std::vector<Burner>& burners, const PropellantRec* tank) {
    double draw = 0;
    for (const Burner& b : burners)
        if (b.tank == tank) draw += b.flow;
    return draw;
}

// ∫ torque/m(t) dt over [from, to]: what the torque adds to the angular
// momentum per unit mass.
VECTOR3 TorqueImpulse(const std::vector<Segment>& burn, double from, double to) {
    VECTOR3 sum{0, 0, 0};
    for (const Segment& s : burn) {
        double u0 = std::fmax(from, s.start), u1 = std::fmin(to, s.start + s.length);
        if (u1 <= u0 || (s.torque.x == 0 && s.torque.y == 0 && s.torque.z == 0)) continue;
        sum = sum + s.torque * FallingMass(s.mass - s.flow * (u0 - s.start), s.flow, u1 - u0).speed;
    }
    return sum;
}

// The largest turn of a sub-step, rad: it bounds the composition's error for
// bodies without an axis of symmetry, how far the thrust direction is off
// within a sub-step, and the coupling of torque and spin.
const double kMaxTurn = 0.02;
const int kMaxSubsteps = 1000;

// The mean over h seconds of the turn at a steady angular velocity w: the
// turn to the middle times (1 - c)·1 + c·ŵŵᵀ, c = 1 - sin(θ/2)/(θ/2), θ = |w|·h.
// It points a body-fixed force the way it points on average while the body
// turns.
MATRIX3 MeanTurn(const VECTOR3& w, double h) {
    MATRIX3 mid = AxisTurn(w, h / 2);
    double half = length(w) * h / 2;
    if (half == 0) return mid;
    double c = half < 1e-3 ? half * half / 6 * (1 - half * half / 20) : 1 - std::sin(half) / half;
    VECTOR3 u = w / length(w);
    MATRIX3 mean =
        _M(1 - c + c * u.x * u.x, c * u.x * u.y, c * u.x * u.z, c * u.y * u.x, 1 - c + c * u.y * u.y,
           c * u.y * u.z, c * u.z * u.x, c * u.z * u.y, 1 - c + c * u.z * u.z);
    return mul(mid, mean);
}

bool Positive(const VECTOR3& v) {
    return v.x > 0 && v.y > 0 && v.z > 0 && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void MakeBody(const std::vector<Vessel*>& members, Vessel* lead, Body* body) {
    std::vector<Rel> storage = std::move(body->rels);
    *body = Body{};
    Body& b = *body;
    b.rels = std::move(storage);
    b.lead = lead;
    Relative(members, lead, &b.rels);
    for (const Rel& r : b.rels) {
        double m = r.v->Mass();
        b.mass += m;
        b.keptMass += r.v->emptyMass;
        b.centre = b.centre + r.pos * m;
        b.landed = b.landed || r.v->status == 1;
    }
    if (b.rels.size() == 1) {
        // A vessel's own frame is its principal frame about its origin.
        b.centre = _V(0, 0, 0);
        b.moments = lead->pmi;
        return;
    }
    if (b.mass > 0) b.centre = b.centre / b.mass;
    // Σ m·(R·diag(pmi)·Rᵀ + |d|²·1 - d·dᵀ) about the common centre of mass.
    MATRIX3 tensor = _M(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Rel& r : b.rels) {
        double m = r.v->Mass();
        VECTOR3 p = r.v->pmi;
        MATRIX3 own = mul(mul(r.rot, _M(p.x, 0, 0, 0, p.y, 0, 0, 0, p.z)), Transpose(r.rot));
        VECTOR3 d = r.pos - b.centre;
        double dd = dotp(d, d);
        MATRIX3 shift = _M(dd - d.x * d.x, -d.x * d.y, -d.x * d.z, -d.y * d.x, dd - d.y * d.y, -d.y * d.z,
                           -d.z * d.x, -d.z * d.y, dd - d.z * d.z);
        const double* o = &own.m11;
        const double* s = &shift.m11;
        double* t = &tensor.m11;
        for (int k = 0; k < 9; ++k) t[k] += m * (o[k] + s[k]);
    }
    if (b.mass > 0) {
        double* t = &tensor.m11;
        for (int k = 0; k < 9; ++k) t[k] /= b.mass;
    }
    PrincipalFrame pf = PrincipalAxes(tensor);
    b.axes = pf.axes;
    b.moments = pf.moments;
}

void PlanBurn(Body& body, double dt, std::vector<Segment>* out) {
    std::vector<Burner> burners;
    MATRIX3 toPrincipal = Transpose(body.axes);
    for (const Rel& r : body.rels) {
        for (const ThrusterRec& t : r.v->thrusters) {
            PropellantRec* tank = FeedingTank(r.v->propellants, t);
            if (tank == nullptr) continue;
            double thrust = t.level * t.maxThrust;
            VECTOR3 f = mul(r.rot, Unit(t.dir) * thrust);
            VECTOR3 at = r.pos + mul(r.rot, t.pos) - body.centre;
            // A thruster without a specific impulse pushes without drawing.
            double flow = t.isp > 0 ? std::fabs(thrust) / t.isp : 0;
            burners.push_back(Burner{mul(toPrincipal, f), mul(toPrincipal, crossp(at, f)), flow, tank});
        }
    }
    // A body without a positive mass of its own would leave nothing when the
    // propellant is gone; it moves as if its mass held (at least 1 kg).
    bool massFalls = body.keptMass > 0;
    double mass = massFalls ? body.mass : std::fmax(body.mass, 1.0);

    out->clear();
    double t = 0;
    // Every cut but the last empties a tank, so there are at most as many
    // cuts as burners.
    for (size_t cut = 0; cut <= burners.size() && t < dt; ++cut) {
        Segment seg;
        seg.start = t;
        seg.mass = mass;
        double drain = 0;
        double left = dt - t;
        for (const Burner& b : burners) {
            if (b.tank->mass <= 0) continue;
            seg.force = seg.force + b.force;
            seg.torque = seg.torque + b.torque;
            drain += b.flow;
            if (b.flow > 0) left = std::fmin(left, b.tank->mass / TankDraw(burners, b.tank));
        }
        if (cut == burners.size()) left = dt - t;
        seg.length = left;
        seg.flow = massFalls ? drain : 0;
        for (Burner& b : burners)
            if (b.tank->mass > 0) b.tank->mass -= b.flow * left;
        // What ran dry at this cut is empty, not a rounding above or below.
        for (Burner& b : burners)
            if (b.flow > 0 && b.tank->mass <= TankDraw(burners, b.tank) * left * 1e-12) b.tank->mass = 0;
        mass -= seg.flow * left;
        out->push_back(seg);
        t = left < dt - t ? t + left : dt;
    }
}

// One step of the body: Euler's equations for the turn, the closed forms of a
// burn for the centre of mass, and a uniform field. Each sub-step kicks the
// angular momentum by half its torque impulse, turns the body free, and kicks
// by the other half; the thrust of a sub-step points the way the body faces on
// average over it, turning at the rate of its middle.
void MoveBody(const Body& body, const std::vector<Segment>& burn, const VECTOR3& gravity, double dt) {
    Vessel* lead = body.lead;
    VECTOR3 arm = mul(lead->rot, body.centre);
    VECTOR3 centre = lead->pos + arm;
    VECTOR3 vel = lead->vel + crossp(mul(lead->rot, lead->angVel), arm);
    MATRIX3 rot = mul(lead->rot, body.axes);  // global <- principal
    VECTOR3 w = tmul(body.axes, lead->angVel);

    // A body whose moments of inertia are not all positive has nothing for a
    // torque to act on; it keeps turning as it turns.
    bool turns = Positive(body.moments);
    FreeRotation spin(turns ? body.moments : _V(1, 1, 1));
    const VECTOR3& j = body.moments;
    VECTOR3 l = turns ? _V(j.x * w.x, j.y * w.y, j.z * w.z) : w;

    double rate = length(w);
    if (turns) {
        double kick = 0;
        for (const Segment& s : burn) kick += length(s.torque) * FallingMass(s.mass, s.flow, s.length).speed;
        rate += kick / std::fmin(j.x, std::fmin(j.y, j.z));
    }
    double turn = rate * dt / kMaxTurn;
    int n = turn < kMaxSubsteps ? std::max(1, static_cast<int>(std::ceil(turn))) : kMaxSubsteps;
    double h = dt / n;

    VECTOR3 dv{0, 0, 0}, dx{0, 0, 0};
    for (int k = 0; k < n; ++k) {
        double t0 = k * h, t1 = k + 1 == n ? dt : (k + 1) * h, tm = (t0 + t1) / 2;
        if (turns) l = l + TorqueImpulse(burn, t0, tm);
        VECTOR3 wk = turns ? spin.AngularVelocity(l) : w;
        MATRIX3 facing = mul(rot, MeanTurn(wk, t1 - t0));
        for (const Segment& s : burn) {
            double u0 = std::fmax(t0, s.start), u1 = std::fmin(t1, s.start + s.length);
            if (u1 <= u0 || (s.force.x == 0 && s.force.y == 0 && s.force.z == 0)) continue;
            MassIntegrals mi = FallingMass(s.mass - s.flow * (u0 - s.start), s.flow, u1 - u0);
            VECTOR3 f = mul(facing, s.force);
            dv = dv + f * mi.speed;
            dx = dx + f * ((dt - u1) * mi.speed + mi.distance);
        }
        if (turns) {
            spin.Advance(rot, l, t1 - t0);
            l = l + TorqueImpulse(burn, tm, t1);
        } else {
            rot = mul(rot, AxisTurn(w, t1 - t0));
        }
    }
    if (turns) w = spin.AngularVelocity(l);

    centre = centre + vel * dt + gravity * (dt * dt / 2) + dx;
    vel = vel + gravity * dt + dv;
    lead->rot = Orthonormal(mul(rot, Transpose(body.axes)));
    lead->angVel = mul(body.axes, w);
    arm = mul(lead->rot, body.centre);
    lead->pos = centre - arm;
    lead->vel = vel - crossp(mul(lead->rot, lead->angVel), arm);
    Restore(body.rels, lead);
}

void World::ThrustForces(const Vessel& v, VECTOR3& force, VECTOR3& torque) const {
    force = _V(0, 0, 0);
    torque = _V(0, 0, 0);
    for (const ThrusterRec& t : v.thrusters) {
        if (FeedingTank(v.propellants, t) == nullptr) continue;
        VECTOR3 f = Unit(t.dir) * (t.level * t.maxThrust);
        force = force + f;
        torque = torque + crossp(t.pos, f);
    }
}

void World::IntegrateAll(double dt) {
    size_t count = CollectAssemblies();
    Body& body = stepBody_;
    std::vector<Segment>& burn = stepBurn_;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<Vessel*>& members = assemblies_[i];
        MakeBody(members, members.front(), &body);
        PlanBurn(body, dt, &burn);
        if (ground_.present) {
            GroundStep(*this, body, burn, ground_, gravity_, dt);
            continue;
        }
        // In free space a landed vessel has nothing to stand on; it is held
        // where it stands.
        if (body.landed) {
            for (Vessel* m : members) {
                m->vel = _V(0, 0, 0);
                m->angVel = _V(0, 0, 0);
            }
            continue;
        }
        MoveBody(body, burn, gravity_, dt);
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
    VECTOR3 posB;
    Mate(a, da.pos, PointFrame(da.dir, da.rot), db.pos, PointFrame(db.dir, db.rot), &rotB, &posB);
    VECTOR3 wGlobal = mul(a->rot, a->angVel);
    Reposition(b, posB, rotB, a->vel + crossp(wGlobal, posB - a->pos), tmul(rotB, wGlobal));

    a->docks[portA].mate = b;
    a->docks[portA].matePort = portB;
    b->docks[portB].mate = a;
    b->docks[portB].matePort = portA;
    OBJHANDLE ha = reinterpret_cast<OBJHANDLE>(a->handle), hb = reinterpret_cast<OBJHANDLE>(b->handle);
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
        VECTOR3 posC;
        Mate(parent, pp->pos, PointFrame(pp->dir, pp->rot), cp->pos, PointFrame(cp->dir, cp->rot), &rotC,
             &posC);
        VECTOR3 wGlobal = mul(parent->rot, parent->angVel);
        Reposition(child, posC, rotC, parent->vel + crossp(wGlobal, posC - parent->pos), tmul(rotC, wGlobal));
    }
    pp->other = child;
    pp->otherPoint = cp->handle;
    pp->holdsParent = false;
    cp->other = parent;
    cp->otherPoint = pp->handle;
    cp->holdsParent = true;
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
    if (std::isfinite(vel) && vel != 0) {
        VECTOR3 push = mul(parent->rot, Unit(pp->dir)) * vel;
        Reposition(child, child->pos, child->rot, child->vel + push, child->angVel);
    }
    return true;
}

}  // namespace host
