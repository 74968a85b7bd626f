// The lander's class setup as the host sees it: the calls in their order, the
// hull values that reach the host, the nose port, and the shared mesh.
#include <cstring>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_test.h"
#include "vandor_test_util.h"

namespace {

using testsupport::ExpectTrace;
using testsupport::ExpectVec;
using testsupport::HostTest;

// Creates landers of class Vandor in a test world and compares what the host recorded with fixed
// expectations, at two levels. The trace tests compare recorded calls, which fixes their order,
// their arguments and the handles they use; the value tests read the fields of host::Vessel that
// remain once creation is over. HullValues repeats the field checks with a configuration file in
// place, which has to be written before the vessel is created. A number such as the empty mass
// stands in both kClassSetupTrace and kHullScalars, so a change to it has to be made in both.
class ClassSetup : public HostTest {};

// Everything the lander tells the host while it is created, in order: hull,
// cargo point, propulsion, mesh, dock. The crew set-up follows; its own suite
// looks at it.
const std::vector<std::string> kClassSetupTrace = {
    "SetSize(7)",
    "SetEmptyMass(29000)",
    "SetPMI((0.56, 0.56, 0.81))",
    "SetCrossSections((2.5, 2.5, 5.22))",
    "SetRotDrag((2, 2, 1))",
    "SetTouchdownPoints((2, 2, -4.028), (0, -2, -4.028), (-2, -2, -4.028))",
    "SetSurfaceFrictionCoeff(0.07, 0.3)",
    "SetCW(1.99, 1.99, 0.1, 0.1)",
    "EnableTransponder(true)",
    "InitNavRadios(4)",
    "SetCameraOffset((0, 0, 0))",
    "SetVisibilityLimit(0, 0.002)",
    "SetAlbedoRGB((1, 1, 1))",
    "SetGravityGradientDamping(0) -> *",
    "SetWingAspect(0)",
    "SetWingEffectiveness(0)",
    "SetMaxWheelbrakeForce(200000)",
    "SetBankMomentScale(0)",
    "SetPitchMomentScale(0)",
    // cargo point
    "CreateAttachment(true, (0, 0, 4.034), (0, 0, 1), (0, 1, 0), \"\", true) -> at0",
    // propulsion
    "CreatePropellantResource(5000, -1, 1) -> ph0",
    "CreateThruster((0, 0, 0), (0, 0, 1), 69299, ph0, 400, 0, 101400) -> th0",
    "CreateThruster((0, 0, 0), (0, 0, -1), 19299, ph0, 400, 0, 101400) -> th1",
    "CreateThruster((-6, 0.7, -0.4), (0, -1, 0), 200, ph0, 400, 0, 101400) -> th2",
    "CreateThruster((6, -0.7, -0.4), (0, 1, 0), 200, ph0, 400, 0, 101400) -> th3",
    "CreateThruster((-6, -0.7, -0.4), (0, 1, 0), 200, ph0, 400, 0, 101400) -> th4",
    "CreateThruster((6, 0.7, -0.4), (0, -1, 0), 200, ph0, 400, 0, 101400) -> th5",
    "CreateThruster((0, 0, 15), (0, 1, 0), 200, ph0, 400, 0, 101400) -> th6",
    "CreateThruster((0, 0, -15), (0, -1, 0), 200, ph0, 400, 0, 101400) -> th7",
    "CreateThruster((0, 0, 15), (0, -1, 0), 200, ph0, 400, 0, 101400) -> th8",
    "CreateThruster((0, 0, -15), (0, 1, 0), 200, ph0, 400, 0, 101400) -> th9",
    "CreateThruster((0, 0, 15), (1, 0, 0), 200, ph0, 400, 0, 101400) -> th10",
    "CreateThruster((0, 0, -15), (-1, 0, 0), 200, ph0, 400, 0, 101400) -> th11",
    "CreateThruster((0, 0, 15), (-1, 0, 0), 200, ph0, 400, 0, 101400) -> th12",
    "CreateThruster((0, 0, -15), (1, 0, 0), 200, ph0, 400, 0, 101400) -> th13",
    "CreateThruster((0, 0, 0), (0, 0, -1), 200, ph0, 400, 0, 101400) -> th14",
    "CreateThruster((0, 0, 0), (0, 0, 1), 200, ph0, 400, 0, 101400) -> th15",
    "CreateThrusterGroup([th0], 1, 0) -> tg0",
    "CreateThrusterGroup([th1], 1, 1) -> tg1",
    "CreateThrusterGroup([], 0, 2) -> tg2",
    "CreateThrusterGroup([th6, th7], 2, 3) -> tg3",
    "CreateThrusterGroup([th8, th9], 2, 4) -> tg4",
    "CreateThrusterGroup([th12, th13], 2, 5) -> tg5",
    "CreateThrusterGroup([th10, th11], 2, 6) -> tg6",
    "CreateThrusterGroup([th2, th3], 2, 7) -> tg7",
    "CreateThrusterGroup([th4, th5], 2, 8) -> tg8",
    "CreateThrusterGroup([th10, th13], 2, 9) -> tg9",
    "CreateThrusterGroup([th11, th12], 2, 10) -> tg10",
    "CreateThrusterGroup([th6, th9], 2, 11) -> tg11",
    "CreateThrusterGroup([th7, th8], 2, 12) -> tg12",
    "CreateThrusterGroup([th15], 1, 13) -> tg13",
    "CreateThrusterGroup([th14], 1, 14) -> tg14",
    "oapiRegisterExhaustTexture(\"corvane\\Exhaust_Lander\") -> tx0",
    "AddExhaust(th0, 10, 2, tx0) -> *",
    "oapiRegisterExhaustTexture(\"corvane\\Exhaust_RCS\") -> tx1",
    "AddExhaust(th0, 10, 2, tx1) -> *",
    "AddExhaust(th0, 20, 1.6, (0, 0, -3.366), (0, 0, -1), tx0) -> *",
    "AddExhaust(th1, 4, 0.25, (-1.845, -0.239, 3.361), (0, 0, 1), tx0) -> *",
    "AddExhaust(th1, 4, 0.25, (-1.845, 0.239, 3.361), (0, 0, 1), tx0) -> *",
    "AddExhaust(th1, 4, 0.25, (1.845, -0.239, 3.361), (0, 0, 1), tx0) -> *",
    "AddExhaust(th1, 4, 0.25, (1.845, 0.239, 3.361), (0, 0, 1), tx0) -> *",
    "AddExhaust(th8, 0.9, 0.08, (0, 1.642, 1.86), (0, 0, -1), tx1) -> *",
    "AddExhaust(th8, 0.9, 0.08, (0, -1.633, 2.456), (0, 0, 1), tx1) -> *",
    "AddExhaust(th6, 0.9, 0.08, (0, -1.633, 1.86), (0, 0, -1), tx1) -> *",
    "AddExhaust(th6, 0.9, 0.08, (0, 1.642, 2.456), (0, 0, 1), tx1) -> *",
    "AddExhaust(th2, 0.9, 0.08, (-1.642, 0.215, 1.253), (0, 1, 0), tx1) -> *",
    "AddExhaust(th4, 0.9, 0.08, (1.642, 0.215, 1.12), (0, 1, 0), tx1) -> *",
    "AddExhaust(th2, 0.9, 0.08, (1.642, -0.215, 1.261), (0, -1, 0), tx1) -> *",
    "AddExhaust(th4, 0.9, 0.08, (-1.642, -0.215, 1.12), (0, -1, 0), tx1) -> *",
    "AddExhaust(th10, 0.9, 0.08, (-1.633, 0, 0.906), (0, 0, -1), tx1) -> *",
    "AddExhaust(th12, 0.9, 0.08, (1.633, 0, 0.906), (0, 0, -1), tx1) -> *",
    "AddExhaust(th13, 0.9, 0.08, (-1.633, 0, 1.476), (0, 0, 1), tx1) -> *",
    "AddExhaust(th11, 0.9, 0.08, (1.633, 0, 1.476), (0, 0, 1), tx1) -> *",
    // mesh and dock
    "oapiLoadMeshGlobal(\"Corvane\\vandor\") -> ms0",
    "AddMesh(ms0, null) -> 0",
    "SetMeshVisibilityMode(0, 1) -> *",
    "CreateDock((0, 0, 4.034), (0, 0, 1), (0, 1, 0)) -> dk0",
};

// The recorded calls up to the crew set-up.
std::vector<std::string> DefinitionTrace(std::vector<std::string> trace) {
    // The cut is by position, so the expected list also sets how many calls are looked at: one
    // more line in it takes in one more recorded call. A trace that is already shorter keeps its
    // real length, because resizing it upwards would append empty strings.
    if (trace.size() > kClassSetupTrace.size()) trace.resize(kClassSetupTrace.size());
    return trace;
}

// Order matters as well as content, since later calls name handles from earlier ones: the tank ph0
// has to exist before th0 can draw on it, th0 before group tg0 can hold it, and texture tx0 before
// the exhaust that shows it.
TEST_F(ClassSetup, TellsTheHostTheWholeDefinitionInOrder) {
    host::Vessel* lander = Create("Lander", "Vandor");
    ASSERT_NE(lander, nullptr);
    ExpectTrace(DefinitionTrace(CallTrace(lander)), kClassSetupTrace);
}

TEST_F(ClassSetup, EveryLanderTellsTheSameDefinition) {
    // The second lander loads the mesh again by name and registers the
    // textures again; the host answers with the handles it already gave.
    ASSERT_NE(Create("First", "Vandor"), nullptr);
    // Only this lander's calls are compared; the first one is there to have loaded the mesh and
    // the textures already. The expected list still says ms0, tx0 and tx1, so fresh handles for
    // the second lander would not match.
    host::Vessel* second = Create("Second", "Vandor");
    ASSERT_NE(second, nullptr);
    ExpectTrace(DefinitionTrace(CallTrace(second)), kClassSetupTrace);
}

// ---------------------------------------------------------------------------
// Hull values as the host keeps them, with and without a class configuration
// file that says otherwise: the host applies the file first, the lander wins.

// Each value as the host's record of the vessel holds it.
struct ScalarValue {
    const char* name;
    // A plain function pointer, to which the lambdas in the table convert because they capture
    // nothing. It lets one loop read differently named fields; a lambda with a capture would not
    // compile here.
    double (*field)(const host::Vessel&);
    double value;
};

// Some calls fill two rows: SetSurfaceFrictionCoeff(0.07, 0.3) gives the longitudinal and then the
// lateral friction, and SetVisibilityLimit(0, 0.002) the visibility and then the spot limit. A
// swapped pair therefore fails under the names of both values.
const ScalarValue kHullScalars[] = {
    {"size", [](const host::Vessel& v) { return v.size; }, 7.0},
    {"empty mass", [](const host::Vessel& v) { return v.emptyMass; }, 29000.0},
    {"longitudinal friction", [](const host::Vessel& v) { return v.frictionLng; }, 0.07},
    {"lateral friction", [](const host::Vessel& v) { return v.frictionLat; }, 0.3},
    {"visibility limit", [](const host::Vessel& v) { return v.visLimit; }, 0.0},
    {"spot limit", [](const host::Vessel& v) { return v.spotLimit; }, 0.002},
    {"gravity gradient damping", [](const host::Vessel& v) { return v.gravityGradientDamping; }, 0.0},
    {"wing aspect", [](const host::Vessel& v) { return v.wingAspect; }, 0.0},
    {"wing effectiveness", [](const host::Vessel& v) { return v.wingEffectiveness; }, 0.0},
    {"wheel brake force", [](const host::Vessel& v) { return v.maxWheelbrakeForce; }, 200000.0},
    {"bank moment scale", [](const host::Vessel& v) { return v.bankMomentScale; }, 0.0},
    {"pitch moment scale", [](const host::Vessel& v) { return v.pitchMomentScale; }, 0.0},
};

struct VectorValue {
    const char* name;
    VECTOR3 (*field)(const host::Vessel&);
    VECTOR3 value;
};

const VectorValue kHullVectors[] = {
    {"PMI", [](const host::Vessel& v) { return v.pmi; }, {0.56, 0.56, 0.81}},
    {"cross sections", [](const host::Vessel& v) { return v.crossSections; }, {2.5, 2.5, 5.22}},
    {"rotation drag", [](const host::Vessel& v) { return v.rotDrag; }, {2.0, 2.0, 1.0}},
    {"camera offset", [](const host::Vessel& v) { return v.cameraOffset; }, {0.0, 0.0, 0.0}},
    {"albedo", [](const host::Vessel& v) { return v.albedo; }, {1.0, 1.0, 1.0}},
};

// The parameter says whether a configuration file for the class is present.
class HullValues : public HostTest, public ::testing::WithParamInterface<bool> {
protected:
    // The constructor is early enough for the file, since Create is called only in the test body.
    // The base class has already built root, and googletest sets the parameter before it
    // constructs the fixture, so both can be used here.
    HullValues() {
        if (GetParam()) {
            // Size 99 and mass 5 differ from the lander's own 7 and 29000, so a file that won over
            // the class setup would fail the size, empty mass and total mass checks. With equal
            // numbers the test could not tell who set the value.
            root.Write("Config/Vessels/Vandor.cfg",
                       "ClassName = Vandor\nModule = Vandor\nSize = 99\nMass = 5\n");
        }
    }
};

TEST_P(HullValues, AreTheLandersOwn) {
    host::Vessel* lander = Create("Lander", "Vandor");
    ASSERT_NE(lander, nullptr);
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // wrong value by its name.
    for (const ScalarValue& s : kHullScalars) EXPECT_DOUBLE_EQ(s.field(*lander), s.value) << s.name;
    for (const VectorValue& v : kHullVectors) ExpectVec(v.field(*lander), v.value, v.name);

    // not symmetric about the y axis, and in this order
    const VECTOR3 touchdown[3] = {{2.0, 2.0, -4.028}, {0.0, -2.0, -4.028}, {-2.0, -2.0, -4.028}};
    for (int i = 0; i < 3; ++i) ExpectVec(lander->touchdown[i], touchdown[i], "touchdown point");
    const double cw[4] = {1.99, 1.99, 0.1, 0.1};  // +z, -z, x, y
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(lander->cw[i], cw[i]) << "drag coefficient " << i;
    EXPECT_TRUE(lander->transponder);
    EXPECT_EQ(lander->navRadios, 4u);

    // the tank is full, so the lander weighs its hull and its propellant
    EXPECT_DOUBLE_EQ(lander->Mass(), 29000.0 + 5000.0);
}

// Yields the cases AsShipped for false and WithOtherValues for true; names from such a generator
// have to be unique and may not contain spaces.
INSTANTIATE_TEST_SUITE_P(ClassConfigFile, HullValues, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithOtherValues" : "AsShipped";
                         });

