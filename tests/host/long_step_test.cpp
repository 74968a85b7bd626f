// Free rotation at long steps: an asymmetric top keeps to the exact motion
// (Jacobi's elliptic functions for its angular velocity, the precession
// about its angular momentum for its attitude) at steps of an hour as at
// steps of a second; its energy error stays bounded however many steps it
// takes; and a step its turn cannot be integrated in is refused with a step
// length that works.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bounded_energy.h"
#include "host_fixture.h"
#include "mathutil.h"
#include "run_guard.h"

namespace {

using host::Vessel;

double Energy(const Vessel* v) {
    const VECTOR3 j = v->pmi, w = v->angVel;
    return 0.5 * (j.x * w.x * w.x + j.y * w.y * w.y + j.z * w.z * w.z);
}

// A top's state after t seconds from (w1, 0, w3) and the identity: its
// angular velocity from Jacobi's cn, sn and dn, and its attitude as Euler
// angles about its angular momentum, the precession rate
// |L|·(J1·w1² + J2·w2²)/(J1²·w1² + J2²·w2²) integrated by quadrature, all at
// 30 digits (mpmath), independently of the host.
struct TopCase {
    const char* name;
    VECTOR3 pmi;  // ascending
    VECTOR3 spin;
    double dt;
    int steps;
    VECTOR3 w;      // at the end
    double rot[9];  // at the end, rows
    double turned;  // rad, |w|·t about: the error grows with it
};

void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

const VECTOR3 kTriaxial{1, 2, 3};
const VECTOR3 kSlender{0.2, 1.5, 1.6};
const VECTOR3 kSlow{0.08, 0, 0.06}, kFast{0.8, 0, 0.6}, kLong{0.5, 0, 0.8};
const VECTOR3 kSlowAfterADay{-0.078575765049170576, 0.015028278242617937, 0.059369326684920544};
#define SLOW_ROT_AFTER_A_DAY                                                                       \
    {                                                                                              \
        0.53296239591753891, 0.61571153094061037, 0.58038814185388576, -0.51232593390702541,       \
            0.78071832252030338, -0.35777232750364824, -0.67340420401429835, -0.10666869994451644, \
            0.73153849281361538                                                                    \
    }
const VECTOR3 kFastAfterThreeHours{-0.37826323277857737, 0.70492334812226209, 0.44086395228464004};
#define FAST_ROT_AFTER_THREE_HOURS                                                               \
    {                                                                                            \
        -0.65167580854764962, 0.68937291100549325, -0.31635996922110643, -0.75432114214552437,   \
            -0.54531581242951255, 0.36555475544248134, 0.079487452255301294, 0.4768602041334053, \
            0.87537768457266962                                                                  \
    }
const VECTOR3 kSlenderAfterTwoHours{-0.42790568996511924, -0.35337498250190319, 0.72889836684880349};
#define SLENDER_ROT_AFTER_TWO_HOURS                                                                 \
    {                                                                                               \
        -0.99980132575648895, 0.010305263635472446, 0.017061962283699911, -0.016454913804158942,    \
            -0.90980117459284704, -0.41471804701649234, 0.011249214517675823, -0.41491640634093907, \
            0.9097899927575902                                                                      \
    }

const TopCase kTops[] = {
    // 0.1 rad/s for a day: 667 of its periods.
    {"ADayInStepsOfAnHour", kTriaxial, kSlow, 3600, 24, kSlowAfterADay, SLOW_ROT_AFTER_A_DAY, 8640},
    {"ADayInStepsOfAMinute", kTriaxial, kSlow, 60, 1440, kSlowAfterADay, SLOW_ROT_AFTER_A_DAY, 8640},
    {"ADayInStepsOfTenSeconds", kTriaxial, kSlow, 10, 8640, kSlowAfterADay, SLOW_ROT_AFTER_A_DAY, 8640},
    // 1 rad/s in steps of an hour: 278 periods a step.
    {"FastInStepsOfAnHour", kTriaxial, kFast, 3600, 3, kFastAfterThreeHours, FAST_ROT_AFTER_THREE_HOURS,
     10800},
    {"FastInStepsOfASecond", kTriaxial, kFast, 1, 10800, kFastAfterThreeHours, FAST_ROT_AFTER_THREE_HOURS,
     10800},
    {"SlenderInStepsOfAMinute", kSlender, kLong, 60, 120, kSlenderAfterTwoHours, SLENDER_ROT_AFTER_TWO_HOURS,
     6800},
};

class LongSteps : public ProbeTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(LongSteps, FollowTheExactMotionOfAnAsymmetricTop) {
    const TopCase& c = GetParam();
    Vessel* v = Create("Top", "Probe");
    v->iface->SetPMI(c.pmi);
    world->Spin(v, c.spin);
    world->SetStepLength(c.dt);
    const double e0 = Energy(v);
    world->Step(c.steps);
    EXPECT_TRUE(world->RefusedSteps().empty());
    // The stated accuracy: 3e-11 of the angle turned, whatever the step.
    const double tol = 3e-11 * c.turned;
    EXPECT_NEAR(length(v->angVel - c.w), 0, tol * length(c.w));
    const double* m = &v->rot.m11;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], c.rot[i], tol) << "rotation element " << i;
    EXPECT_NEAR(Energy(v), e0, 1e-10 * e0);
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.2e", length(v->angVel - c.w) / length(c.w));
    RecordProperty("angular_velocity_error", figures);
}

