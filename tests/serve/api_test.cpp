// The cockpit's HTTP API as a script meets it: the state read back as JSON,
// command lines, the state stream, pictures and HUDs, time running and
// standing, and every kind of bad request answered with a 4xx and a message.
#include <chrono>
#include <future>

#include "serve_fixture.h"
#include "temp_root.h"

using nlohmann::json;
using servetest::ErrorOf;
using servetest::ServeTest;

namespace {

// The numbers are picked so that derived values come out round and distinct: velocity (3, 4, 0)
// gives speed 5, and y 10 over ground -2 gives height 12. L carries propellant and one crew member
// while P has neither, so both forms of a vessel's entry are covered. The tests below repeat these
// values, so a change here must be carried into their expectations.
const char* const kMotionScenario = R"(BEGIN_ENVIRONMENT
  Time 0
  Ground -2
END_ENVIRONMENT
BEGIN_FOCUS
  Ship L
END_FOCUS
BEGIN_SHIPS
L:Vandor
  STATUS Free
  POS 0 10 0
  VEL 3 4 0
  PRPMASS 0:1200
  UMMUCREW Capt-Ann_Lee-41-65-74
END
P:CargoPod
  STATUS Free
  POS 100 0 0
END
END_SHIPS
)";

class StateTest : public ServeTest {
protected:
    // googletest builds a new fixture for each test and runs this constructor before SetUp and the
    // test body. The path in `scenario` is relative to the temporary root the file was just
    // written into.
    StateTest() {
        root.Write("Scenarios/Motion.scn", kMotionScenario);
        scenario = "Scenarios/Motion.scn";
    }
};

TEST_F(StateTest, ListsEachVesselWithItsMotionTankAndCrew) {
    json s = State();
    EXPECT_EQ(s["time"], 0.0);
    EXPECT_EQ(s["running"], false);
    EXPECT_EQ(s["focus"], "L");
    EXPECT_EQ(s["ground"], -2.0);
    // Stops the test on a wrong count, because entries 0 and 1 are indexed below and indexing a
    // non-const json array past its end would add null entries.
    ASSERT_EQ(s["vessels"].size(), 2u);
    const json& l = s["vessels"][0];
    EXPECT_EQ(l["name"], "L");
    EXPECT_EQ(l["class"], "Vandor");
    EXPECT_EQ(l["status"], "free");
    EXPECT_DOUBLE_EQ(l["speed"].get<double>(), 5.0);    // |(3, 4, 0)|
    EXPECT_DOUBLE_EQ(l["height"].get<double>(), 12.0);  // 10 above a ground at -2
    EXPECT_DOUBLE_EQ(l["propellant"].get<double>(), 1200.0);
    EXPECT_DOUBLE_EQ(l["propellantMax"].get<double>(), 5000.0);  // the lander's one tank
    EXPECT_EQ(l["crew"], 1);
    EXPECT_EQ(l["pos"], json::array({0.0, 10.0, 0.0}));
    const json& p = s["vessels"][1];
    EXPECT_EQ(p["name"], "P");
    EXPECT_EQ(p["class"], "CargoPod");
    EXPECT_DOUBLE_EQ(p["speed"].get<double>(), 0.0);
    // P stands at y 0, which is 2 above the ground at -2; height is measured from the ground and
    // not from zero.
    EXPECT_DOUBLE_EQ(p["height"].get<double>(), 2.0);
    // A vessel without a tank reports 0 here, unlike the crew count below, which is null when
    // there is none.
    EXPECT_DOUBLE_EQ(p["propellantMax"].get<double>(), 0.0);
    EXPECT_TRUE(p["crew"].is_null()) << "a pod publishes no airlock, so it has no crew count";

    // No vessel was asked for, so the HUD and the trace in the state belong to the focus vessel,
    // L.
    EXPECT_EQ(s["hud"]["vessel"], "L");
    bool counted = false;
    // The flag gathers a match from any of the HUD's texts, so their order does not matter. The
    // text is compared whole, spelling included.
    for (const json& t : s["hud"]["texts"]) counted |= t["text"] == "Crew on board Vandor: 1 personel";
    EXPECT_TRUE(counted) << s["hud"].dump();
    EXPECT_EQ(s["trace"]["vessel"], "L");
}

