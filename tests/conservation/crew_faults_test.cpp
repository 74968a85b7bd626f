// Each way a crew member used to be lost or copied, as a user met it with
// the real lander and crew add-on modules: the member must exist exactly
// once afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "crew_census.h"
#include "eva_record.h"
#include "host_run.h"
#include "host_test.h"
#include "scan_codes.h"
#include "text_lines.h"

namespace conservation {
namespace {

using testsupport::kKey0;
using testsupport::kKeyE;
using testsupport::kLAlt;

const Member ANN = {"Capt", "Ann Lee", 41, 65, 74};
const Member BO = {"Eng", "Bo", 38, 50, 82};
const Member CYD = {"Doc", "Cyd", 41, 60, 75};  // the values a figure has when nothing says otherwise

const DWORD KEY_5 = 6;

class CrewFaults : public testsupport::HostTest {
protected:
    host::Vessel* Find(const std::string& name) { return world->Find(name); }
    // The crew lines of a vessel's saved block, as value words.
    std::vector<std::string> Crew(const std::string& ship) {
        std::vector<std::string> words;
        host::Vessel* v = Find(ship);
        if (v == nullptr) return words;
        for (const std::string& line : testsupport::Lines(world->StateBlock(v)))
            if (line.rfind("  UMMUCREW ", 0) == 0) words.push_back(line.substr(11));
        return words;
    }
    std::vector<std::string> VesselNames() {
        std::vector<std::string> names;
        for (host::Vessel* v : world->Vessels()) names.push_back(v->name);
        return names;
    }
    void Load(const std::string& file, const std::string& text) {
        root.Write(file, text);
        std::string error;
        ASSERT_TRUE(world->LoadScenario(file, &error)) << error;
    }
    // Saved, then loaded by a new world: the modules are loaded afresh, as in
    // a new run of the program.
    void SaveAndLoadAfresh(const std::string& file) {
        std::string error;
        ASSERT_TRUE(world->SaveScenario(file, &error)) << error;
        world.reset();
        world = std::make_unique<host::World>(root.Path());
        ASSERT_TRUE(world->LoadScenario(file, &error)) << error;
    }
    void AltDigit(const std::string& ship, DWORD key) { world->PressKey(Find(ship), key, {kLAlt}); }
    // How often the census sees a member of that name (a clash number not counted).
    int Sightings(const std::string& name) {
        int n = 0;
        for (const Sighting& s : TakeCensus(*world).seen) n += s.member.name == name;
        return n;
    }
    std::string Check(const std::vector<Member>& members) { return CheckCensus(TakeCensus(*world), members); }
};

// Two ships whose airlock boxes overlap scan in the same step; deletion
// waits for the step's end, so both used to see the figure and take it.
TEST_F(CrewFaults, OneFigureBoardsOneShipOnly) {
    // At steps longer than the scan interval every ship scans at every step.
    world->SetStepLength(0.3);
    ASSERT_NE(Create("A", "Vandor", _V(0, 0, 0)), nullptr);
    ASSERT_NE(Create("B", "Vandor", _V(0, 0, 1)), nullptr);
    ASSERT_NE(Create(FigureName(CYD), "UMmu", _V(0, 4.5, -30)), nullptr);
    world->Step();
    world->Move(Find(FigureName(CYD)), _V(0, 5, -1));  // in both boxes
    world->Step();
    EXPECT_EQ(Crew("A").size() + Crew("B").size(), 1u);
    EXPECT_EQ(Check({CYD}), "");
}

// Rows of the airlock channel used to be handed out once: from the 100th
// lander on, ships shared the last row, and an EVA from one appeared at
// another's airlock. (A thousand crew managers, each with its own row, are
// the crew suite's; here the real landers, past the old hundred.)
TEST_F(CrewFaults, EveryLanderHasAnAirlockOfItsOwn) {
    const int landers = 120;
    const std::vector<int> crewed = {0, 98, 99, 100, 119};
    std::string scn = "BEGIN_SHIPS\n";
    for (int i = 0; i < landers; ++i) {
        scn +=
            "L" + std::to_string(i) + ":Vandor\n  STATUS Free\n  POS " + std::to_string(100 * i) + " 0 0\n";
        for (int c : crewed)
            if (c == i) scn += "  UMMUCREW -M" + std::to_string(i) + "-41-65-74\n";
        scn += "END\n";
    }
    Load("Scenarios/many.scn", scn + "END_SHIPS\n");
    for (int i : crewed) {
        SCOPED_TRACE(i);
        AltDigit("L" + std::to_string(i), kKey0);
        host::Vessel* figure = Find("UMmu_M" + std::to_string(i));
        ASSERT_NE(figure, nullptr);
        EXPECT_NEAR(figure->pos.x, 100.0 * i, 1e-9) << "out of another lander's airlock";
    }

    // Landers that go give their rows back; new ones take them and still
    // have an airlock each, which a figure walks into and leaves by.
    for (int i = 1; i < landers; i += 2) world->RequestDelete(Find("L" + std::to_string(i)));
    world->FlushDeletions();
    for (int i = 1; i < landers; i += 2)
        ASSERT_NE(Create("N" + std::to_string(i), "Vandor", _V(100 * i, 0, 0)), nullptr);
    world->SetStepLength(0.3);
    host::Vessel* figure = Find("UMmu_M100");
    world->Move(figure, _V(100 * 101, 5, -30));
    world->Step();  // outside every airlock, it asks to come aboard
    world->Move(figure, _V(100 * 101, 5, -2));
    world->Step();
    EXPECT_EQ(Crew("N101"), std::vector<std::string>{"-M100-41-65-74"});
    EXPECT_EQ(Crew("L100"), std::vector<std::string>{});
    AltDigit("N101", kKey0);
    ASSERT_NE(Find("UMmu_M100"), nullptr);
    EXPECT_NEAR(Find("UMmu_M100")->pos.x, 10100.0, 1e-9);
}

// A member without a name used to come aboard, be saved as "Capt--41-60-75"
// and be dropped at the next load; the Alt key of an empty slot sent it out.
TEST_F(CrewFaults, AMemberWithoutANameSurvivesSaveAndLoad) {
    for (const char* figureName : {"UMmu_Capt-", "UMmu"}) {
        SCOPED_TRACE(figureName);
        Load("Scenarios/one.scn", "BEGIN_SHIPS\nA:Vandor\n  STATUS Free\n  POS 0 0 0\nEND\nEND_SHIPS\n");
        ASSERT_NE(Create(figureName, "UMmu", _V(0, 4.5, -30)), nullptr);
        world->Step();
        world->Move(Find(figureName), _V(0, 5, -1));
        world->Run(1.0);
        ASSERT_EQ(Find(figureName), nullptr);
        std::vector<std::string> aboard = Crew("A");
        ASSERT_EQ(aboard.size(), 1u);
        EXPECT_EQ(aboard[0].find("-Unnamed-"), aboard[0].find('-')) << aboard[0];

        AltDigit("A", KEY_5);  // an empty slot
        EXPECT_EQ(VesselNames(), std::vector<std::string>{"A"});
        SaveAndLoadAfresh("Scenarios/one_saved.scn");
        EXPECT_EQ(Crew("A"), aboard);
    }
}

// A transfer waiting to be taken in, saved, and loaded by a new run of the
// program: its member came from the shared record file, which another
// transfer may have overwritten or which may be gone.
TEST_F(CrewFaults, APendingTransferKeepsItsMembersIdentity) {
    root.Write("Scenarios/two.scn",
               "BEGIN_SHIPS\n"
               "A:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
                   CrewWord(ANN) + "\n  UMMUCREW " + CrewWord(BO) +
                   "\nEND\n"
                   "S:Vandor\n  STATUS Free\n  POS 0 0 50\nEND\n"
                   "END_SHIPS\n");
    testsupport::HostRun sent = testsupport::RunHost(
        root.Path(), testsupport::Commands({"scenario Scenarios/two.scn", "dock A 0 S 0", "key A LALT+0",
                                            "save Scenarios/pending.scn"}));
    ASSERT_EQ(sent.status, 0) << sent.err;
    const std::string annsRecord = root.Read("Config/UMmutmpT.cfg");
    ASSERT_EQ(annsRecord.size(), 104u);
    std::string bosRecord = annsRecord;
    bosRecord.replace(5, 12, std::string("Eng-Bo\0\0\0\0\0\0", 12));

    struct Case {
        const char* what;
        bool present;
        std::string bytes;
    };
    const Case cases[] = {
        {"the record file is gone", false, ""},
        {"another transfer's record is in it", true, bosRecord},
        {"it is spoilt", true, std::string(104, 'A')},
        {"it is its own", true, annsRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.present)
            root.Write("Config/UMmutmpT.cfg", c.bytes);
        else
            root.Remove("Config/UMmutmpT.cfg");
        testsupport::HostRun taken = testsupport::RunHost(
            root.Path(), testsupport::Commands({"scenario Scenarios/pending.scn", "run 1", "print vessels",
                                                "print state A", "print state S"}));
        ASSERT_EQ(taken.status, 0) << taken.err;
        std::vector<std::string> out = testsupport::Lines(taken.out);
        auto has = [&](const std::string& line) {
            return std::find(out.begin(), out.end(), line) != out.end();
        };
        EXPECT_TRUE(has("  UMMUCREW " + CrewWord(ANN))) << taken.out;
        EXPECT_TRUE(has("  UMMUCREW " + CrewWord(BO))) << taken.out;
        EXPECT_EQ(std::count_if(out.begin(), out.end(),
                                [](const std::string& l) { return l.find("UMMUCREW") != std::string::npos; }),
                  2)
            << taken.out;
        EXPECT_FALSE(has("2 UMmuTS UMmu")) << taken.out;
    }
}

// A transfer to a ship that is then deleted used to wait for ever, and kept
// every later transfer from going.
TEST_F(CrewFaults, ATransferToAShipThatIsGoneComesBack) {
    const std::string two =
        "BEGIN_SHIPS\n"
        "A:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
        CrewWord(ANN) + "\n  UMMUCREW " + CrewWord(BO) +
        "\nEND\n"
        "S:Vandor\n  STATUS Free\n  POS 0 0 50\nEND\n"
        "T:Vandor\n  STATUS Free\n  POS 0 300 0\nEND\n"
        "END_SHIPS\n";

    // Back to the sender, which can then send again.
    Load("Scenarios/two.scn", two);
    std::string error;
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("S"), 0, &error)) << error;
    AltDigit("A", kKey0);
    ASSERT_NE(Find("UMmuTS"), nullptr);
    world->RequestDelete(Find("S"));
    world->Run(1.5);
    EXPECT_EQ(Crew("A").size(), 2u);
    EXPECT_EQ(Check({ANN, BO}), "");
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("T"), 0, &error)) << error;
    AltDigit("A", kKey0);
    world->Run(1.0);
    EXPECT_EQ(Crew("T").size(), 1u);
    EXPECT_EQ(Check({ANN, BO}), "");

    // Another ship takes the gone one's name in another case: names that
    // differ only so are one to the host, yet the transfer is addressed to
    // the ship of the exact name, and comes back all the same.
    Load("Scenarios/two.scn", two);
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("S"), 0, &error)) << error;
    AltDigit("A", kKey0);
    ASSERT_NE(Find("UMmuTS"), nullptr);
    world->RequestDelete(Find("S"));
    world->FlushDeletions();
    ASSERT_NE(Create("s", "Vandor", _V(0, 600, 0)), nullptr);
    world->Run(1.5);
    EXPECT_EQ(Crew("A").size(), 2u);
    EXPECT_EQ(Check({ANN, BO}), "");

    // The sender gone too: the member steps out as a figure, which walks
    // into another ship.
    Load("Scenarios/two.scn", two);
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("S"), 0, &error)) << error;
    AltDigit("A", kKey0);
    world->RequestDelete(Find("S"));
    world->RequestDelete(Find("A"));
    world->Run(0.5);
    EXPECT_EQ(Check({ANN}), "");
    ASSERT_NE(Find(FigureName(ANN)), nullptr);
    world->PressKey(Find(FigureName(ANN)), kKeyE);
    world->Run(300);
    EXPECT_EQ(Crew("T"), std::vector<std::string>{CrewWord(ANN)});

    // The same after a save and a load in a new world: the transfer vessel
    // knows its sender.
    Load("Scenarios/two.scn", two);
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("S"), 0, &error)) << error;
    AltDigit("A", kKey0);
    world->RequestDelete(Find("S"));
    world->FlushDeletions();
    SaveAndLoadAfresh("Scenarios/gone.scn");
    world->Run(1.5);
    EXPECT_EQ(Crew("A").size(), 2u);
    EXPECT_EQ(Check({ANN, BO}), "");
}

