// Motion far from the origin, where a double resolves less than a slow
// vessel moves in a step (0.12 mm at 1e12 m, 0.125 m at 1e15 m): coasts,
// burns and a turning docked pair move the distances of their closed forms
// anywhere in the accepted range, and a saved world loads back to the place
// it was, below the resolution of its printed position too.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "host_fixture.h"
#include "mathutil.h"

namespace {

using host::Vessel;

// Where a vessel is, relative to a point near it: exact, since the two
// doubles lie close together and the part below the resolution is small.
VECTOR3 From(const VECTOR3& origin, const Vessel* v) { return (v->pos - origin) + v->posLow; }

class FarMotion : public ProbeTest {
protected:
    void Fresh() { world = std::make_unique<host::World>(root.Path()); }
    Vessel* At(const std::string& name, const std::string& cls, const VECTOR3& pos, const VECTOR3& vel) {
        Vessel* v = Create(name, cls);
        if (v != nullptr) world->Reposition(v, pos, v->rot, vel, _V(0, 0, 0));
        return v;
    }
};

struct Coast {
    const char* name;
    VECTOR3 start;
    VECTOR3 vel;  // m/s
    double dt;
    int steps;
};

void PrintTo(const Coast& c, std::ostream* os) { *os << c.name; }

const Coast kCoasts[] = {
    // A millimetre a second moves 10 µm a step: a tenth of what 1e12 resolves.
    {"MillimetreASecondAt1e12", {1e12, 0, 0}, {0.001, 0, 0}, 0.01, 10000},
    // A centimetre a second moves 100 µm: rounding to 122 µm each step.
    {"CentimetreASecondAt1e12", {1e12, 0, 0}, {0.01, 0, 0}, 0.01, 10000},
    {"EveryAxisAt1e15", {-1e15, 1e15, 9.99e14}, {0.3, -0.02, 0.007}, 0.1, 2000},
    {"FastAt1e15", {1e15, -1e15, 0}, {-3e4, 2.5e4, 1}, 1.0, 500},
    {"NearTheOrigin", {3.5, -2, 1}, {1e-3, 2e-3, -7e-4}, 0.01, 10000},
};

class FarCoast : public FarMotion, public ::testing::WithParamInterface<Coast> {};

TEST_P(FarCoast, MovesTheDistanceOfItsSpeed) {
    const Coast& c = GetParam();
    Vessel* v = At("Pod", "CargoPod", c.start, c.vel);
    ASSERT_NE(v, nullptr);
    world->SetStepLength(c.dt);
    world->Step(c.steps);
    const VECTOR3 moved = From(c.start, v), want = c.vel * (c.dt * c.steps);
    EXPECT_NEAR(length(moved - want), 0, 1e-9 * length(want)) << moved.x << " " << moved.y << " " << moved.z;
    // What a module reads is the nearest double to that place.
    EXPECT_NEAR(v->pos.x, c.start.x + want.x, std::fabs(c.start.x) * 1.2e-16 + 1e-15);
    EXPECT_LE(std::fabs(v->posLow.x), std::fabs(v->pos.x) * 1.2e-16);
}

INSTANTIATE_TEST_SUITE_P(Places, FarCoast, ::testing::ValuesIn(kCoasts),
                         [](const ::testing::TestParamInfo<Coast>& info) { return info.param.name; });

// The lander's main engine (69299 N at 400 m/s on 34000 kg) for 2 s: the
// distance ∫∫ F/m(t) of the rocket equation, wherever the lander is.
TEST_F(FarMotion, ABurnMovesTheDistanceOfTheRocketEquationAnywhere) {
    const double f = 69299, ve = 400, m0 = 34000, t = 2, q = f / ve, m = m0 - q * t;
    const double distance = ve * (t + m / q * std::log1p(-q * t / m0));
    for (const VECTOR3& start : {_V(0, 0, 0), _V(1e12, 0, 0), _V(0, 0, 1e15), _V(-1e15, 1e15, -1e15)}) {
        SCOPED_TRACE(std::to_string(start.x) + " " + std::to_string(start.z));
        Fresh();
        Vessel* l = At("L", "Vandor", start, _V(0, 0, 0));
        world->SetStepLength(0.1);
        world->SetThrusterGroupLevel(l, THGROUP_MAIN, 1);
        world->Step(20);
        VECTOR3 moved = From(start, l);
        EXPECT_NEAR(moved.z, distance, 1e-9 * distance);
        EXPECT_NEAR(moved.x, 0, 1e-9 * distance);
        EXPECT_NEAR(moved.y, 0, 1e-9 * distance);
    }
}

// Two probes nose to nose (150 kg each), turning and drifting at 1e12 m: their
// common centre of mass moves in a straight line at its speed, and they stay
// 2 m apart.
TEST_F(FarMotion, ADockedPairsCentreOfMassKeepsItsCourse) {
    for (const VECTOR3& start : {_V(0, 0, 0), _V(1e12, -3e11, 7e11), _V(1e15, 1e15, 1e15)}) {
        SCOPED_TRACE(std::to_string(start.x));
        Fresh();
        Vessel* a = At("A", "Probe", start, _V(0, 0, 0));
        Vessel* b = At("B", "Probe", start + _V(0, 0, 30), _V(0, 0, 0));
        std::string error;
        ASSERT_TRUE(world->Dock(a, 0, b, 0, &error)) << error;
        const VECTOR3 drift = _V(0.004, -0.002, 0.001);
        world->Reposition(a, a->pos, host::EulerToMatrix(_V(0.3, -0.2, 1.1)), drift, _V(0.2, 0.1, 0.6));
        // The centre's place and speed once the pair turns, each vessel weighed
        // alike.
        const VECTOR3 centre0 = (From(start, a) + From(start, b)) / 2, speed = (a->vel + b->vel) / 2;
        world->SetStepLength(1);
        world->Step(10000);
        const VECTOR3 centre = (From(start, a) + From(start, b)) / 2;
        const VECTOR3 want = centre0 + speed * 10000.0;
        EXPECT_NEAR(length(centre - want), 0, 1e-9 * length(speed * 10000.0));
        EXPECT_NEAR(length(From(start, b) - From(start, a)), 2.0, 1e-9);
    }
}

// A save writes the place as the double and what lies below its resolution;
// the world it loads is where the saved one was.
TEST_F(FarMotion, ASavedWorldLoadsBackToThePlaceBelowItsPrintedResolution) {
    const VECTOR3 start = _V(1e12, 0, -1e12);
    Vessel* v = At("Pod", "CargoPod", start, _V(0.001, 0, 0.0003));
    world->SetStepLength(0.01);
    world->Step(777);
    const VECTOR3 pos = v->pos, low = v->posLow;
    ASSERT_NE(low.x, 0.0);
    std::string error;
    ASSERT_TRUE(world->SaveScenario("Scenarios/far.scn", &error)) << error;
    world = std::make_unique<host::World>(root.Path());
    ASSERT_TRUE(world->LoadScenario("Scenarios/far.scn", &error)) << error;
    Vessel* back = world->Find("Pod");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pos.x, pos.x);
    EXPECT_EQ(back->pos.z, pos.z);
    EXPECT_EQ(back->posLow.x, low.x);
    EXPECT_EQ(back->posLow.z, low.z);
    // And near the origin the line is the plain three numbers.
    Vessel* near = At("Near", "CargoPod", _V(2.5, 0, 0), _V(0.1, 0, 0));
    world->SetStepLength(0.01);
    world->Step(13);
    std::string block = world->StateBlock(near);
    size_t at = block.find("  POS ");
    ASSERT_NE(at, std::string::npos) << block;
    std::istringstream line(block.substr(at, block.find('\n', at) - at));
    std::string word;
    int words = 0;
    while (line >> word) ++words;
    EXPECT_EQ(words, 4) << block;
}

// A place written as a sum is read as that sum; a sum out of range is refused.
TEST_F(FarMotion, APlaceWrittenAsASumIsReadAsItsSum) {
    root.Write("Scenarios/sum.scn",
               "BEGIN_SHIPS\nPod:CargoPod\n  POS 1000000000000 0 5 0.25 0.000001 1e-20\nEND\nEND_SHIPS\n");
    std::string error;
    ASSERT_TRUE(world->LoadScenario("Scenarios/sum.scn", &error)) << error;
    Vessel* v = world->Find("Pod");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pos.x, 1000000000000.25);
    EXPECT_EQ(v->posLow.x, 0.0);
    EXPECT_EQ(v->pos.y, 0.000001);
    EXPECT_EQ(v->pos.z, 5.0);
    EXPECT_EQ(v->posLow.z, 1e-20);

    root.Write("Scenarios/over.scn", "BEGIN_SHIPS\nPod:CargoPod\n  POS 1e15 0 0 1e3 0 0\nEND\nEND_SHIPS\n");
    EXPECT_FALSE(world->LoadScenario("Scenarios/over.scn", &error));
    EXPECT_NE(error.find("POS values lie from -1e+15 to 1e+15"), std::string::npos) << error;
}

}  // namespace
