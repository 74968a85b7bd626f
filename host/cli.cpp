#include "cli.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host_session.h"
#include "mathutil.h"
#include "text.h"

namespace fs = std::filesystem;

namespace host {

namespace {

using text::Number;
using text::Upper;
using text::Words;

bool Count(const std::string& word, long* out, long max) {
    if (word.empty() || word.size() > 18) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *out = std::strtol(word.c_str(), nullptr, 10);
    return *out <= max;
}

// Scan codes of the keys a script can name.
const std::map<std::string, DWORD>& KeyCodes() {
    static const std::map<std::string, DWORD> codes = [] {
        std::map<std::string, DWORD> m;
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const DWORD starts[] = {16, 30, 44};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i] != '\0'; ++i) m[std::string(1, rows[r][i])] = starts[r] + i;
        for (int d = 1; d <= 9; ++d) m[std::to_string(d)] = static_cast<DWORD>(d + 1);
        m["0"] = 11;
        const DWORD pad[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
        for (int d = 0; d <= 9; ++d) m["NUM" + std::to_string(d)] = pad[d];
        return m;
    }();
    return codes;
}

const std::map<std::string, DWORD>& ModifierCodes() {
    static const std::map<std::string, DWORD> codes = {{"LSHIFT", 42}, {"RSHIFT", 54}, {"LCTRL", 29},
                                                       {"RCTRL", 157}, {"LALT", 56},   {"RALT", 184}};
    return codes;
}

bool ParseKey(const std::string& spec, DWORD* key, std::vector<DWORD>* held, std::string* error) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t plus = spec.find('+', start);
        parts.push_back(spec.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto it = ModifierCodes().find(Upper(parts[i]));
        if (it == ModifierCodes().end()) {
            *error = "unknown modifier '" + parts[i] + "'";
            return false;
        }
        held->push_back(it->second);
    }
    std::string k = Upper(parts.back());
    if (!k.empty() && k[0] == '#') {
        long code;
        if (!Count(k.substr(1), &code, 255)) {
            *error = "bad scan code '" + parts.back() + "'";
            return false;
        }
        *key = static_cast<DWORD>(code);
        return true;
    }
    auto it = KeyCodes().find(k);
    if (it == KeyCodes().end()) {
        *error = "unknown key '" + parts.back() + "'";
        return false;
    }
    *key = it->second;
    return true;
}

bool ParseGroup(const std::string& word, THGROUP_TYPE* out) {
    static const char* const names[THGROUP_TYPE_COUNT] = {
        "main",      "retro", "hover", "pitchup", "pitchdown", "yawleft", "yawright", "bankleft",
        "bankright", "right", "left",  "up",      "down",      "forward", "back"};
    long n;
    if (Count(word, &n, THGROUP_TYPE_COUNT - 1)) {
        *out = static_cast<THGROUP_TYPE>(n);
        return true;
    }
    std::string lower = text::Lower(word);
    for (int i = 0; i < THGROUP_TYPE_COUNT; ++i)
        if (lower == names[i]) {
            *out = static_cast<THGROUP_TYPE>(i);
            return true;
        }
    return false;
}

}  // namespace

