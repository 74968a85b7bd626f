// A live cockpit in the test's own process: a session on a fresh root with a
// scenario loaded, its cockpit running on a simulation thread of its own, the
// HTTP server on a free loopback port, and a client to talk to it.
#ifndef TESTS_SERVE_SERVE_FIXTURE_H
#define TESTS_SERVE_SERVE_FIXTURE_H

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "cockpit.h"
#include "cockpit_server.h"
#include "host_session.h"
#include "temp_root.h"

namespace servetest {

// The bundled story's start: a lander with two aboard, a second lander and a pod.
extern const char* const kStory;

class ServeTest : public ::testing::Test {
protected:
    // What the test may set in its constructor, before SetUp starts it all.
    std::string scenario = kStory;  // a path in the root
    std::string token;              // asked for when not empty
    std::string address = "127.0.0.1";

    void SetUp() override;
    void TearDown() override;

    // Stops the server and the simulation thread; TearDown does it too.
    void StopAll();

    // The host header and, with a token, its bearer, as the server expects them.
    httplib::Headers Proper() const;
    httplib::Result Get(const std::string& path, const httplib::Headers& headers);
    httplib::Result Get(const std::string& path) { return Get(path, Proper()); }
    httplib::Result PostJson(const std::string& path, const std::string& body,
                             const httplib::Headers& headers);
    httplib::Result PostJson(const std::string& path, const std::string& body) {
        return PostJson(path, body, Proper());
    }
    // A command line through the API; the answer's JSON.
    nlohmann::json Command(const std::string& line, int expectStatus = 200);
    nlohmann::json State();

    int Port() const { return server->Port(); }

    testsupport::TempRoot root;
    std::ostringstream sessionOut;
    std::unique_ptr<host::Session> session;
    std::unique_ptr<host::Cockpit> cockpit;
    std::unique_ptr<host::CockpitServer> server;
    std::thread simulation;
    std::unique_ptr<httplib::Client> client;
};

// The error message of a refused request, or "" when it has none.
std::string ErrorOf(const httplib::Result& r);

}  // namespace servetest

#endif
