// headless-host --serve as a user starts it: the address it prints first,
// and what it says when it cannot serve.
#include <gtest/gtest.h>

#include <regex>

#include "host_run.h"
#include "temp_root.h"

using testsupport::RunHost;
using testsupport::TempRoot;

namespace {

TEST(ServeCliTest, PrintsWhereItServesBeforeTheCommandsRun) {
    TempRoot root;
    // The failing command ends the program before it serves.
    testsupport::HostRun run =
        RunHost(root.Path(), {"--serve", "127.0.0.1:0", "-e", "echo set up", "-e", "fly away"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        std::regex_match(run.out, std::regex("serving http://127\\.0\\.0\\.1:[1-9][0-9]*/\nset up\n")))
        << run.out;
    EXPECT_NE(run.err.find("error: -e:2:"), std::string::npos) << run.err;
}

TEST(ServeCliTest, RefusesWhatItCannotServe) {
    TempRoot root;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--serve"}, "--serve needs [ADDR:]PORT"},
        {{"--serve", "70000"}, "PORT from 0 to 65535"},
        {{"--serve", "192.0.2.1:80"}, "cannot listen on 192.0.2.1 port 80"},
    };
    for (const Case& c : cases) {
        testsupport::HostRun run = RunHost(root.Path(), c.args);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.status, 1) << c.args.back();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.args.back();
    }
}

}  // namespace