INSTANTIATE_TEST_SUITE_P(Tops, LongSteps, ::testing::ValuesIn(kTops),
                         [](const ::testing::TestParamInfo<TopCase>& info) { return info.param.name; });

TEST_F(LongSteps, EnergyErrorStaysBoundedOver100000Steps) {
    ExpectBoundedEnergy(*world, Create("Top", "Probe"), 100000);
}

// A step whose turn needs more sub-steps than the integrator takes is
// refused: the body stands still, its tanks full, and a step of the length
// named is taken.
TEST_F(LongSteps, AStepTooLongForTheTurnIsRefusedWithOneThatWorks) {
    Vessel* top = Create("Top", "Probe");
    top->iface->SetPMI(kTriaxial);
    Vessel* calm = Create("Calm", "Probe", _V(50, 0, 0));
    world->Reposition(calm, calm->pos, calm->rot, _V(1, 0, 0), _V(0, 0, 0));
    world->Spin(top, _V(60, 0, 80));  // |L| = 241, its axis turns at 120 rad/s: 2.2e7 sub-steps an hour
    world->SetThrusterGroupLevel(top, THGROUP_MAIN, 1);
    const MATRIX3 rot = top->rot;
    const VECTOR3 w = top->angVel;

    std::vector<host::World::RefusedStep> ahead = world->StepsRefusedAt(3600);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(ahead[0].vessel, "Top");
    EXPECT_GT(ahead[0].substeps, host::kMaxSubsteps);
    EXPECT_LE(ahead[0].longest, 3600 * host::kMaxSubsteps / ahead[0].substeps);
    EXPECT_TRUE(world->StepsRefusedAt(ahead[0].longest).empty());

    world->SetStepLength(3600);
    world->Step();
    ASSERT_EQ(world->RefusedSteps().size(), 1u);
    EXPECT_EQ(world->RefusedSteps()[0].vessel, "Top");
    EXPECT_EQ(top->propellants[0].mass, 50.0);
    EXPECT_EQ(length(top->pos), 0.0);
    EXPECT_EQ(length(top->angVel - w), 0.0);
    EXPECT_EQ(top->rot.m11, rot.m11);
    EXPECT_EQ(top->rot.m23, rot.m23);
    EXPECT_EQ(calm->pos.x, 50.0 + 3600);  // the rest of the world went on

    world->SetStepLength(ahead[0].longest);
    world->Step();
    EXPECT_TRUE(world->RefusedSteps().empty());
    EXPECT_LT(top->propellants[0].mass, 50.0);
}

// From rest, what a torque spins a body up to counts: the probe's bank
// thruster (10 N·m, 1000 m/s, on 150 kg with moments of 1 m2) gives it
// 274 rad/s in an hour as its mass falls.
TEST_F(LongSteps, ATorqueFromRestCountsForTheSubsteps) {
    Vessel* p = Create("P", "Probe");
    world->SetThrusterGroupLevel(p, THGROUP_ATT_BANKLEFT, 1);
    std::vector<host::World::RefusedStep> ahead = world->StepsRefusedAt(3600);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(ahead[0].vessel, "P");
    EXPECT_EQ(ahead[0].rate, 0.0);
    // The turn it would reach, ∫τ/(J·m(t))dt = τ/(J·q)·ln(m0/m1), in turns of 0.02 rad.
    const double q = 10.0 / 1000, reached = 10.0 / q * std::log(150.0 / (150.0 - q * 3600));
    EXPECT_NEAR(ahead[0].substeps, reached * 3600 / 0.02, 1e-9 * reached * 3600 / 0.02);
    EXPECT_TRUE(world->StepsRefusedAt(1).empty());
}

// A run that meets such a step, as when a body spins up on the way, stops
// there and says why.
TEST_F(LongSteps, ARunStopsAtAStepItsTurnCannotTake) {
    Vessel* top = Create("Top", "Probe");
    top->iface->SetPMI(kTriaxial);
    world->Spin(top, _V(60, 0, 80));
    world->SetStepLength(3600);
    host::GuardedRun guard;
    std::string why;
    EXPECT_FALSE(guard.Step(*world, 3, nullptr, &why));
    EXPECT_EQ(
        why,
        "at t 3600 s Top turns too fast for a step of 3600 s: at 100 rad/s its turn needs 2.23e+07 "
        "sub-steps, more than the 200000 the host takes to keep its accuracy; a step of 32 s or shorter "
        "keeps it (dt 32); the run stops there");
    EXPECT_EQ(world->SimTime(), 3600.0);
    EXPECT_EQ(length(top->angVel - _V(60, 0, 80)), 0.0);
}

}  // namespace