// Crew lines beyond a lander's two seats used to be dropped at the next save.
TEST_F(CrewFaults, CrewLinesBeyondTheCapacitySurviveASave) {
    Load("Scenarios/three.scn", "BEGIN_SHIPS\nA:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
                                    CrewWord(ANN) + "\n  UMMUCREW " + CrewWord(BO) + "\n  UMMUCREW " +
                                    CrewWord(CYD) + "\nEND\nEND_SHIPS\n");
    EXPECT_EQ(Crew("A"), (std::vector<std::string>{CrewWord(ANN), CrewWord(BO), CrewWord(CYD)}));
    SaveAndLoadAfresh("Scenarios/three_saved.scn");
    EXPECT_EQ(Check({ANN, BO, CYD}), "");
    // With a seat free, the kept member is aboard after the next load.
    AltDigit("A", kKey0);
    SaveAndLoadAfresh("Scenarios/three_again.scn");
    EXPECT_EQ(Crew("A"), (std::vector<std::string>{CrewWord(BO), CrewWord(CYD)}));
    EXPECT_EQ(Check({ANN, BO, CYD}), "");
}

// Crew lines a lander could not seat used to be kept up to a hundred; the
// hundred and first and every later one were gone at the next save, with
// the crew add-on present or not.
TEST_F(CrewFaults, EveryCrewLineOfALanderSurvivesASave) {
    std::vector<Member> crew;
    std::string block = "BEGIN_SHIPS\nA:Vandor\n  STATUS Free\n  POS 0 0 0\n";
    std::vector<std::string> words;
    for (int i = 0; i < 150; ++i) {
        crew.push_back({i % 2 ? "Eng" : "", "M" + std::to_string(i), 1 + i % 140, i % 181, 5 + i});
        words.push_back(CrewWord(crew.back()));
        block += "  UMMUCREW " + words.back() + "\n";
    }
    for (bool addon : {true, false}) {
        SCOPED_TRACE(addon ? "with the crew add-on" : "without the crew add-on");
        if (!addon) root.Remove("Modules/UMmu.dll");
        Load("Scenarios/crowd.scn", block + "END\nEND_SHIPS\n");
        SaveAndLoadAfresh("Scenarios/crowd_saved.scn");
        EXPECT_EQ(Crew("A"), words);
        if (addon) {
            EXPECT_EQ(Check(crew), "");
        }
    }
}

