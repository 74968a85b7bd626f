// The step's shortcuts (a vessel on its own that nothing pushes moved straight
// from the state arrays, one whose last step left it as it was passed over)
// leave every number as the whole way does, to the bit: the same story is
// played in a world with them and in one without, and every vessel's state
// compared after every step. The story meets each thing that ends a
// shortcut: a push, a field, a new step length, a move, a spin, a dock, an
// attachment, a landing, new moments of inertia, a deletion and the vessel
// made in its slot, masses the integrator meets in its corners, and a run
// through the guard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "mathutil.h"
#include "run_guard.h"

namespace {

using host::Vessel;
using host::World;

// A vessel's numbers, every bit of them, and its block as a save writes it.
std::string Numbers(World& w, Vessel* v) {
    std::string out = v->name + ":";
    auto bits = [&out](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        char hex[3];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", b[i]);
            out += hex;
        }
        out += ' ';
    };
    bits(&v->pos, sizeof v->pos);
    bits(&v->vel, sizeof v->vel);
    bits(&v->rot, sizeof v->rot);
    bits(&v->angVel, sizeof v->angVel);
    bits(&v->emptyMass, sizeof v->emptyMass);
    bits(&v->status, sizeof v->status);
    for (const host::PropellantRec& p : v->propellants) bits(&p.mass, sizeof p.mass);
    return out + "\n" + w.StateBlock(v, false);
}

class ShortcutsTest : public ProbeTest {
protected:
    // The story, in a new world with the shortcuts on or off: the numbers of
    // every vessel after each step.
    std::vector<std::string> Play(bool shortcuts) {
        world = std::make_unique<World>(root.Path());
        world->SetShortcuts(shortcuts);
        std::vector<std::string> seen;
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                world->Step();
                std::string all;
                for (Vessel* v : world->Vessels()) all += Numbers(*world, v);
                seen.push_back(all);
            }
        };
        auto spin = [&](Vessel* v, const VECTOR3& w) { world->Spin(v, w); };

        Vessel* still = Create("Still", "Probe");
        Vessel* odd = Create("Odd", "Probe", _V(3, 0, 0));  // turns about no axis of symmetry
        odd->iface->SetPMI(_V(1, 2, 3));
        spin(odd, _V(0.3, -0.2, 0.5));
        Vessel* drift = Create("Drift", "Probe", _V(0, 5, 0));
        world->Reposition(drift, drift->pos, drift->rot, _V(1.5, -0.25, 3), _V(0, 0, 0));
        Vessel* flipped = Create("Flipped", "Crate", _V(-4, 0, 0));  // zeros of both signs in its turn
        world->Reposition(flipped, flipped->pos, host::RotX(3.141592653589793), _V(0, 0, 0), _V(0, 0, 0));
        Vessel* crate = Create("Crate", "Crate", _V(0, 0, 9));
        world->Reposition(crate, crate->pos, _M(0, 0, 1, 0, 1, 0, -1, 0, 0), _V(0, 0, 0), _V(0, 0, 0));
        Create("Lander", "Vandor", _V(50, 0, 0));
        Create("Devil", "Whirlcone", _V(-50, 0, 0));
        // Masses at the integrator's corners: next to nothing, none, and
        // moments that leave nothing for a torque to act on.
        Vessel* tiny = Create("Tiny", "Probe", _V(0, -7, 0));
        tiny->iface->ClearPropellantResources();
        tiny->iface->SetEmptyMass(1e-320);
        spin(tiny, _V(0.1, 0, 0));
        Vessel* flat = Create("Flat", "Probe", _V(0, -9, 0));
        flat->iface->SetPMI(_V(0, 1, 1));
        spin(flat, _V(0, 0.4, 0.1));
        Vessel* hollow = Create("Hollow", "Probe", _V(0, -11, 0));
        hollow->iface->SetEmptyMass(0);
        world->Reposition(hollow, hollow->pos, hollow->rot, _V(0, 1, 0), _V(0.2, 0, 0));
        Vessel* light = Create("Light", "Probe", _V(0, -13, 0));
        light->iface->ClearPropellantResources();
        spin(light, _V(0.3, 0.1, 0));
        // A turn rate of minus zero about one axis, which a sum with zero
        // would make plus zero.
        spin(Create("Signed", "Probe", _V(0, -15, 0)), _V(-0.0, 0.25, 0.5));
        step(5);

        world->SetThrusterGroupLevel(drift, THGROUP_MAIN, 0.5);
        step(4);
        world->SetThrusterGroupLevel(drift, THGROUP_MAIN, 0);
        step(2);
        // Both have stood still long enough to be passed over.
        world->Move(still, _V(1, 1, 1));
        spin(crate, _V(0, 0.05, 0));
        // Next to no mass of its own, and no tanks: the integrator takes
        // its most sub-steps.
        light->iface->SetEmptyMass(1e-320);
        step(2);
        world->SetGravity(_V(0, -1.62, 0));
        step(3);
        world->SetGravity(_V(0, 0, 0));
        world->SetStepLength(0.37);
        step(3);
        world->SetStepLength(0.1);

        std::string why;
        EXPECT_TRUE(world->Dock(still, 0, odd, 1, &why)) << why;
        step(4);
        EXPECT_TRUE(world->Undock(still, 0, &why)) << why;
        step(3);
        host::AttachRec* hold = hollow->AttachmentOfKind(false, 0);
        host::AttachRec* grip = flipped->AttachmentOfKind(true, 0);
        EXPECT_TRUE(world->Attach(hollow, hold, flipped, grip));
        step(3);
        EXPECT_TRUE(world->Detach(hollow, hold, 0.5));
        step(2);

        Vessel* lander = world->Find("Lander");
        lander->status = 1;
        step(2);
        lander->status = 0;
        spin(lander, _V(0.01, 0.02, 0.03));
        step(2);
        EXPECT_TRUE(oapiDeleteVessel(host::World::HandleOf<OBJHANDLE>(flat->handle)));
        Vessel* again = Create("Again", "Probe", _V(0, -9, 0));
        spin(again, _V(0.7, 0.1, 0));
        step(2);
        // New moments for a vessel that turns.
        again->iface->SetPMI(_V(3, 2, 1));
        step(3);

        host::GuardedRun guard;
        EXPECT_TRUE(guard.Step(*world, 3, nullptr, &why)) << why;
        std::string all;
        for (Vessel* v : world->Vessels()) all += Numbers(*world, v);
        seen.push_back(all);
        world.reset();
        return seen;
    }
};

