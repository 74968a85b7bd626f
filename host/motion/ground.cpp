// The ground model. A body on the ground does not turn; it slides in the
// ground's plane against friction that its standing member's coefficients
// give, along that member's length and across it, each as a Coulomb
// friction of its own. Every phase (sliding one way, held, lifting off) has
// constant forces on a mass that falls at a constant rate, so each is
// integrated in closed form and the moments it ends are found within it.
#include "ground.h"

#include <cmath>
#include <limits>

#include "falling_mass.h"

namespace host {

namespace {

const VECTOR3 kUp{0, 1, 0};
const double kNever = std::numeric_limits<double>::infinity();

// Closer than these, a body stands upright on the ground already.
const double kTilt = 1e-12;   // of its up against the ground's
const double kHeight = 1e-9;  // m

// Phases of one burn segment beyond this are a body at the edge between
// held and sliding; it is held for the rest of the segment.
const int kMaxPhases = 64;

// Touchdowns and lift-offs in one step beyond this are a body at the edge
// between flying and standing; it stays as it is for the rest of the step.
const int kMaxContacts = 8;

int Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// The first moment from now at which value + slope·t rises above 0.
double FirstAbove(double value, double slope) {
    if (value > 0) return 0;
    if (slope > 0) return -value / slope;
    return kNever;
}

// The member whose touchdown points carry the body.
Craft* Standing(const Body& body) { return body.stand != nullptr ? body.stand : body.lead; }

// The shortest turn that takes the unit vector a onto the unit vector b, by
// Rodrigues' formula from the sine and cosine themselves, so that a quarter
// turn comes out with exact zeros.
MATRIX3 TurnOnto(const VECTOR3& a, const VECTOR3& b) {
    VECTOR3 axis = crossp(a, b);
    double s = length(axis), c = dotp(a, b);
    if (s == 0 && c > 0) return Identity();
    VECTOR3 k = s > 0 ? axis / s : Unit(crossp(a, std::fabs(a.x) < 0.9 ? _V(1, 0, 0) : _V(0, 1, 0)));
    MATRIX3 K = _M(0, -k.z, k.y, k.z, 0, -k.x, -k.y, k.x, 0);
    MATRIX3 K2 = mul(K, K);
    double c1 = 1 - c;
    return _M(1 + c1 * K2.m11, s * K.m12 + c1 * K2.m12, s * K.m13 + c1 * K2.m13, s * K.m21 + c1 * K2.m21,
              1 + c1 * K2.m22, s * K.m23 + c1 * K2.m23, s * K.m31 + c1 * K2.m31, s * K.m32 + c1 * K2.m32,
              1 + c1 * K2.m33);
}

// The directions along and across a vessel standing on the ground, in the
// ground's plane: its forward axis, or for a vessel that stands on its tail,
// the way from the middle of its second and third touchdown points to the
// first.
void GroundAxes(const Craft& v, VECTOR3 axis[2]) {
    const VECTOR3* p = v.touchdown;
    const VECTOR3 ways[3] = {_V(0, 0, 1), p[0] - (p[1] + p[2]) * 0.5, _V(1, 0, 0)};
    axis[0] = _V(0, 0, 1);
    for (const VECTOR3& way : ways) {
        VECTOR3 flat = mul(v.rot, way);
        flat.y = 0;
        if (length(flat) > 1e-6 * length(way)) {
            axis[0] = Unit(flat);
            break;
        }
    }
    axis[1] = crossp(kUp, axis[0]);
}

// The first moment in (0, left] at which a slide along one axis stops:
// its speed u0 + A·∫dt/m + B·t, for a mass m falling at q, comes to 0 from
// the side `sign`. Its acceleration A/m(t) + B changes sign at most once, so
// the speed is monotonic on either side of that moment.
double StopTime(double u0, int sign, double A, double B, double m, double q, double left) {
    if (q == 0) {
        double a = sign * (A / m + B);
        if (!(a < 0)) return kNever;
        double t = std::fabs(u0) / -a;
        return t <= left ? t : kNever;
    }
    auto ahead = [&](double t) { return sign * (u0 + A * FallingMass(m, q, t).speed + B * t); };
    double lo = 0, hi = left;
    if (B != 0) {
        double turn = (m + A / B) / q;
        if (turn > 0 && turn < left) (ahead(turn) <= 0 ? hi : lo) = turn;
    }
    if (ahead(hi) > 0) return kNever;
    for (int i = 0; i < 200; ++i) {
        double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        (ahead(mid) > 0 ? lo : hi) = mid;
    }
    return hi;
}

// The rest of a burn from a moment of the step on.
std::vector<Segment> Tail(const std::vector<Segment>& burn, double from) {
    std::vector<Segment> out;
    for (Segment s : burn) {
        double end = s.start + s.length;
        if (end <= from) continue;
        if (s.start < from) {
            s.mass -= s.flow * (from - s.start);
            s.length = end - from;
            s.start = 0;
        } else {
            s.start -= from;
        }
        out.push_back(s);
    }
    return out;
}

// The body on the ground for the step, or until it lifts off: returns that
// moment, or dt.
double Slide(const Body& body, const std::vector<Segment>& burn, const VECTOR3& g, double dt) {
    Craft* lead = body.lead;
    const Craft* stand = Standing(body);
    VECTOR3 axis[2];
    GroundAxes(*stand, axis);
    const double mu[2] = {stand->frictionLng > 0 ? stand->frictionLng : 0,
                          stand->frictionLat > 0 ? stand->frictionLat : 0};
    const double gn = g.y, gk[2] = {dotp(g, axis[0]), dotp(g, axis[1])};
    double u[2] = {dotp(lead->vel, axis[0]), dotp(lead->vel, axis[1])};
    int sliding[2] = {Sign(u[0]), Sign(u[1])};
    MATRIX3 toGlobal = mul(lead->rot, body.axes);
    VECTOR3 moved{0, 0, 0};
    double liftoff = dt;

    for (const Segment& seg : burn) {
        VECTOR3 f = mul(toGlobal, seg.force);
        const double fn = f.y, fk[2] = {dotp(f, axis[0]), dotp(f, axis[1])};
        const double q = seg.flow;
        double t = 0;
        for (int phase = 0; t < seg.length && liftoff == dt; ++phase) {
            double m = seg.mass - q * t, left = seg.length - t;
            if (phase == kMaxPhases) {
                sliding[0] = sliding[1] = 0;
                u[0] = u[1] = 0;
                break;
            }
            // What ends this phase: lifting off, an axis coming to rest, or
            // a held one breaking free (all linear in the mass but the stop).
            double next = left;
            int axisEvent = -1;
            double lift = FirstAbove(fn + gn * m, -gn * q);
            bool lifts = lift <= next;
            if (lifts) next = lift;
            int breakSign[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                double when;
                if (sliding[k] != 0) {
                    int s = sliding[k];
                    when = StopTime(u[k], s, fk[k] + s * mu[k] * fn, gk[k] + s * mu[k] * gn, m, q, left);
                } else {
                    double plus = fk[k] + mu[k] * fn, plusPerKg = gk[k] + mu[k] * gn;
                    double minus = -fk[k] + mu[k] * fn, minusPerKg = -gk[k] + mu[k] * gn;
                    double up = FirstAbove(plus + plusPerKg * m, -plusPerKg * q);
                    double down = FirstAbove(minus + minusPerKg * m, -minusPerKg * q);
                    when = std::fmin(up, down);
                    breakSign[k] = up <= down ? 1 : -1;
                }
                if (when < next) {
                    next = when;
                    axisEvent = k;
                    lifts = false;
                }
            }
            MassIntegrals mi = FallingMass(m, q, next);
            for (int k = 0; k < 2; ++k) {
                int s = sliding[k];
                if (s == 0) continue;
                double a = fk[k] + s * mu[k] * fn, b = gk[k] + s * mu[k] * gn;
                moved = moved + axis[k] * (u[k] * next + a * mi.distance + b * next * next / 2);
                u[k] += a * mi.speed + b * next;
            }
            t += next;
            if (lifts) {
                liftoff = seg.start + t;
            } else if (axisEvent >= 0) {
                int k = axisEvent;
                if (sliding[k] != 0) {
                    sliding[k] = 0;
                    u[k] = 0;
                } else {
                    sliding[k] = breakSign[k];
                }
            }
        }
        if (liftoff < dt) break;
    }
    AddTo(lead->pos, lead->posLow, moved);
    lead->vel = axis[0] * u[0] + axis[1] * u[1];
    lead->angVel = _V(0, 0, 0);
    Restore(body.rels, lead);
    return liftoff;
}

// The height above the ground of the standing member's lowest touchdown
// point, and how fast that point rises (m/s; negative: it sinks).
struct Lowest {
    double height, rise;
};

Lowest LowestPoint(const Body& body, const Ground& ground) {
    const Craft* v = Standing(body);
    VECTOR3 w = mul(v->rot, v->angVel);
    Lowest out{kNever, 0};
    for (const VECTOR3& p : v->touchdown) {
        VECTOR3 arm = mul(v->rot, p);
        double h = (v->pos.y - ground.height) + v->posLow.y + arm.y;
        if (h < out.height) out = Lowest{h, (v->vel + crossp(w, arm)).y};
    }
    return out;
}

// The height above the ground of the standing member's lowest touchdown
// point, without its speed.
double LowestHeight(const Body& body, const Ground& ground) {
    const Craft* v = Standing(body);
    double low = kNever;
    for (const VECTOR3& p : v->touchdown) {
        const MATRIX3& r = v->rot;
        low = std::fmin(low, r.m21 * p.x + r.m22 * p.y + r.m23 * p.z);
    }
    return (v->pos.y - ground.height) + v->posLow.y + low;
}

// A bound on how fast the height of any touchdown point can bend in the
// flight ahead (m/s²): the field and the thrust on the least mass, and the
// turn of the farthest point, with the spin a torque can add.
double Bending(const Body& body, const std::vector<Segment>& burn, const VECTOR3& g) {
    double least = body.mass, force = 0, torque = 0, kick = 0;
    for (const Segment& seg : burn) {
        least = std::fmin(least, seg.mass - seg.flow * seg.length);
        force = std::fmax(force, length(seg.force));
        if (seg.torque.x == 0 && seg.torque.y == 0 && seg.torque.z == 0) continue;
        torque = std::fmax(torque, length(seg.torque));
        kick += length(seg.torque) * FallingMass(seg.mass, seg.flow, seg.length).speed;
    }
    least = std::fmax(least, 1e-300);
    double bend = length(g) + force / least;
    const VECTOR3& w = body.lead->angVel;
    if (w.x == 0 && w.y == 0 && w.z == 0 && torque == 0) return 1.01 * bend;
    // The points turn about the centre of mass.
    const Craft* stand = Standing(body);
    double reach = 0;
    for (const Rel& r : body.rels) {
        if (r.v != stand) continue;
        for (const VECTOR3& p : stand->touchdown)
            reach = std::fmax(reach, length(r.pos + mul(r.rot, p) - body.centre));
    }
    const VECTOR3& j = body.moments;
    VECTOR3 wp = tmul(body.axes, w);
    double turn, spinUp;
    if (j.x > 0 && j.y > 0 && j.z > 0) {
        double jMin = std::fmin(j.x, std::fmin(j.y, j.z)), jMax = std::fmax(j.x, std::fmax(j.y, j.z));
        turn = (length(_V(j.x * wp.x, j.y * wp.y, j.z * wp.z)) + kick) / jMin;
        spinUp = turn * turn * jMax / jMin + torque / (least * jMin);
    } else {
        turn = length(wp);
        spinUp = 0;
    }
    return 1.01 * (bend + reach * (turn * turn + spinUp));
}

// The flight of a body for part of a step, from where it stands at the
// step's start: each look at a moment t moves it there afresh.
class Flight {
public:
    Flight(const Body& body, const std::vector<Segment>& burn, const Ground& ground, const VECTOR3& g)
        : body_(body), burn_(burn), ground_(ground), g_(g) {
        const Craft* lead = body.lead;
        start_ = Pose{lead->pos, lead->posLow, lead->vel, lead->rot, lead->angVel};
    }

