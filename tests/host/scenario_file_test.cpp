// A scenario file's text on its own: what is read, written back by the
// writer that saves use, reads back the same, whatever odd but valid shape
// the file had.
#include "scenario_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct RoundTrip {
    const char* what;
    std::string text;
};

// By name: the bytes of a string hold more than its text.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

class ScenarioFileRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ScenarioFileRoundTrip, ReadsBackTheSameAfterWriting) {
    host::ScenarioFile first, second;
    std::string error;
    ASSERT_TRUE(host::ParseScenario("in.scn", GetParam().text, &first, &error)) << error;
    std::string written = host::FormatScenario(first);
    ASSERT_TRUE(host::ParseScenario("out.scn", written, &second, &error)) << error << "\n" << written;
    EXPECT_EQ(second.desc, first.desc);
    EXPECT_EQ(second.hasTime, first.hasTime);
    EXPECT_EQ(second.time, first.time);
    EXPECT_EQ(second.focus, first.focus);
    EXPECT_EQ(second.seed, first.seed);
    EXPECT_EQ(second.ground.present, first.ground.present);
    EXPECT_EQ(second.ground.height, first.ground.height);
    ASSERT_EQ(second.ships.size(), first.ships.size());
    for (size_t i = 0; i < first.ships.size(); ++i) {
        EXPECT_EQ(second.ships[i].name, first.ships[i].name);
        EXPECT_EQ(second.ships[i].cls, first.ships[i].cls);
        EXPECT_EQ(second.ships[i].lines, first.ships[i].lines);
    }
    EXPECT_EQ(host::FormatScenario(second), written);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScenarioFileRoundTrip,
    testing::Values(
        RoundTrip{
            "a plain save",
            "BEGIN_DESC\nTwo ships.\nEND_DESC\nBEGIN_ENVIRONMENT\n  Time 12.5\n  Seed 18446744073709551615\n"
            "  Gravity 0 -1.62 0\n  Ground -2.25\nEND_ENVIRONMENT\nBEGIN_FOCUS\n  Ship "
            "A\nEND_FOCUS\nBEGIN_SHIPS\nA:Vandor\n  STATUS Landed\n"
            "  UMMUCREW Capt-Ann_Lee-41-65-74\nEND\nB b:Plain:Odd\nEND\nEND_SHIPS\n"},
        // A line ended by several carriage returns used to keep all but one,
        // which the next save wrote and the next load dropped.
        RoundTrip{"carriage returns",
                  "BEGIN_SHIPS\r\nA:Plain\r\n  POS 1 2 3\r\r\n  NOTE x \r\r\r\nEND\r\nEND_SHIPS\r\n"},
        RoundTrip{"no description, no time", "BEGIN_SHIPS\nA:Plain\nEND\nEND_SHIPS"},
        RoundTrip{"a description opened inside a ship block",
                  "BEGIN_SHIPS\nA:Plain\n  BEGIN_DESC\n  text\nEND\nEND_SHIPS\n"},
        RoundTrip{
            "two ship blocks and two focus blocks",
            "BEGIN_SHIPS\nA:P\nEND\nEND_SHIPS\nBEGIN_FOCUS\nShip A\nEND_FOCUS\nBEGIN_SHIPS\nB:P\n  X\nEND\n"
            "END_SHIPS\nBEGIN_FOCUS\nShip B\nEND_FOCUS\n"}),
    [](const testing::TestParamInfo<RoundTrip>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != '\0'; ++p)
            name += (std::isalnum(static_cast<unsigned char>(*p)) != 0) ? *p : '_';
        return name;
    });

TEST(ScenarioFile, ALineKeepsNoCarriageReturnAtItsEnd) {
    host::ScenarioFile scn;
    std::string error;
    ASSERT_TRUE(host::ParseScenario("in.scn", "BEGIN_SHIPS\nA:Plain\n  POS 1 2 3\r\r\nEND\nEND_SHIPS\n", &scn,
                                    &error));
    ASSERT_EQ(scn.ships.size(), 1u);
    EXPECT_EQ(scn.ships[0].lines, std::vector<std::string>{"POS 1 2 3"});
}

}  // namespace
