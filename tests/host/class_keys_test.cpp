// A class without a module is described by its file: size, mass, moments of
// inertia and touchdown points, refused or fitted as a module's definition
// would be; what the file holds that the host does not read is told with its
// line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_file.h"
#include "expectations.h"
#include "host_fixture.h"
#include "host_run.h"

namespace {

using host::Vessel;
using testsupport::ExpectNear;

// The class files must be written before the first Create of their class, because a world keeps
// what it read then.
class ClassKeys : public ProbeTest {};

TEST_F(ClassKeys, AModulelessClassTakesItsBodyFromItsFile) {
    // The lower-case key and the trailing comment are part of the test: keys match in any case,
    // and text after a semicolon is dropped. The moments sit exactly on the limit, 0.25 + 1.25 =
    // 1.5, so they must pass unfitted and without a warning.
    root.Write("Config/Vessels/Plank.cfg",
               "ClassName = Plank\n"
               "Size = 4\n"
               "Mass = 250\n"
               "inertia = 1.5 0.25 1.25   ; a flat plank\n"
               "TouchdownPoints = 0 -0.1 2  -0.5 -0.1 -2  0.5 -0.1 -2\n");
    Vessel* v = Create("P", "Plank");
    EXPECT_TRUE(world->TakeWarnings().empty());
    EXPECT_EQ(v->size, 4.0);
    EXPECT_EQ(v->emptyMass, 250.0);
    // A tolerance of 0 asks for the file's numbers exactly.
    ExpectNear(v->pmi, _V(1.5, 0.25, 1.25), 0);
    ExpectNear(v->touchdown[0], _V(0, -0.1, 2), 0);
    ExpectNear(v->touchdown[1], _V(-0.5, -0.1, -2), 0);
    ExpectNear(v->touchdown[2], _V(0.5, -0.1, -2), 0);
    // It stands on them: 0.1 m above the ground.
    host::Ground g;
    g.present = true;
    world->SetGround(g);
    world->SetGravity(_V(0, -9.81, 0));
    // Status 1 marks the vessel as landed, so StandLanded places it. All three points have y =
    // -0.1, so its origin must come to rest at y = 0.1.
    v->status = 1;
    world->StandLanded();
    EXPECT_EQ(v->pos.y, 0.1);
}

// One class file and what a vessel made from it must show. A body value that is missing or refused
// leaves the default: mass 1, moments (1, 1, 1).
struct FileCase {
    const char* name;
    const char* text;
    // The full list in file order; an extra or missing warning fails the case.
    std::vector<std::string> warnings;
    double mass;  // what its vessels get
    VECTOR3 pmi;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Line numbers count from 1 and include blank lines, hence :3 in the last case. There 4 exceeds
// 0.5 + 0.5, so it is cut to 1. A refused value does not stop the lines after it: Mass 0 still
// lets Inertia 2 2 2 through.
const FileCase kFiles[] = {
    {"UnknownKeysAreTold",
     "ClassName = Box\nColour = red\nMass = 50\n  Thrust=3\n",
     {"Config/Vessels/Box.cfg:2: unknown key 'Colour', not read; a class file reads ClassName, Module, Size, "
      "Mass (or EmptyMass), Inertia and TouchdownPoints",
      "Config/Vessels/Box.cfg:4: unknown key 'Thrust', not read; a class file reads ClassName, Module, Size, "
      "Mass (or EmptyMass), Inertia and TouchdownPoints"},
     50,
     {1, 1, 1}},
    {"ALineThatIsNoKey",
     "ClassName = Box\nMass 50\n",
     {"Config/Vessels/Box.cfg:2: not a 'Key = value' line, not read: Mass 50"},
     1,
     {1, 1, 1}},
    {"MassZeroIsRefused",
     "Mass = 0\nInertia = 2 2 2\n",
     {"Config/Vessels/Box.cfg:1: Mass 0 refused: an empty mass is above 0 kg"},
     1,
     {2, 2, 2}},
    {"InertiaNotAboveZeroIsRefused",
     "Mass = 9\nInertia = 1 0 1\n",
     {"Config/Vessels/Box.cfg:2: Inertia (1, 0, 1) refused: each moment of inertia is above 0 m2"},
     9,
     {1, 1, 1}},
    {"InertiaNoBodyHasIsFitted",
     "EmptyMass = 9\n\nInertia = 0.5 0.5 4\n",
     {"Config/Vessels/Box.cfg:3: Inertia (0.5, 0.5, 4) taken as (0.5, 0.5, 1): no moment of inertia of a "
      "body "
      "exceeds the other two together"},
     9,
     {0.5, 0.5, 1}},
};

class ClassFiles : public ProbeTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ClassFiles, ToldOnceAWorld) {
    const FileCase& c = GetParam();
    root.Write("Config/Vessels/Box.cfg", c.text);
    Vessel* a = Create("A", "Box");
    // Taking the warnings also empties the list, which the second check below relies on, since
    // every case has at least one.
    EXPECT_EQ(world->TakeWarnings(), c.warnings);
    EXPECT_EQ(a->emptyMass, c.mass);
    ExpectNear(a->pmi, c.pmi, 0);
    Vessel* b = Create("B", "Box");
    EXPECT_TRUE(world->TakeWarnings().empty()) << "the class is read once";
    EXPECT_EQ(b->emptyMass, c.mass);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, ClassFiles, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// Unlike a value out of range, which only warns, a wrong count of numbers or a word among them
// fails the whole read.
TEST(ClassFileText, BadBodyValuesStopTheRead) {
    for (const char* text : {"Inertia = 1 2\n", "Inertia = 1 2 x\n", "TouchdownPoints = 0 0 0  1 1 1\n",
                             "TouchdownPoints = 1 2 3 4 5 6 7 8 9 10\n"}) {
        host::VesselClass cls;
        std::string error;
        EXPECT_FALSE(host::ParseClassFile("X.cfg", text, &cls, &error)) << text;
        // A result of 0 means that the message starts with the file and line.
        EXPECT_EQ(error.rfind("X.cfg:1: ", 0), 0u) << error;
    }
}

// The program prints what a class file holds that it does not read, and
// refuses a step that a fast asymmetric body of such a class cannot take,
// before anything moves.
TEST_F(ClassKeys, TheProgramTellsOfTheFileAndRefusesATooLongStep) {
    root.Write("Config/Vessels/Top.cfg", "ClassName = Top\nMass = 10\nInertia = 1 2 3\nSpin = 5\n");
    // The turn rate is the length of (60, 0, 80), which is 100 rad/s.
    root.Write("Scenarios/top.scn", "BEGIN_SHIPS\nT:Top\n  AVEL 60 0 80\nEND\nEND_SHIPS\n");
    testsupport::HostRun r = testsupport::RunHost(
        root.Path(),
        {"-e", "scenario Scenarios/top.scn", "-e", "dt 3600", "-e", "run 7200", "-e", "echo never"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("warning: Config/Vessels/Top.cfg:4: unknown key 'Spin', not read"),
              std::string::npos)
        << r.err;
    // The step length itself is accepted; the run, the third -e, is refused. 2.23e+07 sub-steps
    // over 3600 s are about 6200 a second, so 200000 last about 32 s.
    EXPECT_NE(
        r.err.find("error: -e:3: T turns too fast for a step of 3600 s: at 100 rad/s its turn needs "
                   "2.23e+07 sub-steps, more than the 200000 the host takes to keep its accuracy; a step "
                   "of 32 s or shorter keeps it (dt 32)\n"),
        std::string::npos)
        << r.err;

    // The suggested step must really work: 64 s are two steps of 32 s, each just under the
    // sub-step limit.
    r = testsupport::RunHost(root.Path(), {"-e", "scenario Scenarios/top.scn", "-e", "dt 32", "-e", "run 64",
                                           "-e", "print state T"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  AVEL "), std::string::npos);
}

}  // namespace
