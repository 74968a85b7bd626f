// What the host shows of a vessel's definition and of its particle streams:
// everything the vessel has now, what is joined to it, and the level of each
// stream as its thruster and tank give it.
#include "definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using host::Vessel;

class Definition : public ProbeTest {};

// The whole listing of a small vessel with a partner at a port and a child on
// its point, word for word: the form is meant to stay.
TEST_F(Definition, ListsEverythingTheVesselHasAndWhatIsJoinedToIt) {
    Vessel* p = Create("P", "Probe");
    Vessel* q = Create("Q", "Probe", _V(0, 0, 30));
    Vessel* box = Create("Box", "Crate", _V(9, 9, 9));
    std::string error;
    ASSERT_TRUE(world->Dock(p, 1, q, 0, &error)) << error;
    ASSERT_TRUE(p->iface->AttachChild(H(box), p->iface->GetAttachmentHandle(false, 0),
                                      box->iface->GetAttachmentHandle(true, 0)));
    world->SetThrusterGroupLevel(p, THGROUP_MAIN, 0.25);
    EXPECT_EQ(
        host::DescribeDefinition(*world, *p),
        (std::vector<std::string>{
            "vessel P class Probe module Probe",
            "size 2",
            "mass 150 empty 100",
            "pmi (1, 1, 1)",
            "touchdown (0, -1, 1) (-1, -1, -1) (1, -1, -1)",
            "friction 0.1 0.5",
            "propellant ph0 max 50 mass 50 efficiency 1",
            "thruster th0 pos (0, 0, -1) dir (0, 0, 1) max 1000 isp 1000 tank ph0 level 0.25",
            "thruster th1 pos (1, 0, 0) dir (0, 1, 0) max 10 isp 1000 tank ph0 level 0",
            "group tg0 main th0",
            "group tg1 bankleft th1",
            "dock dk0 pos (0, 0, 1) dir (0, 0, 1) rot (0, 1, 0) free",
            "dock dk1 pos (0, 0, -1) dir (0, 0, -1) rot (0, 1, 0) docked Q dk0",
            "attachment at0 tochild id \"HOLD\" pos (0, 2, 0) dir (0, 1, 0) rot (0, 0, 1) rigid holds Box "
            "at0",
            "attachment at1 toparent id \"GRAB\" pos (0, -2, 0) dir (0, -1, 0) rot (0, 0, 1) rigid free",
        }));
    std::vector<std::string> boxLines = host::DescribeDefinition(*world, *box);
    EXPECT_EQ(boxLines.front(), "vessel Box class Crate module none");
    EXPECT_EQ(
        boxLines.back(),
        "attachment at0 toparent id \"GRAPPLE\" pos (0, 0, -1) dir (0, 0, -1) rot (0, 1, 0) rigid on P at0");
}

// The lander's definition shows its airlock as the crew add-on reads it,
// and follows what changes: seats taken, a pod let go.
TEST_F(Definition, ShowsTheLandersAirlockAndMeshAsTheyAreNow) {
    Vessel* lander = Create("L", "Vandor");
    auto line = [&](const std::string& head) {
        for (const std::string& l : host::DescribeDefinition(*world, *lander))
            if (l.rfind(head, 0) == 0) return l;
        return std::string();
    };
    EXPECT_EQ(line("airlock"), "airlock at1 open 1 seats 2 box x -1 1 y 3 6 z -4 0");
    EXPECT_EQ(line("mesh"), "mesh 0 \"Corvane\\vandor\" offset (0, 0, 0) visibility 1");
    EXPECT_EQ(line("group tg2"), "group tg2 hover");
    EXPECT_EQ(line("attachment at0"),
              "attachment at0 toparent id \"\" pos (0, 0, 4.034) dir (0, 0, 1) rot (0, 1, 0) loose free");

    world->PressKey(Create("UMmu_Bo", "UMmu", _V(0, 4.5, -2)), 18);  // E: walk into the airlock
    world->SetStepLength(0.1);
    world->Run(3);
    ASSERT_EQ(world->Find("UMmu_Bo"), nullptr) << "the figure should be aboard";
    EXPECT_EQ(line("airlock"), "airlock at1 open 1 seats 1 box x -1 1 y 3 6 z -4 0");
}

// The dust devil's column is the stream of its column thruster: its level is
// that thruster's, for as long as the tank the thruster draws on holds
// propellant.
TEST_F(Definition, AStreamsLevelIsItsThrustersWhileThereIsPropellant) {
    Vessel* devil = Create("Devil", "Whirlcone");
    EXPECT_EQ(host::DescribeStreams(*devil),
              (std::vector<std::string>{"stream ps0 thruster th1 pos (0, 1, 0) level 0"}));
    world->SetThrusterGroupLevel(devil, THGROUP_RETRO, 0.5);
    EXPECT_EQ(host::DescribeStreams(*devil),
              (std::vector<std::string>{"stream ps0 thruster th1 pos (0, 1, 0) level 0.5"}));
    // The drive empties the shared tank in 1112 kg / (1200 N / 22 m/s), about 20.4 s.
    world->SetThrusterGroupLevel(devil, THGROUP_MAIN, 1);
    world->SetStepLength(0.5);
    world->Run(20);
    EXPECT_EQ(host::StreamLevel(*devil, devil->streams[0]), 0.5);
    world->Run(1);
    EXPECT_EQ(devil->propellants[0].mass, 0.0);
    EXPECT_EQ(devil->thrusters[1].level, 0.5);
    EXPECT_EQ(host::StreamLevel(*devil, devil->streams[0]), 0.0);
    // Without its thrusters the vessel has no streams either.
    world->EnterCallback(devil);
    devil->iface->ClearThrusterDefinitions();
    world->LeaveCallback();
    EXPECT_TRUE(host::DescribeStreams(*devil).empty());
}

TEST(GroupNames, NameEveryGroupTypeAndNothingElse) {
    EXPECT_STREQ(host::GroupName(THGROUP_MAIN), "main");
    EXPECT_STREQ(host::GroupName(THGROUP_ATT_PITCHUP), "pitchup");
    EXPECT_STREQ(host::GroupName(THGROUP_ATT_BACK), "back");
    EXPECT_EQ(host::GroupName(-1), nullptr);
    EXPECT_EQ(host::GroupName(THGROUP_TYPE_COUNT), nullptr);
}

}  // namespace