bool Cli::Run(const std::string& line, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') return true;
    const std::string cmd = w[0];
    auto argc = [&](size_t lo, size_t hi) { return w.size() >= lo + 1 && w.size() <= hi + 1; };
    auto usage = [&](const char* text) { return fail(std::string("usage: ") + text); };
    auto vessel = [&](const std::string& name, Vessel** out) {
        *out = world_.Find(name);
        if (*out == nullptr) {
            fail("no vessel named " + name);
            return false;
        }
        return true;
    };
    auto numbers = [&](size_t first, size_t n, double* out) {
        for (size_t i = 0; i < n; ++i)
            if (!Number(w[first + i], &out[i])) {
                fail("bad number '" + w[first + i] + "'");
                return false;
            }
        return true;
    };
    Vessel* v = nullptr;
    std::string why;
    bool ok = true;

    if (cmd == "echo") {
        // The rest of the line as written, so that stories can say what happens.
        size_t at = line.find("echo");
        std::string text = line.substr(at + 4);
        size_t b = text.find_first_not_of(" \t");
        out_ << (b == std::string::npos ? std::string() : text.substr(b)) << "\n";
    } else if (cmd == "scenario") {
        if (!argc(1, 1)) return usage("scenario FILE");
        ok = world_.LoadScenario(w[1], &why);
    } else if (cmd == "create") {
        if (!argc(2, 2) && !argc(5, 5)) return usage("create NAME CLASS [x y z]");
        double p[3] = {0, 0, 0};
        if (w.size() == 6 && !numbers(3, 3, p)) return false;
        ok = world_.Create(w[1], w[2], _V(p[0], p[1], p[2]), &why) != nullptr;
        if (!ok) why = "cannot create " + w[1] + ": " + why;
    } else if (cmd == "delete") {
        if (!argc(1, 1)) return usage("delete NAME");
        if (!vessel(w[1], &v)) return false;
        world_.RequestDelete(v);
    } else if (cmd == "dt") {
        double dt;
        if (!argc(1, 1)) return usage("dt S");
        if (!numbers(1, 1, &dt)) return false;
        if (dt <= 0 || dt > 3600) return fail("the step length must be above 0 and at most 3600 s");
        world_.SetStepLength(dt);
    } else if (cmd == "step") {
        long n = 1;
        if (!argc(0, 1)) return usage("step [N]");
        if (w.size() == 2 && !Count(w[1], &n, 100000000)) return fail("bad step count '" + w[1] + "'");
        world_.Step(static_cast<int>(n));
    } else if (cmd == "run") {
        double s;
        if (!argc(1, 1)) return usage("run S");
        if (!numbers(1, 1, &s)) return false;
        if (s < 0 || s / world_.StepLength() > 1e8) return fail("bad run length '" + w[1] + "'");
        world_.Run(s);
    } else if (cmd == "key") {
        if (!argc(2, 2)) return usage("key NAME SPEC");
        if (!vessel(w[1], &v)) return false;
        DWORD key;
        std::vector<DWORD> held;
        if (!ParseKey(w[2], &key, &held, &why)) return fail(why);
        world_.PressKey(v, key, held);
    } else if (cmd == "move") {
        if (!argc(4, 4) && !argc(6, 6)) return usage("move NAME x y z [in OTHER]");
        if (!vessel(w[1], &v)) return false;
        double p[3];
        if (!numbers(2, 3, p)) return false;
        VECTOR3 pos = _V(p[0], p[1], p[2]);
        if (w.size() == 7) {
            Vessel* other;
            if (w[5] != "in") return usage("move NAME x y z [in OTHER]");
            if (!vessel(w[6], &other)) return false;
            pos = mul(other->rot, pos) + other->pos;
        }
        world_.Move(v, pos);
    } else if (cmd == "spin") {
        if (!argc(4, 4)) return usage("spin NAME wx wy wz");
        if (!vessel(w[1], &v)) return false;
        double p[3];
        if (!numbers(2, 3, p)) return false;
        world_.Spin(v, _V(p[0], p[1], p[2]));
    } else if (cmd == "thrust") {
        if (!argc(3, 3)) return usage("thrust NAME GROUP LEVEL");
        if (!vessel(w[1], &v)) return false;
        THGROUP_TYPE type;
        if (!ParseGroup(w[2], &type)) return fail("unknown thruster group '" + w[2] + "'");
        double level;
        if (!numbers(3, 1, &level)) return false;
        if (level < 0 || level > 1) return fail("a thrust level lies from 0 to 1");
        world_.SetThrusterGroupLevel(v, type, level);
    } else if (cmd == "dock") {
        if (!argc(4, 4)) return usage("dock A PORT B PORT");
        Vessel* b;
        long pa, pb;
        if (!vessel(w[1], &v) || !vessel(w[3], &b)) return false;
        if (!Count(w[2], &pa, 1000) || !Count(w[4], &pb, 1000)) return fail("bad port number");
        ok = world_.Dock(v, static_cast<int>(pa), b, static_cast<int>(pb), &why);
    } else if (cmd == "undock") {
        long port;
        if (!argc(2, 2)) return usage("undock NAME PORT");
        if (!vessel(w[1], &v)) return false;
        if (!Count(w[2], &port, 1000)) return fail("bad port number");
        ok = world_.Undock(v, static_cast<int>(port), &why);
    } else if (cmd == "focus") {
        if (!argc(1, 1)) return usage("focus NAME");
        if (!vessel(w[1], &v)) return false;
        world_.SetFocus(v);
    } else if (cmd == "seed") {
        long n;
        if (!argc(1, 1)) return usage("seed N");
        if (!Count(w[1], &n, 999999999999999999L)) return fail("bad seed '" + w[1] + "'");
        world_.Seed(static_cast<uint64_t>(n));
    } else if (cmd == "trace") {
        if (!argc(1, 2) || (w[1] != "on" && w[1] != "off")) return usage("trace on|off [NAME]");
        if (w.size() == 3) {
            if (!vessel(w[2], &v)) return false;
            world_.SetTrace(v, w[1] == "on");
        } else {
            world_.SetTrace(w[1] == "on");
        }
    } else if (cmd == "save") {
        if (!argc(1, 1)) return usage("save FILE");
        ok = world_.SaveScenario(w[1], &why);
    } else if (cmd == "print") {
        if (w.size() < 2) return usage("print vessels|focus|debug|hud NAME|state NAME|trace NAME");
        const std::string& what = w[1];
        if (what == "vessels" && w.size() == 2) {
            int i = 0;
            for (Vessel* each : world_.Vessels())
                out_ << i++ << " " << each->name << " " << each->className << "\n";
        } else if (what == "focus" && w.size() == 2) {
            out_ << (world_.Focus() ? world_.Focus()->name : std::string()) << "\n";
        } else if (what == "debug" && w.size() == 2) {
            std::string text(world_.DebugLine(), strnlen(world_.DebugLine(), OAPI_DEBUGSTRING_SIZE));
            out_ << (text.empty() ? "debug:" : "debug: " + text) << "\n";
        } else if (what == "trace" && w.size() == 3) {
            // A vessel that deleted itself still shows what it did last.
            std::vector<std::string> lines;
            if (!world_.TakeTrace(w[2], &lines)) return fail("no vessel named " + w[2]);
            for (const std::string& t : lines) out_ << t << "\n";
        } else if ((what == "hud" || what == "state") && w.size() == 3) {
            if (!vessel(w[2], &v)) return false;
            if (what == "hud") {
                for (const HudText& t : world_.PaintHud(v))
                    out_ << t.x << " " << t.y << (t.text.empty() ? "" : " " + t.text) << "\n";
            } else {
                // Looking at the state leaves the trace as it was.
                out_ << world_.StateBlock(v, false);
            }
        } else {
            return usage("print vessels|focus|debug|hud NAME|state NAME|trace NAME");
        }
    } else {
        return fail("unknown command '" + cmd + "'");
    }
    world_.FlushDeletions();
    out_.flush();
    if (!ok) return fail(why);
    return true;
}