// Lines that a vessel's module (or the host's reader, for a class without
// one) does not take used to vanish from the next save without a word: crew
// lines in a dust devil, a maneuvering unit or a cargo pod among them.
TEST_F(CrewFaults, LinesAVesselDoesNotReadAreWarnedAbout) {
    root.Write("Scenarios/lines.scn",
               "BEGIN_SHIPS\n"
               "W:Whirlcone\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW Capt-Ann_Lee-41-65-74\nEND\n"
               "M:MMU\n  STATUS Free\n  POS 100 0 0\n  UMMUCREW -Bo-41-65-74\n  FOO 1 2\nEND\n"
               "C:CargoPod\n  STATUS Free\n  POS 200 0 0\n  ummucrew -Cy-41-65-74\nEND\n"
               "L:Vandor\n  STATUS Free\n  POS 300 0 0\n  UMMUCREW -Di-41-65-74\n  BAR 2\n"
               "  ummucrew Eng-Ed-041-65-74\nEND\n" +
                   FigureName(CYD) +
                   ":UMmu\n  STATUS Free\n  POS 400 0 0\n  MEMBER 41 60 75 100\n  BOARDING 1\nEND\n"
                   "END_SHIPS\n");
    testsupport::HostRun run = testsupport::RunHost(
        root.Path(),
        testsupport::Commands({"scenario Scenarios/lines.scn", "save Scenarios/lines_saved.scn"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.err,
        "warning: Scenarios/lines.scn:5: W: line not read, it will not be saved: "
        "UMMUCREW Capt-Ann_Lee-41-65-74\n"
        "warning: Scenarios/lines.scn:10: M: line not read, it will not be saved: UMMUCREW -Bo-41-65-74\n"
        "warning: Scenarios/lines.scn:11: M: line not read, it will not be saved: FOO 1 2\n"
        "warning: Scenarios/lines.scn:16: C: line not read, it will not be saved: ummucrew -Cy-41-65-74\n"
        "warning: Scenarios/lines.scn:22: L: line not read, it will not be saved: BAR 2\n");
    // What was saved is read whole: nothing more to warn about.
    testsupport::HostRun again =
        testsupport::RunHost(root.Path(), testsupport::Commands({"scenario Scenarios/lines_saved.scn"}));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
}

// Values that are legal on board but beyond what the crew add-on's figures
// understand (valueA above 120, valueB above 140) used to be replaced on the
// way out, and the member came back as somebody else.
TEST_F(CrewFaults, AMembersOwnValuesSurviveEveryWayOut) {
    const Member DEE = {"Doc", "Dee", 130, 170, 300};
    const Member ED = {"", "Ed", 121, 141, 5};
    struct Case {
        const char* what;
        bool transfer, saveOnTheWay;
    };
    const Case cases[] = {
        {"out on EVA and back", false, false},
        {"out on EVA, saved and loaded, back", false, true},
        {"across to a docked ship", true, false},
        {"across, saved and loaded on the way", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("Scenarios/values.scn", "BEGIN_SHIPS\nA:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
                                         CrewWord(DEE) + "\n  UMMUCREW " + CrewWord(ED) +
                                         "\nEND\nS:Vandor\n  STATUS Free\n  POS 0 0 50\nEND\nEND_SHIPS\n");
        if (c.transfer) {
            std::string error;
            ASSERT_TRUE(world->Dock(Find("A"), 0, Find("S"), 0, &error)) << error;
        }
        AltDigit("A", kKey0);
        ASSERT_NE(Find(c.transfer ? "UMmuTS" : FigureName(DEE)), nullptr);
        EXPECT_EQ(Check({DEE, ED}), "");
        if (c.saveOnTheWay) SaveAndLoadAfresh("Scenarios/values_saved.scn");
        if (!c.transfer) world->PressKey(Find(FigureName(DEE)), kKeyE);
        world->Run(c.transfer ? 1.0 : 30.0);
        if (c.transfer) {
            EXPECT_EQ(Crew("S"), std::vector<std::string>{CrewWord(DEE)});
            EXPECT_EQ(Crew("A"), std::vector<std::string>{CrewWord(ED)});
        } else {
            EXPECT_EQ(Crew("A"), (std::vector<std::string>{CrewWord(ED), CrewWord(DEE)}));
        }
        EXPECT_EQ(Check({DEE, ED}), "");
    }
}

// Two ships each with a member of the same name: the second figure out gets
// a number after its name and comes back aboard with it. A name at its
// length limit used to have the number cut off again on the way in, and the
// two came back as one name.
TEST_F(CrewFaults, SameNamesStayApartAtTheirLengthLimit) {
    const std::string longest = "Abcdefghijklm Nopqrstuvwx";  // 25 characters, a member name's limit
    ASSERT_EQ(longest.size(), 25u);
    for (const std::string& name : {std::string("Ann Lee"), longest}) {
        SCOPED_TRACE(name);
        const Member first = {"Capt", name, 41, 65, 74}, second = {"Capt", name, 42, 66, 75};
        Load("Scenarios/twins.scn", "BEGIN_SHIPS\nA:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
                                        CrewWord(first) +
                                        "\nEND\nB:Vandor\n  STATUS Free\n  POS 0 0 500\n"
                                        "  UMMUCREW " +
                                        CrewWord(second) + "\nEND\nEND_SHIPS\n");
        AltDigit("A", kKey0);
        AltDigit("B", kKey0);
        // The second figure's name: the member's name, cut where name and
        // number would be longer than a member's name may be, and the number.
        Member renamed = second;
        renamed.name = name.substr(0, std::min<size_t>(name.size(), 24)) + "1";
        ASSERT_NE(Find(FigureName(first)), nullptr);
        ASSERT_NE(Find(FigureName(renamed)), nullptr);
        world->PressKey(Find(FigureName(first)), kKeyE);
        world->PressKey(Find(FigureName(renamed)), kKeyE);
        world->Run(30);
        EXPECT_EQ(Crew("A"), std::vector<std::string>{CrewWord(first)});
        EXPECT_EQ(Crew("B"), std::vector<std::string>{CrewWord(renamed)});
        EXPECT_EQ(Check({first, renamed}), "");
    }
}

// A transfer that ended with its member stepping out as a figure (receiver
// and sender gone) left its record file behind, and a later transfer vessel
// with no name of its own was named from it: a second copy of the member.
TEST_F(CrewFaults, AStaleTransferRecordNamesNobody) {
    Load("Scenarios/stale.scn", "BEGIN_SHIPS\nA:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
                                    CrewWord(ANN) + "\n  UMMUCREW " + CrewWord(BO) +
                                    "\nEND\nS:Vandor\n  STATUS Free\n  POS 0 0 50\nEND\n"
                                    "B:Vandor\n  STATUS Free\n  POS 0 300 0\nEND\nEND_SHIPS\n");
    std::string error;
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("S"), 0, &error)) << error;
    AltDigit("A", kKey0);
    ASSERT_NE(Find("UMmuTS"), nullptr);
    const std::string annsRecord = root.Read("Config/UMmutmpT.cfg");
    ASSERT_EQ(annsRecord.size(), 104u);
    world->RequestDelete(Find("S"));
    world->RequestDelete(Find("A"));
    world->Run(0.5);
    ASSERT_NE(Find(FigureName(ANN)), nullptr);
    EXPECT_FALSE(root.Exists("Config/UMmutmpT.cfg")) << "the transfer has ended";

    // Transfer vessels whose receivers are gone: one that carries nobody,
    // and one with values but no name.
    ASSERT_NE(Create("UMmuTX", "UMmu", _V(0, 0, 200)), nullptr);
    host::Vessel* nameless = Create("UMmuTY", "UMmu", _V(0, 0, 250));
    ASSERT_NE(nameless, nullptr);
    nameless->iface->CreateAttachment(true, _V(50, 60, 70), _V(0, 0, 0), _V(0, 0, 0), "U-Mm");
    // One that another module made for B, with Ann's values but no name,
    // and the record of Ann's transfer left behind as a module that does not
    // delete it would leave it.
    root.Write("Config/UMmutmpT.cfg", annsRecord);
    host::Vessel* peers = Create("UMmuTB", "UMmu", _V(0, 300, 0));
    ASSERT_NE(peers, nullptr);
    peers->iface->CreateAttachment(true, _V(ANN.a, ANN.b, ANN.w), _V(0, 0, 0), _V(0, 0, 0), "U-Mm");
    world->Run(2.0);
    EXPECT_EQ(Sightings(ANN.name), 1);
    EXPECT_EQ(Crew("B"), std::vector<std::string>{});
    EXPECT_EQ(Find("UMmu_Unnamed"), nullptr);
    EXPECT_NE(Find("UMmuTB"), nullptr) << "whoever made it still has its member";
    EXPECT_NE(Find("UMmuTX"), nullptr);
    EXPECT_NE(Find("UMmuTY"), nullptr);

    // Aboard B, Ann is still the only Ann.
    world->PressKey(Find(FigureName(ANN)), kKeyE);
    world->Run(300);
    EXPECT_EQ(Crew("B"), std::vector<std::string>{CrewWord(ANN)});
    EXPECT_EQ(Sightings(ANN.name), 1);
}

// A transfer vessel waiting for a seat used to stop every transfer in the
// world, with no word to the pilot. Now it holds up only transfers to its own
// receiver, and the pilot reads why on the debug line.
TEST_F(CrewFaults, AWaitingTransferHoldsUpOnlyItsOwnReceiver) {
    const Member DEE = {"Sci", "Dee", 50, 70, 80}, EVE = {"", "Eve", 60, 80, 90};
    Load("Scenarios/wait.scn",
         "BEGIN_SHIPS\n"
         "A:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
             CrewWord(ANN) + "\n  UMMUCREW " + CrewWord(BO) +
             "\nEND\nS:Vandor\n  STATUS Free\n  POS 0 0 50\n  UMMUCREW " + CrewWord(EVE) +
             "\nEND\nP:Vandor\n  STATUS Free\n  POS 500 0 0\n  UMMUCREW " + CrewWord(DEE) +
             "\nEND\nQ:Vandor\n  STATUS Free\n  POS 500 0 50\nEND\nEND_SHIPS\n");
    // Cyd will walk into S's last seat; earlier in the vessel list than the
    // transfer vessel, she is taken first.
    ASSERT_NE(Create(FigureName(CYD), "UMmu", _V(0, 100, 0)), nullptr);
    world->Step();  // out of every airlock: she asks to come aboard
    std::string error;
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("S"), 0, &error)) << error;
    ASSERT_TRUE(world->Dock(Find("P"), 0, Find("Q"), 0, &error)) << error;
    AltDigit("A", kKey0);
    ASSERT_NE(Find("UMmuTS"), nullptr);

    // A second transfer to S waits for the first, and says so.
    AltDigit("A", kKey0);
    EXPECT_EQ(Crew("A"), std::vector<std::string>{CrewWord(BO)});
    EXPECT_STREQ(world->DebugLine(), "Alt+0: Bo stays aboard: a transfer to S is still on its way");

    // S full, Ann's transfer vessel waits for a seat.
    host::Vessel* ship = Find("S");
    world->Move(Find(FigureName(CYD)), ship->pos + mul(ship->rot, _V(0, 4.5, -2)));  // in S's airlock box
    world->Run(1.0);
    ASSERT_EQ(Crew("S"), (std::vector<std::string>{CrewWord(EVE), CrewWord(CYD)}));
    ASSERT_NE(Find("UMmuTS"), nullptr);
    AltDigit("A", kKey0);
    EXPECT_STREQ(world->DebugLine(), "Alt+0: Bo stays aboard: S has no free seat");

    // Between two other ships a transfer goes.
    AltDigit("P", kKey0);
    EXPECT_EQ(Crew("P"), std::vector<std::string>{});
    world->Run(1.0);
    EXPECT_EQ(Crew("Q"), std::vector<std::string>{CrewWord(DEE)});
    EXPECT_EQ(Check({ANN, BO, CYD, DEE, EVE}), "");
}

