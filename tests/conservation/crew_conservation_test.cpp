// Seeded random sequences over worlds of landers, held ships, figures and
// transfers: after every step every crew member exists exactly once. A
// failure prints its seed and every action up to it; set CREW_SEED to run
// that one sequence again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "conservation_run.h"
#include "temp_root.h"

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#endif

namespace conservation {
namespace {

// Under valgrind's memcheck, which looks for memory errors rather than rare
// sequences and runs some thirty times slower, a few sequences a shard do;
// the default and sanitizer runs take them all.
uint64_t SequencesToRun(uint64_t all) { return RUNNING_ON_VALGRIND ? 3 : all; }

const int ACTIONS = 40;  // per sequence, each with up to a dozen steps

struct Seeds {
    uint64_t first, count;
};
void PrintTo(const Seeds& s, std::ostream* out) {
    *out << "seeds " << s.first << " to " << s.first + s.count - 1;
}

class CrewConservation : public ::testing::TestWithParam<Seeds> {
protected:
    void SetUp() override { PrepareRoot(root); }
    testsupport::TempRoot root;
};

TEST_P(CrewConservation, EveryMemberExistsExactlyOnceAfterEveryStep) {
    Moves moves;
    for (uint64_t seed = GetParam().first; seed < GetParam().first + SequencesToRun(GetParam().count);
         ++seed) {
        std::string failure = RunSequence(root, seed, ACTIONS, &moves);
        ASSERT_EQ(failure, "") << "CREW_SEED=" << seed << " reruns it (the replay test of this suite)";
    }
    for (const auto& [move, count] : moves) std::printf("%6d  %s\n", count, move.c_str());
}

// Four shards of 75, so that the suite's jobs share them.
INSTANTIATE_TEST_SUITE_P(Seeds, CrewConservation,
                         ::testing::Values(Seeds{1, 75}, Seeds{76, 75}, Seeds{151, 75}, Seeds{226, 75}),
                         [](const ::testing::TestParamInfo<Seeds>& info) {
                             return "From" + std::to_string(info.param.first);
                         });

// The soak runs longer sequences: CREW_ACTIONS gives the length it printed.
TEST(CrewConservationReplay, TheSeedInCrewSeed) {
    const char* seed = std::getenv("CREW_SEED");
    if (seed == nullptr) GTEST_SKIP() << "set CREW_SEED to a failing sequence's seed";
    const char* actions = std::getenv("CREW_ACTIONS");
    testsupport::TempRoot root;
    PrepareRoot(root);
    EXPECT_EQ(RunSequence(root, std::strtoull(seed, nullptr, 10),
                          actions != nullptr ? std::atoi(actions) : ACTIONS),
              "");
}

}  // namespace
}  // namespace conservation
