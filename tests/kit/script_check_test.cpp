// The check behind headless_host_add_script_test: it runs a script on a copy
// of a root and holds its output against an expected file, and when they
// differ it says where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host_run.h"
#include "temp_root.h"

namespace {

using testsupport::HostRun;
using testsupport::TempRoot;

class ScriptCheck : public ::testing::Test {
protected:
    // Runs the check on `root` with the script and expected file in `files`.
    HostRun Check() {
        return testsupport::RunProgram(
            CMAKE_PROGRAM,
            {"-DHOST=" + testsupport::HostProgram(), "-DROOT=" + root.Path(),
             "-DSCRIPT=" + files.File("script.txt"), "-DEXPECTED=" + files.File("expected.txt"),
             "-DWORK=" + files.File("work"), "-P", CHECK_SCRIPT});
    }
    TempRoot root;   // the staged root the check copies
    TempRoot files;  // the script, the expected output and the check's work
};

struct Case {
    const char* name;
    const char* script;
    const char* expected;           // null: no expected file
    std::vector<std::string> says;  // empty: the check passes
};

const Case kCases[] = {
    {"same", "echo a;b [c]\necho two\n", "a;b [c]\ntwo\n", {}},
    {"same with CRLF", "echo a;b [c]\necho two\n", "a;b [c]\r\ntwo\r\n", {}},
    {"a line differs",
     "echo a;b [c]\necho two\n",
     "a;b [c]\nthree\n",
     {"differs from", "at line 2:\n", "  expected: three\n", "  printed:  two\n", "work/output.txt"}},
    {"a line too many",
     "echo a;b [c]\necho two\n",
     "a;b [c]\n",
     {"at line 2:\n", "  expected: <no more lines>\n"}},
    {"a line too few",
     "echo a;b [c]\n",
     "a;b [c]\ntwo\n",
     {"at line 2:\n", "  expected: two\n", "  printed:  <no more lines>\n"}},
    {"the first line differs", "echo a;b [d]\n", "a;b [c]\n", {"at line 1:\n", "  printed:  a;b [d]\n"}},
    {"no final line end", "echo two\n", "two", {"ends in a line end that"}},
    {"the host fails",
     "echo a\nbogus\n",
     "a\n",
     {"headless-host failed (1)", "script.txt:2: unknown command 'bogus'"}},
    {"no expected file", "echo a\n", nullptr, {"There is no expected output", "HEADLESS_HOST_UPDATE=1"}},
};

TEST_F(ScriptCheck, PassesOnTheSameOutputAndElseSaysWhere) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        files.Write("script.txt", c.script);
        files.Remove("expected.txt");
        if (c.expected != nullptr) files.Write("expected.txt", c.expected);
        HostRun run = Check();
        ASSERT_TRUE(run.started);
        if (c.says.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
        } else {
            EXPECT_NE(run.status, 0);
            for (const std::string& part : c.says)
                EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        }
    }
}

TEST_F(ScriptCheck, RunsOnACopySoThatTheStagedRootStaysAsBuilt) {
    files.Write("script.txt", "create B Beacon\nsave Scenarios/mine.scn\nprint vessels\n");
    files.Write("expected.txt", "0 B Beacon\n");
    HostRun run = Check();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(root.Exists("Scenarios/mine.scn"));
    EXPECT_TRUE(files.Exists("work/root/Scenarios/mine.scn"));
    EXPECT_EQ(files.Read("work/output.txt"), "0 B Beacon\n");
}

TEST_F(ScriptCheck, UpdateTakesTheOutputAsExpected) {
    files.Write("script.txt", "echo first\necho second\n");
    files.Write("expected.txt", "old\n");
    setenv("HEADLESS_HOST_UPDATE", "1", 1);
    HostRun update = Check();
    unsetenv("HEADLESS_HOST_UPDATE");
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(files.Read("expected.txt"), "first\nsecond\n");
    EXPECT_EQ(Check().status, 0);
}

}  // namespace
