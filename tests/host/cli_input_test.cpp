// What headless-host does with input a person gets wrong: every bad command,
// file or number stops the run with exit status 1 and an error that says what
// was wrong and what is allowed, and nothing on disk is lost. Also the help,
// commands from standard input, trailing comments and the progress bar.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "host_fixture.h"
#include "host_run.h"
#include "host_session.h"
#include "mathutil.h"
#include "run_guard.h"

namespace {

namespace fs = std::filesystem;
using host::Vessel;
using testsupport::Commands;
using testsupport::HostRun;

// Every file under a folder of the root, with its bytes.
std::map<std::string, std::string> Files(const testsupport::TempRoot& root, const std::string& folder) {
    // The keys are paths relative to the root with forward slashes, the form root.Read takes. Two
    // of these maps compare equal when no file was added, removed or changed in between.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root.File(folder)))
        if (e.is_regular_file()) {
            const std::string name = fs::relative(e.path(), root.Path()).generic_string();
            files[name] = root.Read(name);
        }
    return files;
}

// The last command is the one that must fail: the test expects its number, which is the size of
// commands, in the error. Those before it have to succeed.
struct BadInput {
    const char* name;
    std::vector<std::string> commands;
    std::vector<std::string> words;  // the error holds each of these; {root} stands for the root's path
};

// GoogleTest finds this overload by the argument's type and shows a failing case by its name
// instead of the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    BadInputTest() {
        AddTestClasses(root);
        std::string noise;
        uint32_t x = 12345;
        // Unsigned arithmetic wraps at 2^32, so the noise is the same on each run. The top byte of
        // x becomes the next character: the first x is 3554416254, whose top byte is 211, which is
        // not ASCII.
        for (int i = 0; i < 5000; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        root.Write("Scenarios/noise.scn", noise);
        root.Write("Scenarios/huge.scn", "BEGIN_SHIPS\nP:Probe\n  POS 1e400 0 0\nEND\nEND_SHIPS\n");
        root.Write("Scenarios/far.scn", "BEGIN_SHIPS\nP:Probe\n  POS 1e300 0 0\nEND\nEND_SHIPS\n");
        // 1e308 is still a finite double, so the scenario loads. Ten seconds of it would give a
        // speed of 1e309, which no double holds, so the trouble shows only once a step is run.
        root.Write("Scenarios/heavy.scn",
                   "BEGIN_ENVIRONMENT\n  Gravity 1e308 0 0\nEND_ENVIRONMENT\nBEGIN_SHIPS\nEND_SHIPS\n");
        root.Write("Scenarios/keep.scn", "BEGIN_SHIPS\nEND_SHIPS\n");
        // The literal is cut after \x07 because a hexadecimal escape takes in every hex digit that
        // follows, and the B of the name is one.
        root.Write("Scenarios/bell.scn",
                   "BEGIN_SHIPS\nA\x07"
                   "B:Probe\nEND\nEND_SHIPS\n");
    }
    testsupport::TempRoot root;
};

TEST_P(BadInputTest, StopsWithAClearErrorAndLosesNothing) {
    std::map<std::string, std::string> before = Files(root, "Scenarios");
    std::vector<std::string> args = Commands(GetParam().commands);
    // Had the host gone on past the error, this command would print a word that the check of
    // standard output below looks for.
    args.insert(args.end(), {"-e", "echo after"});
    HostRun r = testsupport::RunHost(root.Path(), args);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.status, 1) << r.err;
    // rfind from position 0 matches at the very start or not at all, so this tests a prefix. A
    // case of two commands has to begin with "error: -e:2: ".
    EXPECT_EQ(r.err.rfind("error: -e:" + std::to_string(GetParam().commands.size()) + ": ", 0), 0u) << r.err;
    for (std::string word : GetParam().words) {
        // The temporary root's path is known only at run time, so the table writes {root} and
        // those six characters are replaced here. The loop copies each word because of this
        // change.
        const std::size_t at = word.find("{root}");
        if (at != std::string::npos) word.replace(at, 6, root.Path());
        EXPECT_NE(r.err.find(word), std::string::npos) << word << " in " << r.err;
    }
    EXPECT_EQ(r.out.find("after"), std::string::npos) << "a later command ran";
    // LongLineIsCut passes a word of 30,003 characters, so an error that repeated it whole would
    // break this bound.
    EXPECT_LT(r.err.size(), 600u) << "the error echoes too much";
    EXPECT_EQ(Files(root, "Scenarios"), before);
    // The comparison above covers the Scenarios folder. This looks at the root itself, where a
    // save to the name "" taken literally would leave a file with quotes in its name.
    for (const auto& e : fs::directory_iterator(root.Path()))
        EXPECT_EQ(e.path().filename().string().find('"'), std::string::npos) << e.path();
}