TEST_F(StateTest, MotionShowsAfterSteps) {
    // Four steps of 0.5 make 2.0 seconds. Both numbers are exact in binary, so time can be
    // compared strictly, while the positions get a small tolerance.
    Command("dt 0.5");
    Command("step 4");
    json s = State();
    EXPECT_DOUBLE_EQ(s["time"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(s["dt"].get<double>(), 0.5);
    // Two seconds at (3, 4, 0) m/s in free space.
    EXPECT_NEAR(s["vessels"][0]["pos"][0].get<double>(), 6.0, 1e-9);
    // The start height counts too: 10 + 4 * 2 = 18.
    EXPECT_NEAR(s["vessels"][0]["pos"][1].get<double>(), 18.0, 1e-9);
}

TEST_F(ServeTest, CommandReturnsItsOutputAndTheStateThatShowsIt) {
    json names = Command("print names");
    EXPECT_EQ(names["ok"], true);
    EXPECT_EQ(names["output"], "vessels: Vandor1 Vandor2 Pod1\n");

    // This key sends one crew member outside: a fourth vessel appears at the end of the list and
    // the count aboard Vandor1 is 1 afterwards.
    json out = Command("key Vandor1 LALT+1");
    EXPECT_EQ(out["ok"], true);
    json s = State();
    // The state may be newer than the one the command answered with, but never older, so a script
    // that reads the state after a command sees its effect.
    EXPECT_GE(s["version"].get<uint64_t>(), out["version"].get<uint64_t>());
    std::vector<std::string> vessels;
    for (const json& v : s["vessels"]) vessels.push_back(v["name"]);
    EXPECT_EQ(vessels, (std::vector<std::string>{"Vandor1", "Vandor2", "Pod1", "UMmu_Eng-Bo_Tran"}));
    EXPECT_EQ(s["vessels"][0]["crew"], 1);
}

TEST_F(ServeTest, FailingCommandSaysWhyAndLeavesTheWorld) {
    // 422 marks a known command that failed when run; a line that is no command at all gets 400,
    // as the bad request cases show.
    json answer = Command("focus Nobody", 422);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"], "no vessel named Nobody");
    EXPECT_EQ(State()["focus"], "Vandor1");
}

// Files that a command names: inside the root they are written, elsewhere
// refused and nothing is written there.
TEST_F(ServeTest, FilesStayInsideTheRoot) {
    testsupport::TempRoot outside;
    std::error_code ec;
    // The link lies inside the root but leads to the other directory, so a path such as
    // Out/Linked.scn looks harmless as text and is caught only when links are followed.
    std::filesystem::create_symlink(outside.Path(), root.Path() + "/Out", ec);
    ASSERT_FALSE(ec) << ec.message();
    // The refused rows cover absolute paths, climbing with "..", the same with backslashes and a
    // drive letter, and the link. In Scenarios/../../Up.scn the first ".." only returns to the
    // root and the second leaves it. The last row reads a file where the others write one.
    struct Case {
        std::string line;
        int status;
    } cases[] = {
        {"save Scenarios/Mine.scn", 200},
        {"draw world Pictures/Mine.svg", 200},
        {"save " + outside.Path() + "/Abs.scn", 403},
        {"save ../Up.scn", 403},
        {"save Scenarios/../../Up.scn", 403},
        {"save Scenarios\\..\\..\\Up.scn", 403},
        {"save C:\\Up.scn", 403},
        {"save \\Up.scn", 403},
        {"save Out/Linked.scn", 403},
        {"draw world Out/Linked.svg", 403},
        {"draw hud Vandor1 Out/Hud.svg", 403},
        {"scenario Out/Story.scn", 403},
    };
    // The file has to exist, so that the 403 for loading it comes from where it lies and not from
    // its absence.
    outside.Write("Story.scn", "");
    for (const Case& c : cases) {
        json answer = Command(c.line, c.status);
        if (c.status != 200) {
            EXPECT_NE(answer["error"], "") << c.line;
        }
    }
    EXPECT_TRUE(root.Exists("Scenarios/Mine.scn"));
    EXPECT_TRUE(root.Exists("Pictures/Mine.svg"));
    for (const char* name : {"Abs.scn", "Linked.scn", "Linked.svg", "Hud.svg"})
        EXPECT_FALSE(outside.Exists(name)) << name;
    // Up.scn would land in the root's parent directory, one level up, if a climbing path were
    // followed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root.Path()).parent_path() / "Up.scn"));
    // The refused scenario did not replace the world.
    EXPECT_EQ(State()["vessels"].size(), 3u);
}

TEST_F(ServeTest, BadRequestsGetA4xxWithAMessage) {
    // In the two lines row the body holds the JSON escape \n, since the raw string leaves it
    // alone; it becomes a line break only once the server decodes it. The last row carries 71680
    // filler characters, and its 413 shows that size is judged apart from content.
    struct Case {
        const char* what;
        std::string method, path, body, type;
        int status;
    } cases[] = {
        {"not JSON", "POST", "/api/command", "line=print names", "application/json", 400},
        {"not an object", "POST", "/api/command", "[1]", "application/json", 400},
        {"no line", "POST", "/api/command", "{}", "application/json", 400},
        {"a line that is no text", "POST", "/api/command", R"({"line": 5})", "application/json", 400},
        {"two lines", "POST", "/api/command", R"({"line": "step\nstep"})", "application/json", 400},
        {"no command", "POST", "/api/command", R"({"line": "fly away"})", "application/json", 400},
        {"not sent as JSON", "POST", "/api/command", R"({"line": "step"})", "text/plain", 415},
        {"a command by GET", "GET", "/api/command", "", "", 405},
        {"no such endpoint", "GET", "/api/nowhere", "", "", 404},
        {"no such page", "GET", "/../hostroot.txt", "", "", 404},
        {"a negative speed", "POST", "/api/control", R"({"speed": -1})", "application/json", 400},
        {"a speed in words", "POST", "/api/control", R"({"speed": "fast"})", "application/json", 400},
        {"running in words", "POST", "/api/control", R"({"running": "yes"})", "application/json", 400},
        {"the HUD of nobody", "GET", "/api/hud?vessel=Nobody", "", "", 404},
        {"a picture of nobody", "GET", "/api/picture.svg?vessels=Vandor1,Nobody", "", "", 404},
        {"a body too large", "POST", "/api/command",
         R"({"line": "echo )" + std::string(70 * 1024, 'x') + "\"}", "application/json", 413},
    };
    for (const Case& c : cases) {
        // Posts go through the client directly because each row sets its own content type, which
        // the text/plain row needs to reach its 415.
        httplib::Result r =
            c.method == "GET" ? Get(c.path) : client->Post(c.path.c_str(), Proper(), c.body, c.type.c_str());
        // A result without an answer holds no response, so it must be checked before status and
        // body are read.
        ASSERT_TRUE(r) << c.what << ": no answer";
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        EXPECT_NE(ErrorOf(r), "") << c.what << ": no message in " << r->body;
    }
    // Still serving, and none of it changed the world.
    json s = State();
    // Several refused rows contain the command step, so time above zero would mean that one of
    // them ran after all.
    EXPECT_EQ(s["time"], 0.0);
    EXPECT_EQ(s["vessels"].size(), 3u);
}

TEST_F(ServeTest, StreamSendsTheStateAndEachChange) {
    std::promise<double> stepped;
    std::thread stepper;
    // Get blocks for as long as the stream stays open, so it runs in its own thread while the test
    // waits on the future with a time limit.
    std::thread reader([&] {
        httplib::Client c("127.0.0.1", Port());
        std::string buffer;
        bool first = true;
        c.Get("/api/stream", Proper(), [&](const char* data, size_t n) {
            buffer.append(data, n);
            size_t end;
            // Chunks need not match events: one may hold half an event or several. Text is
            // collected until a blank line ends an event, and the unfinished rest stays in the
            // buffer for the next chunk.
            while ((end = buffer.find("\n\n")) != std::string::npos) {
                std::string event = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                size_t at = event.find("\ndata: ");
                // Only events that start with an id and carry data are states; others are skipped.
                // The marker is 7 characters long, hence at + 7 for the start of the JSON.
                if (event.rfind("id: ", 0) != 0 || at == std::string::npos) continue;
                // With exceptions switched off, bad JSON yields a discarded value that fails the
                // object check, instead of throwing inside the reader thread.
                json s = json::parse(event.substr(at + 7), nullptr, false);
                if (!s.is_object()) continue;
                if (first) {
                    first = false;
                    // The stream opens with the world as it is.
                    EXPECT_EQ(s["time"], 0.0);
                    EXPECT_EQ(s["vessels"].size(), 3u);
                    // The step is sent only after the first state has arrived, so that state must
                    // still show time 0. It gets its own thread because Command waits for its
                    // answer, and this callback has to return for reading to go on.
                    stepper = std::thread([this] { Command("step"); });
                } else if (s["time"].get<double>() > 0) {
                    // Returning false right after this ends the request, so the promise is set
                    // once; a second set_value would throw.
                    stepped.set_value(s["time"].get<double>());
                    return false;
                }
            }
            return true;
        });
    });
    std::future<double> time = stepped.get_future();
    bool came = time.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Without this, the join below could wait on a stream that nobody ends.
    if (!came) StopAll();  // ends the stream
    reader.join();
    // The reader assigns stepper, so it is looked at only after the reader has been joined. Both
    // joins come before the ASSERT, whose early return would otherwise destroy a joinable thread
    // and terminate the program.
    if (stepper.joinable()) stepper.join();
    ASSERT_TRUE(came) << "no state came after the step";
    EXPECT_DOUBLE_EQ(time.get(), 0.1);  // one step of the default length
}

TEST_F(ServeTest, TimeRunsAndStands) {
    httplib::Result r = PostJson("/api/control", R"({"running": true, "speed": "max"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    // Each pass waits for a snapshot newer than the last one seen until time has left 0. A null
    // snapshot ends the loop and fails the assertion below.
    std::shared_ptr<const host::Cockpit::Snapshot> s = cockpit->Latest();
    while (s && s->time == 0) s = cockpit->WaitNewer(s->version, std::chrono::seconds(30));
    ASSERT_TRUE(s) << "time did not run";

    r = PostJson("/api/control", R"({"running": false})");
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body)["running"], false);
    // Read after the pause was answered, so this is the resting time that the later states must
    // equal exactly.
    double paused = State()["time"];
    EXPECT_GT(paused, 0.0);
    // Commands that change nothing bring fresh states; time stands in them.
    for (int i = 0; i < 3; ++i) {
        json answer = Command("print focus");
        EXPECT_EQ(answer["output"], "Vandor1\n");
        json now = State();
        EXPECT_GE(now["version"].get<uint64_t>(), answer["version"].get<uint64_t>());
        EXPECT_EQ(now["time"].get<double>(), paused);
    }
}

