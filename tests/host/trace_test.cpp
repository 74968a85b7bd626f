// The trace: a marker where each callback began, the calls with their
// arguments as they were when made, a window of the newest lines per vessel,
// the switch that turns it off, and a deleted vessel's last calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using host::Vessel;
using Lines = std::vector<std::string>;

class TraceTest : public ProbeTest {};

TEST_F(TraceTest, AMarkerNamesTheCallbackBeforeItsFirstCallAndAgainWhenItResumes) {
    Vessel* p = Create("P", "Probe");
    Vessel* q = Create("Q", "Probe");
    Trace(p);
    Trace(q);
    world->SetStepLength(0.5);
    world->Step(2);
    world->PressKey(p, 49);  // N: the probe answers without calling the host
    EXPECT_EQ(Trace(p), Lines{}) << "callbacks that call nothing leave no line";

    world->EnterCallback(p, "clbkPostStep");
    p->iface->GetSize();
    // Another vessel's callback in between writes into its own trace only.
    world->EnterCallback(q, "clbkDockEvent");
    q->iface->GetSize();
    world->LeaveCallback();
    p->iface->GetEmptyMass();
    // One of p's own callbacks in between: p's lines after it are marked again.
    world->EnterCallback(p, "clbkFocusChanged");
    p->iface->GetMass();
    world->LeaveCallback();
    p->iface->GetSize();
    world->LeaveCallback();
    EXPECT_EQ(Trace(p),
              (Lines{"# clbkPostStep t=1", "GetSize() -> 2", "GetEmptyMass() -> 100",
                     "# clbkFocusChanged t=1", "GetMass() -> 150", "# clbkPostStep t=1", "GetSize() -> 2"}));
    EXPECT_EQ(Trace(q), (Lines{"# clbkDockEvent t=1", "GetSize() -> 2"}));
}

TEST_F(TraceTest, ArgumentsShowAsTheyWereWhenTheCallWasMade) {
    Vessel* p = Create("P", "Probe");
    Vessel* q = Create("Q", "Probe");
    Trace(p);
    char name[8] = "Q";
    char id[8] = "ONE";
    world->EnterCallback(p);
    PROPELLANT_HANDLE tank = host::World::HandleOf<PROPELLANT_HANDLE>(p->propellants[0].handle);
    p->iface->GetPropellantMass(tank);
    oapiGetVesselByName(name);
    p->iface->CreateAttachment(false, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0), id);
    p->iface->ClearPropellantResources();
    p->iface->GetPropellantMass(tank);  // the tank is gone now
    world->LeaveCallback();
    // What changes after the calls does not change their lines.
    std::strcpy(name, "P");
    std::strcpy(id, "TWO");
    ASSERT_TRUE(oapiDeleteVessel(host::World::HandleOf<OBJHANDLE>(q->handle)));
    EXPECT_EQ(Trace(p),
              (Lines{"GetPropellantMass(ph0) -> 50", "oapiGetVesselByName(\"Q\") -> v1",
                     "CreateAttachment(false, (0, 0, 0), (0, 0, 1), (0, 1, 0), \"ONE\", false) -> at2",
                     "ClearPropellantResources()", "GetPropellantMass(unknown) -> 0"}));
}

// The entries of a deleted vessel's handles serve the vessels made after it;
// a line that named the deleted one still names it.
TEST_F(TraceTest, ALineKeepsTheNamesAndLabelsOfWhatItNamedWhenTheirEntriesServeAgain) {
    Vessel* p = Create("P", "Probe");
    Vessel* q = Create("Q", "Probe");
    Trace(p);
    world->EnterCallback(p);
    OBJHANDLE hq = oapiGetVesselByName("Q");
    oapiGetVesselInterface(hq)->GetClassNameA();
    oapiGetObjectName(hq, nullptr, 0);
    q->iface->GetAttachmentHandle(true, 0);
    world->LeaveCallback();
    const uint32_t qSlot = q->handle->slot;
    ASSERT_TRUE(oapiDeleteVessel(hq));
    Vessel* r = Create("R", "Crate");
    ASSERT_EQ(r->handle->slot, qSlot) << "R's handle serves in Q's entry's place";
    EXPECT_EQ(Trace(p), (Lines{"oapiGetVesselByName(\"Q\") -> v1", "oapiGetVesselInterface(v1) -> Q",
                               "Q.GetClassNameA() -> \"Probe\"", "oapiGetObjectName(v1, 0) -> \"Q\"",
                               "Q.GetAttachmentHandle(true, 0) -> at1"}));
}

