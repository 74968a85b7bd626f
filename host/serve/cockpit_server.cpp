/*
 * Turns HTTP requests into work for a Cockpit, and its results into JSON, SVG, page files or an
 * event stream. A pre-routing handler puts each request through CheckRequest first, so a refused
 * one reaches no route. Handlers that need the live world queue a lambda with Ask, wait for its
 * future in Await and write the response on their own thread; the state routes read published
 * snapshots instead. Bind must succeed before Start, which only listens on the socket already
 * bound, and Stop ends the cockpit before it joins the listener.
 */
#include "cockpit_server.h"

#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cockpit_state.h"
#include "picture.h"
#include "text.h"

namespace host {

namespace {

using nlohmann::json;

// With a parameter these are types that the HTTP library does not compress
// for a browser that accepts it: compressing the picture of a large world
// kept the page waiting for seconds.
const char* const kJson = "application/json; charset=utf-8";
const char* const kSvg = "image/svg+xml; charset=utf-8";

// Long enough that a proxy does not give up on a quiet stream.
constexpr std::chrono::seconds kStreamIdle{15};

// Goes through JsonText, so odd bytes in a vessel name or a command's output cannot make the
// answer throw.
void Send(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(JsonText(body), kJson);
}

// Gives refusals one shape, {"error": why}. It returns void, so a handler can answer and leave in
// one statement with "return Refuse(...)".
void Refuse(httplib::Response& res, int status, const std::string& why) {
    Send(res, status, {{"error", why}});
}

// The result of a task on the simulation thread, or false with the response
// saying why there is none.
template <typename R>
bool Await(std::future<R>& f, std::chrono::seconds within, httplib::Response& res, R* out) {
    // A future without a shared state must not be waited on (the behaviour is undefined), so this
    // test has to come before wait_for.
    if (!f.valid()) {
        Refuse(res, 503, "the simulation thread has too much to do, or the server is stopping; try again");
        return false;
    }
    // Giving up does not cancel the task. It may run after the handler has returned, so the
    // lambdas given to Ask capture their inputs by value and never refer to the handler's locals.
    if (f.wait_for(within) != std::future_status::ready) {
        Refuse(res, 504, "the simulation thread has not answered in time; the request still runs there");
        return false;
    }
    // get() throws future_error when the task was destroyed without running. An exception thrown
    // by the task itself is not caught here; it goes on to the exception handler set in Routes and
    // becomes a 500.
    try {
        *out = f.get();
    } catch (const std::future_error&) {
        Refuse(res, 503, "the server stopped before the request ran");
        return false;
    }
    return true;
}

// A JSON object from the request's body, or false with a 4xx response.
bool ObjectBody(const httplib::Request& req, httplib::Response& res, json* out) {
    std::string type = req.get_header_value("Content-Type");
    // Only the first 16 characters count, so "application/json; charset=utf-8" passes too. An HTML
    // form cannot send this type, which keeps plain forms on other pages from posting here.
    if (type.compare(0, 16, "application/json") != 0) {
        Refuse(res, 415, "send the body as application/json");
        return false;
    }
    *out = json::parse(req.body, nullptr, false);
    // With exceptions turned off, parse returns a discarded value for malformed text. Arrays and
    // bare values are refused as well, so callers can look up keys with find() straight away.
    if (out->is_discarded() || !out->is_object()) {
        Refuse(res, 400, "the body is not a JSON object");
        return false;
    }
    return true;
}

// Takes what follows the last dot. Anything not listed counts as PNG, which holds because the page
// route admits only the five extensions; a new one needs an entry both here and in that pattern.
const char* PageType(const std::string& file) {
    std::string ext = file.substr(file.rfind('.') + 1);
    if (ext == "html") return "text/html; charset=utf-8";
    if (ext == "css") return "text/css; charset=utf-8";
    if (ext == "js") return "text/javascript; charset=utf-8";
    if (ext == "svg") return kSvg;
    return "image/png";
}

// Empty pieces are dropped: "A, B,,C" gives A, B and C, and an empty list gives no names. A name
// that contains a comma cannot be asked for.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');)
        if (!text::Trim(name).empty()) names.push_back(text::Trim(name));
    return names;
}

// Failed and any outcome not listed end up as 422: the request was understood, but the command did
// not succeed.
int CommandStatus(Cockpit::CommandResult::Outcome outcome) {
    switch (outcome) {
        case Cockpit::CommandResult::Done:
            return 200;
        case Cockpit::CommandResult::Malformed:
            return 400;
        case Cockpit::CommandResult::OutsideRoot:
            return 403;
        case Cockpit::CommandResult::Failed:
            break;
    }
    return 422;
}

}  // namespace

