#include "serve_fixture.h"

namespace servetest {

const char* const kStory = "Scenarios/Story.scn";

void ServeTest::SetUp() {
    std::string why;
    session = host::Session::Open(root.Path(), sessionOut, &why);
    ASSERT_NE(session, nullptr) << why;
    session->SetReports(nullptr, nullptr);
    ASSERT_TRUE(session->Run("scenario " + scenario, &why)) << why;
    host::Cockpit::Options options;
    options.publishEvery = std::chrono::milliseconds(20);
    cockpit = std::make_unique<host::Cockpit>(*host::World::Current(), options);
    host::CockpitServer::Config config;
    config.at.address = address;
    config.at.port = 0;
    config.at.token = token;
    config.pageFolder = session->Root() + "/Cockpit";
    server = std::make_unique<host::CockpitServer>(*cockpit, config);
    ASSERT_TRUE(server->Bind(&why)) << why;
    simulation = std::thread([this] { cockpit->Run(); });
    server->Start();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    client->set_read_timeout(std::chrono::seconds(60));
}

void ServeTest::StopAll() {
    if (server) server->Stop();
    if (simulation.joinable()) simulation.join();
}

void ServeTest::TearDown() {
    StopAll();
    client.reset();
    server.reset();
    cockpit.reset();
    session.reset();
}

httplib::Headers ServeTest::Proper() const {
    httplib::Headers h{{"Host", "127.0.0.1:" + std::to_string(server->Port())}};
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return h;
}

httplib::Result ServeTest::Get(const std::string& path, const httplib::Headers& headers) {
    return client->Get(path.c_str(), headers);
}

httplib::Result ServeTest::PostJson(const std::string& path, const std::string& body,
                                    const httplib::Headers& headers) {
    return client->Post(path.c_str(), headers, body, "application/json");
}

nlohmann::json ServeTest::Command(const std::string& line, int expectStatus) {
    httplib::Result r = PostJson("/api/command", nlohmann::json{{"line", line}}.dump());
    if (!r) {
        ADD_FAILURE() << "no answer to " << line;
        return {};
    }
    EXPECT_EQ(r->status, expectStatus) << line << ": " << r->body;
    nlohmann::json answer = nlohmann::json::parse(r->body, nullptr, false);
    EXPECT_TRUE(answer.is_object()) << r->body;
    return answer;
}

nlohmann::json ServeTest::State() {
    httplib::Result r = Get("/api/state");
    if (!r || r->status != 200) {
        ADD_FAILURE() << "no state";
        return {};
    }
    return nlohmann::json::parse(r->body);
}

std::string ErrorOf(const httplib::Result& r) {
    if (!r) return "";
    nlohmann::json body = nlohmann::json::parse(r->body, nullptr, false);
    if (!body.is_object() || !body.contains("error") || !body["error"].is_string()) return "";
    return body["error"];
}

}  // namespace servetest
