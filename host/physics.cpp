// Motion: a simple rigid-body integrator. Vessels joined by docks or
// attachments move as one body, led by the first of them in index order.
#include <algorithm>
#include <cmath>

#include "mathutil.h"
#include "world.h"

namespace host {

namespace {

// A member's place in its assembly, relative to the leader's frame.
struct Rel {
    // Borrowed from the world's list; a Rel lives for one move or one step and owns nothing.
    Vessel* v;
    MATRIX3 rot;  // leader frame <- member frame
    VECTOR3 pos;  // member origin in the leader frame
};

// Expresses each member in the leader's frame; the transpose serves as the inverse because rot is
// a rotation. The result must be taken before the leader moves, since Restore rebuilds the others
// from it.
std::vector<Rel> Relative(const std::vector<Vessel*>& members, const Vessel* lead) {
    std::vector<Rel> out;
    MATRIX3 leadT = Transpose(lead->rot);
    for (Vessel* m : members) out.push_back(Rel{m, mul(leadT, m->rot), mul(leadT, m->pos - lead->pos)});
    return out;
}

// The reverse of Relative: reads the leader's new state and sets the other members from their
// stored offsets, so the assembly keeps its shape.
void Restore(const std::vector<Rel>& rels, const Vessel* lead) {
    // angVel is held in the vessel's own frame, so it is turned to global axes before it meets the
    // global arm.
    VECTOR3 wGlobal = mul(lead->rot, lead->angVel);
    for (const Rel& r : rels) {
        if (r.v == lead) continue;
        // Orthonormal removes the rounding error that repeated matrix products would otherwise
        // build up step after step.
        r.v->rot = Orthonormal(mul(lead->rot, r.rot));
        VECTOR3 arm = mul(lead->rot, r.pos);
        r.v->pos = lead->pos + arm;
        // A point on a turning body moves with the leader plus the turn times its arm: at rate
        // 0.1, a member 10 away at right angles to the axis gains speed 1.
        r.v->vel = lead->vel + crossp(wGlobal, arm);
        r.v->angVel = tmul(r.v->rot, wGlobal);
    }
}

// The frame of a port or point in vessel coordinates.
MATRIX3 PointFrame(const VECTOR3& dir, const VECTOR3& rot) { return FrameFrom(dir, rot); }

// Where b must stand so that its point (pb, frame Fb) faces a's point (pa,
// frame Fa): directions opposed, rotation references aligned.
void Mate(const Vessel* a, const VECTOR3& pa, const MATRIX3& fa, const VECTOR3& pb, const MATRIX3& fb,
          MATRIX3* rotB, VECTOR3* posB) {
    // A half turn about the second axis: x and z change sign, y stays. Reversing z alone would
    // give a mirror image, which no rotation can reach.
    MATRIX3 flip = _M(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    // The global frame b's point must end up with. Multiplying by the transpose of fb then gives
    // the vessel rotation that produces it, and the position follows by bringing pb onto pa.
    MATRIX3 gb = mul(mul(a->rot, fa), flip);
    *rotB = Orthonormal(mul(gb, Transpose(fb)));
    *posB = (a->pos + mul(a->rot, pa)) - mul(*rotB, pb);
}

}  // namespace

// Walks docks and attachments outward from v, with the result list doubling as the queue. v comes
// first, a null v gives an empty list, and the search in add ends the walk when links lead back.
std::vector<Vessel*> World::Assembly(Vessel* v) const {
    std::vector<Vessel*> out;
    if (v == nullptr) return out;
    out.push_back(v);
    // Counts by index because add grows the list during the loop, which would invalidate
    // iterators.
    for (size_t i = 0; i < out.size(); ++i) {
        Vessel* cur = out[i];
        auto add = [&](Vessel* o) {
            if (o != nullptr && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
        };
        for (const DockRec& d : cur->docks) add(d.mate);
        for (const AttachRec& a : cur->attachments) add(a.other);
    }
    return out;
}

// Sets v's state and carries everything joined to it along; v must not be null. Callers may pass
// v's own fields by reference, since each is then only assigned to itself.
void World::Reposition(Vessel* v, const VECTOR3& pos, const MATRIX3& rot, const VECTOR3& vel,
                       const VECTOR3& angVel) {
    // Offsets are measured while v still has its old place; taken later, they would mix old and
    // new positions.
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
    // The finite check has to precede the clamp: fmin and fmax pass over a NaN, so it would come
    // out as 1, full thrust.
    if (v == nullptr || !std::isfinite(level)) return;
    level = std::fmax(0.0, std::fmin(1.0, level));
    for (GroupRec& g : v->groups) {
        if (g.type != type) continue;
        for (HandleEntry* h : g.members)
            if (ThrusterRec* t = v->Thruster(h)) t->level = level;
    }
}

// Sums in the vessel's own frame, with torque about its origin; IntegrateAll turns both into the
// leader's frame.
void World::ThrustForces(const Vessel& v, VECTOR3& force, VECTOR3& torque) const {
    force = _V(0, 0, 0);
    torque = _V(0, 0, 0);
    for (const ThrusterRec& t : v.thrusters) {
        if (t.level <= 0 || t.maxThrust == 0) continue;
        // A thruster draws on its tank; without one, or with it empty, it is silent.
        const PropellantRec* tank = nullptr;
        for (const PropellantRec& p : v.propellants)
            if (p.handle == t.propellant) tank = &p;
        if (tank == nullptr || tank->mass <= 0) continue;
        // Only the direction of dir counts, not its length: level 0.5 with maxThrust 1000 gives a
        // force of 500.
        VECTOR3 f = Unit(t.dir) * (t.level * t.maxThrust);
        force = force + f;
        torque = torque + crossp(t.pos, f);
    }
}

// Advances each assembly once by dt: gathers forces in the leader's frame, moves the leader, then
// lets Restore place the rest.
void World::IntegrateAll(double dt) {
    std::vector<Vessel*> done;
    for (Vessel* lead : vessels_) {
        if (std::find(done.begin(), done.end(), lead) != done.end()) continue;
        std::vector<Vessel*> members = Assembly(lead);
        done.insert(done.end(), members.begin(), members.end());
        // Assembly() starts from `lead`, the first member in index order.
        std::vector<Rel> rels = Relative(members, lead);

        VECTOR3 force{0, 0, 0}, torque{0, 0, 0};
        double mass = 0;
        bool landed = false;
        for (const Rel& r : rels) {
            VECTOR3 f, t;
            ThrustForces(*r.v, f, t);
            VECTOR3 fl = mul(r.rot, f);
            force = force + fl;
            // The member's own torque plus its force times its arm, both about the leader's
            // origin: a force of 5 across an arm of 10 adds 50.
            torque = torque + mul(r.rot, t) + crossp(r.pos, fl);
            // Read before this member's tanks are drained below, as its thrust was, so both belong
            // to the start of the step.
            mass += r.v->Mass();
            landed = landed || r.v->status == 1;
            // Propellant flows by the specific impulse of each burning thruster.
            for (ThrusterRec& th : r.v->thrusters) {
                if (th.level <= 0 || th.isp <= 0) continue;
                PropellantRec* tank = r.v->Propellant(th.propellant);
                if (tank == nullptr || tank->mass <= 0) continue;
                // Mass used is thrust over isp times dt: thrust 3000 at isp 3000 for 0.1 takes
                // 0.1. The floor at zero stops a long step from leaving a negative tank.
                tank->mass = std::fmax(0.0, tank->mass - th.level * th.maxThrust / th.isp * dt);
            }
        }
        // One landed member holds the whole assembly still; its propellant has been spent all the
        // same.
        if (landed) {
            for (Vessel* m : members) {
                m->vel = _V(0, 0, 0);
                m->angVel = _V(0, 0, 0);
            }
            continue;
        }
        if (mass <= 0) mass = 1;
        // gravity_ is an acceleration in global axes, so it joins after the division by mass.
        VECTOR3 acc = mul(lead->rot, force) / mass + gravity_;
        lead->vel = lead->vel + acc * dt;
        // Uses the velocity just updated: from rest with acceleration 2 and dt 0.5, velocity
        // becomes 1 and the position moves 0.5.
        lead->pos = lead->pos + lead->vel * dt;
        // pmi is per unit of mass, hence the scaling by the assembly's total. An axis with no
        // inertia gets no angular acceleration instead of a division by zero.
        VECTOR3 inertia = lead->pmi * mass;
        VECTOR3 alpha{inertia.x > 0 ? torque.x / inertia.x : 0, inertia.y > 0 ? torque.y / inertia.y : 0,
                      inertia.z > 0 ? torque.z / inertia.z : 0};
        lead->angVel = lead->angVel + alpha * dt;
        // The turn is multiplied on the right because angVel is in the vessel's own axes.
        lead->rot = Orthonormal(mul(lead->rot, AxisTurn(lead->angVel, dt)));
        Restore(rels, lead);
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
    // Were a already in b's assembly, moving b into place would drag a along with it.
    std::vector<Vessel*> joined = Assembly(a);
    if (std::find(joined.begin(), joined.end(), b) != joined.end())
        return fail(a->name + " and " + b->name + " are joined already");

    const DockRec& da = a->docks[portA];
    const DockRec& db = b->docks[portB];
    MATRIX3 rotB;
    VECTOR3 posB;
    Mate(a, da.pos, PointFrame(da.dir, da.rot), db.pos, PointFrame(db.dir, db.rot), &rotB, &posB);
    VECTOR3 wGlobal = mul(a->rot, a->angVel);
    // Must run before the mates are set, or Assembly(b) would include a. b takes the velocity a
    // rigid extension of a would have at posB.
    Reposition(b, posB, rotB, a->vel + crossp(wGlobal, posB - a->pos), tmul(rotB, wGlobal));

    a->docks[portA].mate = b;
    a->docks[portA].matePort = portB;
    b->docks[portB].mate = a;
    b->docks[portB].matePort = portA;
    OBJHANDLE ha = reinterpret_cast<OBJHANDLE>(a->handle), hb = reinterpret_cast<OBJHANDLE>(b->handle);
    // Both ends are linked before either callback runs, so each module finds a complete dock.
    Invoke(a, [&](VESSEL2* o) { o->clbkDockEvent(portA, hb); });
    Invoke(b, [&](VESSEL2* o) { o->clbkDockEvent(portB, ha); });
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
    // Kept aside because the link is cleared before the callbacks, which still need both ends.
    // Velocities are left alone, so the two halves drift apart only if something pushes them.
    Vessel* mate = v->docks[port].mate;
    if (mate == nullptr) return fail(v->name + " port " + std::to_string(port) + " is free");
    int matePort = v->docks[port].matePort;
    v->docks[port].mate = nullptr;
    v->docks[port].matePort = -1;
    mate->docks[matePort].mate = nullptr;
    mate->docks[matePort].matePort = -1;
    Invoke(v, [&](VESSEL2* o) { o->clbkDockEvent(port, nullptr); });
    Invoke(mate, [&](VESSEL2* o) { o->clbkDockEvent(matePort, nullptr); });
    FlushDeletions();
    return true;
}

// ---- attachments

bool World::Attach(Vessel* parent, AttachRec* pp, Vessel* child, AttachRec* cp, bool place) {
    if (parent == nullptr || child == nullptr || pp == nullptr || cp == nullptr) return false;
    if (parent == child || !cp->toParent || pp->other != nullptr || cp->other != nullptr) return false;
    // A child hangs on one parent at a time; the search below also refuses a parent that is joined
    // by some longer way.
    if (child->Parent() != nullptr) return false;
    std::vector<Vessel*> joined = Assembly(child);
    if (std::find(joined.begin(), joined.end(), parent) != joined.end()) return false;

    // Without place the link is made where the vessels stand, which LoadScenario uses when the
    // file's positions already fit.
    if (place) {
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
    // Marks the child's end of the pair; WriteStandardLines relies on it to save the link once,
    // and Detach to refuse the child's end.
    cp->holdsParent = true;
    return true;
}

void World::AttachedPlace(const Vessel* parent, const AttachRec& pp, const AttachRec& cp, VECTOR3* pos,
                          MATRIX3* rot) const {
    // Mate returns rotation before position, the other way round from this method's parameters.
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
        // The push follows the parent's point direction in global axes and comes after unlinking,
        // so it reaches only the child and whatever is still joined to it.
        VECTOR3 push = mul(parent->rot, Unit(pp->dir)) * vel;
        Reposition(child, child->pos, child->rot, child->vel + push, child->angVel);
    }
    return true;
}

}  // namespace host