TEST_F(ServeTest, PicturesAreTheHostsOwn) {
    // The command writes the picture to a file and the request returns it over HTTP; the two must
    // match byte for byte. Time stands still throughout, so both show the same world.
    Command("draw world Pictures/Api.svg");
    httplib::Result world = Get("/api/picture.svg");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->status, 200);
    EXPECT_EQ(world->get_header_value("Content-Type"), "image/svg+xml; charset=utf-8");
    EXPECT_EQ(world->body, root.Read("Pictures/Api.svg"));

    Command("draw world Pictures/Two.svg Vandor1 Pod1");
    // The vessels are separated by commas here and by spaces in the command.
    httplib::Result two = Get("/api/picture.svg?vessels=Vandor1,Pod1");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->body, root.Read("Pictures/Two.svg"));

    Command("draw hud Vandor1 Pictures/Hud.svg");
    httplib::Result hud = Get("/api/hud.svg?vessel=Vandor1");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->body, root.Read("Pictures/Hud.svg"));
}

// A browser accepts compressed answers; squeezing a large world's picture
// would keep it waiting longer than sending it does on this machine.
TEST_F(ServeTest, AnswersAreSentAsTheyAre) {
    httplib::Headers h = Proper();
    h.emplace("Accept-Encoding", "gzip, deflate, br");
    for (const char* path : {"/api/picture.svg", "/api/state", "/api/hud.svg?vessel=Vandor1", "/api/hud"}) {
        httplib::Result r = Get(path, h);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 200) << path;
        // A missing header reads as an empty string, so this passes when the body was sent without
        // encoding.
        EXPECT_EQ(r->get_header_value("Content-Encoding"), "") << path;
    }
}

