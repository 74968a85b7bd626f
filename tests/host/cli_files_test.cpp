// headless-host at the edges of its files and streams: saves that a killed
// process, a file size limit or another process saving at the same time
// cannot tear, output that cannot be written, inputs too large to read,
// and vessel names with bytes a terminal must not get raw.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli.h"
#include "host_fixture.h"
#include "host_run.h"
#include "host_session.h"
#include "scenario_file.h"

#if !defined(_WIN32)
#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::Commands;
using testsupport::HostRun;

class CliFilesTest : public ::testing::Test {
protected:
    CliFilesTest() { AddTestClasses(root); }
    HostRun Host(const std::vector<std::string>& args, const testsupport::RunOptions& options = {}) {
        return testsupport::RunHost(root.Path(), args, options);
    }
    // Commands that make a world of n probes.
    static std::vector<std::string> Probes(const std::string& prefix, int n) {
        std::vector<std::string> commands;
        for (int i = 0; i < n; ++i)
            commands.push_back("create " + prefix + std::to_string(i) + " Probe " + std::to_string(i) +
                               " 0 0");
        return commands;
    }
    testsupport::TempRoot root;
};

// Two programs saving one file over and over at the same time: each save
// goes through (or fails saying so), and the file is one of them whole.
TEST_F(CliFilesTest, TwoHostsSavingOneFileLeaveOneWholeFile) {
    HostRun runs[2];
    std::thread others[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<std::string> commands = Probes(k == 0 ? "A" : "B", 5 + 20 * k);
        for (int i = 0; i < 25; ++i) commands.push_back("save Scenarios/same.scn");
        commands.push_back(std::string("save Scenarios/") + (k == 0 ? "a.scn" : "b.scn"));
        others[k] = std::thread([&, k, commands] { runs[k] = Host(Commands(commands)); });
    }
    for (std::thread& t : others) t.join();
    for (const HostRun& r : runs) {
#if defined(_WIN32)
        if (r.status != 0) {
            EXPECT_NE(r.err.find("cannot write Scenarios/same.scn: "), std::string::npos) << r.err;
        }
#else
        EXPECT_EQ(r.status, 0) << r.err;
#endif
    }
    std::string same = root.Read("Scenarios/same.scn");
    EXPECT_TRUE(same == root.Read("Scenarios/a.scn") || same == root.Read("Scenarios/b.scn")) << same;
    for (const std::string& name : root.Names("Scenarios"))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

#if !defined(_WIN32)

// A save cut off by the largest file the process may write: killed there
// (the default), or told that the file is too large. The old file stays
// whole either way; what the killed one left is removed by the next save.
TEST_F(CliFilesTest, ASaveCutOffByAFileSizeLimitLeavesTheOldFileWhole) {
    HostRun first = Host(Commands({"create A Probe", "save Scenarios/keep.scn"}));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string old = root.Read("Scenarios/keep.scn");
    const std::set<std::string> before = root.Names("Scenarios");
    const long long limit = 4096;
    ASSERT_LT(old.size(), static_cast<size_t>(limit));
    std::vector<std::string> bigger = Probes("P", 40);
    bigger.push_back("save Scenarios/keep.scn");
    bigger.push_back("echo saved");

    testsupport::RunOptions killed;
    killed.fileSizeLimit = limit;
    HostRun cut = Host(Commands(bigger), killed);
    EXPECT_EQ(cut.signal, SIGXFSZ) << cut.status << " " << cut.err;
    EXPECT_EQ(cut.out.find("saved"), std::string::npos);
    EXPECT_EQ(root.Read("Scenarios/keep.scn"), old);
    std::set<std::string> left;
    for (const std::string& name : root.Names("Scenarios"))
        if (before.count(name) == 0) left.insert(name);
    ASSERT_EQ(left.size(), 1u) << "the killed save's temporary file";
    EXPECT_EQ(left.begin()->rfind(".keep.scn.", 0), 0u) << *left.begin();
    EXPECT_EQ(fs::file_size(root.File("Scenarios/" + *left.begin())), static_cast<uintmax_t>(limit));

    testsupport::RunOptions told;
    told.fileSizeLimit = limit;
    told.failPastLimit = true;
    HostRun refused = Host(Commands(bigger), told);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("cannot write Scenarios/keep.scn: " + std::string(std::strerror(EFBIG))),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(root.Read("Scenarios/keep.scn"), old);

    HostRun again = Host(Commands(bigger));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(root.Names("Scenarios"), before);
    EXPECT_NE(root.Read("Scenarios/keep.scn").find("P39:Probe"), std::string::npos);
}

// Output into a full disk: the run fails, and the other stream says why.
TEST_F(CliFilesTest, OutputThatCannotBeWrittenFailsTheRun) {
    const std::string full = std::strerror(ENOSPC);
    testsupport::RunOptions noOut;
    noOut.outFile = "/dev/full";
    HostRun r = Host(Commands({"echo hello", "echo more"}), noOut);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write standard output: " + full + "\n");

    // Also when the last thing printed is lost: the help.
    r = testsupport::RunProgram(testsupport::HostProgram(), {"--help"}, noOut);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write standard output: " + full + "\n");

    testsupport::RunOptions noErr;
    noErr.errFile = "/dev/full";
    r = Host(Commands({"echo fine", "focus Nobody"}), noErr);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "fine\nerror: cannot write standard error: " + full + "\n");
}

