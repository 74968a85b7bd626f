// Texts carried in the nine numbers of an attachment point: what a transfer
// vessel says about its member and its sender.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "crew_vessels.h"

namespace {

TEST(PointText, TextsUpTo53CharactersComeBackWhole) {
    const std::string cases[] = {"", "Capt-Ann Lee", "x", std::string(53, 'z'), "\x01\x7f\xff end"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        VECTOR3 pos, dir, rot;
        ASSERT_TRUE(PackPointText(text.c_str(), pos, dir, rot));
        for (double n : {pos.x, pos.y, pos.z, dir.x, dir.y, dir.z, rot.x, rot.y, rot.z}) {
            EXPECT_GE(n, 0.0);
            EXPECT_EQ(n, std::floor(n));
        }
        char back[POINT_TEXT_MAX + 1];
        ASSERT_TRUE(UnpackPointText(pos, dir, rot, back, sizeof(back)));
        EXPECT_EQ(std::string(back), text);
        // A short buffer gets the text cut, still terminated.
        char shortBuffer[5];
        ASSERT_TRUE(UnpackPointText(pos, dir, rot, shortBuffer, sizeof(shortBuffer)));
        EXPECT_EQ(std::string(shortBuffer), text.substr(0, 4));
    }
}

TEST(PointText, ALongerTextIsNotPacked) {
    VECTOR3 pos = {1, 2, 3}, dir = {4, 5, 6}, rot = {7, 8, 9};
    EXPECT_FALSE(PackPointText(std::string(54, 'z').c_str(), pos, dir, rot));
    EXPECT_EQ(pos.x, 1);
    EXPECT_EQ(rot.z, 9);
}

// Another module's point may carry any numbers: only those PackPointText
// makes are read as a text.
TEST(PointText, NumbersThatNoTextGivesAreRefused) {
    const double bad[] = {-1.0,
                          0.5,
                          281474976710656.0,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -0.0 - 1e-300};
    for (double n : bad) {
        SCOPED_TRACE(n);
        VECTOR3 pos, dir, rot;
        ASSERT_TRUE(PackPointText("Ann", pos, dir, rot));
        rot.y = n;
        char back[POINT_TEXT_MAX + 1] = "was here";
        EXPECT_FALSE(UnpackPointText(pos, dir, rot, back, sizeof(back)));
        EXPECT_STREQ(back, "");
    }
}

}  // namespace
