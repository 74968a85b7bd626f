// The step callbacks a class has of its own are told once, from its table of
// virtual functions: those it leaves to the host's defaults are not called at
// every step, those it overrides are, also where a class between it and
// VESSEL2 overrides them or it derives from another class first. The classes
// here are the test program's own; those of the module files meet the host
// library through import stubs on Windows.
#include "callback_overrides.h"

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "vessel_objects.h"

namespace {

using host::kPostStep;
using host::kPreStep;
using host::StepCallbacksOf;

struct Plain : VESSEL2 {
    Plain() : VESSEL2(nullptr, 1) {}
};
struct OthersOnly : Plain {
    void clbkSetClassCaps(FILEHANDLE) override {}
    void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) override {
        VESSEL2::clbkDrawHUD(mode, hps, hDC);
    }
    int clbkConsumeBufferedKey(DWORD, bool, char*) override { return 1; }
};
struct Pre : Plain {
    void clbkPreStep(double, double, double) override {}
};
struct PostCallingTheDefault : Plain {
    void clbkPostStep(double simt, double simdt, double mjd) override {
        VESSEL2::clbkPostStep(simt, simdt, mjd);
    }
};
struct Both : PostCallingTheDefault {
    void clbkPreStep(double, double, double) override {}
};
struct Inherits : Both {};
struct Other {
    virtual ~Other() = default;
    virtual int Value() { return 1; }
    double data[3] = {};
};
struct SecondBase : Other, Pre {};

TEST(StepCallbacks, AClassOverridesWhatItsTableHoldsOfItsOwn) {
    struct Case {
        const char* name;
        const VESSEL2* object;
        unsigned flags;
    };
    const Plain plain;
    const OthersOnly others;
    const Pre pre;
    const PostCallingTheDefault post;
    const Both both;
    const Inherits inherits;
    const SecondBase second;
    for (const Case& c :
         {Case{"plain", &plain, 0u}, Case{"other callbacks only", &others, 0u},
          Case{"pre-step", &pre, unsigned{kPreStep}},
          Case{"post-step calling the default", &post, unsigned{kPostStep}},
          Case{"both", &both, kPreStep | kPostStep}, Case{"inherited", &inherits, kPreStep | kPostStep},
          Case{"VESSEL2 the second base", &second, unsigned{kPreStep}}})
        EXPECT_EQ(StepCallbacksOf(c.object), c.flags) << c.name;
}

class StepCallbackWorld : public ProbeTest {};

TEST_F(StepCallbackWorld, TheModulesClassesAreToldFromTheirFiles) {
    struct Case {
        const char* className;
        unsigned flags;
    };
    for (const Case& c :
         {Case{"Vandor", unsigned{kPostStep}}, Case{"UMmu", unsigned{kPostStep}}, Case{"Whirlcone", 0u},
          Case{"MMU", 0u}, Case{"CargoPod", 0u}, Case{"Probe", 0u}, Case{"Stepper", kPreStep | kPostStep}}) {
        host::Vessel* v = Create(std::string("A") + c.className, c.className);
        ASSERT_NE(v, nullptr) << c.className;
        EXPECT_EQ(v->stepCallbacks, c.flags) << c.className;
    }
}

TEST_F(StepCallbackWorld, OverriddenStepCallbacksComeAtEveryStep) {
    host::Vessel* s = Create("S", "Stepper");
    Create("P", "Probe");
    world->Step(3);
    Create("Later", "Stepper");
    world->Step(2);
    EXPECT_NE(world->StateBlock(s, false).find("  STEPS 5 5\n"), std::string::npos)
        << world->StateBlock(s, false);
    EXPECT_NE(world->StateBlock(world->Find("Later"), false).find("  STEPS 2 2\n"), std::string::npos);
}

}  // namespace