// Inputs that never end are refused at their size limit.
TEST_F(CliFilesTest, EndlessInputsAreRefusedAtTheirLimit) {
    HostRun r = Host(Commands({"scenario /dev/zero"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("error: -e:1: cannot read scenario /dev/zero: it is larger than 16 MiB (16777216 bytes)"),
        std::string::npos)
        << r.err;

    r = Host({"-e", "echo first", "/dev/zero"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "first\n");
    EXPECT_EQ(r.err,
              "error: /dev/zero:1: the script is larger than 64 MiB (67108864 bytes), the most a script may "
              "hold\n");
}

#endif

// A scenario or script at its size limit is read; one byte more is refused
// before anything of it is used.
TEST_F(CliFilesTest, ScenariosAndScriptsAreReadUpToTheirLimit) {
    const std::string ships = "BEGIN_SHIPS\nA:Probe\nEND\nEND_SHIPS\n";
    const std::string comment = "; " + std::string(1000, 'x') + "\n";
    std::string text;
    while (text.size() + comment.size() < host::kMaxScenarioBytes - ships.size()) text += comment;
    text += std::string(host::kMaxScenarioBytes - ships.size() - text.size() - 1, ' ') + "\n" + ships;
    ASSERT_EQ(text.size(), host::kMaxScenarioBytes);
    root.Write("Scenarios/full.scn", text);
    root.Write("Scenarios/over.scn", text + "\n");
    HostRun r = Host(Commands({"scenario Scenarios/full.scn", "print vessels"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 A Probe\n");
    r = Host(Commands({"scenario Scenarios/over.scn"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read scenario Scenarios/over.scn: it is larger than 16 MiB"),
              std::string::npos)
        << r.err;

    // A script of zero bytes past its limit, made without writing them.
    root.Write("Scripts/huge.txt", "echo never\n");
    fs::resize_file(root.File("Scripts/huge.txt"), host::kMaxScriptBytes + 1);
    r = Host({"-e", "echo before", root.File("Scripts/huge.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "") << "nothing runs";
    EXPECT_NE(r.err.find("cannot read the script: the script is larger than 64 MiB"), std::string::npos)
        << r.err;
}

// Bytes of a name that are no UTF-8 reach a terminal as \xNN; the scenario
// file keeps them as they were, for the programs that wrote them.
TEST_F(CliFilesTest, NamesThatAreNotUtf8AreEscapedOnTheTerminalAndKeptInFiles) {
    // Through a script: a command line would pass through the system's
    // code page on some platforms.
    root.Write("Scenarios/latin.scn", "BEGIN_SHIPS\nCaf\xE9:Probe\nEND\nCaf\xC3\xA9:Probe\nEND\nEND_SHIPS\n");
    root.Write("Scripts/latin.txt",
               "scenario Scenarios/latin.scn\nprint vessels\nsave Scenarios/again.scn\nfocus Caf\xE9x\n");
    HostRun r = Host({root.File("Scripts/latin.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0 Caf\\xE9 Probe\n1 Caf\xC3\xA9 Probe\n");
    EXPECT_NE(r.err.find(":4: no vessel named Caf\\xE9x\n"), std::string::npos) << r.err;
    std::string saved = root.Read("Scenarios/again.scn");
    EXPECT_NE(saved.find("\nCaf\xE9:Probe\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nCaf\xC3\xA9:Probe\n"), std::string::npos) << saved;
}

// What a Windows editor writes first, the UTF-8 byte-order mark, is no part
// of a script's, a scenario's or a class file's first line.
TEST_F(CliFilesTest, FilesSavedWithAByteOrderMarkAreRead) {
    const std::string mark = "\xEF\xBB\xBF";
    root.Write("Config/Vessels/Marked.cfg", mark + "Module = Probe\n");
    root.Write("Config/Vessels/Large.cfg", mark + "Size = 7.5\n");
    root.Write("Scenarios/marked.scn", mark + "BEGIN_SHIPS\nS:Probe\nEND\nEND_SHIPS\n");
    root.Write("Scripts/marked.txt",
               mark +
                   "scenario Scenarios/marked.scn\ncreate M Marked\ncreate L Large\nprint "
                   "vessels\nprint definition M\nprint definition L\n");
    HostRun r = Host({"Scripts/marked.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("0 S Probe\n1 M Marked\n2 L Large\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("vessel M class Marked module Probe\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vessel L class Large module none\nsize 7.5\n"), std::string::npos) << r.out;
    // Only first: further on, the same bytes are the line's own.
    root.Write("Scripts/twice.txt", mark + "echo a\n" + mark + "echo b\n");
    r = Host({"Scripts/twice.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "a\n");
    EXPECT_NE(r.err.find("Scripts/twice.txt:2: unknown command"), std::string::npos) << r.err;
}

// A script or scenario whose name is a link that never ends says so, in the
// system's words, rather than that nothing is there.
TEST_F(CliFilesTest, ALinkLoopIsRefusedWithTheSystemsReason) {
    std::error_code ec;
    fs::create_symlink("loop_b.scn", root.File("Scenarios/loop_a.scn"), ec);
    if (!ec) fs::create_symlink("loop_a.scn", root.File("Scenarios/loop_b.scn"), ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    const std::string reason = std::error_code(ELOOP, std::generic_category()).message();
    HostRun r = Host(Commands({"scenario Scenarios/loop_a.scn"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read scenario Scenarios/loop_a.scn (looked in " +
                         root.File("Scenarios/loop_a.scn") + "): " + reason),
              std::string::npos)
        << r.err;
    r = Host({root.File("Scenarios/loop_b.scn")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read the script (" + root.File("Scenarios/loop_b.scn") + "): " + reason),
              std::string::npos)
        << r.err;
    // Found in the root, after nothing where the user stands.
    r = Host({"Scenarios/loop_b.scn"});
    EXPECT_NE(r.err.find("cannot read the script (" + root.File("Scenarios/loop_b.scn") + "): " + reason),
              std::string::npos)
        << r.err;
}

// A load that takes a while shows how far it has come on the terminal.
TEST_F(CliFilesTest, ALoadShowsItsProgressOnATerminal) {
    root.Write("Scenarios/two.scn", "BEGIN_SHIPS\nA:Probe\nEND\nB:Crate\nEND\nEND_SHIPS\n");
    host::World world(root.Path());
    std::ostringstream out, terminal;
    host::Cli cli(world, out);
    cli.SetProgress(&terminal, 0);
    std::string why;
    ASSERT_TRUE(cli.Run("scenario Scenarios/two.scn", &why)) << why;
    std::string shown = terminal.str();
    EXPECT_EQ(shown.rfind("\r[", 0), 0u) << shown;
    EXPECT_NE(shown.find("loading: 0 of 2 vessels"), std::string::npos) << shown;
    EXPECT_EQ(shown.back(), '\r') << "the bar is wiped when the load ends";
    EXPECT_EQ(out.str(), "");
}

}  // namespace
