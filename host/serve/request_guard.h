// Who may talk to the live cockpit. Any web page the user has open can send
// requests to a port on the user's own machine, and a name that an attacker
// controls may resolve to it; so every request must name this server as its
// host, a request that changes anything must come from this server's own
// page or from no page at all, and off the loopback address it must carry
// the secret printed at start.
#ifndef HOST_SERVE_REQUEST_GUARD_H
#define HOST_SERVE_REQUEST_GUARD_H

#include <string>

namespace host {

// Where the server listens, as the guard needs to know it.
struct ListenPoint {
    std::string address;  // as bound: "127.0.0.1", "0.0.0.0", "::1", "192.168.1.5", ...
    int port = 0;
    std::string token;  // empty: none asked for
};

// Whether an address is this machine's loopback (127.0.0.0/8, ::1, localhost).
bool IsLoopback(const std::string& address);
// Whether it stands for every address of the machine (0.0.0.0, ::).
bool IsWildcard(const std::string& address);

// A secret for the token: 128 bits from the operating system's random
// source, as 32 hexadecimal digits. Empty, with *error set, when that source
// cannot be read.
std::string NewToken(std::string* error);

// Whether the two are equal, in a time that does not depend on where they
// first differ.
bool SameSecret(const std::string& a, const std::string& b);

// What a request shows of itself.
struct RequestFacts {
    std::string method;  // "GET", "POST", ...
    std::string host;    // the Host header; empty when missing
    bool hasOrigin = false;
    std::string origin;       // the Origin header
    std::string fetchSite;    // the Sec-Fetch-Site header, or empty
    std::string bearer;       // the token from "Authorization: Bearer ...", or empty
    std::string queryToken;   // the token from ?token=, or empty
    std::string cookieToken;  // the token from this server's cookie, or empty
};

// 0 when the request may go on; otherwise the HTTP status to refuse it with
// (400, 401 or 403), *why saying why.
int CheckRequest(const ListenPoint& at, const RequestFacts& request, std::string* why);

// The cookie that carries the token once the page was opened with it: one
// name a port, since cookies are kept by host name alone.
std::string TokenCookieName(int port);
// The token in a Cookie header under that name, or empty.
std::string TokenFromCookies(const std::string& cookieHeader, const std::string& name);

}  // namespace host

#endif