// Some values pass one check in order to reach another. MoveTooFarFromAnother adds two offsets of
// 9e14, each in range, to 1.8e15, which is past 1e15. The 1e160 of SpinSquareOverflows is a
// double, but its square, 1e320, is not. RunTooManySteps asks for 1e6 s in steps of 1e-6 s, which
// makes 1e12 steps. UnknownClassListsTheClasses holds the whole list up to the line's end, so a
// class added to the test root has to be added there in alphabetical order.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInput{
            "ScenarioIsAFolder", {"scenario Scenarios"}, {"cannot read scenario Scenarios", "is a folder"}},
        BadInput{"ScenarioIsAScript", {"scenario Scripts/story.txt"}, {"not a scenario", "BEGIN_SHIPS"}},
        BadInput{
            "ScenarioIsNoise", {"scenario Scenarios/noise.scn"}, {"noise.scn is not a scenario", "not text"}},
        BadInput{"ScenarioIsMissing",
                 {"scenario my.scn"},
                 {"cannot read scenario my.scn (looked in {root}", "my.scn)"}},
        BadInput{"ScenarioTooFar", {"scenario Scenarios/far.scn"}, {"far.scn:3: P: POS values lie from"}},
        BadInput{"SpinOverflows", {"create A Probe", "spin A 1e300 0 0"}, {"angular velocity", "10000"}},
        BadInput{"SpinSquareOverflows", {"create A Probe", "spin A 0 1e160 0"}, {"angular velocity"}},
        BadInput{"MoveTooFar", {"create A Probe", "move A 0 0 1e300"}, {"a position lies from"}},
        BadInput{"MoveTooFarFromAnother",
                 {"create A Probe 0 0 9e14", "create B Probe", "move B 0 0 9e14 in A"},
                 {"a position lies from"}},
        BadInput{"RunLeavesNumbers",
                 {"scenario Scenarios/heavy.scn", "create A Probe", "dt 10", "run 30"},
                 {"A's position would no longer be a finite number at t 10 s"}},
        BadInput{"ThrustWithoutTheGroup",
                 {"create C Crate", "thrust C main 1"},
                 {"C has no thruster group main", "its groups: none"}},
        BadInput{"ThrustUnknownGroup", {"create A Probe", "thrust A sideways 1"}, {"main, retro, hover"}},
        BadInput{"ScanCodeZero", {"create A Probe", "key A #0"}, {"bad scan code '#0'", "#1 to #255"}},
        BadInput{"ModifierTwice", {"create A Probe", "key A LALT+LALT+1"}, {"LALT is given twice"}},
        BadInput{"KeyUnknown", {"create A Probe", "key A F1"}, {"unknown key 'F1'", "A-Z, 0-9"}},
        BadInput{"ScenarioBeyondADouble",
                 {"scenario Scenarios/huge.scn"},
                 {"huge.scn:3: P: POS value 1e400 is out of range: POS values lie from -1e+15 to 1e+15"}},
        BadInput{"MoveBeyondADouble",
                 {"create A Probe", "move A 0 1e400 0"},
                 {"number 1e400 is out of range: a position lies from -1e+15 to 1e+15"}},
        BadInput{"StepBeyondADouble", {"dt 1e999"}, {"number 1e999 is out of range: the step length lies"}},
        BadInput{
            "UnknownClassListsTheClasses",
            {"create A Shuttle"},
            {"no class configuration Config/Vessels/Shuttle.cfg; the classes: CargoPod, Crate, HookExit, "
             "HookFallback, MMU, NoExit, Probe, Stepper, UMmu, Vandor, Whirlcone\n"}},
        BadInput{"HexadecimalNumber", {"dt 0x10"}, {"bad number '0x10'", "decimal"}},
        BadInput{"StepTooShort", {"dt 1e-300"}, {"step length lies from 1e-06 to 3600 s"}},
        BadInput{"RunTooManySteps", {"dt 1e-6", "run 1e6"}, {"would take 1000000000000 steps", "dt"}},
        BadInput{"StepCountNotWhole", {"step 2.5"}, {"bad step count '2.5'", "whole number"}},
        BadInput{"SaveQuotes", {"save \"\""}, {"bad file name '\"\"'"}},
        BadInput{
            "SaveIntoMissingFolder", {"save Nope/x.scn"}, {"cannot write Nope/x.scn", "Nope does not exist"}},
        BadInput{"SaveOverAFolder", {"save Scenarios"}, {"cannot write Scenarios", "is a folder"}},
        // Long, yet within the 32,767 characters of a Windows command line.
        BadInput{"LongLineIsCut", {"fly" + std::string(30000, 'x')}, {"unknown command 'flyxxx", "...'"}},
        BadInput{"NameWithAControlCharacter",
                 {"create A\x01"
                  "B Probe"},
                 {"bad vessel name 'A?B'", "no control characters"}},
        BadInput{"ScenarioNameWithAControlCharacter",
                 {"scenario Scenarios/bell.scn"},
                 {"bell.scn:2: cannot create A?B", "no control characters"}},
        BadInput{"ControlCharactersAreNotEchoed", {"focus B\x1b[2J"}, {"no vessel named B?[2J"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The long name is 10 << 20, or 10,485,760, characters. It comes from a script because a command
// line could not hold it.
TEST(BadInput, AScriptLineOfTenMegabytesIsNotEchoedWhole) {
    testsupport::TempRoot root;
    root.Write("Scripts/long.txt",
               "echo before\ncreate " + std::string(10 << 20, 'x') + " Nothing\necho after\n");
    HostRun r = testsupport::RunHost(root.Path(), {"Scripts/long.txt"});
    EXPECT_EQ(r.status, 1);
    // The exact output shows both that the line before the error ran and that the line after it
    // did not.
    EXPECT_EQ(r.out, "before\n");
    // The message of a failing check is cut to 200 characters, or an uncut error would flood the
    // test log with megabytes.
    EXPECT_EQ(r.err.rfind("error: Scripts/long.txt:2: cannot create xxx", 0), 0u) << r.err.substr(0, 200);
    EXPECT_LT(r.err.size(), 600u);
}

TEST(BadInput, ARefusedRunLeavesEveryVesselAsItWasBeforeTheStep) {
    testsupport::TempRoot root;
    AddTestClasses(root);
    root.Write("Scenarios/heavy.scn",
               "BEGIN_ENVIRONMENT\n  Gravity 1e308 0 0\nEND_ENVIRONMENT\nBEGIN_SHIPS\nEND_SHIPS\n");
    std::ostringstream out;
    std::string why;
    // The session runs in this process, so the world can still be looked at after the refused
    // command. The program itself would have stopped there.
    auto session = host::Session::Open(root.Path(), out, &why);
    ASSERT_NE(session, nullptr) << why;
    for (const char* c : {"scenario Scenarios/heavy.scn", "create A Probe 1 2 3", "dt 10"})
        ASSERT_TRUE(session->Run(c, &why)) << c << ": " << why;
    // The first step would add 1e308 times 10 s to the speed and overflow, so the run is refused
    // at t 10 s and the two further steps are not reached.
    EXPECT_FALSE(session->Run("run 30", &why));
    EXPECT_NE(why.find("at t 10 s"), std::string::npos) << why;
    ASSERT_TRUE(session->Run("print state A", &why)) << why;
    // Position and speed are those given at the creation: neither the infinite speed nor a
    // half-done step has stayed in the vessel.
    EXPECT_NE(out.str().find("  POS 1 2 3\n  VEL 0 0 0\n"), std::string::npos) << out.str();
    // Saving and loading again shows that what the refused run left behind can be written as
    // numbers the scenario reader accepts.
    ASSERT_TRUE(session->Run("save Scenarios/after.scn", &why)) << why;
    EXPECT_TRUE(session->Run("scenario Scenarios/after.scn", &why))
        << "the host cannot read its own save: " << why;
}

// A step after which nothing of a vessel's motion is a number any more: a
// field that throws its position and speed past any double, a thruster whose
// torque and mass flow do the same to its turn and its tank. The guard puts
// every part back as it stood before that step.
class RunGuardTest : public ProbeTest {
protected:
    Vessel* Prepare() {
        Vessel* p = Create("P", "Probe", _V(1, 2, 3));
        // The turn, speed and spin all differ from zero and from the identity, so a guard that
        // merely reset the vessel to defaults would not pass for one that restores it.
        world->Reposition(p, p->pos, mul(host::RotX(0.4), host::RotZ(1.1)), _V(0.5, 0, -0.25),
                          _V(0.01, 0.02, 0.03));
        world->SetStepLength(0.5);
        world->SetThrusterGroupLevel(p, THGROUP_MAIN, 0.5);
        // Half of the main engine's 1000 N at an exhaust speed of 1000 m/s burns 0.5 kg a second,
        // and four steps of 0.5 s last 2 s.
        world->Step(4);  // 1 kg of its 50 burnt, and on its way and turning
        world->SetThrusterGroupLevel(p, THGROUP_MAIN, 0);
        PROPELLANT_HANDLE tank = host::World::HandleOf<PROPELLANT_HANDLE>(p->propellants[0].handle);
        // The thruster sits 1e300 out along x and pushes along y with 1e300 N, so its torque is
        // 1e600. Its mass flow, 1e300 divided by 1e-300, is 1e600 as well. Both overflow to
        // infinity, though each argument is a finite double.
        THRUSTER_HANDLE wild = p->iface->CreateThruster(_V(1e300, 0, 0), _V(0, 1, 0), 1e300, tank, 1e-300);
        p->iface->CreateThrusterGroup(&wild, 1, THGROUP_ATT_UP);
        world->SetThrusterGroupLevel(p, THGROUP_ATT_UP, 1);
        // The huge gravity and the long step come last, after the four ordinary steps. Set
        // earlier, they would spoil the state that the guard is meant to bring back.
        world->SetGravity(_V(1e308, 0, 0));
        world->SetStepLength(10);
        return p;
    }
    // One component that is infinite or not a number is enough to make the whole vector count as
    // not finite.
    static bool Finite(const VECTOR3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

TEST_F(RunGuardTest, AStepThatLeavesNoNumbersPutsBackEveryPartOfTheVessel) {
    // Unguarded, the step leaves every part of the motion without a number.
    Vessel* p = Prepare();
    // This half calls the world directly, without the guard, to prove that the prepared step
    // really ruins the state. Without it, the guarded half could pass on a step that does no harm.
    world->Step(1);
    EXPECT_FALSE(Finite(p->pos));
    EXPECT_FALSE(Finite(p->vel));
    EXPECT_FALSE(Finite(p->angVel));
    // Multiplying by (1, 1, 1) adds up the rows of the matrix, so a bad entry anywhere in it shows
    // in one of the three sums.
    EXPECT_FALSE(Finite(mul(p->rot, _V(1, 1, 1))));
    EXPECT_FALSE(std::isfinite(p->propellants[0].mass));

    // The first world is ruined by now, so the guarded half starts from a fresh one prepared in
    // the same way, and p is taken anew from it.
    world.reset();
    world = std::make_unique<host::World>(root.Path());
    p = Prepare();
    // The two blocks are compared as text, which covers the motion and the tank at once. The empty
    // mass is kept beside it because the block has no line for it.
    const std::string before = world->StateBlock(p, false);
    const double emptyMass = p->emptyMass;
    host::GuardedRun guard;
    std::string why;
    // Three steps are asked for, but the first one already fails, so the guard has to return false
    // and name the vessel in its error.
    EXPECT_FALSE(guard.Step(*world, 3, nullptr, &why));
    EXPECT_NE(why.find("P's "), std::string::npos) << why;
    // The block shows every number so that it reads back exactly.
    EXPECT_EQ(world->StateBlock(p, false), before);
    EXPECT_EQ(p->emptyMass, emptyMass);
    EXPECT_EQ(p->status, 0);
}

// What a callback leaves without numbers is put back too, as it stood before
// the step changed it: a pre-step before the integrator, a post-step after
// it. A twin that nothing spoils goes on as if nothing happened.
TEST_F(ProbeTest, TheGuardPutsBackWhatACallbackLeavesWithoutNumbers) {
    struct Case {
        const char* name;
        // The scan code pressed on S alone. It selects which of the Stepper's callbacks spoils the
        // state, while T gets no key.
        DWORD key;
        const char* said;    // in the error
        // A pre-step spoils S before the integrator has moved it, so S goes back to its start. A
        // post-step spoils it after the move, so the expected state is the moved one, which T
        // supplies.
        bool beforeTheStep;  // put back as before the step, else as the twin is after it
    };
    for (const Case& c :
         {Case{"pre-step turn", 18, "S's position would no longer be a finite number at t 0.5 s", true},
          Case{"post-step turn", 17, "S's angular velocity would no longer", false}}) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<host::World>(root.Path());
        world->SetStepLength(0.5);
        Vessel* s = Create("S", "Stepper", _V(1, 2, 3));
        Vessel* t = Create("T", "Stepper", _V(1, 2, 3));
        // S and T start with the same position, turn, speed and spin. That is what lets T stand
        // for S as it would be after an undisturbed step.
        for (Vessel* v : {s, t})
            world->Reposition(v, v->pos, host::RotX(0.3), _V(0.5, 0, -0.25), _V(0.01, 0.2, 0.03));
        // The host's lines of its block: without its name and its count of steps.
        auto block = [&](Vessel* v) {
            // The text is cut from the first line end, which drops the line with the name, up to
            // the STEPS line. What is left can be equal for S and T although their names and
            // counts differ.
            std::string b = world->StateBlock(v, false);
            const size_t from = b.find('\n');
            return b.substr(from, b.find("  STEPS") - from);
        };
        // Taken before the key and the step, this is the state the pre-step case has to come back
        // to.
        const std::string before = block(s);
        world->PressKey(s, c.key);
        host::GuardedRun guard;
        std::string why;
        EXPECT_FALSE(guard.Step(*world, 3, nullptr, &why));
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        // Three steps of 0.5 s would end at 1.5 s. A time of 0.5 s means that the failing step was
        // counted and the other two were not begun.
        EXPECT_EQ(world->SimTime(), 0.5) << "the run stops after that step";
        EXPECT_EQ(block(s), c.beforeTheStep ? before : block(t));
        EXPECT_EQ(s->emptyMass, 10.0);
        // If T had not moved, both expected states would be the same text and the check of S could
        // not tell the two cases apart.
        EXPECT_NE(block(t), before) << "the twin moved on";
    }
}

TEST_F(ProbeTest, TheGuardPutsAVesselMadeWithoutNumbersAtRest) {
    Vessel* s = Create("S", "Stepper");
    world->PressKey(s, 46);  // C: the next post-step makes a vessel placed at no number
    host::GuardedRun guard;
    std::string why;
    EXPECT_FALSE(guard.Step(*world, 2, nullptr, &why));
    // The error names the new vessel, Made, and not S, whose callback created it.
    EXPECT_NE(why.find("Made's position would no longer be a finite number"), std::string::npos) << why;
    Vessel* made = world->Find("Made");
    // The guard keeps the vessel in the world. It did not exist before the step, so there is no
    // earlier position to return to, and it is placed at the origin.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pos.x, 0.0);
    EXPECT_EQ(made->pos.y, 0.0);
    EXPECT_EQ(made->pos.z, 0.0);
}

// A crew line the lander cannot take is kept, and the user hears of it with
// the file and the line, while the run goes on.
TEST(CrewWarnings, ARefusedCrewLineIsToldWithItsFileAndLine) {
    testsupport::TempRoot root;
    root.Write("Scenarios/crowd.scn",
               "BEGIN_SHIPS\n"
               "L:Vandor\n"
               "  UMMUCREW Capt-Ann_Lee-41-65-74\n"
               "  UMMUCREW Eng-Bo-Tran\n"
               "  UMMUCREW Eng-Bo_Tran-38-50-82\n"
               "  UMMUCREW Doc-Cy_Ode-30-40-70\n"
               "END\n"
               "END_SHIPS\n");
    HostRun r = testsupport::RunHost(root.Path(), Commands({"scenario Scenarios/crowd.scn", "echo after"}));
    // A refused crew line is a warning: the scenario still loads, the next command runs and the
    // exit status stays 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "after\n");
    EXPECT_NE(
        r.err.find("warning: Scenarios/crowd.scn:4: L: crew line kept, nobody aboard (not a member this ship "
                   "can read): Eng-Bo-Tran\n"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("warning: Scenarios/crowd.scn:6: L: crew line kept, nobody aboard (no free seat): "
                         "Doc-Cy_Ode-30-40-70\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("crowd.scn:3"), std::string::npos) << r.err;
}

TEST(Help, ListsEveryCommandOnALineOfItsOwn) {
    HostRun r = testsupport::RunHost({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const host::CommandHelp& c : host::Commands()) {
        // The space after the syntax makes sure that a longer entry starting with the same text
        // does not count as a match.
        EXPECT_NE(r.out.find("\n  " + std::string(c.syntax) + " "), std::string::npos) << c.syntax;
        // Each one is a command the host knows.
        std::string word = std::string(c.syntax).substr(0, std::string(c.syntax).find(' '));
        // The bare word may well fail for want of arguments, so the exit status is left unchecked
        // and the test looks only for the error of an unknown command.
        HostRun tried = testsupport::RunHost({"-e", word});
        EXPECT_EQ(tried.err.find("unknown command"), std::string::npos) << tried.err;
    }
}

// On a terminal of 80 columns the help wraps nowhere, and a command's words,
// wrapped in their column, are all there in order.
TEST(Help, FitsEightyColumns) {
    HostRun r = testsupport::RunHost({"--help"});
    ASSERT_EQ(r.status, 0);
    size_t from = 0;
    while (from < r.out.size()) {
        size_t end = r.out.find('\n', from);
        if (end == std::string::npos) end = r.out.size();
        // The limit is 79 because some terminals wrap as soon as the 80th column is filled. The
        // length is counted in bytes, which equals columns as long as the help is plain ASCII.
        EXPECT_LE(end - from, 79u) << r.out.substr(from, end - from);
        from = end + 1;
    }
    std::string words;  // the help's words, one space apart
    std::istringstream in(r.out);
    // Reading word by word drops line breaks and indentation, so an effect that the help wraps
    // over several lines becomes one run of text that can be searched.
    for (std::string w; in >> w;) words += w + " ";
    for (const host::CommandHelp& c : host::Commands()) {
        std::string effect;
        std::istringstream e(c.effect);
        for (std::string w; e >> w;) effect += w + " ";
        EXPECT_NE(words.find(effect), std::string::npos) << c.effect;
    }
}

TEST(Help, NoArgumentsShowTheUsageWithStatusTwo) {
    HostRun r = testsupport::RunHost({});
    // Status 2 tells a wrong call of the program from a command that failed, which gives 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: headless-host", 0), 0u) << r.err;
}

// CliMain in this process, with a standard input of our own.
struct InProcess {
    int status;
    std::string out, err;
};

InProcess RunMain(const testsupport::TempRoot& root, std::vector<std::string> args, const std::string& input,
                  bool terminal) {
    args.insert(args.begin(), {"headless-host", "--root", root.Path()});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not grow or change between here and the
    // call of CliMain.
    for (std::string& a : args) argv.push_back(a.data());
    std::istringstream in(input);
    std::ostringstream out, err;
    // The last argument tells CliMain whether standard error counts as a terminal, which decides
    // whether progress is drawn.
    int status = host::CliMain(static_cast<int>(argv.size()), argv.data(), in, out, err, terminal);
    return {status, out.str(), err.str()};
}

TEST(StandardInput, ADashReadsCommandsInTurnWithTheOthers) {
    testsupport::TempRoot root;
    AddTestClasses(root);
    // The dash is handled at its place among the arguments: B is created after A and listed before
    // the last -e runs. The focus is still on A, the first vessel.
    InProcess r = RunMain(root, {"-e", "create A Crate", "-", "-e", "print focus"},
                          "create B Crate # the second\nprint vessels\n", false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 A Crate\n1 B Crate\nA\n");
    EXPECT_EQ(r.err, "");

    r = RunMain(root, {"-"}, "create A Crate\n\nbogus\nprint vessels\n", false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("error: -:3: unknown command 'bogus'", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Comments, ATrailingCommentIsNotPartOfTheCommand) {
    // A # opens a comment at the start of a line, or after a blank when a blank or the end of the
    // line follows. So the #30 of a key and the # inside a#b stay. The blank before a comment is
    // kept in the result.
    const std::pair<const char*, const char*> cases[] = {
        {"run 5 # to the end", "run 5 "},
        {"# a whole line", ""},
        {"#no space", ""},
        {"key A #30", "key A #30"},
        {"key A #30 # Alt", "key A #30 "},
        {"echo a#b c", "echo a#b c"},
        {"echo done #", "echo done "},
        {"echo tab\t# after a tab", "echo tab\t"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::StripComment(c.first), c.second) << c.first;
}

TEST(Progress, TheLineTellsHowFarHowFastAndHowLong) {
    // A quarter of the way fills 5 of the 20 places, 1234.4 steps a second is shown as 1234, and
    // 75 s left becomes 1:15.
    EXPECT_EQ(host::FormatProgress(25, 100, 1234.4, 75, 20),
              "[#####...............]  25%  t 25.0 of 100.0 s  1234 steps/s  ends in 1:15");
    // A run of no length counts as finished, which avoids dividing by zero. Past the end the bar
    // stops at 100% and a negative time left shows as 0:00, while t is still printed as 150.0.
    EXPECT_EQ(host::FormatProgress(0, 0, 0, 0, 4), "[####] 100%  t 0.0 of 0.0 s  0 steps/s  ends in 0:00");
    EXPECT_EQ(host::FormatProgress(150, 100, 10, -3, 4),
              "[####] 100%  t 150.0 of 100.0 s  10 steps/s  ends in 0:00");
}

TEST(Progress, TheLoadLineTellsTheVesselsMadeOfAll) {
    // 3 of 12 vessels fill 2 of the 8 places, and 95 s left is shown as 1:35. With nothing to load
    // the bar is full.
    EXPECT_EQ(host::FormatLoadProgress(3, 12, 95, 8),
              "[##......]  25%  loading: 3 of 12 vessels  ends in 1:35");
    EXPECT_EQ(host::FormatLoadProgress(0, 0, 0, 4), "[####] 100%  loading: 0 of 0 vessels  ends in 0:00");
}

TEST(Progress, ABarIsDrawnOnATerminalAndWipedAtTheEnd) {
    testsupport::TempRoot root;
    AddTestClasses(root);
    std::ostringstream out, terminal;
    std::string why;
    {
        auto session = host::Session::Open(root.Path(), out, &why);
        ASSERT_NE(session, nullptr) << why;
        session->SetReports(nullptr, &terminal);
        ASSERT_TRUE(session->Run("create A Probe", &why)) << why;
        ASSERT_TRUE(session->Run("run 1", &why)) << why;
        // A short run says nothing.
        EXPECT_EQ(terminal.str(), "");
    }
    host::World world(root.Path());
    host::Cli cli(world, out);
    // With 0 as the second argument even a run of ten steps draws its bar, where the session above
    // stayed silent.
    cli.SetProgress(&terminal, 0);
    ASSERT_TRUE(cli.Run("step 10", &why)) << why;
    std::string shown = terminal.str();
    EXPECT_EQ(shown.rfind("\r[", 0), 0u) << shown;
    // Ten steps end at 1.0 s because the step length is 0.1 s when no dt was given.
    EXPECT_NE(shown.find(" of 1.0 s "), std::string::npos) << shown;
    // The last carriage return leaves the cursor at the start of the line, so that whatever is
    // printed next begins there.
    EXPECT_EQ(shown.back(), '\r');
    EXPECT_EQ(out.str(), "") << "the bar went to standard output";
}

TEST(Progress, NothingIsDrawnWhenStandardErrorIsNoTerminal) {
    testsupport::TempRoot root;
    AddTestClasses(root);
    // The run is 20 s long and terminal is false, so standard error has to stay empty from start
    // to end.
    InProcess r = RunMain(root, {"-e", "create A Probe", "-e", "run 20"}, "", false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

}  // namespace
