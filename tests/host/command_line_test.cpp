// A command line read on its own, with no world: what the runner gets to
// act on, and the lines refused for their words before any vessel is looked
// for.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Command;

TEST(CommandLine, ReadsWhatTheRunnerActsOn) {
    Command c;
    std::string error;
    // The trailing note after # must leave no trace: names below holds just the two vessels, the
    // moved one first, without the word "in".
    ASSERT_TRUE(host::ParseCommand("move Pod1 0 0 7 in Vandor1 # at the nose", &c, &error)) << error;
    EXPECT_EQ(c.kind, Command::Move);
    EXPECT_EQ(c.names, (std::vector<std::string>{"Pod1", "Vandor1"}));
    EXPECT_EQ(c.vec.z, 7);

    ASSERT_TRUE(host::ParseCommand("key Vandor1 lshift+NUM0 down", &c, &error)) << error;
    EXPECT_EQ(c.kind, Command::Key);
    // The same Command is parsed into again, so this exact list also shows that Pod1 and Vandor1
    // from the line before are gone.
    EXPECT_EQ(c.names, std::vector<std::string>{"Vandor1"});
    // Two keys are joined by +, yet held has one entry; the other key is not counted there.
    EXPECT_EQ(c.held.size(), 1u);
    EXPECT_TRUE(c.press);
    EXPECT_FALSE(c.release);

    ASSERT_TRUE(host::ParseCommand("print where A in B", &c, &error)) << error;
    EXPECT_EQ(c.print, Command::Where);
    EXPECT_EQ(c.names, (std::vector<std::string>{"A", "B"}));
    // The trailing word picks the print kind and stays out of names.
    ASSERT_TRUE(host::ParseCommand("print hud A brief", &c, &error)) << error;
    EXPECT_EQ(c.print, Command::HudBrief);
    EXPECT_EQ(c.names, std::vector<std::string>{"A"});

    ASSERT_TRUE(host::ParseCommand("thrust A hover 0.5", &c, &error)) << error;
    EXPECT_EQ(c.group, THGROUP_HOVER);
    EXPECT_EQ(c.number, 0.5);

    ASSERT_TRUE(host::ParseCommand("echo  two  words\t ", &c, &error)) << error;
    // Only the blanks around the text are dropped; the double space inside it is kept.
    EXPECT_EQ(c.text, "two  words");

    // Blank and note-only lines parse successfully as None, so a caller must not take success to
    // mean there is something to run.
    for (const char* nothing : {"", "   ", "# a note", "\t# indented note"}) {
        ASSERT_TRUE(host::ParseCommand(nothing, &c, &error)) << nothing;
        EXPECT_EQ(c.kind, Command::None) << nothing;
    }
}

struct Refused {
    const char* line;
    // Start of the expected error, not necessarily all of it.
    const char* message;
};

class CommandLineRefused : public testing::TestWithParam<Refused> {};

// No vessel exists here, so each message is about the words alone.
TEST_P(CommandLineRefused, SaysWhatIsWrongWithTheWords) {
    Command c;
    std::string error;
    EXPECT_FALSE(host::ParseCommand(GetParam().line, &c, &error));
    // Searching back from position 0 can match only at the start, so 0 means the error begins with
    // message.
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
}

// The last line's escape byte must come back as '?', so quoting a bad word never sends a raw
// control code to the terminal.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineRefused,
                         testing::Values(Refused{"key Nobody F13", "unknown key 'F13'"},
                                         Refused{"move Nobody 1 2", "usage: move NAME x y z [in OTHER]"},
                                         Refused{"move A 1 2 3 on B", "usage: move NAME x y z [in OTHER]"},
                                         Refused{"thrust Nobody sideways 1",
                                                 "unknown thruster group 'sideways'"},
                                         Refused{"dock A x B 0", "bad port number"},
                                         Refused{"print hud A loud", "usage: print vessels|"},
                                         Refused{"draw world picture.png", "bad picture name 'picture.png'"},
                                         Refused{"focus B\x1b[2J extra", "usage: focus NAME"},
                                         Refused{"fly\x1b[2J", "unknown command 'fly?[2J'"}));

}  // namespace
