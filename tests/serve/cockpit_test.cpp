// The simulation side of the cockpit alone: tasks run in the order given on
// its one thread, and a stop ends what waits and what runs.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "host_session.h"
#include "serve_fixture.h"
#include "temp_root.h"

using servetest::ServeTest;

namespace {

TEST_F(ServeTest, TasksRunInTheOrderGiven) {
    std::vector<std::pair<int, int>> ran;  // touched on the simulation thread only
    std::thread::id simulationThread;
    std::vector<std::future<void>> last(2);
    auto give = [&](int who) {
        for (int i = 0; i < 100; ++i) {
            std::future<void> f;
            while (!(f = cockpit->Ask([&, who, i] {
                        simulationThread = std::this_thread::get_id();
                        ran.emplace_back(who, i);
                    })).valid())
                std::this_thread::yield();  // too many waiting: give again
            if (i == 99) last[who] = std::move(f);
        }
    };
    std::thread a(give, 0), b(give, 1);
    a.join();
    b.join();
    last[0].get();
    last[1].get();
    std::future<size_t> count = cockpit->Ask([&] { return ran.size(); });
    ASSERT_EQ(count.get(), 200u);
    int next[2] = {0, 0};
    for (const auto& [who, i] : ran) {
        EXPECT_EQ(i, next[who]) << "giver " << who;
        next[who] = i + 1;
    }
    EXPECT_EQ(simulationThread, simulation.get_id());
}

TEST_F(ServeTest, StopEndsALongRunAndRefusesWhatWaits) {
    std::future<host::Cockpit::CommandResult> longRun =
        cockpit->Ask([this] { return cockpit->Command("step 100000000"); });
    std::future<host::Cockpit::CommandResult> waiting =
        cockpit->Ask([this] { return cockpit->Command("print focus"); });
    ASSERT_TRUE(longRun.valid());
    ASSERT_TRUE(waiting.valid());
    // The run shows live: a state with time gone on comes before it ends.
    std::shared_ptr<const host::Cockpit::Snapshot> s = cockpit->Latest();
    while (s && s->time == 0) s = cockpit->WaitNewer(s->version, std::chrono::seconds(30));
    ASSERT_TRUE(s) << "no state came while the run went on";
    cockpit->Stop();
    host::Cockpit::CommandResult r = longRun.get();
    EXPECT_EQ(r.outcome, host::Cockpit::CommandResult::Failed);
    EXPECT_NE(r.error.find("stopped after"), std::string::npos) << r.error;
    EXPECT_THROW(waiting.get(), std::future_error);
    EXPECT_FALSE(cockpit->Ask([] { return 1; }).valid()) << "a stopped cockpit took a task";
    simulation.join();
}

}  // namespace

namespace {

// A picture that takes more than its share of the time is drawn again only
// when enough time has passed; one that may take all the time, whenever the
// world changed.
TEST(PictureShareTest, AStalePictureStandsInOnlyBeyondItsShare) {
    testsupport::TempRoot root;
    std::ostringstream out;
    std::string why;
    auto session = host::Session::Open(root.Path(), out, &why);
    ASSERT_NE(session, nullptr) << why;
    ASSERT_TRUE(session->Run("scenario Scenarios/Story.scn", &why)) << why;
    struct Case {
        double share;
        bool redrawn;
        const char* move;  // somewhere the pod has not been
    } cases[] = {{1.0, true, "move Pod1 0 0 300"}, {1e-12, false, "move Pod1 0 0 600"}};
    for (const Case& c : cases) {
        host::Cockpit::Options options;
        options.pictureShare = c.share;
        host::Cockpit cockpit(*host::World::Current(), options);
        std::shared_ptr<const std::string> first = cockpit.Picture({}, &why);
        ASSERT_TRUE(first) << why;
        std::string before = *first;
        ASSERT_EQ(cockpit.Command(c.move).outcome, host::Cockpit::CommandResult::Done);
        std::string after = *cockpit.Picture({}, &why);
        EXPECT_EQ(after != before, c.redrawn) << "share " << c.share;
        // Other vessels are another picture, drawn whatever the share.
        EXPECT_NE(*cockpit.Picture({"Pod1"}, &why), after) << "share " << c.share;
    }
}

}  // namespace
