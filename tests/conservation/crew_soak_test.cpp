// The long run of the conservation sequences, on seeds of its own: CI leaves
// it out, `ctest --preset soak` (or `ctest -L soak`) runs it. Eight shards of
// CREW_SOAK_SEQUENCES / 8 sequences each (4,000 in all when unset).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "conservation_run.h"
#include "temp_root.h"

namespace conservation {
namespace {

const int ACTIONS = 60;
const int SHARDS = 8;
const uint64_t FIRST_SEED = 1000000;

uint64_t PerShard() {
    const char* n = std::getenv("CREW_SOAK_SEQUENCES");
    uint64_t total = n != nullptr ? std::strtoull(n, nullptr, 10) : 4000;
    return (total + SHARDS - 1) / SHARDS;
}

class CrewSoak : public ::testing::TestWithParam<int> {};

TEST_P(CrewSoak, EveryMemberExistsExactlyOnceAfterEveryStep) {
    testsupport::TempRoot root;
    PrepareRoot(root);
    Moves moves;
    uint64_t count = PerShard();
    uint64_t first = FIRST_SEED + static_cast<uint64_t>(GetParam()) * 1000000;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        std::string failure = RunSequence(root, seed, ACTIONS, &moves);
        ASSERT_EQ(failure, "") << "CREW_SEED=" << seed << " CREW_ACTIONS=" << ACTIONS << " reruns it";
    }
    std::printf("%llu sequences\n", static_cast<unsigned long long>(count));
    for (const auto& [move, n] : moves) std::printf("%8d  %s\n", n, move.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, CrewSoak, ::testing::Range(0, SHARDS));

}  // namespace
}  // namespace conservation
