// Who may use the cockpit: the token off the loopback address, the Host
// header against DNS rebinding, and the Origin of requests that change the
// world against other sites' pages.
#include "request_guard.h"
#include "serve_fixture.h"
#include "serve_main.h"

using nlohmann::json;
using servetest::ErrorOf;
using servetest::ServeTest;

namespace {

TEST(SameSecretTest, EqualOnlyWhenEveryByteIs) {
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"0123456789abcdef", "0123456789abcdef", true},
        {"", "", true},
        {"0123456789abcdef", "0123456789abcdeF", false},
        {"0123456789abcdef", "1123456789abcdef", false},
        {"0123456789abcdef", "0123456789abcde", false},
        {"0123456789abcdef", "0123456789abcdef0", false},
        {"0123456789abcdef", "", false},
        {std::string("ab\0c", 4), std::string("ab\0d", 4), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::SameSecret(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(host::SameSecret(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

TEST(NewTokenTest, ThirtyTwoHexDigitsAndNeverTheSame) {
    std::string why;
    std::string a = host::NewToken(&why), b = host::NewToken(&why);
    ASSERT_EQ(a.size(), 32u) << why;
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, b);
}

TEST(AddressTest, LoopbackAndWildcard) {
    for (const char* a : {"127.0.0.1", "127.1.2.3", "::1", "localhost", "LOCALHOST"})
        EXPECT_TRUE(host::IsLoopback(a)) << a;
    for (const char* a : {"0.0.0.0", "::", "10.0.0.1", "128.0.0.1", "127.0.0.1.example.com", "127.0.0.256",
                          "localhost.example.com", ""})
        EXPECT_FALSE(host::IsLoopback(a)) << a;
    EXPECT_TRUE(host::IsWildcard("0.0.0.0"));
    EXPECT_TRUE(host::IsWildcard("::"));
    EXPECT_FALSE(host::IsWildcard("127.0.0.1"));
}

TEST(ListenAddressTest, AddressAndPortAsGiven) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
    } cases[] = {
        {"8080", true, "127.0.0.1", 8080},
        {"0", true, "127.0.0.1", 0},
        {"65535", true, "127.0.0.1", 65535},
        {"0.0.0.0:80", true, "0.0.0.0", 80},
        {"localhost:9000", true, "localhost", 9000},
        {"[::1]:8080", true, "::1", 8080},
        {"65536", false, "", 0},
        {"-1", false, "", 0},
        {"", false, "", 0},
        {"http", false, "", 0},
        {":8080", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"::1:8080", false, "", 0},
        {"[::1]8080", false, "", 0},
        {"a b:8080", false, "", 0},
        {"8080x", false, "", 0},
        {"99999999999999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string address, why;
        int port = -1;
        bool ok = host::ParseListenAddress(c.text, &address, &port, &why);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok && c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else if (!ok) {
            EXPECT_NE(why.find("[ADDR:]PORT"), std::string::npos) << c.text << ": " << why;
        }
    }
}

// Each rule of the guard alone, with everything else as it should be.
TEST(CheckRequestTest, EachRuleAlone) {
    host::ListenPoint loop{"127.0.0.1", 8080, ""};
    host::ListenPoint open{"0.0.0.0", 8080, "s3cret"};
    host::ListenPoint lan{"192.168.1.5", 8080, "s3cret"};
    auto get = [](const std::string& hostHeader) {
        host::RequestFacts r;
        r.method = "GET";
        r.host = hostHeader;
        return r;
    };
    auto post = [&](const std::string& hostHeader, const std::string& origin) {
        host::RequestFacts r = get(hostHeader);
        r.method = "POST";
        r.hasOrigin = true;
        r.origin = origin;
        return r;
    };
    auto withBearer = [](host::RequestFacts r, const std::string& t) {
        r.bearer = t;
        return r;
    };
    auto withQuery = [](host::RequestFacts r, const std::string& t) {
        r.queryToken = t;
        return r;
    };
    auto withCookie = [](host::RequestFacts r, const std::string& t) {
        r.cookieToken = t;
        return r;
    };
    auto site = [](host::RequestFacts r, const std::string& s) {
        r.fetchSite = s;
        return r;
    };
    struct Case {
        const char* what;
        host::ListenPoint at;
        host::RequestFacts request;
        int status;
    } cases[] = {
        {"loopback by address", loop, get("127.0.0.1:8080"), 0},
        {"loopback by name", loop, get("localhost:8080"), 0},
        {"loopback by name, any case", loop, get("LocalHost:8080"), 0},
        {"loopback as IPv6", loop, get("[::1]:8080"), 0},
        {"no Host", loop, get(""), 400},
        {"a Host that is no host", loop, get("[::1"), 400},
        {"a rebound name", loop, get("attacker.example:8080"), 403},
        {"another port", loop, get("127.0.0.1:8081"), 403},
        {"no port is port 80", loop, get("localhost"), 403},
        {"a post from the page", loop, post("127.0.0.1:8080", "http://127.0.0.1:8080"), 0},
        {"a post by name from the page", loop, post("localhost:8080", "http://localhost:8080"), 0},
        {"a post from a script", loop,
         [&] {
             host::RequestFacts r = get("127.0.0.1:8080");
             r.method = "POST";
             return r;
         }(),
         0},
        {"a post from another site", loop, post("127.0.0.1:8080", "http://attacker.example"), 403},
        {"a post from another port", loop, post("127.0.0.1:8080", "http://127.0.0.1:3000"), 403},
        {"a post from nowhere", loop, post("127.0.0.1:8080", "null"), 403},
        {"a post marked cross-site", loop,
         site(post("127.0.0.1:8080", "http://127.0.0.1:8080"), "cross-site"), 403},
        {"a post marked same-site", loop, site(post("127.0.0.1:8080", "http://127.0.0.1:8080"), "same-site"),
         403},
        {"a read from another site", loop,
         [&] {
             host::RequestFacts r = get("127.0.0.1:8080");
             r.hasOrigin = true;
             r.origin = "http://attacker.example";
             return r;
         }(),
         0},
        {"no token", open, get("192.168.1.5:8080"), 401},
        {"the token as bearer", open, withBearer(get("192.168.1.5:8080"), "s3cret"), 0},
        {"the token in the query", open, withQuery(get("192.168.1.5:8080"), "s3cret"), 0},
        {"the token in the cookie", open, withCookie(get("192.168.1.5:8080"), "s3cret"), 0},
        {"a wrong token", open, withBearer(get("192.168.1.5:8080"), "s3cret!"), 401},
        {"a wrong bearer over a right cookie", open,
         withCookie(withBearer(get("192.168.1.5:8080"), "guess"), "s3cret"), 401},
        {"the token on the loopback name", open, withBearer(get("localhost:8080"), "s3cret"), 0},
        {"the token, another port", open, withBearer(get("192.168.1.5:9"), "s3cret"), 403},
        {"a named address, its name", lan, withBearer(get("192.168.1.5:8080"), "s3cret"), 0},
        {"a named address, another name", lan, withBearer(get("attacker.example:8080"), "s3cret"), 403},
        {"a named address without token", lan, get("192.168.1.5:8080"), 401},
    };
    for (const Case& c : cases) {
        std::string why;
        int status = host::CheckRequest(c.at, c.request, &why);
        EXPECT_EQ(status, c.status) << c.what << ": " << why;
        if (status != 0) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST(TokenCookieTest, FoundByItsOwnName) {
    std::string name = host::TokenCookieName(8080);
    EXPECT_EQ(host::TokenFromCookies(name + "=abc", name), "abc");
    EXPECT_EQ(host::TokenFromCookies("x=1; " + name + "=abc; y=2", name), "abc");
    EXPECT_EQ(host::TokenFromCookies(host::TokenCookieName(8081) + "=abc", name), "");
    EXPECT_EQ(host::TokenFromCookies("x" + name + "=abc", name), "");
    EXPECT_EQ(host::TokenFromCookies("", name), "");
}

class TokenTest : public ServeTest {
protected:
    TokenTest() { token = "00112233445566778899aabbccddeeff"; }
    httplib::Headers HostOnly() const { return {{"Host", "127.0.0.1:" + std::to_string(Port())}}; }
};

TEST_F(TokenTest, EveryRequestNeedsIt) {
    struct Case {
        const char* what;
        std::string path;
        std::string header, value;
        int status;
    } cases[] = {
        {"state, no token", "/api/state", "", "", 401},
        {"page, no token", "/", "", "", 401},
        {"stream, no token", "/api/stream", "", "", 401},
        {"state, a wrong bearer", "/api/state", "Authorization", "Bearer 00112233445566778899aabbccddeefe",
         401},
        {"state, a short bearer", "/api/state", "Authorization", "Bearer 0011", 401},
        {"state, the bearer", "/api/state", "Authorization", "Bearer 00112233445566778899aabbccddeeff", 200},
        {"state, in the query", "/api/state?token=00112233445566778899aabbccddeeff", "", "", 200},
        {"state, a wrong query", "/api/state?token=x", "", "", 401},
        {"state, the cookie", "/api/state", "Cookie", "", 200},
        {"state, another port's cookie", "/api/state", "Cookie", "", 401},
    };
    for (Case& c : cases) {
        httplib::Headers h = HostOnly();
        if (std::string(c.what) == "state, the cookie") c.value = host::TokenCookieName(Port()) + "=" + token;
        if (std::string(c.what) == "state, another port's cookie")
            c.value = host::TokenCookieName(Port() + 1) + "=" + token;
        if (!c.header.empty()) h.emplace(c.header, c.value);
        httplib::Result r = Get(c.path, h);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        if (c.status != 200) {
            EXPECT_NE(ErrorOf(r), "") << c.what;
        }
    }
    // A refused command did nothing.
    httplib::Result refused =
        client->Post("/api/command", HostOnly(), R"({"line": "create X Whirlcone"})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(State()["vessels"].size(), 3u);
}

TEST_F(TokenTest, PageOpenedWithItHandsItToItsOwnRequests) {
    httplib::Result r = Get("/?token=" + token, HostOnly());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    std::string cookie = r->get_header_value("Set-Cookie");
    EXPECT_EQ(cookie.rfind(host::TokenCookieName(Port()) + "=" + token + ";", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
}

// The same rules over the wire, on the loopback address without a token.
TEST_F(ServeTest, OtherHostsAndOtherSitesAreRefused) {
    std::string here = "127.0.0.1:" + std::to_string(Port());
    struct Case {
        const char* what;
        httplib::Headers headers;
        int status;
    } cases[] = {
        {"a rebound name", {{"Host", "attacker.example:" + std::to_string(Port())}}, 403},
        {"another site's page", {{"Host", here}, {"Origin", "http://attacker.example"}}, 403},
        {"marked cross-site", {{"Host", here}, {"Sec-Fetch-Site", "cross-site"}}, 403},
        {"the page itself", {{"Host", here}, {"Origin", "http://" + here}}, 200},
        {"by name", {{"Host", "localhost:" + std::to_string(Port())}}, 200},
    };
    int created = 0;
    for (const Case& c : cases) {
        std::string line = "create X" + std::to_string(created) + " Whirlcone";
        httplib::Result r = PostJson("/api/command", json{{"line", line}}.dump(), c.headers);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        if (c.status == 200) ++created;
    }
    EXPECT_EQ(State()["vessels"].size(), 3u + created);
}

}  // namespace