namespace {

// The root staged beside the program in the build tree, else the one
// installed with it.
std::string DefaultRoot(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    fs::path staged = exe.parent_path().parent_path() / "hostroot";
#ifdef HOSTROOT_FROM_BIN
    fs::path installed = (exe.parent_path() / HOSTROOT_FROM_BIN).lexically_normal();
    if (!fs::is_directory(staged, ec) && fs::is_directory(installed, ec)) return installed.string();
#endif
    return staged.string();
}

struct Source {
    bool inline_;         // an -e argument
    std::string text;     // the command, or the script's path
    int index;            // N of the N-th -e
    std::string display;  // the script as the user named it
};

}  // namespace

int CliMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string root;
    std::vector<Source> sources;
    int inlineCount = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--root" || a == "-e") {
            if (i + 1 >= argc) {
                err << "error: " << a << " needs an argument\n";
                return 1;
            }
            if (a == "--root")
                root = argv[++i];
            else
                sources.push_back(Source{true, argv[++i], ++inlineCount, {}});
        } else if (a == "-h" || a == "--help") {
            out << "usage: headless-host [--root DIR] [-e COMMAND]... [SCRIPT]...\n";
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            err << "error: unknown option " << a << "\n";
            return 1;
        } else {
            sources.push_back(Source{false, a, 0, a});
        }
    }
    if (root.empty()) root = DefaultRoot(argv[0]);
    // A script is found where the user stands, else in the root; the session
    // below works in the root, so every path is made absolute first.
    std::error_code ec;
    fs::path rootPath = fs::absolute(root, ec);
    for (Source& s : sources) {
        if (s.inline_) continue;
        fs::path p(s.text);
        if (!ec && !p.is_absolute() && !fs::exists(p, ec) && fs::exists(rootPath / p, ec))
            s.text = (rootPath / p).string();
        s.text = fs::absolute(s.text, ec).string();
    }

    std::string why;
    std::unique_ptr<Session> session = Session::Open(root, out, &why);
    if (session == nullptr) {
        err << "error: " << why << "\n";
        return 1;
    }
    for (const Source& s : sources) {
        if (s.inline_) {
            if (!session->Run(s.text, &why)) {
                out.flush();
                err << "error: -e:" << s.index << ": " << why << "\n";
                return 1;
            }
            continue;
        }
        std::ifstream in(s.text);
        if (!in) {
            err << "error: " << s.display << ": cannot read the script\n";
            return 1;
        }
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!session->Run(line, &why)) {
                out.flush();
                err << "error: " << s.display << ":" << lineNo << ": " << why << "\n";
                return 1;
            }
        }
    }
    out.flush();
    return 0;
}

}  // namespace host
