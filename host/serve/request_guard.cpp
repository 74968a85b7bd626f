/*
 * Decides from a request's headers and tokens whether it may go on. CheckRequest works in a fixed
 * order and stops at the first failure: the Host header must name this server, then the token must
 * match if one is set, then a changing method must not come from another site. The other functions
 * split, compare or create the values it works with. Nothing here keeps state between calls, so
 * several threads can check requests at once.
 */
#include "request_guard.h"

#include <cstdio>
#include <fstream>

#include "text.h"

namespace host {

namespace {

// "HOST:PORT" or "[V6]:PORT" split; a Host without a port names port 80.
bool SplitHost(const std::string& hostHeader, std::string* name, int* port) {
    // "[::1]:8080" gives "::1" and 8080, and "localhost" gives port 80. Brackets are required
    // around IPv6, whose own colons would otherwise be mistaken for the port's.
    std::string h = hostHeader;
    std::string portText;
    if (!h.empty() && h[0] == '[') {
        size_t close = h.find(']');
        if (close == std::string::npos) return false;
        *name = h.substr(1, close - 1);
        if (close + 1 < h.size()) {
            if (h[close + 1] != ':') return false;
            portText = h.substr(close + 2);
        }
    } else {
        size_t colon = h.rfind(':');
        if (colon != std::string::npos && h.find(':') != colon) return false;  // a bare IPv6 address
        *name = h.substr(0, colon);
        if (colon != std::string::npos) portText = h.substr(colon + 1);
    }
    if (name->empty()) return false;
    if (portText.empty()) {
        *port = 80;
        return true;
    }
    // Five digits at most keep the sum below from overflowing. 99999 still gets through, but it
    // equals no port that can be bound.
    if (portText.size() > 5) return false;
    int p = 0;
    for (char c : portText) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
    }
    *port = p;
    return true;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool LoopbackName(const std::string& name) { return name == "localhost" || IsLoopback(name); }

}  // namespace

bool IsLoopback(const std::string& address) {
    std::string a = Lower(address);
    if (a == "localhost" || a == "::1") return true;
    unsigned b[4];
    char rest;
    if (std::sscanf(a.c_str(), "%u.%u.%u.%u%c", &b[0], &b[1], &b[2], &b[3], &rest) != 4) return false;
    return b[0] == 127 && b[1] < 256 && b[2] < 256 && b[3] < 256;
}

bool IsWildcard(const std::string& address) { return address == "0.0.0.0" || address == "::"; }

// The caller must check for an empty result: put into a ListenPoint, an empty token means that
// none is asked for.
std::string NewToken(std::string* error) {
    unsigned char bytes[16];
    std::ifstream random("/dev/urandom", std::ios::binary);
    if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        if (error) *error = "cannot read the system's random source /dev/urandom for a token";
        return {};
    }
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first, so the byte 0xA7 becomes "a7" and 16 bytes become 32 digits.
        token += digits[b >> 4];
        token += digits[b & 15];
    }
    return token;
}

bool SameSecret(const std::string& a, const std::string& b) {
    // Every byte of the longer one is looked at, whatever the other holds.
    size_t n = a.size() > b.size() ? a.size() : b.size();
    // Unequal lengths count as a difference from the start. Otherwise the zeros that stand in for
    // missing bytes would make a string equal to itself with a zero byte added.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

int CheckRequest(const ListenPoint& at, const RequestFacts& r, std::string* why) {
    auto refuse = [&](int status, const std::string& msg) {
        if (why) *why = msg;
        return status;
    };
    std::string name;
    int port = 0;
    if (r.host.empty()) return refuse(400, "the request has no Host header");
    if (!SplitHost(Lower(r.host), &name, &port)) return refuse(400, "the Host header is malformed");
    // A name that only resolves here is not this server; with the token asked
    // for, the token guards a wildcard address's many names.
    bool named = Lower(at.address) == name || (IsLoopback(at.address) && LoopbackName(name)) ||
                 (IsWildcard(at.address) && !at.token.empty());
    // The port must match as well. On port 8080 a Host of "localhost" is refused, since it means
    // port 80, while "localhost:8080" fits a server bound to 127.0.0.1.
    if (!named || port != at.port)
        return refuse(403, "the Host header names another server (" + text::Shown(r.host, 60) + ")");

    if (!at.token.empty()) {
        // Only the first one present is tested, so a wrong token in the query is refused even when
        // the cookie holds the right one.
        const std::string* given = !r.bearer.empty()       ? &r.bearer
                                   : !r.queryToken.empty() ? &r.queryToken
                                                           : &r.cookieToken;
        if (given->empty())
            return refuse(401, "this server needs its token: ?token=TOKEN, or Authorization: Bearer TOKEN");
        if (!SameSecret(*given, at.token)) return refuse(401, "the token is not this server's");
    }

    // Any method but these three counts as a change, so a GET handler must never alter the world:
    // it would skip the checks below.
    bool changes = r.method != "GET" && r.method != "HEAD" && r.method != "OPTIONS";
    if (changes) {
        // "same-site" is refused too, because a page on another port of the same host counts as
        // that. An empty value passes, as scripts and older browsers do not send the header.
        if (r.fetchSite == "cross-site" || r.fetchSite == "same-site")
            return refuse(403, "a request from another site may not change the world");
        if (r.hasOrigin && Lower(r.origin) != "http://" + Lower(r.host))
            return refuse(403, "a request from another site (" + text::Shown(r.origin, 60) +
                                   ") may not change the world");
    }
    return 0;
}

std::string TokenCookieName(int port) { return "cockpit_token_" + std::to_string(port); }

// From "a=1; cockpit_token_8080=ab" the second name gives "ab". Each pair is split at its first
// "=", so a value may contain more of them, and the first pair with the name wins.
std::string TokenFromCookies(const std::string& header, const std::string& name) {
    size_t i = 0;
    while (i < header.size()) {
        size_t end = header.find(';', i);
        if (end == std::string::npos) end = header.size();
        std::string pair = text::Trim(header.substr(i, end - i));
        size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        i = end + 1;
    }
    return {};
}

}  // namespace host