TEST_F(TraceTest, EachVesselKeepsAWindowOfItsNewestLinesAndCountsTheCallsItDropped) {
    world->SetTraceWindow(4);
    Vessel* p = Create("P", "Probe");
    // Its class setup: a marker and twelve calls, of which the last four stay.
    Lines setup = Trace(p);
    ASSERT_EQ(setup.size(), 5u);
    EXPECT_EQ(setup[0], "# 8 earlier calls dropped");
    EXPECT_EQ(setup[1], "CreateDock((0, 0, 1), (0, 0, 1), (0, 1, 0)) -> dk0");
    EXPECT_EQ(setup[4], "CreateAttachment(true, (0, -2, 0), (0, -1, 0), (0, 0, 1), \"GRAB\", false) -> at1");

    // However long the run, what the trace holds stays bounded: the window
    // and at most two blocks of records around it.
    const size_t bound = 3 * host::TraceLog::kBlockBytes;
    world->EnterCallback(p);
    for (int i = 0; i < 1000; ++i) p->iface->GetSize();
    EXPECT_LE(p->trace.Bytes(), bound);
    for (int i = 0; i < 100000; ++i) p->iface->GetSize();
    EXPECT_LE(p->trace.Bytes(), bound);
    world->LeaveCallback();
    EXPECT_EQ(Trace(p), (Lines{"# 100996 earlier calls dropped", "GetSize() -> 2", "GetSize() -> 2",
                               "GetSize() -> 2", "GetSize() -> 2"}));
    EXPECT_EQ(Trace(p), Lines{}) << "taking the trace empties it, count included";
}

// The count says how many calls went, not how many lines: the markers that
// went with them are not counted, whether they left in whole blocks or were
// cut off when the trace was printed, and wherever a block ended, in a call
// or in a marker. The looked-up names change length from round to round, so
// that the runs of a hundred lengths end blocks at every place in a round.
TEST_F(TraceTest, TheDroppedCountLeavesMarkersOut) {
    world->SetTraceWindow(4);
    Vessel* p = Create("P", "Probe");
    Trace(p);
    auto name = [](int round) { return std::string(1 + round % 29, static_cast<char>('a' + round % 26)); };
    auto call = [&](int round) { return "oapiGetVesselByName(\"" + name(round) + "\") -> null"; };
    for (int rounds = 1000; rounds < 1100; ++rounds) {
        for (int i = 0; i < rounds; ++i) {
            world->EnterCallback(p, "clbkPostStep");
            oapiGetVesselByName(name(i).c_str());
            world->LeaveCallback();
        }
        // A marker and a call a round; the window holds the last two rounds.
        ASSERT_EQ(Trace(p),
                  (Lines{"# " + std::to_string(rounds - 2) + " earlier calls dropped", "# clbkPostStep t=0",
                         call(rounds - 2), "# clbkPostStep t=0", call(rounds - 1)}))
            << rounds << " rounds";
    }
}

TEST_F(TraceTest, CallsOfEveryLengthComeBackWholeAcrossBlocks) {
    Vessel* p = Create("P", "Probe");
    Trace(p);
    // Texts from a letter to well over a block, so that records of every
    // length meet the end of a block.
    Lines expected;
    world->EnterCallback(p);
    for (size_t n = 1; n <= 2 * host::TraceLog::kBlockBytes; n += 37) {
        std::string name(n, static_cast<char>('a' + n % 26));
        oapiGetVesselByName(name.c_str());
        p->iface->GetSize();
        expected.push_back("oapiGetVesselByName(\"" + name + "\") -> null");
        expected.push_back("GetSize() -> 2");
    }
    world->LeaveCallback();
    ASSERT_LE(expected.size(), world->TraceWindow());
    EXPECT_EQ(Trace(p), expected);
}