// A waiting transfer vessel that another module made, with no name of its
// own: the shared record file is all that names its member, and a transfer
// between two other ships would write its record over that one. Every
// transfer waits for it, and the pilot reads why; once its receiver takes it
// in, transfers go again.
TEST_F(CrewFaults, AWaitingTransferNamedOnlyByTheSharedRecordHoldsUpEveryTransfer) {
    const Member DEE = {"Sci", "Dee", 50, 70, 80}, EVE = {"", "Eve", 60, 80, 90},
                 GUS = {"Pil", "Gus", 30, 40, 95}, FAY = {"Doc", "Fay", 44, 55, 66};
    Load("Scenarios/peer.scn",
         "BEGIN_SHIPS\n"
         "S:Vandor\n  STATUS Free\n  POS 0 0 50\n  UMMUCREW " +
             CrewWord(EVE) + "\n  UMMUCREW " + CrewWord(GUS) +
             "\nEND\nP:Vandor\n  STATUS Free\n  POS 500 0 0\n  UMMUCREW " + CrewWord(DEE) +
             "\nEND\nQ:Vandor\n  STATUS Free\n  POS 500 0 50\nEND\nEND_SHIPS\n");
    // Fay on her way to S, full as yet, as another module sends her: her
    // values on the vessel, her name in the shared record alone.
    EvaRecord record{};
    std::snprintf(record.name, sizeof(record.name), "UMmu_Doc-Fay");
    record.valueA = FAY.a;
    record.valueB = FAY.b;
    record.evaValue = 100;
    record.weight = FAY.w;
    unsigned char bytes[EVA_RECORD_SIZE];
    EncodeEvaRecord(record, bytes);
    const std::string faysRecord(reinterpret_cast<const char*>(bytes), sizeof bytes);
    root.Write("Config/UMmutmpT.cfg", faysRecord);
    host::Vessel* peers = Create("UMmuTS", "UMmu", _V(0, 0, 60));
    ASSERT_NE(peers, nullptr);
    peers->iface->CreateAttachment(true, _V(FAY.a, FAY.b, FAY.w), _V(0, 0, 0), _V(0, 0, 0), "U-Mm");
    world->Run(1.0);
    ASSERT_NE(Find("UMmuTS"), nullptr);

    std::string error;
    ASSERT_TRUE(world->Dock(Find("P"), 0, Find("Q"), 0, &error)) << error;
    AltDigit("P", kKey0);
    EXPECT_EQ(Crew("P"), std::vector<std::string>{CrewWord(DEE)});
    EXPECT_STREQ(
        world->DebugLine(),
        "Alt+0: Dee stays aboard: a transfer that only the shared record file names is still on its way");
    EXPECT_EQ(root.Read("Config/UMmutmpT.cfg"), faysRecord);

    // Eve steps out of S, and S takes Fay in by the record.
    AltDigit("S", kKey0);
    world->Run(1.0);
    EXPECT_EQ(Find("UMmuTS"), nullptr);
    EXPECT_EQ(Crew("S"), (std::vector<std::string>{CrewWord(GUS), CrewWord(FAY)}));

    AltDigit("P", kKey0);
    world->Run(1.0);
    EXPECT_EQ(Crew("Q"), std::vector<std::string>{CrewWord(DEE)});
    EXPECT_EQ(Check({DEE, EVE, GUS, FAY}), "");
}

