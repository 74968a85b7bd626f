// Scenario files: a saved world loads back to the same world, bad files are
// refused with their file and line, and a failed save loses nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "host_fixture.h"
#include "hostfile.h"
#include "mathutil.h"
#include "module_library.h"
#include "scan_codes.h"

namespace {

using host::Vessel;

class ScenarioTest : public ProbeTest {
protected:
    // A world with something of everything the standard lines carry.
    void Populate() {
        Vessel* a = Create("Alpha", "Probe", _V(1.5, -2.25, 3));
        Vessel* b = Create("Bravo", "Probe", _V(40, 0, 0));
        Vessel* box = Create("Box", "Crate", _V(0, 80, 0));
        Create("Drifter", "Probe", _V(-7, 0.1, 1e6));
        std::string error;
        ASSERT_TRUE(world->Dock(a, 1, b, 0, &error)) << error;
        VESSEL* av = a->iface;
        ASSERT_TRUE(av->AttachChild(host::World::HandleOf<OBJHANDLE>(box->handle),
                                    av->GetAttachmentHandle(false, 0),
                                    box->iface->GetAttachmentHandle(true, 0)));
        world->Reposition(a, a->pos, mul(host::RotX(0.4), host::RotZ(1.1)), _V(0.5, 0, -0.25),
                          _V(0.01, 0.02, 0));
        world->SetThrusterGroupLevel(world->Find("Drifter"), THGROUP_MAIN, 0.3);
        world->PressKey(b, 49);
        world->SetStepLength(0.1);
        world->Step(7);
        world->SetFocus(b);
    }
};

TEST_F(ScenarioTest, ASavedWorldLoadsBackToTheSameWorldAndSavesTheSame) {
    Populate();
    std::string error;
    ASSERT_TRUE(world->SaveScenario("Scenarios/first.scn", &error)) << error;
    std::string first = root.Read("Scenarios/first.scn");
    std::vector<std::string> blocks;
    // The blocks are copied out as text now because the vessels go away with the old world.
    for (Vessel* v : world->Vessels()) blocks.push_back(world->StateBlock(v));

    // A new world over the same root folder knows nothing but what the file tells it. Pointers to
    // the old vessels are dead from here on.
    world = std::make_unique<host::World>(root.Path());
    ASSERT_TRUE(world->LoadScenario("Scenarios/first.scn", &error)) << error;
    ASSERT_EQ(world->Vessels().size(), blocks.size());
    // Matching by index checks that the vessels' order is kept too, not just their state.
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(world->StateBlock(world->Vessels()[i]), blocks[i]);
    EXPECT_EQ(world->Focus()->name, "Bravo");
    EXPECT_DOUBLE_EQ(world->SimTime(), 0.7);
    ASSERT_TRUE(world->SaveScenario("Scenarios/second.scn", &error)) << error;
    // Comparing the whole text also covers what no state block holds, such as the clock and the
    // focus.
    EXPECT_EQ(root.Read("Scenarios/second.scn"), first);

    // The joins came back too, not just the numbers.
    Vessel* a = world->Find("Alpha");
    EXPECT_EQ(a->docks[1].mate, world->Find("Bravo"));
    EXPECT_EQ(a->attachments[0].other, world->Find("Box"));
    EXPECT_EQ(world->Find("Box")->Parent(), a);
}

TEST_F(ScenarioTest, TheStateBlockHoldsTheStandardLinesAndTheModulesOwn) {
    Vessel* p = Create("P", "Probe", _V(1, 2, 3));
    world->SetThrusterGroupLevel(p, THGROUP_MAIN, 0.5);
    // The tank is still full because no step has run. Thrusters at zero level get no entry, which
    // is why only thruster 0 appears, and a vessel without joins has no line for them. NOTE comes
    // last, written by the module after the host's lines.
    EXPECT_EQ(world->StateBlock(p),
              "P:Probe\n"
              "  STATUS Free\n"
              "  POS 1 2 3\n"
              "  VEL 0 0 0\n"
              "  RMAT 1 0 0 0 1 0 0 0 1\n"
              "  AVEL 0 0 0\n"
              "  PRPMASS 0:50\n"
              "  THLEVEL 0:0.5\n"
              "  NOTE 0\n"
              "END\n");
}

TEST_F(ScenarioTest, LinesTheHostDoesNotKnowBelongToTheModuleAndAreNoError) {
    // POS stands after two lines that are not the host's, so the host has to go on reading its own
    // lines once it has met a foreign one.
    root.Write("Scenarios/extra.scn",
               "BEGIN_DESC\nA probe with notes\nEND_DESC\n"
               "BEGIN_HUD\n  TYPE Orbit\nEND_HUD\n"
               "BEGIN_SHIPS\nP:Probe\n  WHATEVER 1 2 3\n  NOTE 41\n  POS 0 0 9\nEND\nEND_SHIPS\n");
    std::string error;
    ASSERT_TRUE(world->LoadScenario("Scenarios/extra.scn", &error)) << error;
    Vessel* p = world->Find("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pos.z, 9.0);
    // The module got its line on loading if it writes the same number back.
    EXPECT_NE(world->StateBlock(p).find("  NOTE 41\n"), std::string::npos);
}

// One file to refuse. The message is searched for as a substring, so it may be just the start of
// the full error.
struct BadScenario {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* text;
    const char* message;  // expected in the error, with its file and line
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case is printed as raw bytes.
void PrintTo(const BadScenario& c, std::ostream* os) { *os << c.name; }

class BadScenarioTest : public ProbeTest, public ::testing::WithParamInterface<BadScenario> {};

TEST_P(BadScenarioTest, IsRefusedWithItsFileAndLine) {
    root.Write("Scenarios/bad.scn", GetParam().text);
    Create("Keeper", "Probe");
    std::string error;
    EXPECT_FALSE(world->LoadScenario("Scenarios/bad.scn", &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // A refusal may come after the old world was cleared, so Keeper may be gone; what must not
    // remain is a half-loaded P.
    EXPECT_TRUE(world->Vessels().empty() || world->Find("P") == nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, BadScenarioTest,
    ::testing::Values(
        BadScenario{"BlockWithoutEnd", "BEGIN_SHIPS\nP:Probe\n  POS 0 0 0\nEND_SHIPS\n",
                    "bad.scn:4: vessel block 'P' has no END"},
        BadScenario{"FileEndsInsideABlock", "BEGIN_SHIPS\nQ:Probe\nEND\nP:Probe\n  POS 0 0 0\n",
                    "bad.scn:4: vessel block 'P' has no END"},
        BadScenario{"VesselLineWithoutClass", "BEGIN_SHIPS\nP\nEND\nEND_SHIPS\n",
                    "bad.scn:2: vessel line without a class"},
        BadScenario{"BadNumbers", "BEGIN_SHIPS\nP:Probe\n  NOTE 3\n  POS 1 x 3\nEND\nEND_SHIPS\n",
                    "bad.scn:4: P: POS needs three numbers"},
        // Past what a double holds: a number, but out of range, and the range.
        BadScenario{"PositionBeyondADouble", "BEGIN_SHIPS\nP:Probe\n  POS 1e400 0 0\nEND\nEND_SHIPS\n",
                    "bad.scn:3: P: POS value 1e400 is out of range: POS values lie from -1e+15 to 1e+15"},
        BadScenario{"RotationBeyondADouble",
                    "BEGIN_SHIPS\nP:Probe\n  RMAT 1 0 0 0 1 0 0 0 -1e999\nEND\nEND_SHIPS\n",
                    "bad.scn:3: P: RMAT value -1e999 is out of range: a rotation's values lie from -1 to 1"},
        BadScenario{"PropellantBeyondADouble", "BEGIN_SHIPS\nP:Probe\n  PRPMASS 0:2e308\nEND\nEND_SHIPS\n",
                    "bad.scn:3: P: PRPMASS value 2e308 is out of range"},
        BadScenario{"GravityBeyondADouble", "BEGIN_ENVIRONMENT\n  Gravity 0 -1e400 0\nEND_ENVIRONMENT\n",
                    "bad.scn:2: Gravity value -1e400 is out of range"},
        BadScenario{"NotARotation", "BEGIN_SHIPS\nP:Probe\n  RMAT 2 0 0 0 1 0 0 0 1\nEND\nEND_SHIPS\n",
                    "bad.scn:3: P: RMAT is not a rotation"},
        BadScenario{"UnknownClass", "BEGIN_SHIPS\nP:Nothing\nEND\nEND_SHIPS\n", "bad.scn:2: cannot create P"},
        BadScenario{"NameTwice", "BEGIN_SHIPS\nP:Probe\nEND\np:Probe\nEND\nEND_SHIPS\n",
                    "bad.scn:4: a vessel named p"},
        BadScenario{"ShipsNeverEnd", "BEGIN_SHIPS\nP:Probe\nEND\n",
                    "bad.scn:1: BEGIN_SHIPS without END_SHIPS"},
        BadScenario{"DockedToNobody", "BEGIN_SHIPS\nP:Probe\n  DOCKINFO 0:0,Ghost\nEND\nEND_SHIPS\n",
                    "unknown vessel Ghost"},
        BadScenario{"BadTime", "BEGIN_ENVIRONMENT\n  Time soon\nEND_ENVIRONMENT\n",
                    "bad.scn:2: Time needs one number"},
        BadScenario{"SeedOutOfRange", "BEGIN_ENVIRONMENT\n  Seed 18446744073709551616\nEND_ENVIRONMENT\n",
                    "bad.scn:2: Seed needs one whole number"},
        BadScenario{"NegativeSeed", "BEGIN_ENVIRONMENT\n  Seed -1\nEND_ENVIRONMENT\n",
                    "bad.scn:2: Seed needs one whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the motion lines has a bound of its own: positions within 1e15 m,
// speeds within 3e8 m/s, turn rates within 1e4 rad/s, on each axis. A value
// at its bound loads; one past it is refused with its file and line.
struct BoundedLine {
    const char* name;
    const char* key;
    int axis;
    double value;
    bool loads;
};

void PrintTo(const BoundedLine& c, std::ostream* os) { *os << c.name; }

class BoundedLineTest : public ProbeTest, public ::testing::WithParamInterface<BoundedLine> {};

TEST_P(BoundedLineTest, LoadsAtItsBoundAndIsRefusedPastIt) {
    const BoundedLine& c = GetParam();
    double v[3] = {0, 0, 0};
    v[c.axis] = c.value;
    char line[128];
    std::snprintf(line, sizeof line, "  %s %.17g %.17g %.17g\n", c.key, v[0], v[1], v[2]);
    root.Write("Scenarios/bound.scn", std::string("BEGIN_SHIPS\nP:Probe\n") + line + "END\nEND_SHIPS\n");
    std::string error;
    ASSERT_EQ(world->LoadScenario("Scenarios/bound.scn", &error), c.loads) << error;
    if (!c.loads) {
        EXPECT_NE(error.find(std::string("bound.scn:3: P: ") + c.key + " values lie from"), std::string::npos)
            << error;
        return;
    }
    Vessel* p = world->Find("P");
    ASSERT_NE(p, nullptr);
    const std::string key = c.key;
    const VECTOR3 got = key == "POS" ? p->pos : key == "VEL" ? p->vel : p->angVel;
    EXPECT_EQ(got.x, v[0]);
    EXPECT_EQ(got.y, v[1]);
    EXPECT_EQ(got.z, v[2]);
}

INSTANTIATE_TEST_SUITE_P(Bounds, BoundedLineTest,
                         ::testing::Values(BoundedLine{"PositionAtItsBound", "POS", 0, 1e15, true},
                                           BoundedLine{"PositionPastItsBound", "POS", 0, -1.000001e15, false},
                                           BoundedLine{"SpeedAtItsBound", "VEL", 1, -3e8, true},
                                           BoundedLine{"SpeedPastItsBound", "VEL", 1, 3.000001e8, false},
                                           BoundedLine{"TurnRateAtItsBound", "AVEL", 2, 1e4, true},
                                           BoundedLine{"TurnRatePastItsBound", "AVEL", 2, -10000.01, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The focus block names Second before the ships block creates it, so the name can be resolved only
// after the vessels are made.
const char* const kTwoProbes =
    "BEGIN_ENVIRONMENT\n  Time 5\n  Seed 7\nEND_ENVIRONMENT\n"
    "BEGIN_FOCUS\n  Ship Second\nEND_FOCUS\n"
    "BEGIN_SHIPS\nFirst:Probe\nEND\nSecond:HookExit\nEND\nEND_SHIPS\n";

// Loading a scenario is a new session of the simulator: what the last world
// left in the debug line, the focus, the clock, the random numbers, the
// handle labels and the modules' own memory is gone.
TEST_F(ScenarioTest, ALoadedScenarioStartsAFreshSession) {
    root.Write("Scenarios/two.scn", kTwoProbes);
    Create("Old", "Probe");
    Create("Older", "HookExit");
    std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "left over");
    world->Seed(99);
    world->Step(3);
    // Counted after Older has loaded its module, so the difference at the end is the reload alone.
    size_t inits = host::ModuleLibrary::InitLibCalls().size();

    std::string error;
    ASSERT_TRUE(world->LoadScenario("Scenarios/two.scn", &error)) << error;
    EXPECT_STREQ(world->DebugLine(), "");
    ASSERT_NE(world->Focus(), nullptr);
    EXPECT_EQ(world->Focus()->name, "Second");
    EXPECT_EQ(world->SimTime(), 5.0);
    // Draw before reseeding: this number must come from the seed in the file, and Seed(7) then
    // gives the value to compare with.
    double first = oapiRand();
    world->Seed(7);
    EXPECT_EQ(oapiRand(), first);
    // Old and Older had v0 and v1; labels that ran on would be v2 and v3 here.
    EXPECT_EQ(world->Vessels()[0]->handle->label, "v0");
    EXPECT_EQ(world->Vessels()[1]->handle->label, "v1");
    // The hooked module was unloaded and loaded again: its load hook ran anew.
    EXPECT_EQ(host::ModuleLibrary::InitLibCalls().size(), inits + 1);
}

// A save carries on the random numbers from where they stand, though a
// lander draws one as it is set up (its crew's pickup timer), which it does
// again when the save loads.
TEST_F(ScenarioTest, ASavedSeedGoesOnWithTheSameNumbers) {
    Create("P", "Probe");
    Create("L", "Vandor");
    world->Seed(12345);
    oapiRand();
    std::string error;
    ASSERT_TRUE(world->SaveScenario("Scenarios/seeded.scn", &error)) << error;
    EXPECT_NE(root.Read("Scenarios/seeded.scn").find("  Seed " + std::to_string(world->RandState()) + "\n"),
              std::string::npos);
    std::vector<double> next;
    for (int i = 0; i < 3; ++i) next.push_back(oapiRand());
    ASSERT_TRUE(world->LoadScenario("Scenarios/seeded.scn", &error)) << error;
    for (double r : next) EXPECT_EQ(oapiRand(), r);
}

// The lander module keeps a table of 100 airlock channels, with a counter of
// the rows taken, for as long as it is loaded; once the counter stands at the
// last row, every new lander takes that row again and the landers sharing it
// act on the last one's behalf. Landers of the next session must have rows
// of their own.
TEST_F(ScenarioTest, ModuleWideTablesDoNotOutliveTheirSession) {
    // A hundred landers use up all the rows, which is the state the next session must not inherit.
    for (int i = 0; i < 100; ++i) Create("L" + std::to_string(i), "Vandor", _V(0, 0, 100.0 * i));
    root.Write("Scenarios/pair.scn",
               "BEGIN_SHIPS\n"
               "A:Vandor\n  POS 0 0 0\n  UMMUCREW Capt-Ann_Lee-41-65-74\nEND\n"
               "B:Vandor\n  POS 0 0 500\nEND\n"
               "END_SHIPS\n");
    std::string error;
    ASSERT_TRUE(world->LoadScenario("Scenarios/pair.scn", &error)) << error;
    Vessel* a = world->Find("A");
    world->PressKey(a, testsupport::kKey0, {testsupport::kLAlt});
    Vessel* figure = world->Find("UMmu_Capt-Ann_Lee");
    ASSERT_NE(figure, nullptr);
    // B stands 500 m from A, so a figure let out by B on a shared row lies far outside this limit.
    EXPECT_LT(dist(figure->pos, a->pos), 10.0) << "she left from the wrong lander";
}

TEST_F(ScenarioTest, AMissingScenarioIsAnErrorAndChangesNothing) {
    Create("Keeper", "Probe");
    std::string error;
    EXPECT_FALSE(world->LoadScenario("Scenarios/none.scn", &error));
    EXPECT_NE(error.find("none.scn"), std::string::npos);
    // Unlike a file with bad content, a missing one must be noticed before the old world is
    // touched.
    EXPECT_NE(world->Find("Keeper"), nullptr);
}

// A save over the file of an earlier one, as it goes or when a file
// operation fails on the way.
struct SaveOver {
    const char* name;
    // When false no hook is set and op is not read.
    bool faulted;
    hostfile::Op op;  // when faulted: writes come out half as long, any other operation fails
};

void PrintTo(const SaveOver& c, std::ostream* os) { *os << c.name; }

// Returning true makes the operation fail; false lets it go ahead. Operations other than the
// chosen one pass untouched, so the save gets as far as the step under test.
bool Inject(hostfile::Op op, const char*, const char*, size_t* count, void* ctx) {
    if (op != static_cast<const SaveOver*>(ctx)->op) return false;
    if (count == nullptr) return true;
    *count /= 2;
    // The halved write itself reports no failure: of 4096 bytes, 2048 go out, and the save has to
    // notice the shortfall.
    return false;
}

class SaveOverTest : public ScenarioTest, public ::testing::WithParamInterface<SaveOver> {};

TEST_P(SaveOverTest, TheFileHoldsTheNewWorldOrTheOldOneWholeAndNoTemporaryFile) {
    Populate();
    std::string error;
    ASSERT_TRUE(world->SaveScenario("Scenarios/keep.scn", &error)) << error;
    std::string before = root.Read("Scenarios/keep.scn");
    ASSERT_NE(before.find("  Time 0.7\n"), std::string::npos) << before;
    const std::set<std::string> names = root.Names("Scenarios");
    world->Step(3);
    SaveOver c = GetParam();
    if (c.faulted) hostfile::SetFaultHook(Inject, &c);
    EXPECT_EQ(world->SaveScenario("Scenarios/keep.scn", &error), !c.faulted);
    hostfile::SetFaultHook(nullptr, nullptr);
    std::string after = root.Read("Scenarios/keep.scn");
    if (c.faulted) {
        EXPECT_EQ(after, before);
    } else {
        EXPECT_EQ(after.find("  Time 0.7\n"), std::string::npos) << after;
        for (Vessel* v : world->Vessels())
            EXPECT_NE(after.find(world->StateBlock(v)), std::string::npos) << v->name;
        EXPECT_EQ(after.size() - after.rfind("END_SHIPS\n"), 10u) << "a whole file";
    }
    EXPECT_EQ(root.Names("Scenarios"), names) << "a temporary file stayed";
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveOverTest,
                         ::testing::Values(SaveOver{"Replaces", false, hostfile::Op::Open},
                                           SaveOver{"ShortWrite", true, hostfile::Op::Write},
                                           SaveOver{"NoFlush", true, hostfile::Op::Flush},
                                           SaveOver{"NoClose", true, hostfile::Op::Close},
                                           SaveOver{"NoReplace", true, hostfile::Op::Replace}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