// Long and short calls in turn: a block then holds few lines or many, so
// that some writes let an old block go and others do not.
TEST_F(TraceTest, CallsOfMixedLengthsPastTheWindowComeBackWhole) {
    world->SetTraceWindow(64);
    Vessel* p = Create("P", "Probe");
    Trace(p);
    Lines written;
    world->EnterCallback(p);
    for (int round = 0; round < 40; ++round) {
        std::string name(round % 2 == 0 ? 1500 : 3, static_cast<char>('a' + round % 26));
        for (int i = 0; i < 50; ++i) {
            oapiGetVesselByName(name.c_str());
            written.push_back("oapiGetVesselByName(\"" + name + "\") -> null");
        }
    }
    world->LeaveCallback();
    Lines expected{"# " + std::to_string(written.size() - 64) + " earlier calls dropped"};
    expected.insert(expected.end(), written.end() - 64, written.end());
    EXPECT_EQ(Trace(p), expected);
}

TEST_F(TraceTest, ALongRunOfALanderKeepsItsTraceBounded) {
    world->SetTraceWindow(50);
    Vessel* lander = Create("L", "Vandor");
    Trace(lander);
    world->Step(2000);
    EXPECT_LE(lander->trace.Bytes(), 3 * host::TraceLog::kBlockBytes);
    Lines lines = Trace(lander);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0].rfind("# ", 0), 0u);
    EXPECT_NE(lines[0].find(" earlier calls dropped"), std::string::npos) << lines[0];
}

TEST_F(TraceTest, SwitchedOffForAllOrForOneVesselNothingIsRecorded) {
    Vessel* p = Create("P", "Probe");
    Trace(p);
    world->SetTrace(false);
    Vessel* q = Create("Q", "Probe");  // made while the trace is off: off too
    EXPECT_EQ(Trace(q), Lines{});
    world->PaintHud(p);
    world->PaintHud(q);
    EXPECT_EQ(Trace(p), Lines{});
    EXPECT_EQ(Trace(q), Lines{});

    world->SetTrace(q, true);
    world->PaintHud(p);
    world->PaintHud(q);
    EXPECT_EQ(Trace(p), Lines{});
    EXPECT_EQ(Trace(q).size(), 4u);

    world->SetTrace(true);
    world->SetTrace(q, false);
    world->PaintHud(p);
    world->PaintHud(q);
    EXPECT_EQ(Trace(p).size(), 4u);
    EXPECT_EQ(Trace(q), Lines{});
}

TEST_F(TraceTest, AVesselThatDeletedItselfKeepsItsTraceUntilTaken) {
    Vessel* p = Create("P", "Probe");
    Trace(p);
    EXPECT_EQ(world->PressKey(p, 37), 1);  // K: the probe asks for its own deletion
    ASSERT_EQ(world->Find("P"), nullptr);

    Lines lines;
    ASSERT_TRUE(world->TakeTrace("p", &lines));  // names ignore case here too
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# clbkConsumeBufferedKey t=0");
    EXPECT_EQ(lines[1], "GetHandle() -> v0");
    EXPECT_EQ(lines[2], "oapiDeleteVessel(v0, null) -> true");
    lines.clear();
    EXPECT_FALSE(world->TakeTrace("P", &lines)) << "a kept trace is given once";

    // A new vessel of the same name follows what the old one left.
    Vessel* again = Create("P", "Probe");
    Trace(again);
    world->PressKey(again, 37);
    Create("P", "Probe");
    lines.clear();
    ASSERT_TRUE(world->TakeTrace("P", &lines));
    EXPECT_EQ(lines[0], "# clbkConsumeBufferedKey t=0");
    auto setup = std::find(lines.begin(), lines.end(), "# clbkSetClassCaps t=0");
    ASSERT_NE(setup, lines.end());
    EXPECT_EQ(*(setup + 1), "SetSize(2)");
}

TEST_F(TraceTest, KeptTracesOfDeletedVesselsAreBoundedToo) {
    const int made = 300;
    for (int i = 0; i < made; ++i) {
        Vessel* v = Create("D" + std::to_string(i), "Probe");
        ASSERT_TRUE(oapiDeleteVessel(host::World::HandleOf<OBJHANDLE>(v->handle)));
    }
    Lines lines;
    EXPECT_FALSE(world->TakeTrace("D0", &lines)) << "the oldest kept traces go first";
    EXPECT_TRUE(world->TakeTrace("D" + std::to_string(made - 1), &lines));
}

}  // namespace