// ---------------------------------------------------------------------------
// Nose port and mesh

TEST_F(ClassSetup, DockAndCargoPointShareTheNosePort) {
    host::Vessel* lander = Create("Lander", "Vandor");
    ASSERT_NE(lander, nullptr);
    ASSERT_EQ(lander->docks.size(), 1u);
    // the cargo point first; the crew's airlock point follows it
    ASSERT_EQ(lander->attachments.size(), 2u);
    // These references are taken only after the size checks above: indexing an empty vector is
    // undefined behaviour, and a failed ASSERT leaves the test before that can happen.
    const host::DockRec& dock = lander->docks[0];
    const host::AttachRec& cargo = lander->attachments[0];

    // Literals pin the dock's position and direction, and the cargo point is then compared with
    // the dock, so moving just one of the two fails. The rotation has no literal here;
    // kClassSetupTrace gives it as (0, 1, 0) for both.
    ExpectVec(dock.pos, {0.0, 0.0, 4.034}, "dock position");
    ExpectVec(dock.dir, {0.0, 0.0, 1.0}, "dock direction");
    ExpectVec(cargo.pos, dock.pos, "cargo point position");
    ExpectVec(cargo.dir, dock.dir, "cargo point direction");
    ExpectVec(cargo.rot, dock.rot, "cargo point rotation");

    // a point that holds a child, loose, with no identifier
    EXPECT_TRUE(cargo.toParent);
    // The CreateAttachment line of the trace holds the same facts: its leading true is toParent,
    // its trailing true is loose, and the empty string before that is the identifier.
    EXPECT_TRUE(cargo.loose);
    EXPECT_EQ(cargo.id, "");
}

TEST_F(ClassSetup, TwoLandersShareOneMesh) {
    host::Vessel* first = Create("First", "Vandor");
    host::Vessel* second = Create("Second", "Vandor");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->meshes.size(), 1u);
    ASSERT_EQ(second->meshes.size(), 1u);

    // Checked first because two null handles would also compare equal below, and the test would
    // then pass without a mesh.
    ASSERT_NE(first->meshes[0].mesh, nullptr);
    EXPECT_EQ(first->meshes[0].mesh, second->meshes[0].mesh);
    // Set by SetMeshVisibilityMode(0, 1), whose first argument is the index that AddMesh returned.
    EXPECT_EQ(first->meshes[0].visibility, 1) << "visible in external views";
    ExpectVec(first->meshes[0].offset, {0.0, 0.0, 0.0}, "mesh offset");
}

}  // namespace