// Vessels whose numbers are drawn from those the shortcuts must take the
// long way for: zeros of either sign, numbers next to nothing or next to the
// largest, no numbers at all, and turns that are no rotations; in no field,
// and in a field of zeros that are all negative, which keeps such zeros as
// they are where a field of plus zeros would make them plus.
TEST_F(ShortcutsTest, LeaveTheNumbersOfOddStatesAsTheWholeWayDoes) {
    const double odd[] = {0.0,
                          -0.0,
                          1e-310,
                          -1e-300,
                          1e300,
                          -1e300,
                          0.5,
                          -2.25,
                          1e-3,
                          7.0,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    const size_t kinds = sizeof odd / sizeof odd[0];
    auto play = [&](bool shortcuts, const VECTOR3& field) {
        world = std::make_unique<World>(root.Path());
        world->SetShortcuts(shortcuts);
        world->SetGravity(field);
        std::mt19937 pick(20271103);
        auto any = [&](bool ordinary) {
            return ordinary ? std::uniform_real_distribution<double>(-3, 3)(pick) : odd[pick() % kinds];
        };
        std::vector<Vessel*> made;
        for (int i = 0; i < 1000; ++i) {
            // Ordinary numbers, one in three odd.
            auto num = [&] { return any(pick() % 3 != 0); };
            Vessel* v = Create("V" + std::to_string(i), i % 3 == 0 ? "Crate" : "Probe");
            MATRIX3 rot = pick() % 2 == 0 ? mul(host::RotX(num()), mul(host::RotY(num()), host::RotZ(num())))
                                          : _M(num(), num(), num(), num(), num(), num(), num(), num(), num());
            world->Reposition(v, _V(num(), num(), num()), rot, _V(num(), num(), num()),
                              _V(num(), num(), num()));
            if (pick() % 4 == 0) v->iface->SetPMI(_V(num(), num(), num()));
            // Some burn: they go the whole way, among those that coast.
            if (pick() % 7 == 0) world->SetThrusterGroupLevel(v, THGROUP_MAIN, 1);
            made.push_back(v);
        }
        std::vector<std::string> seen;
        for (int step = 0; step < 4; ++step) {
            world->Step();
            std::string all;
            for (Vessel* v : made) all += Numbers(*world, v);
            // Those that turn too fast refuse the step, in the same order.
            for (const World::RefusedStep& r : world->RefusedSteps()) all += "refused " + r.vessel + "\n";
            seen.push_back(all);
        }
        world.reset();
        return seen;
    };
    for (const VECTOR3& field : {_V(0, 0, 0), _V(-0.0, -0.0, -0.0)}) {
        const std::vector<std::string> whole = play(false, field), shortcuts = play(true, field);
        ASSERT_EQ(whole.size(), shortcuts.size());
        for (size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(shortcuts[i], whole[i]) << "after step " << i + 1 << " in the field " << field.y;
    }
}

TEST_F(ShortcutsTest, LeaveEveryNumberAsTheWholeWayDoes) {
    const std::vector<std::string> whole = Play(false);
    const std::vector<std::string> shortcuts = Play(true);
    ASSERT_EQ(whole.size(), shortcuts.size());
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(shortcuts[i], whole[i]) << "after step " << i + 1;
}

}  // namespace