// Keeps only a reference to the cockpit, which must outlive this object because the destructor
// still calls it. The routes capture this, and they are registered before any thread can serve
// them.
CockpitServer::CockpitServer(Cockpit& cockpit, Config config)
    : cockpit_(cockpit), config_(std::move(config)), http_(std::make_unique<httplib::Server>()) {
    // Each open stream holds a thread; the rest answer everything else.
    http_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // A larger body ends as a 413, which the error handler in Routes puts into words.
    http_->set_payload_max_length(config_.maxBody);
    Routes();
}

// Destroying a joinable std::thread would terminate the program, so the listener has to be joined
// first. This stops the cockpit as well, not just the HTTP side.
CockpitServer::~CockpitServer() { Stop(); }

bool CockpitServer::Bind(std::string* why) {
    bool bound;
    if (config_.at.port == 0) {
        int port = http_->bind_to_any_port(config_.at.address);
        bound = port > 0;
        if (bound) config_.at.port = port;
    } else {
        bound = http_->bind_to_port(config_.at.address, config_.at.port);
    }
    if (!bound && why)
        *why = "cannot listen on " + config_.at.address + " port " + std::to_string(config_.at.port) +
               " (in use, not an address of this machine, or not allowed)";
    return bound;
}

// listen_after_bind blocks until the server is stopped, hence the thread. Call this once:
// assigning to a listener_ that is still joinable would terminate the program.
void CockpitServer::Start() {
    listener_ = std::thread([this] { http_->listen_after_bind(); });
}

// The cockpit goes first so that stream providers see Stopping() and end their responses. The join
// then waits for the requests in progress, as the listener shuts its thread pool down before it
// returns. The joinable() test covers a server that was never started.
void CockpitServer::Stop() {
    cockpit_.Stop();
    http_->stop();
    if (listener_.joinable()) listener_.join();
}

