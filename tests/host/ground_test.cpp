// Ground contact against the closed forms of mechanics: a falling vessel
// touches down and turns Landed; a landed one slides against Coulomb
// friction along and across itself and stops where v²/2μg says, at any step
// length; friction holds it on a gentle slope; thrust along it slides it
// from the moment it outweighs the friction, and the slide stops by friction
// once the engine is cut; thrust that outweighs its weight lifts it off at
// the moment the falling mass says. Without a ground, a landed vessel is
// held where it stands, as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "definition.h"
#include "expectations.h"
#include "host_fixture.h"
#include "host_run.h"
#include "mathutil.h"

namespace {

using host::Vessel;
using testsupport::ExpectNear;

const double kG = 9.81;
// The probe: 100 kg hull, 50 kg propellant, 1000 N main engine at 1000 m/s,
// friction 0.1 along (its z axis) and 0.5 across, touchdown points 1 m below
// its origin.
const double kProbeMass = 150, kProbeThrust = 1000, kProbeFlow = 1;
const double kMuAlong = 0.1, kMuAcross = 0.5;

class Ground : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        Flat(_V(0, -kG, 0));
    }
    void Flat(const VECTOR3& gravity, double height = 0) {
        world->SetGravity(gravity);
        host::Ground g;
        g.present = true;
        g.height = height;
        world->SetGround(g);
    }
    // A vessel landed at a place with a velocity along the ground.
    Vessel* Landed(const std::string& name, const std::string& cls, const VECTOR3& pos,
                   const VECTOR3& vel = _V(0, 0, 0)) {
        Vessel* v = Create(name, cls, pos);
        v->status = 1;
        world->Reposition(v, pos, v->rot, vel, _V(0, 0, 0));
        world->StandLanded();
        return v;
    }
    void Fresh() {
        world = std::make_unique<host::World>(root.Path());
        Flat(_V(0, -kG, 0));
    }
};

TEST_F(Ground, AFallingVesselTouchesDownTurnsLandedAndSlidesToAStop) {
    world->SetStepLength(0.1);
    Vessel* p = Create("P", "Probe", _V(0, 10, 0));
    world->Reposition(p, p->pos, p->rot, _V(0, 0, 3), _V(0, 0, 0));
    // Its points fall 9 m: 1.3546 s, so it is still falling after 13 steps.
    const double contact = std::sqrt(2 * 9 / kG);
    world->Step(13);
    EXPECT_EQ(p->status, 0);
    EXPECT_NEAR(p->pos.y, 10 - kG * 1.3 * 1.3 / 2, 1e-9);
    world->Step();
    EXPECT_EQ(p->status, 1);
    EXPECT_EQ(p->pos.y, 1.0);  // on its points
    EXPECT_EQ(p->vel.y, 0.0);
    // The speed along the ground is kept at the moment of contact, within
    // the step, and friction takes from it from then on.
    EXPECT_NEAR(p->vel.z, 3 - kMuAlong * kG * (1.4 - contact), 1e-9);
    // It stops after v²/2μg.
    world->Run(10);
    EXPECT_EQ(length(p->vel), 0.0);
    EXPECT_NEAR(p->pos.z, 3 * contact + 9 / (2 * kMuAlong * kG), 1e-9);
    EXPECT_EQ(p->status, 1);
}

// The probe dropped from 100 m at 10 m/s sideways (across it, μ = 0.5): its
// points meet the ground after √(2·99/g), and it slides 10²/(2μg) on. The
// moment is found within the step, so it comes to rest there at any step
// length.
class DropAtStep : public Ground, public ::testing::WithParamInterface<double> {};