    // Where the lowest point is t seconds in; the body is left there.
    Lowest At(double t) {
        Go(t);
        return LowestPoint(body_, ground_);
    }
    double HeightAt(double t) {
        Go(t);
        return LowestHeight(body_, ground_);
    }

    void Go(double t) {
        Craft* lead = body_.lead;
        lead->pos = start_.pos;
        lead->posLow = start_.posLow;
        lead->vel = start_.vel;
        lead->rot = start_.rot;
        lead->angVel = start_.angVel;
        MoveBody(body_, burn_, g_, t);
    }

    // The first moment in [a, b] at which the lowest point lies deeper than
    // kHeight below the ground, or kNever; ha and hb are its heights then.
    // An interval whose ends stand higher than the bend could take the point
    // down is passed over; the rest is halved down to `resolution`.
    double FirstBelow(double a, double ha, double b, double hb, double bend, double resolution) {
        if (std::fmin(ha, hb) - bend * (b - a) * (b - a) / 8 >= -kHeight) return kNever;
        if (b - a <= resolution) return hb < -kHeight ? b : kNever;
        double m = a + (b - a) / 2;
        double hm = HeightAt(m);
        double first = FirstBelow(a, ha, m, hm, bend, resolution);
        if (first != kNever) return first;
        if (hm < -kHeight) return m;
        return FirstBelow(m, hm, b, hb, bend, resolution);
    }

private:
    // The lead's state; the members follow it.
    struct Pose {
        VECTOR3 pos, posLow, vel;
        MATRIX3 rot;
        VECTOR3 angVel;
    };
    const Body& body_;
    const std::vector<Segment>& burn_;
    const Ground& ground_;
    VECTOR3 g_;
    Pose start_;
};

// The body in flight for up to `left` seconds: it flies to the moment its
// lowest touchdown point meets the ground, which is returned (with the
// point's speed then in *impact), or through the whole time (kNever).
double FlyToGround(const Body& body, const std::vector<Segment>& burn, const Ground& ground, const VECTOR3& g,
                   double left, Lowest* impact) {
    Flight flight(body, burn, ground, g);
    double start = LowestHeight(body, ground);
    MoveBody(body, burn, g, left);
    if (start < -kHeight) {
        // It sets out with a point in the ground, turning out of it: only a
        // point that is in the ground and going deeper at the flight's end
        // touches down, then.
        Lowest end = LowestPoint(body, ground);
        if (!(end.height < -kHeight && end.rise <= 0)) return kNever;
        *impact = end;
        return left;
    }
    double end = LowestHeight(body, ground);
    double bend = Bending(body, burn, g);
    // Far above the ground for the whole flight: the common case, one move.
    if (std::fmin(start, end) - bend * left * left / 8 >= -kHeight) return kNever;
    double hit = flight.FirstBelow(0, start, left, end, bend, left * 1e-13);
    if (hit == kNever) {
        flight.Go(left);
        return kNever;
    }
    *impact = flight.At(hit);
    return hit;
}

}  // namespace

void SetLanded(const Body& body, bool landed) {
    for (const Rel& r : body.rels) r.v->status = landed ? 1 : 0;
}

StandingPlane PlaneOf(const Craft& v) {
    const VECTOR3* p = v.touchdown;
    VECTOR3 n = crossp(p[2] - p[0], p[1] - p[0]);
    double len = length(n);
    if (!(len > 1e-12) || !std::isfinite(len)) {
        // Points in a line make no plane: the vessel stands upright on the
        // lowest of them.
        return StandingPlane{_V(0, 1, 0), std::fmin(p[0].y, std::fmin(p[1].y, p[2].y))};
    }
    n = n / len;
    return StandingPlane{n, dotp(p[0], n)};
}

void Settle(const Body& body, const Ground& ground) {
    Craft* lead = body.lead;
    Craft* stand = Standing(body);
    StandingPlane plane = PlaneOf(*stand);
    VECTOR3 up = mul(stand->rot, plane.up);
    if (length(up - kUp) > kTilt) {
        MATRIX3 turn = TurnOnto(Unit(up), kUp);
        VECTOR3 apart = (lead->pos - stand->pos) + (lead->posLow - stand->posLow);
        AddTo(lead->pos, lead->posLow, mul(turn, apart) - apart);
        lead->rot = Orthonormal(mul(turn, lead->rot));
    }
    lead->vel.y = 0;
    lead->angVel = _V(0, 0, 0);
    Restore(body.rels, lead);
    double height = ground.height - plane.offset;  // of the standing member's origin
    double rise = (height - stand->pos.y) - stand->posLow.y;
    if (std::fabs(rise) > kHeight) {
        if (lead == stand) {
            lead->pos.y = height;
            lead->posLow.y = 0;
        } else {
            AddTo(lead->pos.y, lead->posLow.y, rise);
        }
        Restore(body.rels, lead);
    }
}

StepReport GroundStep(Body& body, const std::vector<Segment>& burn, const Ground& ground,
                      const VECTOR3& gravity, double dt) {
    StepReport report;
    // A free body with a point in the ground at the start: one whose centre
    // of mass is under the ground too (put there, or the ground put over
    // it) is set on it first, rising or not; one whose point sinks deeper
    // touches down at once; one whose point turns out of the ground flies on.
    if (!body.landed && LowestHeight(body, ground) < -kHeight) {
        Lowest low = LowestPoint(body, ground);
        const Craft* lead = body.lead;
        double centre = (lead->pos.y - ground.height) + lead->posLow.y + mul(lead->rot, body.centre).y;
        if (centre < 0) {
            report.under = true;
            report.depth = -low.height;
            body.landed = true;
        } else if (low.rise <= 0) {
            report.touchedDown = true;
            report.sink = -low.rise;
            const Craft* stand = Standing(body);
            report.along = std::hypot(stand->vel.x, stand->vel.z);
            body.landed = true;
        }
    }
    double t = 0;  // how far into the step the body has come
    for (int contact = 0; t < dt; ++contact) {
        std::vector<Segment> tail;
        if (t > 0) tail = Tail(burn, t);
        const std::vector<Segment>& rest = t > 0 ? tail : burn;
        if (body.landed) {
            Settle(body, ground);
            SetLanded(body, true);
            double lift = Slide(body, rest, gravity, dt - t);
            if (lift >= dt - t || contact >= kMaxContacts) break;
            SetLanded(body, false);
            body.landed = false;
            t += lift;
        } else if (contact >= kMaxContacts) {
            MoveBody(body, rest, gravity, dt - t);
            break;
        } else {
            Lowest impact{0, 0};
            double hit = FlyToGround(body, rest, ground, gravity, dt - t, &impact);
            if (hit == kNever) break;
            t += hit;
            // Set down now: the moment may be the step's end.
            Settle(body, ground);
            SetLanded(body, true);
            body.landed = true;
            if (!report.touchedDown) {
                report.touchedDown = true;
                report.at = t;
                report.sink = -impact.rise;
                const Craft* stand = Standing(body);
                report.along = std::hypot(stand->vel.x, stand->vel.z);
            }
        }
    }
    return report;
}

}  // namespace host
