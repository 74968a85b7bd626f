// The host's motion against the closed forms of mechanics: the free turn of
// rigid bodies (conserved momentum and energy, the precession of a body of
// revolution, the period of an asymmetric top), the rocket equation for burns
// of any step length, and assemblies that move as one body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_fixture.h"
#include "mathutil.h"

namespace {

using host::Vessel;
using testsupport::ExpectNear;

const double kPi = 3.14159265358979323846;

double Component(const VECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

VECTOR3 Scaled(const VECTOR3& a, const VECTOR3& b) { return _V(a.x * b.x, a.y * b.y, a.z * b.z); }

// What a set of vessels carries, each taken as its own rigid body, summed in
// the global frame: momentum, angular momentum about the global origin, and
// kinetic energy. Nothing here knows how the host groups them.
struct Totals {
    VECTOR3 momentum{0, 0, 0};
    VECTOR3 angular{0, 0, 0};
    double energy = 0;
};

Totals Sum(const std::vector<Vessel*>& vessels) {
    Totals t;
    for (const Vessel* v : vessels) {
        double m = v->Mass();
        VECTOR3 spin = Scaled(v->pmi * m, v->angVel);  // own angular momentum, vessel frame
        t.momentum = t.momentum + v->vel * m;
        t.angular = t.angular + crossp(v->pos, v->vel * m) + mul(v->rot, spin);
        t.energy += 0.5 * m * dotp(v->vel, v->vel) + 0.5 * dotp(v->angVel, spin);
    }
    return t;
}

// The largest departures from the first totals over a run.
struct Drift {
    double magnitude = 0;  // of |L|, relative
    double vector = 0;     // of L as a vector, relative to |L|
    double energy = 0;     // relative
    double momentum = 0;   // of the linear momentum, kg m/s
    void Track(const Totals& first, const Totals& now) {
        double l0 = length(first.angular);
        magnitude = std::fmax(magnitude, std::fabs(length(now.angular) - l0) / l0);
        vector = std::fmax(vector, length(now.angular - first.angular) / l0);
        energy = std::fmax(energy, std::fabs(now.energy - first.energy) / first.energy);
        momentum = std::fmax(momentum, length(now.momentum - first.momentum));
    }
};

class Motion : public ProbeTest {
protected:
    // A vessel of a class, with other principal moments when asked.
    Vessel* Body(const std::string& name, const std::string& cls, const VECTOR3* pmi = nullptr) {
        Vessel* v = Create(name, cls);
        if (v != nullptr && pmi != nullptr) v->iface->SetPMI(*pmi);
        return v;
    }

    // A new world on the same root, for a test that runs a table of cases.
    void Fresh() {
        world.reset();
        world = std::make_unique<host::World>(root.Path());
    }

    // The figures, for the XML report (--gtest_output=xml).
    void Report(const Drift& d, const std::string& prefix = "") {
        char text[96];
        std::snprintf(text, sizeof text, "%.2e %.2e %.2e", d.magnitude, d.vector, d.energy);
        RecordProperty(prefix + "drift_of_L_size_L_vector_energy", text);
    }

    Drift Coast(const std::vector<Vessel*>& vessels, int steps) {
        Totals first = Sum(vessels);
        Drift d;
        for (int i = 0; i < steps; ++i) {
            world->Step();
            d.Track(first, Sum(vessels));
        }
        return d;
    }
};

// ---------------------------------------------------------------------------
// Torque-free rotation

const VECTOR3 kTriaxial{1.0, 2.0, 3.0};
const VECTOR3 kNearlyRound{2.0, 2.1, 0.7};
// A flat body: nearly a plate, whose largest moment is the other two together.
const VECTOR3 kFlat{1.35, 0.3, 1.1};

struct SpinCase {
    const char* name;
    const char* cls;
    const VECTOR3* pmi;  // null: the class's own
    VECTOR3 spin;        // rad/s, vessel frame
    double dt;
    int steps;
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

const SpinCase kSpinCases[] = {
    {"Lander", "Vandor", nullptr, {0.3, 0.2, 0.5}, 0.1, 10000},
    {"LanderShortSteps", "Vandor", nullptr, {0.3, 0.2, 0.5}, 0.01, 10000},
    {"LanderLongSteps", "Vandor", nullptr, {0.3, 0.2, 0.5}, 1.0, 10000},
    {"LanderFast", "Vandor", nullptr, {3.0, -2.0, 5.0}, 0.1, 10000},
    {"Unit", "MMU", nullptr, {0.2, 0.5, -0.3}, 0.1, 10000},
    {"Triaxial", "Probe", &kTriaxial, {0.3, 0.2, 0.5}, 0.1, 10000},
    {"TriaxialLongSteps", "Probe", &kTriaxial, {0.3, 0.2, 0.5}, 1.0, 10000},
    {"TriaxialNearMiddleAxis", "Probe", &kTriaxial, {0.01, 0.6, 0.01}, 0.1, 10000},
    {"NearlyRound", "Probe", &kNearlyRound, {-0.4, 0.3, 0.2}, 0.1, 10000},
    {"Flat", "Probe", &kFlat, {0.5, -0.7, 0.9}, 0.1, 10000},
};

class FreeSpin : public Motion, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(FreeSpin, KeepsAngularMomentumAndEnergy) {
    const SpinCase& c = GetParam();
    Vessel* v = Body("Top", c.cls, c.pmi);
    ASSERT_NE(v, nullptr);
    world->SetStepLength(c.dt);
    world->Spin(v, c.spin);
    Drift d = Coast({v}, c.steps);
    Report(d);
    EXPECT_LT(d.magnitude, 1e-6);
    EXPECT_LT(d.energy, 1e-6);
    // Only Euler's equations with the right sign of the gyroscopic term keep
    // the angular momentum fixed in space, not just its size.
    EXPECT_LT(d.vector, 1e-6);
    EXPECT_EQ(length(v->vel), 0.0);
    EXPECT_EQ(length(v->pos), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, FreeSpin, ::testing::ValuesIn(kSpinCases),
                         [](const ::testing::TestParamInfo<SpinCase>& info) { return info.param.name; });

// A body of revolution: the part of the angular velocity across the symmetry
// axis s turns about s at Ω = (I_s - I_t)/I_t · ω_s, seen from the body, and
// the symmetry axis sweeps a cone about L at |L|/I_t, seen from space.
struct PrecessionCase {
    const char* name;
    const char* cls;
    int axis;  // the symmetry axis
    VECTOR3 spin;
    double dt;
};

void PrintTo(const PrecessionCase& c, std::ostream* os) { *os << c.name; }

const PrecessionCase kPrecessionCases[] = {
    {"Lander", "Vandor", 2, {0.3, 0.2, 0.5}, 0.1},
    {"LanderBackwards", "Vandor", 2, {0.3, 0.2, -0.5}, 0.1},
    {"LanderLongSteps", "Vandor", 2, {-0.1, 0.25, 0.4}, 1.0},
    {"Unit", "MMU", 1, {0.2, 0.5, -0.3}, 0.1},
    {"UnitShortSteps", "MMU", 1, {0.2, 0.5, -0.3}, 0.01},
};

class Precession : public Motion, public ::testing::WithParamInterface<PrecessionCase> {};

TEST_P(Precession, FollowsTheClosedForm) {
    const PrecessionCase& c = GetParam();
    Vessel* v = Body("Top", c.cls);
    ASSERT_NE(v, nullptr);
    world->SetStepLength(c.dt);
    world->Spin(v, c.spin);

    const int s = c.axis, i = (s + 1) % 3, j = (s + 2) % 3;
    const VECTOR3 pmi = v->pmi;
    ASSERT_DOUBLE_EQ(Component(pmi, i), Component(pmi, j));
    const double is = Component(pmi, s), it = Component(pmi, i);
    const double omega = (is - it) / it * Component(c.spin, s);
    const double across = std::hypot(Component(c.spin, i), Component(c.spin, j));
    const double phase0 = std::atan2(Component(c.spin, j), Component(c.spin, i));

    // Space: L fixed; the symmetry axis turns about it at |L|/I_t.
    const VECTOR3 l = mul(v->rot, Scaled(pmi, c.spin));  // per unit mass
    const VECTOR3 lHat = l / length(l);
    const double sweep = length(l) / it;
    auto AxisInSpace = [&] { return mul(v->rot, _V(s == 0, s == 1, s == 2)); };
    const VECTOR3 axis0 = AxisInSpace();
    // Two directions across L, to read the cone's azimuth.
    VECTOR3 e1 = axis0 - lHat * dotp(axis0, lHat);
    e1 = e1 / length(e1);
    const VECTOR3 e2 = crossp(lHat, e1);

    double turned = 0, lastPhase = phase0, swept = 0, lastAzimuth = 0;
    const int steps = 10000;
    for (int n = 1; n <= steps; ++n) {
        world->Step();
        double phase = std::atan2(Component(v->angVel, j), Component(v->angVel, i));
        turned += std::remainder(phase - lastPhase, 2 * kPi);
        lastPhase = phase;
        VECTOR3 a = AxisInSpace();
        double azimuth = std::atan2(dotp(a, e2), dotp(a, e1));
        swept += std::remainder(azimuth - lastAzimuth, 2 * kPi);
        lastAzimuth = azimuth;
        ASSERT_NEAR(dotp(a, lHat), dotp(axis0, lHat), 1e-9) << "the cone keeps its opening, step " << n;
    }
    const double t = steps * c.dt;
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.2e %.2e", turned / t - omega, swept / t - sweep);
    RecordProperty("rate_error_in_body_in_space", figures);
    EXPECT_NEAR(turned / t, omega, 1e-6) << "precession rate in the body";
    EXPECT_NEAR(swept / t, sweep, 1e-6) << "rate of the symmetry axis about L";
    EXPECT_NEAR(std::hypot(Component(v->angVel, i), Component(v->angVel, j)), across, 1e-10);
    EXPECT_NEAR(Component(v->angVel, s), Component(c.spin, s), 1e-10);
    // Where the closed form puts the angular velocity at the end.
    EXPECT_NEAR(Component(v->angVel, i), across * std::cos(phase0 + omega * t), 1e-9);
    EXPECT_NEAR(Component(v->angVel, j), across * std::sin(phase0 + omega * t), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Bodies, Precession, ::testing::ValuesIn(kPrecessionCases),
                         [](const ::testing::TestParamInfo<PrecessionCase>& info) {
                             return info.param.name;
                         });

TEST_F(Motion, LanderPrecessesAtTheRateTheIssueGives) {
    // Spun at (0.3, 0.2, 0.5) rad/s: Ω = (0.81 - 0.56)/0.56 · 0.5 = 0.2232 rad/s,
    // the equatorial part turning from +x toward +y.
    Vessel* v = Body("Lander", "Vandor");
    world->SetStepLength(0.1);
    world->Spin(v, _V(0.3, 0.2, 0.5));
    world->Step(10);  // one second
    double turn = (0.81 - 0.56) / 0.56 * 0.5;
    double phase = std::atan2(0.2, 0.3) + turn;
    EXPECT_NEAR(v->angVel.x, std::hypot(0.3, 0.2) * std::cos(phase), 1e-12);
    EXPECT_NEAR(v->angVel.y, std::hypot(0.3, 0.2) * std::sin(phase), 1e-12);
    EXPECT_GT(std::atan2(v->angVel.y, v->angVel.x), std::atan2(0.2, 0.3));
}

// An asymmetric top with moments I1 < I2 < I3, spun so that L² > 2E·I2, goes
// round in the body with the period 4K(k)·sqrt(I1·I2·I3 / ((I3-I2)(L²-2E·I1))),
// k² = (I2-I1)(2E·I3-L²) / ((I3-I2)(L²-2E·I1)); from (w1, 0, w3) it passes
// (0, +w2max, w3·sqrt(1-k²)) a quarter period later and (-w1, 0, w3) at half.
struct TopCase {
    const char* name;
    VECTOR3 pmi;  // ascending
    double w1, w3;
    int stepsPerPeriod;
};

void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

const TopCase kTopCases[] = {
    {"Triaxial", {1.0, 2.0, 3.0}, 0.4, 0.3, 264},
    {"TriaxialLongSteps", {1.0, 2.0, 3.0}, 0.4, 0.3, 24},
    {"Slender", {0.2, 1.5, 1.6}, 0.5, 0.8, 400},
};

class AsymmetricTop : public Motion, public ::testing::WithParamInterface<TopCase> {};

TEST_P(AsymmetricTop, ReturnsAfterThePeriodOfTheClosedForm) {
    const TopCase& c = GetParam();
    const double i1 = c.pmi.x, i2 = c.pmi.y, i3 = c.pmi.z;
    const double l2 = i1 * i1 * c.w1 * c.w1 + i3 * i3 * c.w3 * c.w3;
    const double e2 = i1 * c.w1 * c.w1 + i3 * c.w3 * c.w3;
    ASSERT_GT(l2, e2 * i2);
    const double k2 = (i2 - i1) * (e2 * i3 - l2) / ((i3 - i2) * (l2 - e2 * i1));
    const double period =
        4 * std::comp_ellint_1(std::sqrt(k2)) * std::sqrt(i1 * i2 * i3 / ((i3 - i2) * (l2 - e2 * i1)));
    const double w2max = std::sqrt((e2 * i3 - l2) / (i2 * (i3 - i2)));

    Vessel* v = Body("Top", "Probe", &c.pmi);
    const int n = c.stepsPerPeriod;
    ASSERT_EQ(n % 4, 0);
    world->SetStepLength(period / n);
    world->Spin(v, _V(c.w1, 0, c.w3));
    const double tol = 1e-7;
    for (int round = 0; round < 5; ++round) {
        world->Step(n / 4);
        EXPECT_NEAR(v->angVel.x, 0, tol);
        EXPECT_NEAR(v->angVel.y, w2max, tol);
        EXPECT_NEAR(v->angVel.z, c.w3 * std::sqrt(1 - k2), tol);
        world->Step(n / 4);
        EXPECT_NEAR(v->angVel.x, -c.w1, tol);
        EXPECT_NEAR(v->angVel.y, 0, tol);
        EXPECT_NEAR(v->angVel.z, c.w3, tol);
        world->Step(n / 2);
        EXPECT_NEAR(v->angVel.x, c.w1, tol) << "after period " << round + 1;
        EXPECT_NEAR(v->angVel.y, 0, tol);
        EXPECT_NEAR(v->angVel.z, c.w3, tol);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, AsymmetricTop, ::testing::ValuesIn(kTopCases),
                         [](const ::testing::TestParamInfo<TopCase>& info) { return info.param.name; });

TEST_F(Motion, SpinAboutAPrincipalAxisStaysThere) {
    for (int axis = 0; axis < 3; ++axis) {
        Vessel* v = Body("Top" + std::to_string(axis), "Probe", &kTriaxial);
        VECTOR3 w = _V(axis == 0, axis == 1, axis == 2) * 0.7;
        world->Spin(v, w);
    }
    world->SetStepLength(0.1);
    world->Step(100);  // 10 s: 7 rad about each axis
    for (int axis = 0; axis < 3; ++axis) {
        Vessel* v = world->Find("Top" + std::to_string(axis));
        VECTOR3 w = _V(axis == 0, axis == 1, axis == 2) * 0.7;
        EXPECT_NEAR(length(v->angVel - w), 0, 1e-12) << "axis " << axis;
        // Turned by 7 rad about that axis: the other two axes show it.
        int i = (axis + 1) % 3, j = (axis + 2) % 3;
        VECTOR3 ei = mul(v->rot, _V(i == 0, i == 1, i == 2));
        EXPECT_NEAR(Component(ei, i), std::cos(7.0), 1e-12);
        EXPECT_NEAR(Component(ei, j), std::sin(7.0), 1e-12);
    }
}

// ---------------------------------------------------------------------------
// Torque

TEST_F(Motion, ConstantTorqueFromRestTurnsByTheIntegralsOverTheFallingMass) {
    // The lander's pitch-up pair: 6000 N m about x while 1 kg/s of propellant
    // leaves. ω(t) = τ/(J·q)·ln(m0/m(t)), θ(t) = τ/(J·q)·(t - m(t)/q·ln(m0/m(t))).
    for (double dt : {0.01, 0.1, 1.0}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Fresh();
        Vessel* v = Body("Lander", "Vandor");
        world->SetStepLength(dt);
        world->SetThrusterGroupLevel(v, THGROUP_ATT_PITCHUP, 1.0);
        VECTOR3 force, torque;
        world->ThrustForces(*v, force, torque);
        const double tau = torque.x, q = 2 * 200.0 / 400.0, m0 = 34000, jx = 0.56;
        ASSERT_NE(tau, 0);
        world->Step(static_cast<int>(std::lround(10 / dt)));
        const double t = 10, m = m0 - q * t;
        EXPECT_NEAR(v->Mass(), m, 1e-9);
        const double w = -tau / (jx * q) * std::log1p(-q * t / m0);
        const double angle = tau / (jx * q) * (t + m / q * std::log1p(-q * t / m0));
        EXPECT_NEAR(v->angVel.x, w, 1e-12 * std::fabs(w));
        EXPECT_EQ(v->angVel.y, 0);
        EXPECT_EQ(v->angVel.z, 0);
        double turned = std::atan2(v->rot.m32, v->rot.m22);
        EXPECT_NEAR(std::remainder(turned - angle, 2 * kPi), 0, 1e-9 * std::fabs(angle));
    }
}

// ---------------------------------------------------------------------------
// Burns

const double kLanderEmpty = 29000, kLanderFuel = 5000, kLanderMain = 69299, kLanderIsp = 400;

// Speed and distance from rest of a burn of force f and exhaust speed ve on
// mass m0, t seconds in, while the mass is still above m0 - f/ve·t.
double RocketSpeed(double f, double ve, double m0, double t) { return -ve * std::log1p(-f / ve * t / m0); }
double RocketDistance(double f, double ve, double m0, double t) {
    double q = f / ve, m = m0 - q * t;
    return ve * (t + m / q * std::log1p(-q * t / m0));
}

class FullBurn : public Motion, public ::testing::WithParamInterface<double> {};

TEST_P(FullBurn, LanderMainEngineGivesTheRocketEquationAtAnyStepLength) {
    const double dt = GetParam();
    Vessel* v = Body("Lander", "Vandor");
    world->SetStepLength(dt);
    world->SetThrusterGroupLevel(v, THGROUP_MAIN, 1.0);
    const double burnTime = kLanderFuel / (kLanderMain / kLanderIsp);  // 28.86 s
    const int steps = static_cast<int>(std::ceil(burnTime / dt)) + 3;
    world->Step(steps);

    const double t = steps * dt;
    const double dv = kLanderIsp * std::log((kLanderEmpty + kLanderFuel) / kLanderEmpty);  // 63.626 m/s
    const double atBurnout = RocketDistance(kLanderMain, kLanderIsp, kLanderEmpty + kLanderFuel, burnTime);
    EXPECT_EQ(v->propellants[0].mass, 0.0);
    EXPECT_NEAR(v->vel.z, dv, 1e-9 * dv);
    EXPECT_NEAR(v->pos.z, atBurnout + dv * (t - burnTime), 1e-9 * v->pos.z);
    EXPECT_EQ(v->vel.x, 0);
    EXPECT_EQ(v->vel.y, 0);
    EXPECT_EQ(length(v->angVel), 0);
}

TEST_P(FullBurn, PartBurnsFollowTheRocketEquationAtEveryStep) {
    const double dt = GetParam();
    Vessel* v = Body("Lander", "Vandor");
    world->SetStepLength(dt);
    world->SetThrusterGroupLevel(v, THGROUP_MAIN, 0.5);
    world->SetThrusterGroupLevel(v, THGROUP_ATT_FORWARD, 1.0);
    const double f = 0.5 * kLanderMain + 200, m0 = kLanderEmpty + kLanderFuel;
    const int steps = static_cast<int>(std::floor(20.0 / dt));
    for (int n = 1; n <= steps; ++n) {
        world->Step();
        double t = n * dt;
        ASSERT_NEAR(v->vel.z, RocketSpeed(f, kLanderIsp, m0, t), 1e-9 * v->vel.z) << "step " << n;
        ASSERT_NEAR(v->pos.z, RocketDistance(f, kLanderIsp, m0, t), 1e-9 * v->pos.z) << "step " << n;
        ASSERT_NEAR(v->Mass(), m0 - f / kLanderIsp * t, 1e-9 * m0) << "step " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(StepLengths, FullBurn, ::testing::Values(0.01, 0.03, 0.1, 0.25, 0.37, 1.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "dt" + std::to_string(static_cast<int>(std::lround(info.param * 100)));
                         });

TEST_F(Motion, GravityAddsToTheBurn) {
    // A scenario's uniform field, here the Moon's along -y, while the main
    // engine pushes along +z: the two add without touching each other.
    world->SetGravity(_V(0, -1.62, 0));
    Vessel* v = Body("Lander", "Vandor");
    world->SetStepLength(0.3);
    world->SetThrusterGroupLevel(v, THGROUP_MAIN, 1.0);
    world->Step(200);
    const double t = 60, burnTime = kLanderFuel / (kLanderMain / kLanderIsp);
    const double dv = kLanderIsp * std::log((kLanderEmpty + kLanderFuel) / kLanderEmpty);
    EXPECT_NEAR(v->vel.y, -1.62 * t, 1e-9);
    EXPECT_NEAR(v->pos.y, -0.5 * 1.62 * t * t, 1e-9);
    EXPECT_NEAR(v->vel.z, dv, 1e-9 * dv);
    const double z =
        RocketDistance(kLanderMain, kLanderIsp, kLanderEmpty + kLanderFuel, burnTime) + dv * (t - burnTime);
    EXPECT_NEAR(v->pos.z, z, 1e-9 * z);
}

TEST_F(Motion, TwoTanksRunDryEachInItsOwnStep) {
    // The probe's main engine (1000 N, 1000 m/s, 50 kg tank) and a second
    // engine on a tank of its own (500 N, 2000 m/s, 20 kg): both burn for 50 s,
    // then the second alone until 80 s.
    for (double dt : {0.1, 0.3, 1.0, 7.0}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Fresh();
        Vessel* v = Body("Probe", "Probe");
        PROPELLANT_HANDLE tank = v->iface->CreatePropellantResource(20);
        THRUSTER_HANDLE second = v->iface->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 500, tank, 2000);
        v->iface->CreateThrusterGroup(&second, 1, THGROUP_ATT_FORWARD);
        world->SetStepLength(dt);
        world->SetThrusterGroupLevel(v, THGROUP_MAIN, 1.0);
        world->SetThrusterGroupLevel(v, THGROUP_ATT_FORWARD, 1.0);
        world->Step(static_cast<int>(std::ceil(84 / dt)));

        const double m0 = 170, m1 = m0 - 50 * 1.25, m2 = m1 - 30 * 0.25;
        const double dv = 1500 / 1.25 * std::log(m0 / m1) + 2000 * std::log(m1 / m2);
        EXPECT_EQ(v->propellants[0].mass, 0.0);
        EXPECT_EQ(v->propellants[1].mass, 0.0);
        EXPECT_DOUBLE_EQ(v->Mass(), 100.0);
        EXPECT_NEAR(v->vel.z, dv, 1e-9 * dv);
    }
}

TEST_F(Motion, BurnOfATurningBodyFollowsItsNoseWithinTheStatedApproximation) {
    // The lander turns about y at 0.1 rad/s while the main engine burns; the
    // exact speed gained is ∫ F/m(t)·(sin ωt, 0, cos ωt) dt, found here by
    // Simpson's rule on a fine grid. The host points each sub-step's thrust
    // along the nose at the sub-step's middle.
    for (double dt : {0.1, 1.0}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Fresh();
        Vessel* v = Body("Lander", "Vandor");
        world->SetStepLength(dt);
        world->Spin(v, _V(0, 0.1, 0));
        world->SetThrusterGroupLevel(v, THGROUP_MAIN, 1.0);
        world->Step(static_cast<int>(std::lround(20 / dt)));
        const double q = kLanderMain / kLanderIsp, m0 = kLanderEmpty + kLanderFuel;
        const int n = 200000;
        VECTOR3 exact{0, 0, 0};
        for (int k = 0; k <= n; ++k) {
            double t = 20.0 * k / n, wgt = (k == 0 || k == n) ? 1 : (k % 2 ? 4 : 2);
            exact = exact + _V(std::sin(0.1 * t), 0, std::cos(0.1 * t)) * (wgt * kLanderMain / (m0 - q * t));
        }
        exact = exact * (20.0 / n / 3);
        EXPECT_NEAR(length(v->vel - exact), 0, 1e-5 * length(exact));
        EXPECT_NEAR(v->angVel.y, 0.1, 1e-15);
    }
}

// With its mass held (a specific impulse so high that the propellant burnt
// is below rounding), a body turning steadily points its thrust along the
// mean of each sub-step's turn, which is then exactly the mean of the way the
// thrust points over the sub-step: the speed gained is the closed form's to
// rounding. Turning about y at ω, a thrust F·(0, 0.6, 0.8) gains 0.6·F/m·T
// along the axis and 0.8·F/(m·ω)·(1 − cos ωT, ·, sin ωT) across it (the
// thruster at the centre of mass, so that it does not twist the body).
TEST_F(Motion, BurnOfASteadilyTurningBodyWithItsMassHeldIsItsClosedForm) {
    const double w = 0.5, force = 500, t = 10, fuel = 1000;
    for (double dt : {0.1, 1.0, 2.5}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Fresh();
        Vessel* v = Body("Probe", "Probe");
        PROPELLANT_HANDLE tank = v->iface->CreatePropellantResource(fuel);
        THRUSTER_HANDLE push = v->iface->CreateThruster(_V(0, 0, 0), _V(0, 0.6, 0.8), force, tank, 1e12);
        v->iface->CreateThrusterGroup(&push, 1, THGROUP_ATT_FORWARD);
        world->SetStepLength(dt);
        world->Spin(v, _V(0, w, 0));
        world->SetThrusterGroupLevel(v, THGROUP_ATT_FORWARD, 1.0);
        const double a = force / v->Mass();
        world->Step(static_cast<int>(std::lround(t / dt)));
        const double across = 0.8 * a / w, tolerance = 1e-10 * a * t;
        EXPECT_NEAR(v->vel.x, across * (1 - std::cos(w * t)), tolerance);
        EXPECT_NEAR(v->vel.y, 0.6 * a * t, tolerance);
        EXPECT_NEAR(v->vel.z, across * std::sin(w * t), tolerance);
        EXPECT_NEAR(v->angVel.y, w, 1e-15);
    }
}

// What no body has is not taken: an empty mass of 0 (the probe's burn would
// then depend on the step, 3298 m/s at dt 0.1 and 1000 m/s at dt 100) and
// moments of inertia of 0 (its torque would be lost) are refused with a
// warning, and the probe moves as its kept definition says, at any step:
// Δv = ve·ln(150/100) for its full tank, and about z the bank thruster's
// 10 N·m on the falling mass, ω = τ/(J·q)·ln(m0/m(t)).
TEST_F(Motion, RefusedDefinitionsLeaveMotionThatKeepsToItsClosedForms) {
    for (double dt : {0.1, 100.0}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Fresh();
        Vessel* p = Body("P", "Probe");
        p->iface->SetEmptyMass(0);
        p->iface->SetPMI(_V(0, 1, 1));
        std::vector<std::string> warnings = world->TakeWarnings();
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_EQ(warnings[0], "P: SetEmptyMass(0) refused: an empty mass is above 0 kg; it stays 100 kg");
        EXPECT_EQ(warnings[1],
                  "P: SetPMI((0, 1, 1)) refused: each moment of inertia is above 0 m2; they stay (1, 1, 1)");
        EXPECT_EQ(p->emptyMass, 100.0);
        ExpectNear(p->pmi, _V(1, 1, 1), 0);

        world->SetStepLength(dt);
        world->SetThrusterGroupLevel(p, THGROUP_MAIN, 1);
        world->Step(static_cast<int>(std::ceil(60 / dt)));
        EXPECT_EQ(p->propellants[0].mass, 0.0);
        EXPECT_NEAR(p->vel.z, 1000 * std::log(150.0 / 100.0), 1e-9);

        p->propellants[0].mass = 50;
        world->SetThrusterGroupLevel(p, THGROUP_MAIN, 0);
        world->SetThrusterGroupLevel(p, THGROUP_ATT_BANKLEFT, 1);
        const double before = p->angVel.z, q = 10.0 / 1000;
        world->Step(static_cast<int>(std::lround(100 / dt)));
        EXPECT_NEAR(p->angVel.z - before, 10.0 / q * std::log(150 / (150 - q * 100)), 1e-9);
    }
}

// ---------------------------------------------------------------------------
// Assemblies

struct AssemblyCase {
    const char* name;
    const char* other;  // the second vessel's class
    bool dock;          // docked at the nose, else hung on the cargo slot
    double otherMass;   // kg
};

void PrintTo(const AssemblyCase& c, std::ostream* os) { *os << c.name; }

const AssemblyCase kAssemblies[] = {
    {"TwoLanders", "Vandor", true, 34000},
    {"LanderAndUnit", "MMU", true, 211.8},
    {"LanderHoldingAPod", "CargoPod", false, 800},
};

class AssemblyBurn : public Motion, public ::testing::WithParamInterface<AssemblyCase> {};

TEST_P(AssemblyBurn, BurnsAsOneBodyWithTheSummedMass) {
    const AssemblyCase& c = GetParam();
    Vessel* lander = Body("Lander", "Vandor");
    Vessel* other = Body("Other", c.other);
    ASSERT_NE(other, nullptr);
    world->Move(other, _V(0, 0, 40));
    if (c.dock) {
        std::string error;
        ASSERT_TRUE(world->Dock(lander, 0, other, 0, &error)) << error;
    } else {
        // The lander's slot is a point of the to-parent kind, as the pod's is.
        ASSERT_TRUE(lander->iface->AttachChild(host::World::HandleOf<OBJHANDLE>(other->handle),
                                               lander->iface->GetAttachmentHandle(true, 0),
                                               other->iface->GetAttachmentHandle(true, 0)));
    }
    const VECTOR3 apart = other->pos - lander->pos;
    ASSERT_NEAR(other->Mass(), c.otherMass, 1e-9);

    for (double dt : {0.1, 1.0}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        VECTOR3 v0 = lander->vel;
        lander->propellants[0].mass = kLanderFuel;
        world->SetStepLength(dt);
        world->SetThrusterGroupLevel(lander, THGROUP_MAIN, 1.0);
        world->Step(static_cast<int>(std::ceil(30 / dt)));
        const double dv =
            kLanderIsp * std::log((kLanderEmpty + kLanderFuel + c.otherMass) / (kLanderEmpty + c.otherMass));
        EXPECT_NEAR(lander->vel.z - v0.z, dv, 1e-9 * dv);
        EXPECT_NEAR(length(other->vel - lander->vel), 0, 1e-12);
        EXPECT_NEAR(length(other->pos - lander->pos - apart), 0, 1e-9);
        EXPECT_EQ(length(lander->angVel), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, AssemblyBurn, ::testing::ValuesIn(kAssemblies),
                         [](const ::testing::TestParamInfo<AssemblyCase>& info) { return info.param.name; });

TEST_F(Motion, AssembliesTurnAboutTheirCommonCentreOfMass) {
    // Every vessel counted as a rigid body of its own, the momentum, angular
    // momentum and energy of a spinning assembly stay what they were: it
    // turns about the centre of mass of all its members with their summed
    // inertia, not about its leader.
    struct Case {
        const char* name;
        const char* lead;
        const char* other;
        const VECTOR3* otherPmi;  // null: the class's own
        bool hang;                // hung on the lead's HOLD point, else docked nose to nose
        VECTOR3 spin;
    };
    // The crate hangs turned a quarter round x, so that its own moments
    // count along other axes of the assembly than of its own frame.
    const Case cases[] = {
        {"TwoProbes", "Probe", "Probe", nullptr, false, {0.3, 0.2, 0.5}},
        {"LanderAndUnit", "Vandor", "MMU", nullptr, false, {0.05, 0.04, 0.3}},
        {"LanderAndLander", "Vandor", "Vandor", nullptr, false, {0.02, -0.05, 0.2}},
        {"ProbeHoldingACrate", "Probe", "Crate", &kTriaxial, true, {0.2, -0.3, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Vessel* a = Body("A", c.lead);
        Vessel* b = Body("B", c.other, c.otherPmi);
        world->Move(b, _V(0, 0, 30));
        if (c.hang) {
            ASSERT_TRUE(a->iface->AttachChild(host::World::HandleOf<OBJHANDLE>(b->handle),
                                              a->iface->GetAttachmentHandle(false, 0),
                                              b->iface->GetAttachmentHandle(true, 0)));
        } else {
            std::string error;
            ASSERT_TRUE(world->Dock(a, 0, b, 0, &error)) << error;
        }
        world->SetStepLength(0.1);
        world->Reposition(a, a->pos, host::EulerToMatrix(_V(0.3, -0.2, 1.1)), _V(1, 2, 3), c.spin);
        Drift d = Coast({a, b}, 3000);
        Report(d, std::string(c.name) + "_");
        EXPECT_LT(d.vector, 1e-6);
        EXPECT_LT(d.energy, 1e-6);
        EXPECT_LT(d.momentum, 1e-9 * (a->Mass() + b->Mass()));
    }
}

TEST_F(Motion, TwoDockedProbesPrecessAsTheirSummedBodyOfRevolution) {
    // Two probes (150 kg, PMI 1, 1, 1) nose to nose, their centres 2 m apart:
    // about the common centre, per unit mass, Ix = Iy = 1 + 1 = 2 and Iz = 1,
    // so the equatorial spin turns at (1 - 2)/2 · ωz.
    Vessel* a = Body("A", "Probe");
    Vessel* b = Body("B", "Probe");
    world->Move(b, _V(0, 0, 30));
    std::string error;
    ASSERT_TRUE(world->Dock(a, 0, b, 0, &error)) << error;
    const VECTOR3 w0 = _V(0.2, 0.1, 0.6);
    world->Spin(a, w0);
    const VECTOR3 centre0 = (a->pos + b->pos) / 2;
    const VECTOR3 centreVel = (a->vel + b->vel) / 2;
    world->SetStepLength(0.1);
    world->Step(1000);
    const double t = 100, omega = (1.0 - 2.0) / 2.0 * w0.z;
    const double across = std::hypot(w0.x, w0.y), phase = std::atan2(w0.y, w0.x) + omega * t;
    EXPECT_NEAR(a->angVel.x, across * std::cos(phase), 1e-9);
    EXPECT_NEAR(a->angVel.y, across * std::sin(phase), 1e-9);
    EXPECT_NEAR(a->angVel.z, w0.z, 1e-12);
    EXPECT_NEAR(length((a->pos + b->pos) / 2 - (centre0 + centreVel * t)), 0, 1e-9);
    EXPECT_NEAR(length(b->pos - a->pos), 2.0, 1e-12);
}

// Spinning one vessel of an assembly turns the assembly about its common
// centre of mass: the centre keeps its place and speed, and every member
// turns about it at the rate given. A vessel alone keeps its speed.
TEST_F(Motion, SpinningADockedVesselTurnsTheAssemblyAboutItsCentreOfMass) {
    struct Case {
        const char* name;
        const char* lead;
        const char* other;
        const char* spun;  // which of the two is spun
        VECTOR3 drift;     // m/s, of both before the spin
    };
    const Case cases[] = {
        {"TwoProbesSpinTheFirst", "Probe", "Probe", "A", {0, 0, 0}},
        {"LanderAndUnitSpinTheLander", "Vandor", "MMU", "A", {0.5, -0.25, 1}},
        {"LanderAndUnitSpinTheUnit", "Vandor", "MMU", "B", {0, 0, 0}},
        {"UnitAndLanderSpinTheLander", "MMU", "Vandor", "B", {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Vessel* a = Body("A", c.lead);
        Vessel* b = Body("B", c.other);
        world->Move(b, _V(0, 0, 30));
        std::string error;
        ASSERT_TRUE(world->Dock(a, 0, b, 0, &error)) << error;
        world->Reposition(a, a->pos, a->rot, c.drift, _V(0, 0, 0));
        const double ma = a->Mass(), mb = b->Mass();
        auto centre = [&] { return (a->pos * ma + b->pos * mb) / (ma + mb); };
        auto speed = [&] { return (a->vel * ma + b->vel * mb) / (ma + mb); };
        const VECTOR3 c0 = centre();
        Vessel* spun = world->Find(c.spun);
        const VECTOR3 w = _V(0.02, 0.3, -0.05);
        world->Spin(spun, w);
        EXPECT_NEAR(length(speed() - c.drift), 0, 1e-12);
        EXPECT_NEAR(length(spun->angVel - w), 0, 1e-15);
        // Each member moves as a point of a body turning about the centre.
        const VECTOR3 wg = mul(spun->rot, w);
        for (Vessel* m : {a, b}) EXPECT_NEAR(length(m->vel - (c.drift + crossp(wg, m->pos - c0))), 0, 1e-12);
        world->SetStepLength(0.1);
        world->Step(300);
        EXPECT_NEAR(length(centre() - (c0 + c.drift * 30.0)), 0, 1e-9);
        EXPECT_NEAR(length(speed() - c.drift), 0, 1e-12);
    }
    Vessel* alone = Body("Alone", "Probe");
    world->Reposition(alone, _V(5, 5, 5), alone->rot, _V(1, 2, 3), _V(0, 0, 0));
    world->Spin(alone, _V(0.3, 0, 0));
    ExpectNear(alone->vel, _V(1, 2, 3), 0);
    ExpectNear(alone->pos, _V(5, 5, 5), 0);
}

// The conventions docs/motion.md states: the vessel frame is x right, y up, z
// forward, which is left-handed, and a positive rate about an axis turns by
// the left-hand rule (thumb along the axis): about x the nose goes down,
// about y it goes right, about z the right side goes up. The lander's own
// groups turn it the way their names say.
TEST_F(Motion, RatesAndTorquesTurnTheWayTheConventionsSay) {
    struct Turn {
        VECTOR3 spin;
        VECTOR3 axis;  // of the vessel frame
        VECTOR3 goes;  // where it goes in the frame it started in
    };
    const Turn turns[] = {
        {{0.1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{0.1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0.1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, 0.1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0.1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 0.1}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Turn& t : turns) {
        Fresh();
        Vessel* v = Body("P", "Probe");
        world->Spin(v, t.spin);
        world->SetStepLength(0.1);
        world->Step(10);  // 0.1 rad
        ExpectNear(mul(v->rot, t.axis), t.axis * std::cos(0.1) + t.goes * std::sin(0.1), 1e-12);
    }
    struct Group {
        THGROUP_TYPE type;
        VECTOR3 axis, goes;
    };
    const Group groups[] = {
        {THGROUP_ATT_PITCHUP, {0, 0, 1}, {0, 1, 0}},  {THGROUP_ATT_PITCHDOWN, {0, 0, 1}, {0, -1, 0}},
        {THGROUP_ATT_YAWRIGHT, {0, 0, 1}, {1, 0, 0}}, {THGROUP_ATT_YAWLEFT, {0, 0, 1}, {-1, 0, 0}},
        {THGROUP_ATT_BANKLEFT, {1, 0, 0}, {0, 1, 0}}, {THGROUP_ATT_BANKRIGHT, {1, 0, 0}, {0, -1, 0}}};
    for (const Group& g : groups) {
        SCOPED_TRACE(g.type);
        Fresh();
        Vessel* l = Body("L", "Vandor");
        world->SetThrusterGroupLevel(l, g.type, 1);
        world->SetStepLength(0.1);
        world->Step(10);
        EXPECT_GT(dotp(mul(l->rot, g.axis), g.goes), 1e-3);
    }
}

}  // namespace