TEST_P(DropAtStep, ComesToRestWhereTheClosedFormSays) {
    Vessel* p = Create("P", "Probe", _V(0, 100, 0));
    world->Reposition(p, p->pos, p->rot, _V(10, 0, 0), _V(0, 0, 0));
    world->SetStepLength(GetParam());
    world->Run(200);
    const double contact = std::sqrt(2 * 99 / kG);
    EXPECT_EQ(p->status, 1);
    ExpectNear(p->vel, _V(0, 0, 0), 0);
    ExpectNear(p->pos, _V(10 * contact + 100 / (2 * kMuAcross * kG), 1, 0), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(StepLengths, DropAtStep, ::testing::Values(0.1, 1.0, 10.0, 100.0));

// A tumbling probe that touches down with a point first lands at that
// moment, so where it comes to rest does not depend on the step length.
TEST_F(Ground, ATumblingDropRestsAtTheSamePlaceAtAnyStepLength) {
    std::vector<VECTOR3> rests;
    for (double dt : {0.01, 0.1, 1.0, 10.0}) {
        Fresh();
        Vessel* p = Create("P", "Probe", _V(0, 3, 0));
        world->Reposition(p, p->pos, mul(host::RotX(0.7), host::RotZ(0.4)), _V(1.5, -2, 2),
                          _V(0.9, 0.4, -0.6));
        world->SetStepLength(dt);
        world->Run(20);
        EXPECT_EQ(p->status, 1) << "dt " << dt;
        ExpectNear(p->vel, _V(0, 0, 0), 0);
        rests.push_back(p->pos);
    }
    for (const VECTOR3& r : rests) ExpectNear(r, rests.front(), 1e-9);
}

// How hard it came down is told above 3 m/s into the ground: the probe falls
// 20 m in 2 s under 10 m/s², and meets the ground at 20 m/s; from 0.4 m it
// meets it at 2.8 m/s, and nothing is said.
TEST_F(Ground, AHardTouchdownIsToldWithItsSpeed) {
    Flat(_V(0, -10, 0));
    Vessel* hard = Create("Hard", "Probe", _V(0, 21, 0));
    Vessel* soft = Create("Soft", "Probe", _V(50, 1.4, 0));
    world->TakeWarnings();
    world->SetStepLength(0.3);
    world->Run(3);
    std::vector<std::string> warnings = world->TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? std::string("none") : warnings.back());
    EXPECT_EQ(
        warnings[0],
        "Hard: touched down at 20 m/s into the ground at t 2 s, more than the 3 m/s a landing takes; set "
        "down whole, at rest");
    EXPECT_EQ(hard->status, 1);
    EXPECT_EQ(soft->status, 1);
}

// A free vessel found under the ground, its centre of mass too, sinking or
// rising, is set on it at the start of its step with a warning, instead of
// being lifted up at the step's end or passing up through it. One with only
// its points in the ground, sinking, touches down at once.
TEST_F(Ground, AVesselUnderTheGroundIsSetOnItAndTold) {
    Flat(_V(0, -kG, 0), 5);
    Vessel* deep = Create("Deep", "Probe", _V(0, -95, 0));
    Vessel* rising = Create("Rising", "Probe", _V(20, 3, 0));
    world->Reposition(rising, rising->pos, rising->rot, _V(0, 40, 1), _V(0, 0, 0));
    Vessel* grazing = Create("Grazing", "Probe", _V(40, 5.95, 0));
    world->Reposition(grazing, grazing->pos, grazing->rot, _V(0, -2, 1), _V(0, 0, 0));
    world->TakeWarnings();
    world->SetStepLength(0.5);
    world->Step();
    std::vector<std::string> warnings = world->TakeWarnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Deep: 101 m under the ground at t 0 s; set on it");
    EXPECT_EQ(warnings[1], "Rising: 3 m under the ground at t 0 s; set on it");
    for (Vessel* v : {deep, rising, grazing}) {
        EXPECT_EQ(v->status, 1) << v->name;
        EXPECT_EQ(v->pos.y, 6.0) << v->name;
        EXPECT_EQ(v->vel.y, 0.0) << v->name;
    }
    // Its speed along the ground it keeps, against friction from the start.
    EXPECT_NEAR(rising->vel.z, 1 - kMuAlong * kG * 0.5, 1e-12);
    EXPECT_NEAR(grazing->vel.z, 1 - kMuAlong * kG * 0.5, 1e-12);
}

class SlideAtStep : public Ground, public ::testing::WithParamInterface<double> {};

// Along and across, each with its own coefficient, at any step length.
TEST_P(SlideAtStep, StopsWhereTheClosedFormSays) {
    world->SetStepLength(GetParam());
    Vessel* p = Landed("P", "Probe", _V(0, 1, 0), _V(2, 0, 2));
    ExpectNear(p->vel, _V(2, 0, 2), 0);
    world->Run(0.3);
    // Each axis slowed by its own friction; across, it stops after 0.41 s.
    double t = world->SimTime();
    ExpectNear(p->vel, _V(std::fmax(0.0, 2 - kMuAcross * kG * t), 0, 2 - kMuAlong * kG * t), 1e-12);
    world->Run(5);
    ExpectNear(p->vel, _V(0, 0, 0), 0);
    ExpectNear(p->pos, _V(4 / (2 * kMuAcross * kG), 1, 4 / (2 * kMuAlong * kG)), 1e-12);
    world->Run(2);
    ExpectNear(p->pos, _V(4 / (2 * kMuAcross * kG), 1, 4 / (2 * kMuAlong * kG)), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(StepLengths, SlideAtStep, ::testing::Values(0.01, 0.1, 0.37, 1.0));

struct Slope {
    const char* name;
    double tangential;  // m/s² of gravity along the probe's length
    bool holds;
};

void PrintTo(const Slope& s, std::ostream* os) { *os << s.name; }

class OnASlope : public Ground, public ::testing::WithParamInterface<Slope> {};

// A ground that gravity does not meet square on is a slope: static friction
// holds the vessel until the pull along it exceeds μ times its weight.
TEST_P(OnASlope, FrictionHoldsOrLetsItSlide) {
    Flat(_V(0, -kG, GetParam().tangential));
    Vessel* p = Landed("P", "Probe", _V(0, 1, 0));
    world->SetStepLength(0.25);
    world->Run(2);
    double a = GetParam().holds ? 0 : GetParam().tangential - kMuAlong * kG;
    EXPECT_NEAR(p->vel.z, a * 2, 1e-12);
    EXPECT_NEAR(p->pos.z, a * 2, 1e-12);
    EXPECT_EQ(p->status, 1);
}

INSTANTIATE_TEST_SUITE_P(Pulls, OnASlope,
                         ::testing::Values(Slope{"Gentle", 0.5, true}, Slope{"AtTheEdge", kMuAlong* kG, true},
                                           Slope{"Steep", 1.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Push {
    const char* name;
    double g;      // m/s², straight down
    double level;  // of the probe's main engine, along its length
    double dt;     // s, step length
    double burn;   // s, of burning before the engine is cut
};

void PrintTo(const Push& p, std::ostream* os) { *os << p.name; }

class UnderThrust : public Ground, public ::testing::WithParamInterface<Push> {};

// The probe's engine pushes along the ground against friction μ·m(t)·g while
// its mass falls. It is held until the thrust F outweighs the friction, at
// the moment tb its mass comes down to mb = F/μg; from there, for a time τ,
// v = F/q·ln(mb/m) - μgτ and x = F/q·(τ + m/q·ln(m/mb)) - μgτ²/2. When the
// engine is cut it coasts on and stops after v²/2μg more.
TEST_P(UnderThrust, SlidesAsTheFallingMassSaysAndStopsByFriction) {
    const Push& c = GetParam();
    Flat(_V(0, -c.g, 0));
    Vessel* p = Landed("P", "Probe", _V(0, 1, 0));
    world->SetThrusterGroupLevel(p, THGROUP_MAIN, c.level);
    world->SetStepLength(c.dt);
    world->Run(c.burn);
    const double t = world->SimTime(), F = kProbeThrust * c.level, q = kProbeFlow * c.level;
    const double mug = kMuAlong * c.g, m = kProbeMass - q * t;
    const double mb = std::fmin(kProbeMass, F / mug), tb = (kProbeMass - mb) / q;
    double v = 0, x = 0;
    if (tb < t) {
        double tau = t - tb;
        v = F / q * std::log(mb / m) - mug * tau;
        x = F / q * (tau + m / q * std::log(m / mb)) - mug * tau * tau / 2;
    }
    EXPECT_NEAR(p->vel.z, v, 1e-12);
    EXPECT_NEAR(p->pos.z, x, 1e-10);
    EXPECT_NEAR(p->propellants[0].mass, 50 - q * t, 1e-12);
    ExpectNear(_V(p->pos.x, p->pos.y, p->vel.x), _V(0, 1, 0), 0);
    EXPECT_EQ(p->vel.y, 0.0);
    EXPECT_EQ(p->status, 1);

    world->SetThrusterGroupLevel(p, THGROUP_MAIN, 0);
    world->Run(v / mug + 2 * c.dt);
    EXPECT_EQ(length(p->vel), 0.0);
    EXPECT_NEAR(p->pos.z, x + v * v / (2 * mug), 1e-10);
    EXPECT_EQ(p->pos.y, 1.0);
    EXPECT_EQ(p->status, 1);
}

// Probe: 1000 N on 150 kg at μ 0.1. Under 67.5676 m/s² it weighs 1000 N of
// friction at 148 kg, which it burns down to in 2 s.
const double kHeavy = kProbeThrust / (kMuAlong * 148);

INSTANTIATE_TEST_SUITE_P(Pushes, UnderThrust,
                         ::testing::Values(Push{"FullThrust", kG, 1, 0.1, 1.2},
                                           Push{"FullThrustLongSteps", kG, 1, 0.3, 1.2},
                                           Push{"FullThrustOneStep", kG, 1, 1.5, 1.5},
                                           Push{"HalfThrustOddSteps", kG, 0.5, 0.37, 3},
                                           Push{"TooWeakToMoveIt", kG, 0.1, 0.1, 2},
                                           Push{"BreaksFreeAsItLightens", kHeavy, 1, 0.1, 5},
                                           Push{"BreaksFreeWithinAStep", kHeavy, 1, 0.7, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dust devil slides without friction on its drive: the speed of the
// rocket equation, along the ground (the fault the issue reports: it stood
// still though burning).
TEST_F(Ground, ALandedDustDevilSlidesOnItsDrive) {
    Flat(_V(0, -3.71, 0));
    Vessel* devil = Landed("Devil", "Whirlcone", _V(5, 40, 5));
    EXPECT_EQ(devil->pos.y, 0.0);  // it stands on its points in its own y = 0 plane
    world->SetThrusterGroupLevel(devil, THGROUP_MAIN, 1);
    world->SetStepLength(0.1);
    world->Run(2);
    const double isp = 22, full = 1142, flow = 1200 / isp;
    EXPECT_NEAR(devil->vel.z, isp * std::log(full / (full - flow * 2)), 1e-9);
    EXPECT_GT(devil->pos.z, 7.0);
    EXPECT_EQ(devil->pos.y, 0.0);
    EXPECT_EQ(devil->status, 1);
}

// The lander's main engine (69299 N) against its weight (34000 kg full): on
// the Moon it lifts off at once; where it weighs more than the engine gives,
// it lifts off once it has burnt enough to weigh less, at the moment the
// falling mass gives, within a step; where it always weighs more, it stays.
TEST_F(Ground, ThrustAboveTheWeightLiftsOffAtTheMomentTheMassAllows) {
    const double thrust = 69299, flow = 69299.0 / 400, full = 34000;
    struct Case {
        double g, dt;
        bool lifts;
    };
    const double lateG = thrust / 33000;  // weighs as much as the engine gives at 33000 kg
    for (const Case& c : {Case{1.62, 0.1, true}, Case{lateG, 0.1, true}, Case{lateG, 1.0, true},
                          Case{lateG, 0.37, true}, Case{kG, 0.5, false}}) {
        Fresh();
        Flat(_V(0, -c.g, 0));
        Vessel* l = Landed("L", "Vandor", _V(0, 0, 0));
        ExpectNear(mul(l->rot, _V(0, 0, 1)), _V(0, 1, 0), 0);  // it stands on its tail
        EXPECT_EQ(l->pos.y, 4.028);
        world->SetThrusterGroupLevel(l, THGROUP_MAIN, 1);
        world->SetStepLength(c.dt);
        world->Run(10);
        double start = c.lifts ? (full - std::fmin(full, thrust / c.g)) / flow : 0;
        double x = world->SimTime() - start, m = full - flow * world->SimTime();
        double liftMass = full - flow * start;
        double height =
            c.lifts ? thrust / flow * (x + m / flow * std::log(m / liftMass)) - c.g * x * x / 2 : 0;
        EXPECT_EQ(l->status, c.lifts ? 0 : 1) << "g " << c.g << " dt " << c.dt;
        EXPECT_NEAR(l->pos.y - 4.028, height, 1e-8) << "g " << c.g << " dt " << c.dt;
        EXPECT_NEAR(l->pos.x, 0, 1e-12);
        EXPECT_NEAR(l->pos.z, 0, 1e-12);
        EXPECT_NEAR(l->propellants[0].mass, 5000 - flow * world->SimTime(), 1e-9);
    }
}

// The maneuvering unit gives no touchdown points, only the elevation of its
// centre of gravity: it stands on the host's points at that depth.
TEST_F(Ground, TheUnitStandsAtItsCentreOfGravitysElevation) {
    Vessel* unit = Landed("U", "MMU", _V(0, 9, 0));
    EXPECT_EQ(unit->pos.y, 0.75);
    std::vector<std::string> lines = host::DescribeDefinition(*world, *unit);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "touchdown (0, -0.75, 1) (-1, -0.75, -1) (1, -0.75, -1)"),
              lines.end());
}

// A vessel that comes down tumbling lands upright on its points, at rest but
// for its slide.
TEST_F(Ground, ATumblingVesselLandsUprightAndStopsTurning) {
    Vessel* p = Create("P", "Probe", _V(0, 3, 0));
    world->Reposition(p, p->pos, mul(host::RotX(0.7), host::RotZ(0.4)), _V(0, -2, 0), _V(0.3, 0.2, 0.1));
    world->SetStepLength(0.05);
    world->Run(3);
    EXPECT_EQ(p->status, 1);
    ExpectNear(mul(p->rot, _V(0, 1, 0)), _V(0, 1, 0), 1e-12);
    EXPECT_EQ(p->pos.y, 1.0);
    ExpectNear(p->angVel, _V(0, 0, 0), 0);
}

// A turning vessel touches down where its turn brings a touchdown point to
// the ground, though its centre does not fall: the point's own speed is
// that of the turn, ω × r. The probe is a round body (its moments all
// equal), so it keeps turning about the same axis of its own at the same
// rate, and a point r of it stands at F·(r·cos θ + (k × r)·sin θ +
// k·(k·r)·(1 - cos θ)) after a turn θ = |ω|·t about k = ω/|ω|, F the way it
// faced at the start. It lands at the end of the first step after which its
// lowest point is in the ground and not rising; a point in the ground that
// the turn lifts out of it is no touchdown.
struct Turning {
    const char* name;
    double height;  // m, of the probe's origin above the ground
    double g;       // m/s², straight down
    VECTOR3 spin;   // rad/s, about the probe's own axes
    double dt;
    MATRIX3 facing = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

void PrintTo(const Turning& c, std::ostream* os) { *os << c.name; }

class TurningTouchdown : public Ground, public ::testing::WithParamInterface<Turning> {};

TEST_P(TurningTouchdown, LandsInTheStepItsPointReachesTheGround) {
    const Turning& c = GetParam();
    Flat(_V(0, -c.g, 0));
    // The host's points for a vessel that gives none, 1 m below its origin.
    const VECTOR3 points[3] = {{0, -1, 1}, {-1, -1, -1}, {1, -1, -1}};
    const double rate = length(c.spin);
    const VECTOR3 k = c.spin / rate;
    // The lowest point's height above the ground at time t, and its speed up.
    struct Low {
        double height, rise;
    };
    auto lowest = [&](double t) {
        double th = rate * t;
        Low low{1e300, 0};
        for (const VECTOR3& r : points) {
            VECTOR3 at =
                r * std::cos(th) + crossp(k, r) * std::sin(th) + k * (dotp(k, r) * (1 - std::cos(th)));
            VECTOR3 turning =
                (crossp(k, r) * std::cos(th) - r * std::sin(th) + k * (dotp(k, r) * std::sin(th))) * rate;
            double h = c.height - c.g * t * t / 2 + mul(c.facing, at).y;
            if (h < low.height) low = Low{h, mul(c.facing, turning).y - c.g * t};
        }
        return low;
    };
    int step = 0;
    for (int n = 1; step == 0 && n <= 1000; ++n) {
        Low low = lowest(n * c.dt);
        // Neither at the ground nor at the top of its rise: a step end that
        // cannot be told either way makes no test.
        ASSERT_GT(std::fabs(low.height), 1e-6) << "at the ground at the end of step " << n;
        if (low.height < 0) {
            ASSERT_GT(std::fabs(low.rise), 1e-6) << "neither rising nor sinking at the end of step " << n;
            if (low.rise < 0) step = n;
        }
    }
    ASSERT_GT(step, 1);

    Vessel* p = Create("P", "Probe", _V(0, c.height, 0));
    world->Reposition(p, p->pos, c.facing, _V(0, 0, 0), c.spin);
    world->SetStepLength(c.dt);
    world->Step(step - 1);
    EXPECT_EQ(p->status, 0) << "landed before step " << step;
    world->Step();
    EXPECT_EQ(p->status, 1) << "not landed in step " << step;
}

INSTANTIATE_TEST_SUITE_P(
    Spins, TurningTouchdown,
    ::testing::Values(
        Turning{"PitchingOntoItsFrontPoint", 1.2, 0, {0.5, 0, 0}, 0.1},
        Turning{"PitchingInLongSteps", 1.2, 0, {0.5, 0, 0}, 0.25},
        Turning{"BankingOntoASidePoint", 1.2, 0, {0, 0, 0.8}, 0.05},
        Turning{"TurningAboutATiltedAxis", 1.3, 0, {-0.3, 0.2, 0.4}, 0.1},
        Turning{"PitchingWhileItFalls", 1.3, 1.62, {1.5, 0, 0}, 0.05},
        // Its nose along global x and its x axis along -z: rolling about its
        // own z axis, it pitches about global x.
        Turning{"RollingWhileTurnedAQuarter", 1.2, 0, {0, 0, -0.5}, 0.1, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
        // Nose down, its front point 0.1 m in the ground, pitching up: the
        // point rises out, and its back points come down later.
        Turning{"RisingOutOfTheGround",
                1.0,
                0,
                {-0.6, 0, 0},
                0.1,
                {1, 0, 0, 0, 0.99500416527802582, -0.099833416646828155, 0, 0.099833416646828155,
                 0.99500416527802582}}),
    [](const auto& info) { return std::string(info.param.name); });

// A point that dips under the ground and comes out again within one step
// touches down all the same. Turning about x at 0.5 rad/s, 1.2 m up, the
// probe's front point (0, -1, 1) stands 1.2 - √2·sin(θ + π/4) above the
// ground: under it from θ = 0.2278 rad (0.4556 s) to 1.343 rad, out again
// long before the end of a step of 5 s.
TEST_F(Ground, APointThatDipsUnderTheGroundWithinAStepTouchesDown) {
    Flat(_V(0, 0, 0));
    Vessel* p = Create("P", "Probe", _V(0, 1.2, 0));
    world->Spin(p, _V(0.5, 0, 0));
    const double contact = (std::asin(1.2 / std::sqrt(2.0)) - std::atan(1.0)) / 0.5;
    ASSERT_NEAR(contact, 0.4556, 1e-4);
    world->SetStepLength(5);
    world->Step();
    EXPECT_EQ(p->status, 1);
    EXPECT_EQ(p->pos.y, 1.0);
    ExpectNear(p->angVel, _V(0, 0, 0), 0);
}

// A pod the lander holds has no ground contact of its own: the pair stands on
// the lander's points, though the pod comes first in index order.
TEST_F(Ground, AnAssemblyStandsOnItsMemberThatHangsOnNoParent) {
    Vessel* pod = Create("Pod", "CargoPod", _V(0, 0, 8));
    Vessel* lander = Create("L", "Vandor");
    ASSERT_TRUE(lander->iface->AttachChild(H(pod), lander->iface->GetAttachmentHandle(true, 0),
                                           pod->iface->GetAttachmentHandle(true, 0)));
    pod->status = 1;
    world->StandLanded();
    EXPECT_EQ(lander->status, 1);
    EXPECT_NEAR(lander->pos.y, 4.028, 1e-12);
    ExpectNear(pod->pos, _V(0, 4.028 + 8, 0), 1e-12);  // upright with the lander, 8 m above its origin
    world->Step(5);
    ExpectNear(pod->pos, _V(0, 4.028 + 8, 0), 1e-12);
}

// A landed world saves and loads back to the same world, the ground with it.
TEST_F(Ground, ALandedWorldLoadsBackAsItWasSaved) {
    Flat(_V(0, -1.62, 0), -2.5);
    Landed("L", "Vandor", _V(3, 0, 4));
    Landed("D", "Whirlcone", _V(40, 7, 0), _V(0, 0, 1.5));
    world->SetStepLength(0.1);
    world->Step(3);
    std::string error;
    ASSERT_TRUE(world->SaveScenario("Scenarios/landed.scn", &error)) << error;
    std::string saved = root.Read("Scenarios/landed.scn");
    EXPECT_NE(saved.find("  Ground -2.5\n"), std::string::npos) << saved;
    std::vector<std::string> blocks;
    for (Vessel* v : world->Vessels()) blocks.push_back(world->StateBlock(v));

    world = std::make_unique<host::World>(root.Path());
    ASSERT_TRUE(world->LoadScenario("Scenarios/landed.scn", &error)) << error;
    EXPECT_TRUE(world->GroundPlane().present);
    EXPECT_EQ(world->GroundPlane().height, -2.5);
    ASSERT_EQ(world->Vessels().size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(world->StateBlock(world->Vessels()[i]), blocks[i]);
    EXPECT_EQ(world->Find("L")->pos.y, -2.5 + 4.028);
}

// Without a ground, as before: a landed vessel is held where it stands while
// its engine burns, and a free one falls through where a ground would be. A
// scenario that names no ground is free space, whatever the last world had.
TEST_F(Ground, FreeSpaceHasNoGround) {
    root.Write("Scenarios/space.scn",
               "BEGIN_ENVIRONMENT\n  Gravity 0 -9.81 0\nEND_ENVIRONMENT\nBEGIN_SHIPS\n"
               "Held:Probe\n  STATUS Landed\n  POS 0 50 0\nEND\n"
               "Falling:Probe\n  STATUS Free\n  POS 10 1 0\nEND\nEND_SHIPS\n");
    std::string error;
    ASSERT_TRUE(world->LoadScenario("Scenarios/space.scn", &error)) << error;
    EXPECT_FALSE(world->GroundPlane().present);
    Vessel* held = world->Find("Held");
    Vessel* falling = world->Find("Falling");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(falling, nullptr);
    world->SetThrusterGroupLevel(held, THGROUP_MAIN, 1);
    world->SetStepLength(0.1);
    world->Run(2);
    ExpectNear(held->pos, _V(0, 50, 0), 0);
    EXPECT_EQ(held->status, 1);
    EXPECT_NEAR(held->propellants[0].mass, 48, 1e-12);
    EXPECT_NEAR(falling->pos.y, 1 - kG * 2, 1e-9);
    EXPECT_EQ(falling->status, 0);
}

// Gravity is the scenario's alone: a ground without it holds nothing by
// friction, and the user hears of it with the Ground line; with it, or
// without a ground, nothing is said.
TEST_F(Ground, AGroundWithoutGravityIsTold) {
    root.Write("Scenarios/slippery.scn",
               "BEGIN_ENVIRONMENT\n  Ground 0\nEND_ENVIRONMENT\nBEGIN_SHIPS\n"
               "P:Probe\n  STATUS Landed\n  VEL 0 0 2\nEND\nEND_SHIPS\n");
    root.Write("Scenarios/held.scn",
               "BEGIN_ENVIRONMENT\n  Gravity 0 -1.62 0\n  Ground 0\nEND_ENVIRONMENT\nBEGIN_SHIPS\n"
               "P:Probe\n  STATUS Landed\n  VEL 0 0 2\nEND\nEND_SHIPS\n");
    root.Write("Scenarios/space.scn", "BEGIN_SHIPS\nP:Probe\n  VEL 0 0 2\nEND\nEND_SHIPS\n");
    testsupport::HostRun r = testsupport::RunHost(
        root.Path(), {"-e", "scenario Scenarios/slippery.scn", "-e", "run 10", "-e", "print where P"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "warning: Scenarios/slippery.scn:2: Ground without Gravity: nothing weighs on it, so friction holds "
        "nothing and a landed vessel slides on at its speed; give the scenario a Gravity line\n");
    EXPECT_EQ(r.out, "P at 0 1 20 m\n");
    for (const char* scn : {"Scenarios/held.scn", "Scenarios/space.scn"}) {
        r = testsupport::RunHost(root.Path(), {"-e", std::string("scenario ") + scn, "-e", "run 1"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << scn;
    }
}

}  // namespace
