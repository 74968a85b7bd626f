// The world as modules see it through the host's functions: vessels, focus,
// deletion, time, chance, motion, docks, attachments, keys, HUD and trace.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "expectations.h"
#include "host_fixture.h"
#include "key_names.h"
#include "mathutil.h"

namespace {

using host::Vessel;
using testsupport::ExpectNear;

class WorldTest : public ProbeTest {};

TEST_F(WorldTest, VesselsKeepIndexOrderAndUniqueNamesIgnoringCase) {
    Vessel* a = Create("Alpha", "Probe");
    Vessel* b = Create("Bravo", "Crate", _V(5, 0, 0));
    Vessel* c = Create("Charlie", "Probe");
    std::string error;
    EXPECT_EQ(world->Create("ALPHA", "Probe", _V(0, 0, 0), &error), nullptr);
    EXPECT_NE(error.find("exists already"), std::string::npos);
    for (const char* bad : {"", "two words", "a:b"})
        EXPECT_EQ(world->Create(bad, "Probe", _V(0, 0, 0)), nullptr);
    EXPECT_EQ(world->Create("Delta", "NoSuchClass", _V(0, 0, 0), &error), nullptr);
    EXPECT_NE(error.find("NoSuchClass"), std::string::npos);

    EXPECT_EQ(oapiGetVesselCount(), 3u);
    EXPECT_EQ(oapiGetVesselByIndex(1), H(b));
    EXPECT_EQ(oapiGetVesselByIndex(3), nullptr);
    EXPECT_EQ(oapiGetObjectByName("bravo"), H(b));
    EXPECT_EQ(oapiGetVesselInterface(H(c)), c->iface);

    const OBJHANDLE kept = H(b);
    EXPECT_TRUE(oapiDeleteVessel(kept));
    EXPECT_EQ(oapiGetVesselCount(), 2u);
    EXPECT_EQ(oapiGetVesselByIndex(1), H(c));
    // A handle kept past its vessel's end is recognised, not followed.
    EXPECT_EQ(oapiGetVesselInterface(kept), nullptr);
    EXPECT_EQ(oapiGetSize(H(a)), 2.0);
    EXPECT_EQ(oapiGetSize(nullptr), 0.0);
}

TEST_F(WorldTest, AClassFileAloneDefinesAVessel) {
    Vessel* crate = Create("Box", "Crate");
    EXPECT_EQ(crate->module, nullptr);
    EXPECT_EQ(crate->size, 1.5);
    EXPECT_EQ(crate->emptyMass, 400.0);
    ASSERT_EQ(crate->attachments.size(), 1u);
    EXPECT_TRUE(crate->attachments[0].toParent);
    EXPECT_EQ(crate->attachments[0].id, "GRAPPLE");
    ExpectNear(crate->attachments[0].pos, _V(0, 0, -1));
    ASSERT_EQ(crate->docks.size(), 1u);
    ExpectNear(crate->docks[0].pos, _V(0, 0.75, 0));
    ExpectNear(crate->docks[0].dir, _V(0, 1, 0));
    ExpectNear(crate->docks[0].rot, _V(0, 0, 1));
}

// A module defines its own ports and points; a class file's lists would put
// theirs first and move the lander's dock off port 0.
TEST_F(WorldTest, AClassFilesListsLeaveAModuleVesselAsItsModuleDefinesIt) {
    root.Write("Config/Vessels/Vandor.cfg",
               "ClassName = Vandor\nModule = Vandor\n"
               "BEGIN_DOCKLIST\n0 5 0  0 1 0  0 0 1\nEND_DOCKLIST\n"
               "BEGIN_ATTACHMENT\nC 0 -5 0  0 -1 0  0 0 1  EXTRA\nEND_ATTACHMENT\n");
    Vessel* lander = Create("L", "Vandor");
    ASSERT_EQ(lander->docks.size(), 1u);
    ExpectNear(lander->docks[0].pos, _V(0, 0, 4.034));
    EXPECT_EQ(lander->docks[0].handle->label, "dk0");
    ASSERT_EQ(lander->attachments.size(), 2u);  // the cargo slot and the airlock point
    EXPECT_TRUE(lander->attachments[0].loose);
    EXPECT_EQ(lander->attachments[1].id, "UMmu");
    Vessel* probe = Create("P", "Probe", _V(0, 0, 20));
    std::string error;
    ASSERT_TRUE(world->Dock(lander, 0, probe, 0, &error)) << error;
    ExpectNear(probe->pos, _V(0, 0, 4.034 + 1), 1e-12);
}

TEST_F(WorldTest, AVesselThatDeletesItselfInItsKeyCallbackGoesAfterTheCallback) {
    Vessel* a = Create("Alpha", "Probe");
    Create("Bravo", "Probe");
    EXPECT_EQ(world->Focus(), a);
    // The probe asks for its deletion and then keeps using its own object.
    EXPECT_EQ(world->PressKey(a, 37), 1);
    EXPECT_STREQ(world->DebugLine(), "Alpha asked to go, note 1");
    EXPECT_EQ(world->Find("Alpha"), nullptr);
    ASSERT_NE(world->Focus(), nullptr);
    EXPECT_EQ(world->Focus()->name, "Bravo");
}

TEST_F(WorldTest, DeletingTheFocusHandsItToTheNamedVessel) {
    Vessel* a = Create("Alpha", "Probe");
    Create("Bravo", "Probe");
    Vessel* c = Create("Charlie", "Probe");
    EXPECT_EQ(oapiSetFocusObject(H(c)), H(a));
    EXPECT_EQ(oapiSetFocusObject(H(a)), H(c));
    EXPECT_EQ(oapiSetFocusObject(nullptr), nullptr);
    EXPECT_EQ(world->Focus(), a);
    EXPECT_TRUE(oapiDeleteVessel(H(a), H(c)));
    EXPECT_EQ(world->Focus(), c);
    EXPECT_EQ(oapiGetFocusObject(), H(c));
}

TEST_F(WorldTest, SystemTimeAdvancesWithTheSimulation) {
    world->SetStepLength(0.25);
    world->Step(4);
    EXPECT_DOUBLE_EQ(oapiGetSimTime(), 1.0);
    EXPECT_DOUBLE_EQ(oapiGetSysTime(), 1.0);
    EXPECT_DOUBLE_EQ(oapiGetSimStep(), 0.25);
    world->Run(0.6);  // whole steps until at least 0.6 s more have passed
    EXPECT_DOUBLE_EQ(oapiGetSimTime(), 1.75);
}

TEST_F(WorldTest, RandomNumbersRepeatForTheSameSeed) {
    world->Seed(42);
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(oapiRand());
    world->Seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(oapiRand(), first[i]);
    for (double r : first) {
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
    EXPECT_NE(first[0], first[1]);
}

TEST_F(WorldTest, ThrustAcceleratesByForceOverMassAndDrawsPropellantByIsp) {
    Vessel* p = Create("P", "Probe");
    world->SetThrusterGroupLevel(p, THGROUP_MAIN, 1.0);
    VECTOR3 f, t;
    world->ThrustForces(*p, f, t);
    ExpectNear(f, _V(0, 0, 1000));
    ExpectNear(t, _V(0, 0, 0));
    world->SetStepLength(0.01);
    world->Step();
    // 100 kg hull + 50 kg propellant, 1 kg/s leaving at 1000 m/s: the rocket
    // equation, not force over the starting mass.
    EXPECT_NEAR(p->vel.z, -1000.0 * std::log1p(-0.01 / 150.0), 1e-13);
    EXPECT_NEAR(p->propellants[0].mass, 50.0 - 1000.0 / 1000.0 * 0.01, 1e-12);
    // An empty tank silences the engine.
    p->propellants[0].mass = 0;
    world->ThrustForces(*p, f, t);
    ExpectNear(f, _V(0, 0, 0));
}

TEST_F(WorldTest, AnOffsetThrusterTurnsTheVessel) {
    Vessel* p = Create("P", "Probe");
    world->SetThrusterGroupLevel(p, THGROUP_ATT_BANKLEFT, 1.0);
    VECTOR3 f, t;
    world->ThrustForces(*p, f, t);
    ExpectNear(f, _V(0, 10, 0));
    ExpectNear(t, _V(0, 0, 10));  // 1 m arm along x, 10 N along y
    world->SetStepLength(0.1);
    world->Step();
    // 10 N m on PMI 1 times a mass that falls from 150 kg at 0.01 kg/s:
    // ω = τ/J · ∫ dt/m(t).
    EXPECT_NEAR(p->angVel.z, 10.0 * -std::log1p(-0.01 * 0.1 / 150.0) / 0.01, 1e-13);
    // Turning about z by a small angle tilts the x axis toward y.
    EXPECT_GT(p->rot.m21, 0.0);
}

TEST_F(WorldTest, DockedVesselsMeetPortToPortAndMoveAsOne) {
    Vessel* a = Create("A", "Probe");
    Vessel* b = Create("B", "Probe", _V(30, 0, 0));
    std::string error;
    ASSERT_TRUE(world->Dock(a, 0, b, 0, &error)) << error;
    // B's front port faces A's front port: B turned round, 2 m ahead.
    ExpectNear(b->pos, _V(0, 0, 2));
    ExpectNear(mul(b->rot, _V(0, 0, 1)), _V(0, 0, -1));
    ExpectNear(mul(b->rot, _V(0, 1, 0)), _V(0, 1, 0));
    EXPECT_EQ(a->iface->GetDockStatus(a->iface->GetDockHandle(0)), H(b));
    EXPECT_FALSE(world->Dock(a, 0, b, 1, &error));
    EXPECT_NE(error.find("in use"), std::string::npos);

    world->SetThrusterGroupLevel(a, THGROUP_MAIN, 1.0);
    world->SetStepLength(0.1);
    world->Step(10);
    EXPECT_GT(a->vel.z, 0.0);
    ExpectNear(b->pos - a->pos, _V(0, 0, 2), 1e-9);
    ExpectNear(b->vel, a->vel, 1e-9);

    ASSERT_TRUE(world->Undock(b, 0, &error)) << error;
    EXPECT_EQ(a->docks[0].mate, nullptr);
    VECTOR3 drift = b->vel;
    world->Step(10);
    ExpectNear(b->vel, drift, 1e-12);  // B no longer rides with A
    EXPECT_GT(a->vel.z, b->vel.z);
}

TEST_F(WorldTest, AChildHangsOnItsParentsPointAndLetsGoWithAPush) {
    Vessel* p = Create("P", "Probe");
    Vessel* box = Create("Box", "Crate", _V(50, 50, 50));
    VESSEL* pv = oapiGetVesselInterface(H(p));
    VESSEL* bv = oapiGetVesselInterface(H(box));
    ATTACHMENTHANDLE hold = pv->GetAttachmentHandle(false, 0);
    ATTACHMENTHANDLE grapple = bv->GetAttachmentHandle(true, 0);
    EXPECT_EQ(pv->GetAttachmentHandle(false, 1), nullptr);
    EXPECT_EQ(pv->AttachmentCount(false), 1u);
    EXPECT_STREQ(bv->GetAttachmentId(grapple), "GRAPPLE");
    ASSERT_TRUE(pv->AttachChild(H(box), hold, grapple));
    EXPECT_EQ(pv->GetAttachmentStatus(hold), H(box));
    EXPECT_EQ(bv->GetAttachmentStatus(grapple), H(p));
    // The box's point sits on the probe's point (0, 2, 0).
    VECTOR3 boxPoint;
    bv->Local2Global(_V(0, 0, -1), boxPoint);
    ExpectNear(boxPoint, _V(0, 2, 0));
    // A point in use takes nobody else, and the parent cannot hang on its child.
    Vessel* other = Create("Other", "Crate", _V(9, 9, 9));
    EXPECT_FALSE(
        pv->AttachChild(H(other), hold, oapiGetVesselInterface(H(other))->GetAttachmentHandle(true, 0)));

    world->Spin(p, _V(0, 0.5, 0));
    world->Step(5);
    VECTOR3 expected;
    pv->Local2Global(_V(0, 2, 0), expected);
    bv->Local2Global(_V(0, 0, -1), boxPoint);
    ExpectNear(boxPoint, expected, 1e-9);

    ASSERT_TRUE(pv->DetachChild(hold, 2.0));
    EXPECT_EQ(pv->GetAttachmentStatus(hold), nullptr);
    VECTOR3 up;
    pv->GlobalRot(_V(0, 2.0, 0), up);
    ExpectNear(box->vel - p->vel, up, 1e-9);
    EXPECT_FALSE(pv->DetachChild(hold, 0.0));
}

// The lander's cargo slot is a loose point: a pod grappled some metres off
// the nose stays where it was, turned as it was, and rides along from there,
// also through a save and a load.
TEST_F(WorldTest, ALoosePointHoldsTheChildWhereItStands) {
    Vessel* lander = Create("L", "Vandor");
    Vessel* pod = Create("Pod", "CargoPod", _V(1, 0.5, 9));
    MATRIX3 podRot = mul(host::RotY(0.2), host::RotX(-0.1));
    world->Reposition(pod, pod->pos, podRot, _V(0, 0, 0), _V(0, 0, 0));
    VESSEL* lv = lander->iface;
    ATTACHMENTHANDLE slot = lv->GetAttachmentHandle(true, 0);
    ASSERT_TRUE(lander->Attachment(world->Entry(slot))->loose);
    ASSERT_TRUE(lv->AttachChild(H(pod), slot, pod->iface->GetAttachmentHandle(true, 0)));
    ExpectNear(pod->pos, _V(1, 0.5, 9), 0);
    for (int i = 0; i < 3; ++i)
        ExpectNear(mul(pod->rot, _V(i == 0, i == 1, i == 2)), mul(podRot, _V(i == 0, i == 1, i == 2)), 0);

    VECTOR3 inLander;
    lv->Global2Local(pod->pos, inLander);
    world->Spin(lander, _V(0.05, 0.1, 0));
    world->SetThrusterGroupLevel(lander, THGROUP_MAIN, 1);
    world->Step(20);
    VECTOR3 now;
    lv->Global2Local(pod->pos, now);
    ExpectNear(now, inLander, 1e-9);
    EXPECT_GT(length(pod->pos - _V(1, 0.5, 9)), 1.0);  // it did move, with the lander

    std::string error;
    ASSERT_TRUE(world->SaveScenario("Scenarios/loose.scn", &error)) << error;
    VECTOR3 saved = pod->pos;
    world = std::make_unique<host::World>(root.Path());
    ASSERT_TRUE(world->LoadScenario("Scenarios/loose.scn", &error)) << error;
    pod = world->Find("Pod");
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->Parent(), world->Find("L"));
    ExpectNear(pod->pos, saved, 1e-12);
}

TEST_F(WorldTest, ACreatedVesselTakesPositionVelocityAndOrientationFromTheStatus) {
    Vessel* ship = Create("Ship", "Probe", _V(1, 2, 3));
    world->Spin(ship, _V(0.1, 0, 0));
    MATRIX3 r = mul(host::RotY(0.3), host::RotZ(-0.7));
    world->Reposition(ship, ship->pos, r, _V(4, 5, 6), ship->angVel);
    VESSELSTATUS vs;
    ship->iface->GetStatus(vs);
    vs.rpos = _V(10, 0, 0);
    vs.fuel = 0.5;
    OBJHANDLE h = oapiCreateVessel("Copy", "Probe", vs);
    Vessel* copy = world->FromHandle(h);
    ASSERT_NE(copy, nullptr);
    ExpectNear(copy->pos, _V(10, 0, 0));
    ExpectNear(copy->vel, _V(4, 5, 6));
    ExpectNear(copy->angVel, _V(0.1, 0, 0));
    for (int i = 0; i < 3; ++i)
        ExpectNear(mul(copy->rot, _V(i == 0, i == 1, i == 2)), mul(r, _V(i == 0, i == 1, i == 2)), 1e-12);
    EXPECT_DOUBLE_EQ(copy->propellants[0].mass, 25.0);
    EXPECT_EQ(oapiCreateVessel("copy", "Probe", vs), nullptr);  // the name is taken
}

TEST_F(WorldTest, FrameConversionsFollowTheRotation) {
    Vessel* v = Create("V", "Probe", _V(10, 0, 0));
    const double quarterTurn = std::acos(0.0);  // rad
    world->Reposition(v, v->pos, host::RotZ(quarterTurn), _V(0, 0, 0), _V(0, 0, 0));
    VECTOR3 g, l, r;
    v->iface->Local2Global(_V(1, 0, 0), g);
    ExpectNear(g, _V(10, -1, 0), 1e-12);
    v->iface->Global2Local(g, l);
    ExpectNear(l, _V(1, 0, 0), 1e-12);
    v->iface->Local2Rel(_V(1, 0, 0), r);
    ExpectNear(r, g, 1e-12);
}

TEST_F(WorldTest, TheTraceRecordsHostCallsMadeInsideCallbacksOnly) {
    Vessel* p = Create("P", "Probe");
    std::vector<std::string> setup = Trace(p);
    ASSERT_GE(setup.size(), 6u);
    EXPECT_EQ(setup[0], "# clbkSetClassCaps t=0");
    EXPECT_EQ(setup[1], "SetSize(2)");
    EXPECT_EQ(setup[4], "CreatePropellantResource(50, -1, 1) -> ph0");
    EXPECT_EQ(setup[5], "CreateThruster((0, 0, -1), (0, 0, 1), 1000, ph0, 1000, 0, 101400) -> th0");
    EXPECT_EQ(setup.back(),
              "CreateAttachment(true, (0, -2, 0), (0, -1, 0), (0, 0, 1), \"GRAB\", false) -> at1");
    p->iface->GetSize();  // outside a callback: not recorded
    EXPECT_TRUE(Trace(p).empty());
    Vessel* q = Create("Q", "Probe");
    Trace(q);
    world->SaveScenario("saved.scn", nullptr);
    EXPECT_EQ(Trace(q), (std::vector<std::string>{"# clbkSaveState t=0", "SaveDefaultState(scn)",
                                                  "oapiWriteScenario_string(scn, \"NOTE\", \"0\")"}));
    // A call on another vessel's interface names that vessel.
    world->EnterCallback(q);
    p->iface->GetDockHandle(1);
    world->LeaveCallback();
    EXPECT_EQ(Trace(q), (std::vector<std::string>{"P.GetDockHandle(1) -> dk1"}));
}

TEST_F(WorldTest, TheHudShowsTheHostsOwnLinesFirst) {
    Vessel* p = Create("P", "Probe");
    world->PressKey(p, 49);
    Trace(p);
    std::vector<host::HudText> hud = world->PaintHud(p);
    ASSERT_EQ(hud.size(), 3u);
    EXPECT_EQ(hud[0].text, "P");
    EXPECT_EQ(hud[1].x, 5);
    EXPECT_EQ(hud[1].y, 40);
    EXPECT_EQ(hud[1].text, "note 1");
    EXPECT_EQ(hud[2].text, "");
    EXPECT_EQ(Trace(p), (std::vector<std::string>{"# clbkDrawHUD t=0", "VESSEL2::clbkDrawHUD(1)",
                                                  "TextOutA(hdc, 5, 40, \"note 1\", 6) -> true",
                                                  "TextOutA(hdc, 5, 58, \"\", 0) -> true"}));
    EXPECT_EQ(TextOutA(nullptr, 0, 0, "x", 1), 0);  // no HUD is being painted
}

TEST_F(WorldTest, KeysCarryTheirModifiersInTheKeyState) {
    Vessel* p = Create("P", "Probe");
    char kstate[256] = {0};
    EXPECT_EQ(world->KeyEvent(p, 49, false, kstate), 0);  // a release
    EXPECT_EQ(world->PressKey(p, 49, {42, 56}), 1);
    EXPECT_EQ(world->PressKey(p, 20), 0);
}

// Every answer a vessel gives to a key is kept, press and release apart, also
// when the vessel went on the key; a press or a release may come alone.
TEST_F(WorldTest, KeyAnswersAreKeptPerVesselEvenWhenItIsGone) {
    using Stroke = host::World::Stroke;
    Vessel* p = Create("P", "Probe");
    EXPECT_EQ(world->PressKey(p, 49), 1);                           // N counts a note on the press
    EXPECT_EQ(world->PressKey(p, 49, {56, 42}, Stroke::Press), 1);  // modifiers named in a fixed order
    EXPECT_EQ(world->PressKey(p, 49, {}, Stroke::Release), 0);
    EXPECT_EQ(world->PressKey(p, 200), 0);
    EXPECT_NE(world->StateBlock(p).find("  NOTE 2\n"), std::string::npos) << "one note per press";
    EXPECT_EQ(world->TakeKeyAnswers("p"),
              (std::vector<std::string>{"N down -> 1", "N up -> 0", "LSHIFT+LALT+N down -> 1", "N up -> 0",
                                        "#200 down -> 0", "#200 up -> 0"}));
    EXPECT_FALSE(world->HasKeyAnswers("P"));

    EXPECT_EQ(world->PressKey(p, 37), 1);  // K: the probe asks to go and hears no release
    EXPECT_EQ(world->Find("P"), nullptr);
    EXPECT_TRUE(world->HasKeyAnswers("P"));
    EXPECT_EQ(world->TakeKeyAnswers("P"), (std::vector<std::string>{"K down -> 1"}));
    EXPECT_TRUE(world->TakeKeyAnswers("P").empty());
}

// Answers of gone vessels are kept for as many of them as their traces; a
// live vessel's own answers stay whatever went before it.
TEST_F(WorldTest, KeyAnswersOfGoneVesselsAreBounded) {
    Vessel* live = Create("Live", "Probe");
    world->PressKey(live, 49);
    const int gone = 300;
    for (int i = 0; i < gone; ++i) {
        Vessel* v = Create("G" + std::to_string(i), "Probe");
        world->PressKey(v, 49);
        ASSERT_TRUE(oapiDeleteVessel(H(v)));
    }
    EXPECT_FALSE(world->HasKeyAnswers("G0")) << "the oldest go first";
    EXPECT_TRUE(world->HasKeyAnswers("G" + std::to_string(gone - 1)));
    EXPECT_TRUE(world->HasKeyAnswers("Live"));
}

// A name that went twice keeps its answers as long as its newer going:
// the older going, when it is the oldest, takes nothing with it.
TEST_F(WorldTest, KeyAnswersOfANameGoneTwiceLastFromItsNewerGoing) {
    auto goWithAnAnswer = [&](const std::string& name) {
        Vessel* v = Create(name, "Probe");
        world->PressKey(v, 49);
        ASSERT_TRUE(oapiDeleteVessel(H(v)));
    };
    goWithAnAnswer("Twice");
    for (int i = 0; i < 10; ++i) goWithAnAnswer("G" + std::to_string(i));
    goWithAnAnswer("Twice");
    // Enough others to push the first going out of the bound, not the second.
    for (int i = 10; i < 260; ++i) goWithAnAnswer("G" + std::to_string(i));
    ASSERT_FALSE(world->HasKeyAnswers("G0"));
    EXPECT_TRUE(world->HasKeyAnswers("Twice"));
}

struct KeySpec {
    const char* written;
    DWORD key;
    const char* name;  // as the host names it back
};

// A key named back by the host reads as the same key.
TEST(KeyNames, ReadBackAsTheSameKey) {
    const KeySpec cases[] = {{"e", 18, "E"},
                             {"lshift+e", 18, "LSHIFT+E"},
                             {"LALT+LSHIFT+NUM0", 82, "LSHIFT+LALT+NUM0"},
                             {"RCTRL+RALT+0", 11, "RCTRL+RALT+0"},
                             {"#18", 18, "E"},
                             {"#200", 200, "#200"},
                             {"RSHIFT+#42", 42, "RSHIFT+#42"}};
    for (const KeySpec& c : cases) {
        DWORD key = 0;
        std::vector<DWORD> held;
        std::string error;
        ASSERT_TRUE(host::keys::Parse(c.written, &key, &held, &error)) << c.written << ": " << error;
        EXPECT_EQ(key, c.key) << c.written;
        char kstate[256] = {0};
        for (DWORD h : held) kstate[h] = static_cast<char>(0x80);
        kstate[key] = static_cast<char>(0x80);
        EXPECT_EQ(host::keys::Name(key, kstate), c.name) << c.written;
    }
    DWORD key;
    std::vector<DWORD> held;
    std::string error;
    for (const char* bad : {"", "F13", "#256", "#", "SHIFT+E", "LSHIFT+"})
        EXPECT_FALSE(host::keys::Parse(bad, &key, &held, &error)) << bad;
}

}  // namespace