// The handlers run side by side on the pool's threads. Of this object's members they share
// config_, which they only read, streams_, which is atomic, and the cockpit.
void CockpitServer::Routes() {
    httplib::Server& http = *http_;

    // Runs before a route is looked up, so unknown paths are checked too, and the two headers set
    // here also go out with refusals. Copying the headers into RequestFacts keeps the guard
    // independent of the HTTP library.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Cache-Control", "no-store");
        RequestFacts facts;
        facts.method = req.method;
        facts.host = req.get_header_value("Host");
        facts.hasOrigin = req.has_header("Origin");
        facts.origin = req.get_header_value("Origin");
        facts.fetchSite = req.get_header_value("Sec-Fetch-Site");
        std::string auth = req.get_header_value("Authorization");
        // The scheme is matched exactly, with its space (7 characters). With any other scheme
        // bearer stays empty, and the guard turns to the query token and then the cookie.
        if (auth.compare(0, 7, "Bearer ") == 0) facts.bearer = auth.substr(7);
        facts.queryToken = req.get_param_value("token");
        facts.cookieToken =
            TokenFromCookies(req.get_header_value("Cookie"), TokenCookieName(config_.at.port));
        std::string why;
        int status = CheckRequest(config_.at, facts, &why);
        if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
        Refuse(res, status, why);
        return httplib::Server::HandlerResponse::Handled;
    });
    // The library calls this for error statuses that handlers set themselves as well; the test for
    // a body keeps the message that Refuse has already written.
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        std::string why = res.status == 404 ? "no such page or endpoint: " + text::Shown(req.path, 80)
                          : res.status == 413
                              ? "the request's body is too large"
                              : "the request was not answered (HTTP " + std::to_string(res.status) + ")";
        Refuse(res, res.status, why);
    });
    // The client learns only that it failed, not what the exception said. Exceptions that a task
    // throws and Await passes on arrive here.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Refuse(res, 500, "the request could not be answered");
    });

    // ---- the page
    auto page = [this](const std::string& file, const httplib::Request& req, httplib::Response& res) {
        // The name is "index.html" or one matched by the route below: letters, digits, "_" and
        // "-", then a single dot and a known extension. No slash or ".." gets this far; a looser
        // pattern would need a check here.
        std::ifstream in(config_.pageFolder + "/" + file, std::ios::binary);
        std::ostringstream content;
        // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file
        // is answered with 404 like a missing one.
        if (!in || !(content << in.rdbuf())) return Refuse(res, 404, "no such page: " + text::Shown(file));
        res.set_content(content.str(), PageType(file));
        // Under default-src 'self' the browser ignores inline scripts and styles, so the page must
        // keep them in files of their own.
        res.set_header(
            "Content-Security-Policy",
            "default-src 'self'; img-src 'self' data: blob:; frame-ancestors 'none'; base-uri 'none'");
        res.set_header("X-Frame-Options", "DENY");
        // The page's own requests then carry the token that opened it.
        if (!config_.at.token.empty() && req.has_param("token"))
            res.set_header("Set-Cookie", TokenCookieName(config_.at.port) + "=" + config_.at.token +
                                             "; Path=/; HttpOnly; SameSite=Strict");
    };
    // The lambda copies page, a local that is gone once Routes returns, while the handlers live as
    // long as the server.
    http.Get("/",
             [page](const httplib::Request& req, httplib::Response& res) { page("index.html", req, res); });
    // Group 1 is the whole file name: "/app.js" gives "app.js". A second dot, as in "/app.min.js",
    // does not match and ends in a 404.
    http.Get(R"(/([A-Za-z0-9_-]+\.(html|css|js|svg|png)))",
             [page](const httplib::Request& req, httplib::Response& res) { page(req.matches[1], req, res); });

    // ---- the API
    http.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
        // Queues no task, so the answer does not wait behind others on the simulation thread. It
        // may therefore be older than a change still in the queue.
        res.set_content(cockpit_.Latest()->json, kJson);
    });

    http.Get("/api/stream", [this](const httplib::Request&, httplib::Response& res) {
        // Counting before comparing keeps two simultaneous requests from both taking the last
        // place. With 4 allowed and 4 open, the next one makes 5, is refused and takes its count
        // back; an accepted stream gives its count back in the releaser below.
        if (++streams_ > config_.maxStreams) {
            --streams_;
            return Refuse(res, 503, "too many state streams are open");
        }
        // Captured by value in a mutable lambda, so each stream remembers for itself which version
        // it sent last.
        bool first = true;
        uint64_t last = 0;
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, first, last](size_t, httplib::DataSink& sink) mutable {
                // The library calls this provider repeatedly, one event a call. The first call
                // sends the current state at once; later ones wait for a version newer than last,
                // at most kStreamIdle.
                std::shared_ptr<const Cockpit::Snapshot> snap =
                    first ? cockpit_.Latest() : cockpit_.WaitNewer(last, kStreamIdle);
                first = false;
                // Tested after the wait, since the cockpit may have stopped during it.
                if (cockpit_.Stopping()) {
                    sink.done();
                    return true;
                }
                // A comment line: the client learns nothing, the connection that it is alive.
                std::string event = ": idle\n\n";
                // Version 7 becomes "id: 7", "event: state" and "data: {...}", closed by a blank
                // line. The JSON must hold no raw line break, which would cut the data field
                // short; JsonText's compact form has none.
                if (snap) {
                    last = snap->version;
                    event = "id: " + std::to_string(snap->version) + "\nevent: state\ndata: " + snap->json +
                            "\n\n";
                }
                // A failed write, as when the client has gone, returns false; that ends the stream
                // and runs the releaser.
                return sink.write(event.data(), event.size());
            },
            [this](bool) { --streams_; });
    });

    // Without these routes a GET would be told that the endpoint does not exist.
    auto postOnly = [](const httplib::Request&, httplib::Response& res) {
        Refuse(res, 405, "send this with POST");
    };
    http.Get("/api/command", postOnly);
    http.Get("/api/control", postOnly);

    http.Post("/api/command", [this](const httplib::Request& req, httplib::Response& res) {
        json body;
        if (!ObjectBody(req, res, &body)) return;
        // The type is tested before the conversion to std::string below, which throws for any
        // other JSON type.
        auto line = body.find("line");
        if (line == body.end() || !line->is_string())
            return Refuse(res, 400, "give the command as {\"line\": \"COMMAND\"}");
        std::string text = *line;
        auto f = cockpit_.Ask([this, text] { return cockpit_.Command(text); });
        Cockpit::CommandResult r;
        if (!Await(f, config_.answerWithin, res, &r)) return;
        // A command that did not succeed still gets the full document, so its output and warnings
        // reach the client along with the error status.
        Send(res, CommandStatus(r.outcome),
             {{"ok", r.outcome == Cockpit::CommandResult::Done},
              {"output", r.output},
              {"warnings", r.warnings},
              {"error", r.error},
              {"version", r.version}});
    });

    http.Post("/api/control", [this](const httplib::Request& req, httplib::Response& res) {
        json body;
        if (!ObjectBody(req, res, &body)) return;
        auto running = body.find("running");
        auto speed = body.find("speed");
        // Both fields are optional, and both are checked before anything is queued: a bad speed
        // leaves the simulation untouched even when "running" is valid.
        if (running != body.end() && !running->is_boolean())
            return Refuse(res, 400, "running is true or false");
        // -1 stands for "not given" and 0 for "max"; a number 0 from the client is refused. So
        // {"speed": 2.5} gives 2.5 and {"speed": "max"} gives 0.
        double newSpeed = -1;
        if (speed != body.end()) {
            if (speed->is_string() && *speed == "max")
                newSpeed = 0;
            else if (speed->is_number() && speed->get<double>() > 0 && speed->get<double>() <= 1e6)
                newSpeed = speed->get<double>();
            else
                return Refuse(
                    res, 400,
                    "speed is a number from above 0 to 1e6 (simulation seconds a second), or \"max\"");
        }
        int on = running == body.end() ? -1 : running->get<bool>() ? 1 : 0;
        // One task does it all, so no other task comes between the change and the answer. The
        // speed is set first, so that time does not start at the old one, and Publish comes before
        // Latest so that the version returned covers the change. An empty object changes nothing
        // and reports the current state.
        auto f = cockpit_.Ask([this, on, newSpeed] {
            if (newSpeed >= 0) cockpit_.SetSpeed(newSpeed);
            if (on >= 0) cockpit_.SetRunning(on == 1);
            cockpit_.Publish();
            RunState run = cockpit_.Running();
            return json{{"running", run.running},
                        {"speed", run.speed > 0 ? json(run.speed) : json("max")},
                        {"version", cockpit_.Latest()->version}};
        });
        json answer;
        if (Await(f, config_.answerWithin, res, &answer)) Send(res, 200, answer);
    });

    auto hud = [this](bool svg, const httplib::Request& req, httplib::Response& res) {
        std::string name = req.get_param_value("vessel");
        // World and Vessel pointers are used only inside the task. It returns a status and a
        // finished text instead of touching res, which may be gone if Await has timed out.
        auto f = cockpit_.Ask([this, name, svg]() -> std::pair<int, std::string> {
            World& world = cockpit_.GetWorld();
            // A missing or empty "vessel" parameter means the focus vessel, and there may be none.
            Vessel* v = name.empty() ? world.Focus() : world.Find(name);
            if (v == nullptr)
                return {404,
                        name.empty() ? "no vessel has the focus" : "no vessel named " + text::Shown(name)};
            std::vector<HudText> texts = PaintUntraced(world, v);
            if (svg) return {200, HudPicture(v->name, texts)};
            json list = json::array();
            for (const HudText& t : texts) list.push_back({{"x", t.x}, {"y", t.y}, {"text", t.text}});
            return {200, JsonText({{"vessel", v->name}, {"texts", list}})};
        });
        std::pair<int, std::string> answer;
        if (!Await(f, config_.answerWithin, res, &answer)) return;
        if (answer.first != 200) return Refuse(res, answer.first, answer.second);
        res.set_content(answer.second, svg ? kSvg : kJson);
    };
    http.Get("/api/hud",
             [hud](const httplib::Request& req, httplib::Response& res) { hud(false, req, res); });
    http.Get("/api/hud.svg",
             [hud](const httplib::Request& req, httplib::Response& res) { hud(true, req, res); });

    http.Get("/api/picture.svg", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> names = SplitNames(req.get_param_value("vessels"));
        // The shared pointer hands the picture over without copying it and keeps it alive after
        // the task ends. A null one means failure, with the reason in the second member.
        auto f = cockpit_.Ask([this, names]() -> std::pair<std::shared_ptr<const std::string>, std::string> {
            std::string why;
            std::shared_ptr<const std::string> svg = cockpit_.Picture(names, &why);
            return {svg, why};
        });
        std::pair<std::shared_ptr<const std::string>, std::string> answer;
        if (!Await(f, config_.answerWithin, res, &answer)) return;
        if (!answer.first) return Refuse(res, 404, answer.second);
        res.set_content(*answer.first, kSvg);
    });
}

}  // namespace host