// Host names ignore case. A transfer whose receiver was deleted and replaced,
// before the transfer vessel noticed, by a ship of the same name in another
// case: the new ship does not take it in (it knows its transfer vessel by
// its exact name), so the member must come back rather than wait for good.
TEST_F(CrewFaults, ATransferWhoseReceiverCameBackInAnotherCaseComesBack) {
    Load("Scenarios/case.scn", "BEGIN_SHIPS\nA:Vandor\n  STATUS Free\n  POS 0 0 0\n  UMMUCREW " +
                                   CrewWord(ANN) + "\n  UMMUCREW " + CrewWord(BO) +
                                   "\nEND\nSx:Vandor\n  STATUS Free\n  POS 0 0 50\nEND\nEND_SHIPS\n");
    std::string error;
    ASSERT_TRUE(world->Dock(Find("A"), 0, Find("Sx"), 0, &error)) << error;
    AltDigit("A", kKey0);
    ASSERT_NE(Find("UMmuTSx"), nullptr);
    world->RequestDelete(Find("Sx"));
    world->FlushDeletions();
    ASSERT_NE(Create("sX", "Vandor", _V(0, 0, 300)), nullptr);
    world->Run(1.5);
    EXPECT_EQ(Find("UMmuTSx"), nullptr);
    EXPECT_EQ(Crew("sX"), std::vector<std::string>{});
    EXPECT_EQ(Crew("A"), (std::vector<std::string>{CrewWord(BO), CrewWord(ANN)}));
    EXPECT_EQ(Check({ANN, BO}), "");
}

}  // namespace
}  // namespace conservation
