// The lander's cargo slot record: what the class setup puts in it, and how
// SetAttachSlot keeps texts of any length.
#include <algorithm>
#include <cstring>
#include <string>

#include "expectations.h"
#include "host_test.h"
#include "vandor.h"
#include "vandor_test_util.h"

namespace {

using testsupport::ExpectVec;
using testsupport::HostTest;

class CargoSlot : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host::Vessel* v = Create("Lander", "Vandor");
        ASSERT_NE(v, nullptr);
        // The host holds the module's own object; this suite's copy of the
        // lander's code works on it like the module's does.
        lander = static_cast<Vandor*>(v->iface);
    }
    Vandor* lander = nullptr;
};

TEST_F(CargoSlot, ClassSetupDefinesOneSlotOnTheNosePort) {
    const AttachSlot* slot = lander->GetAttachSlot(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->label, "");
    EXPECT_STREQ(slot->id, "");
    EXPECT_TRUE(slot->loose);
    EXPECT_TRUE(slot->toParent);
    EXPECT_DOUBLE_EQ(slot->range, 5.0);
    ExpectVec(slot->pos, {0.0, 0.0, 4.034}, "position");
    ExpectVec(slot->dir, {0.0, 0.0, 1.0}, "direction");
    ExpectVec(slot->rot, {0.0, 1.0, 0.0}, "rotation");

    EXPECT_EQ(lander->GetAttachSlot(1), nullptr) << "the lander has one slot";
    EXPECT_EQ(lander->GetAttachSlot(-1), nullptr);
}

// A text whose every position holds a different letter than its neighbours,
// so that a shift or a wrong cut shows.
std::string Text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

class SlotTexts : public CargoSlot, public ::testing::WithParamInterface<size_t> {};

TEST_P(SlotTexts, AreKeptUpTo254Characters) {
    size_t n = GetParam();
    std::string label = Text(n);
    std::string id = Text(n + 1).substr(1);  // same length, other letters
    lander->SetAttachSlot(0, label.c_str(), id.c_str(), false, false, 2.5, _V(1, 2, 3), _V(0, 1, 0),
                          _V(1, 0, 0));

    const AttachSlot* slot = lander->GetAttachSlot(0);
    ASSERT_NE(slot, nullptr);
    size_t kept = std::min<size_t>(n, 254);
    EXPECT_EQ(std::string(slot->label), label.substr(0, kept));
    EXPECT_EQ(std::string(slot->id), id.substr(0, kept));

    EXPECT_FALSE(slot->loose);
    EXPECT_FALSE(slot->toParent);
    EXPECT_DOUBLE_EQ(slot->range, 2.5);
    ExpectVec(slot->pos, {1, 2, 3}, "position");
    ExpectVec(slot->dir, {0, 1, 0}, "direction");
    ExpectVec(slot->rot, {1, 0, 0}, "rotation");
}

INSTANTIATE_TEST_SUITE_P(Lengths, SlotTexts, ::testing::Values(0, 1, 253, 254, 255, 300));

}  // namespace
