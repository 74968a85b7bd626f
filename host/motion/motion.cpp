// Motion: vessels joined by docks or attachments move as one rigid body, led
// by the first of them in index order. A step turns the body by Euler's
// equations and moves its centre of mass by the closed forms of a burn on a
// falling mass, so that the figures do not depend on the step length.
#include "motion.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "falling_mass.h"
#include "rigid_body.h"

namespace host {

double Craft::Mass() const {
    double m = emptyMass;
    for (const PropellantRec& p : propellants) m += p.mass;
    return m;
}

std::vector<Rel> Relative(const std::vector<Craft*>& members, const Craft* lead) {
    std::vector<Rel> out;
    Relative(members, lead, &out);
    return out;
}

void Relative(const std::vector<Craft*>& members, const Craft* lead, std::vector<Rel>* out) {
    out->clear();
    // The lead is where its own frame is, exactly: Rᵀ·R would only round
    // towards the identity, at the cost of a product a vessel and step.
    MATRIX3 leadT = members.size() > 1 ? Transpose(lead->rot) : Identity();
    for (Craft* m : members) {
        if (m == lead) {
            out->push_back(Rel{m, Identity(), _V(0, 0, 0)});
            continue;
        }
        VECTOR3 apart = (m->pos - lead->pos) + (m->posLow - lead->posLow);
        out->push_back(Rel{m, mul(leadT, m->rot), mul(leadT, apart)});
    }
}

void Restore(const std::vector<Rel>& rels, const Craft* lead) {
    VECTOR3 wGlobal = mul(lead->rot, lead->angVel);
    for (const Rel& r : rels) {
        if (r.v == lead) continue;
        r.v->rot = Orthonormal(mul(lead->rot, r.rot));
        VECTOR3 arm = mul(lead->rot, r.pos);
        r.v->pos = lead->pos;
        r.v->posLow = lead->posLow;
        AddTo(r.v->pos, r.v->posLow, arm);
        r.v->vel = lead->vel + crossp(wGlobal, arm);
        r.v->angVel = tmul(r.v->rot, wGlobal);
    }
}

namespace {

// The tank that feeds a burning thruster, when it has one with propellant
// left; a thruster without one is silent, and so is one without a specific
// impulse to push with (the host warns of it when it is made).
template <typename Tanks>
auto FeedingTank(Tanks& tanks, const ThrusterRec& t) -> decltype(&*tanks.begin()) {
    if (t.level <= 0 || t.maxThrust == 0 || !(t.isp > 0) || !std::isfinite(t.isp)) return nullptr;
    for (auto& p : tanks)
        if (p.handle == t.propellant) return p.mass > 0 ? &p : nullptr;
    return nullptr;
}

// The segments of a burn, to walk.
struct Span {
    const Segment* first;
    size_t n;
    const Segment* begin() const { return first; }
    const Segment* end() const { return first + n; }
};

double TankDraw(const std::vector<Burner>& burners, size_t tank) {
    double draw = 0;
    for (const Burner& b : burners)
        if (b.tank == tank) draw += b.flow;
    return draw;
}

// ∫ torque/m(t) dt over [from, to]: what the torque adds to the angular
// momentum per unit mass.
VECTOR3 TorqueImpulse(const Span& burn, double from, double to) {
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

// The mean over h seconds of the turn at a steady angular velocity w: the
// turn to the middle times (1 - c)·1 + c·ŵŵᵀ, c = 1 - sin(θ/2)/(θ/2), θ = |w|·h.
// It points a body-fixed force the way it points on average while the body
// turns. Applied to a force as three products with vectors, not built as a
// matrix: a burn has one or a few forces a sub-step, and the matrix products
// cost more than all of them.
class MeanTurn {
public:
    MeanTurn(const VECTOR3& w, double h) : mid_(AxisTurn(w, h / 2)) {
        double half = length(w) * h / 2;
        if (half == 0) return;
        c_ = half < 1e-3 ? half * half / 6 * (1 - half * half / 20) : 1 - std::sin(half) / half;
        u_ = w / length(w);
    }
    // A body-fixed force f of a body turned by rot at the sub-step's start,
    // globally, on average over the sub-step.
    VECTOR3 Of(const MATRIX3& rot, const VECTOR3& f) const {
        const VECTOR3 mean = c_ == 0 ? f : f * (1 - c_) + u_ * (c_ * dotp(u_, f));
        return mul(rot, mul(mid_, mean));
    }

private:
    MATRIX3 mid_;
    double c_ = 0;
    VECTOR3 u_{0, 0, 0};
};

bool Zero(const VECTOR3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The sub-steps, before rounding up, that keep a step's turn to the stated
// accuracy. A free turn is exact but for the two axis turns that the split
// composes, so their angles bound it (split: their fastest rate): the count
// stays the same from step to step while nothing pushes, as the energy's
// bound needs. A burn is pointed, and its torque applied, once a sub-step:
// then the whole turn counts, with the spin its torque adds to a body that
// turns by its moments (turns).
double NeededSubsteps(double split, bool turns, const VECTOR3& moments, const VECTOR3& w, const Span& burn,
                      double dt) {
    double rate = split;
    bool pushed = false;
    double kick = 0;
    for (const Segment& s : burn) {
        if (Zero(s.force) && Zero(s.torque)) continue;
        pushed = true;
        if (!Zero(s.torque)) kick += length(s.torque) * FallingMass(s.mass, s.flow, s.length).speed;
    }
    if (pushed) {
        // Moments that turn the body are positive numbers, whose least is
        // what fmin gives.
        const VECTOR3& j = moments;
        const double least = turns ? (j.x < j.y ? (j.x < j.z ? j.x : j.z) : (j.y < j.z ? j.y : j.z)) : 0;
        rate = std::fmax(rate, length(w) + (turns ? kick / least : 0));
    }
    return rate * dt / kMaxTurn;
}

}  // namespace

void MakeBody(const std::vector<Craft*>& members, Craft* lead, Body* body) {
    // Field by field, so that the lists keep their storage.
    Body& b = *body;
    b.stand = nullptr;
    b.landed = false;
    b.mass = b.keptMass = 0;
    b.centre = _V(0, 0, 0);
    b.axes = Identity();
    b.moments = _V(0, 0, 0);
    b.tanks.clear();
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
    std::vector<Burner>& burners = body.burners;
    burners.clear();
    std::vector<PlannedTank>& tanks = body.tanks;
    tanks.clear();
    MATRIX3 toPrincipal = Transpose(body.axes);
    for (const Rel& r : body.rels) {
        for (const ThrusterRec& t : r.v->thrusters) {
            PropellantRec* rec = FeedingTank(r.v->propellants, t);
            if (rec == nullptr) continue;
            size_t tank = 0;
            while (tank < tanks.size() && tanks[tank].rec != rec) ++tank;
            if (tank == tanks.size()) tanks.push_back(PlannedTank{rec, rec->mass});
            double thrust = t.level * t.maxThrust;
            VECTOR3 f = mul(r.rot, Unit(t.dir) * thrust);
            VECTOR3 at = r.pos + mul(r.rot, t.pos) - body.centre;
            burners.push_back(Burner{mul(toPrincipal, f), mul(toPrincipal, crossp(at, f)),
                                     std::fabs(thrust) / t.isp, tank});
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
            if (tanks[b.tank].mass <= 0) continue;
            seg.force = seg.force + b.force;
            seg.torque = seg.torque + b.torque;
            drain += b.flow;
            if (b.flow > 0) left = std::fmin(left, tanks[b.tank].mass / TankDraw(burners, b.tank));
        }
        if (cut == burners.size()) left = dt - t;
        seg.length = left;
        seg.flow = massFalls ? drain : 0;
        for (const Burner& b : burners)
            if (tanks[b.tank].mass > 0) tanks[b.tank].mass -= b.flow * left;
        // What ran dry at this cut is empty, not a rounding above or below.
        for (const Burner& b : burners)
            if (b.flow > 0 && tanks[b.tank].mass <= TankDraw(burners, b.tank) * left * 1e-12)
                tanks[b.tank].mass = 0;
        mass -= seg.flow * left;
        out->push_back(seg);
        t = left < dt - t ? t + left : dt;
    }
}

void DrawBurn(const Body& body) {
    for (const PlannedTank& tank : body.tanks) tank.rec->mass = tank.mass;
}

double TurnSubsteps(const Body& body, const std::vector<Segment>& burn, double dt, const FreeRotation* spin) {
    const VECTOR3& j = body.moments;
    VECTOR3 w = tmul(body.axes, body.lead->angVel);
    bool turns = Positive(j);
    // What does not turn yet has nothing to compose; the common case, kept
    // cheap.
    const VECTOR3 l = _V(j.x * w.x, j.y * w.y, j.z * w.z);
    double split = !turns || Zero(w) ? 0
                   : spin != nullptr ? spin->SplitRate(l)
                                     : FreeRotation(j).SplitRate(l);
    return NeededSubsteps(split, turns, j, w, Span{burn.data(), burn.size()}, dt);
}

namespace {

// A body's centre of mass and principal axes, in its lead's frame, between
// which and the lead's motion a step goes.
struct BodyAxes {
    const VECTOR3& centre;
    const MATRIX3& axes;
    // arm0 = lead.rot·centre, vel = lead.vel + (lead.rot·ω) × arm0,
    // rot = lead.rot·axes, w = axesᵀ·ω
    void Into(const LeadMotion& lead, VECTOR3& arm0, VECTOR3& vel, MATRIX3& rot, VECTOR3& w) const {
        arm0 = mul(lead.rot, centre);
        vel = lead.vel + crossp(mul(lead.rot, lead.angVel), arm0);
        rot = mul(lead.rot, axes);
        w = tmul(axes, lead.angVel);
    }
    // The lead's motion from the body's: its turn rot·axesᵀ made orthonormal,
    // ω = axes·w, its place moved by the shift of the centre and the turn of
    // its arm, vel = v - (rot·ω) × arm. Whether the numbers are known to be
    // finite: not here.
    bool OutOf(LeadMotion& lead, const VECTOR3& arm0, const VECTOR3& shift, const VECTOR3& vel,
               const MATRIX3& rot, const VECTOR3& w) const {
        lead.rot = Orthonormal(mul(rot, Transpose(axes)));
        lead.angVel = mul(axes, w);
        const VECTOR3 arm = mul(lead.rot, centre);
        AddTo(lead.pos, lead.posLow, shift + (arm0 - arm));
        lead.vel = vel - crossp(mul(lead.rot, lead.angVel), arm);
        return false;
    }
};

// A body of one vessel, about its own origin and axes: there the products
// with the axes and the centre give back their other factors but for the
// signs of zeros, and infinities times zero, which they make no number. So
// where no number they meet is zero or no finite number (their product then
// is neither), the factors are taken as they are; elsewhere the products are
// made, and the step is the same to the bit as BodyAxes gives.
struct OwnAxes {
    const VECTOR3 centre{0, 0, 0};
    const MATRIX3 axes = Identity();

    static double Product(const VECTOR3& v) { return (v.x * v.y) * v.z; }
    static double Product(const MATRIX3& m) {
        return ((m.m11 * m.m12) * (m.m13 * m.m21)) * ((m.m22 * m.m23) * (m.m31 * m.m32)) * m.m33;
    }
    static bool Ordinary(double product) { return product != 0 && std::isfinite(product); }

    // axesᵀ·ω
    VECTOR3 Back(const VECTOR3& angVel) const {
        return Ordinary(Product(angVel)) ? angVel : tmul(axes, angVel);
    }
    void Into(const LeadMotion& lead, VECTOR3& arm0, VECTOR3& vel, MATRIX3& rot, VECTOR3& w) const {
        arm0 = mul(lead.rot, centre);
        const VECTOR3 spin = mul(lead.rot, lead.angVel);
        if (Ordinary((Product(lead.rot) * Product(spin)) * (Product(lead.vel) * Product(lead.angVel)))) {
            vel = lead.vel;
            rot = lead.rot;
            w = lead.angVel;
            return;
        }
        BodyAxes{centre, axes}.Into(lead, arm0, vel, rot, w);
    }
    // Whether the numbers are known to be finite: where every one was taken
    // as it is, it was.
    bool OutOf(LeadMotion& lead, const VECTOR3& arm0, const VECTOR3& shift, const VECTOR3& vel,
               const MATRIX3& rot, const VECTOR3& w) const {
        if (!Ordinary(Product(rot) * Product(w)))
            return BodyAxes{centre, axes}.OutOf(lead, arm0, shift, vel, rot, w);
        lead.rot = Orthonormal(rot);
        lead.angVel = w;
        const VECTOR3 spin = mul(lead.rot, lead.angVel);
        if (Ordinary((Product(lead.rot) * Product(spin)) * (Product(shift) * Product(vel)))) {
            AddTo(lead.pos, lead.posLow, shift);
            lead.vel = vel;
            return std::isfinite(lead.pos.x) && std::isfinite(lead.pos.y) && std::isfinite(lead.pos.z);
        }
        const VECTOR3 arm = mul(lead.rot, centre);
        AddTo(lead.pos, lead.posLow, shift + (arm0 - arm));
        lead.vel = vel - crossp(spin, arm);
        return false;
    }
};

// One step of the body: Euler's equations for the turn, the closed forms of a
// burn for the centre of mass, and a uniform field. Each sub-step kicks the
// angular momentum by half its torque impulse, turns the body free, and kicks
// by the other half; the thrust of a sub-step points the way the body faces on
// average over it, turning at the rate of its middle. What only a push or a
// torque needs is not worked out for a burn that has none. given: the free
// turn of the moments, when the caller keeps it; turns: Positive(moments).
template <typename Frame>
bool MoveLeadIn(const Frame& frame, LeadMotion& lead, const VECTOR3& moments, bool turns,
                const FreeRotation* given, const Span& burn, const VECTOR3& gravity, double dt,
                double substeps) {
    bool pushed = false, twisted = false;
    for (const Segment& s : burn) {
        pushed = pushed || !Zero(s.force);
        twisted = twisted || !Zero(s.torque);
    }
    const VECTOR3 none{0, 0, 0};
    VECTOR3 arm0, vel, w;
    MATRIX3 rot;  // global <- principal
    frame.Into(lead, arm0, vel, rot, w);

    // A body whose moments of inertia are not all positive has nothing for a
    // torque to act on; it keeps turning as it turns.
    std::optional<FreeRotation> made;
    if (given == nullptr) made.emplace(turns ? moments : _V(1, 1, 1));
    const FreeRotation& spin = given != nullptr ? *given : *made;
    const VECTOR3& j = moments;
    VECTOR3 l = turns ? _V(j.x * w.x, j.y * w.y, j.z * w.z) : w;

    const double needed =
        substeps >= 0 ? substeps : NeededSubsteps(turns ? spin.SplitRate(l) : 0, turns, j, w, burn, dt);
    // A turn rate that is no number has no count of sub-steps that would
    // help: one, not the most there are (the run guard puts such a body back).
    const int n = !(needed > 1)           ? 1
                  : needed < kMaxSubsteps ? static_cast<int>(std::ceil(needed))
                                          : kMaxSubsteps;
    double h = dt / n;

    VECTOR3 dv{0, 0, 0}, dx{0, 0, 0};
    for (int k = 0; k < n; ++k) {
        double t0 = k * h, t1 = k + 1 == n ? dt : (k + 1) * h, tm = (t0 + t1) / 2;
        if (turns) l = l + (twisted ? TorqueImpulse(burn, t0, tm) : none);
        if (pushed) {
            VECTOR3 wk = turns ? spin.AngularVelocity(l) : w;
            const MeanTurn turn(wk, t1 - t0);
            for (const Segment& s : burn) {
                double u0 = std::fmax(t0, s.start), u1 = std::fmin(t1, s.start + s.length);
                if (u1 <= u0 || (s.force.x == 0 && s.force.y == 0 && s.force.z == 0)) continue;
                MassIntegrals mi = FallingMass(s.mass - s.flow * (u0 - s.start), s.flow, u1 - u0);
                VECTOR3 f = turn.Of(rot, s.force);
                dv = dv + f * mi.speed;
                dx = dx + f * ((dt - u1) * mi.speed + mi.distance);
            }
        }
        if (turns) {
            spin.Advance(rot, l, t1 - t0);
            l = l + (twisted ? TorqueImpulse(burn, tm, t1) : none);
        } else {
            rot = mul(rot, AxisTurn(w, t1 - t0));
        }
    }
    if (turns) w = spin.AngularVelocity(l);

    // The centre moves by `shift`; the lead, whose place is kept to more
    // than a double's resolution, by that and the turn of its arm.
    const VECTOR3 shift = vel * dt + gravity * (dt * dt / 2) + dx;
    vel = vel + gravity * dt + dv;
    return frame.OutOf(lead, arm0, shift, vel, rot, w);
}

}  // namespace

void MoveBody(const Body& body, const std::vector<Segment>& burn, const VECTOR3& gravity, double dt,
              double substeps, const FreeRotation* spin) {
    Craft* lead = body.lead;
    LeadMotion m{lead->pos, lead->posLow, lead->vel, lead->angVel, lead->rot};
    MoveLeadIn(BodyAxes{body.centre, body.axes}, m, body.moments, Positive(body.moments), spin,
               Span{burn.data(), burn.size()}, gravity, dt, substeps);
    lead->rot = m.rot;
    lead->angVel = m.angVel;
    lead->pos = m.pos;
    lead->posLow = m.posLow;
    lead->vel = m.vel;
    // A body of one vessel has no other member to put back in its place.
    if (body.rels.size() > 1) Restore(body.rels, lead);
}

bool Positive(const VECTOR3& v) {
    return v.x > 0 && v.y > 0 && v.z > 0 && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

FreeRotation SpinOf(const VECTOR3& moments) {
    return FreeRotation(Positive(moments) ? moments : _V(1, 1, 1));
}

double CoastSplitSubsteps(const LeadMotion& m, const VECTOR3& pmi, bool turns, const FreeRotation& spin,
                          double dt) {
    const VECTOR3 w = OwnAxes{}.Back(m.angVel);
    const double split = turns && !Zero(w) ? spin.SplitRate(_V(pmi.x * w.x, pmi.y * w.y, pmi.z * w.z)) : 0;
    return split * dt / kMaxTurn;
}

bool Coast(LeadMotion& m, const VECTOR3& pmi, bool turns, const FreeRotation& spin, double emptyMass,
           double mass, const VECTOR3& gravity, double dt, double substeps) {
    // As MakeBody and PlanBurn make a single vessel and a burn without a
    // burner: about its own origin and axes, one segment over the whole step
    // on the mass as it stands, or on 1 kg when it has none of its own.
    Segment seg;
    seg.start = 0;
    seg.length = dt - 0.0;
    const double bodyMass = 0.0 + mass;
    seg.mass = (0.0 + emptyMass > 0) ? bodyMass : std::fmax(bodyMass, 1.0);
    seg.flow = 0;
    return MoveLeadIn(OwnAxes{}, m, pmi, turns, &spin, Span{&seg, 1}, gravity, dt, substeps);
}

void ThrustForces(const Craft& v, VECTOR3& force, VECTOR3& torque) {
    force = _V(0, 0, 0);
    torque = _V(0, 0, 0);
    for (const ThrusterRec& t : v.thrusters) {
        if (FeedingTank(v.propellants, t) == nullptr) continue;
        VECTOR3 f = Unit(t.dir) * (t.level * t.maxThrust);
        force = force + f;
        torque = torque + crossp(t.pos, f);
    }
}

}  // namespace host