TEST_F(ServeTest, HudTextsAsPaintedAndOutOfTheTrace) {
    // Printing the trace also empties it, so the second print below shows only what was recorded
    // since, which would include anything the HUD request left behind.
    Command("print trace Vandor1");  // what loading recorded
    httplib::Result r = Get("/api/hud?vessel=Vandor1");
    ASSERT_TRUE(r);
    json hud = json::parse(r->body);
    EXPECT_EQ(hud["vessel"], "Vandor1");
    bool counted = false;
    for (const json& t : hud["texts"]) counted |= t["text"] == "Crew on board Vandor: 2 personel";
    EXPECT_TRUE(counted) << r->body;
    // Looking is not something the vessel did.
    EXPECT_EQ(Command("print trace Vandor1")["output"], "");
    json state = State();
    // The state carries HUD texts as well, so building it must not leave text drawing calls in the
    // trace either.
    for (const json& line : state["trace"]["lines"])
        EXPECT_EQ(line.get<std::string>().find("TextOutA"), std::string::npos) << line;
}

TEST_F(ServeTest, PageIsServedFromTheRoot) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/", "text/html; charset=utf-8"},
        {"/cockpit.js", "text/javascript; charset=utf-8"},
        {"/cockpit.css", "text/css; charset=utf-8"},
    };
    for (const Case& c : cases) {
        httplib::Result r = Get(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, 200) << c.path;
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_FALSE(r->body.empty()) << c.path;
    }
    httplib::Result page = Get("/");
    EXPECT_EQ(page->body, root.Read("Cockpit/index.html"));
    // Searching for the directive allows others beside it in the header. This one limits the page
    // to loading from its own origin by default.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'self'"),
              std::string::npos);
}

}  // namespace
