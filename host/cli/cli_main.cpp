// The headless-host program: its command line, its default root, and the
// scripts it runs through a session.
#include "cli_main.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "cli.h"
#include "host_session.h"
#include "loader.h"
#include "run_guard.h"
#include "shown_output.h"
#include "text.h"
#include "working_root.h"

namespace fs = std::filesystem;

namespace host {

using text::Shown;

namespace {

// The root a run works in when given none: the one staged beside the
// program in the build tree, else a working copy of the user's own of the
// one installed with it (installed says which).
struct DefaultRoot {
    fs::path root, installed;
};

DefaultRoot FindDefaultRoot(const char* argv0) {
    std::error_code ec;
    fs::path exe = loader::ProgramFile();
    if (exe.empty()) exe = fs::absolute(argv0, ec);
    fs::path staged = exe.parent_path().parent_path() / "hostroot";
#ifdef HOSTROOT_FROM_BIN
    fs::path installed = (exe.parent_path() / HOSTROOT_FROM_BIN).lexically_normal();
    if (!fs::is_directory(staged, ec) && fs::is_directory(installed, ec))
        return DefaultRoot{UserRootFolder(), installed};
#endif
    return DefaultRoot{staged, {}};
}

struct Source {
    enum Kind { Inline, Script, Input } kind;
    std::string text;     // the command, or the script's path
    int index;            // N of the N-th -e
    std::string display;  // the script as the user named it
};

// One line without its line end from a script, which may be any file at
// all: false at its end. *taken counts the bytes read so far; a line stops
// once they pass the most a script may hold, for the caller to refuse.
bool ReadScriptLine(std::istream& in, std::string* line, size_t* taken) {
    line->clear();
    std::streambuf* from = in.rdbuf();
    bool any = false;
    while (*taken <= kMaxScriptBytes) {
        int c = from->sbumpc();
        if (c == std::char_traits<char>::eof()) return any;
        any = true;
        ++*taken;
        if (c == '\n') return true;
        *line += static_cast<char>(c);
    }
    return true;
}

std::string ScriptTooLarge() {
    return "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB (" +
           std::to_string(kMaxScriptBytes) + " bytes), the most a script may hold";
}

const char* const kUsage =
    "usage: headless-host [--root DIR] [--serve [ADDR:]PORT]\n"
    "                     [-e COMMAND]... [SCRIPT|-]...\n";

// The help fits a terminal of 80 columns.
const size_t kHelpColumns = 79;

// text in lines of at most `columns` from column `indent` on, the first
// line already begun there; a word longer than a line stands alone.
void PutWrapped(std::ostream& out, const std::string& text, size_t indent, size_t columns) {
    size_t at = indent;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find(' ', from);
        if (end == std::string::npos) end = text.size();
        const size_t word = end - from;
        if (at > indent && at + 1 + word > columns) {
            out << "\n" << std::string(indent, ' ');
            at = indent;
        } else if (at > indent) {
            out << ' ';
            ++at;
        }
        out.write(text.data() + from, static_cast<std::streamsize>(word));
        at += word;
        from = end + 1;
    }
    out << "\n";
}

void Help(std::ostream& out, const DefaultRoot& root) {
    out << kUsage
        << "\nRuns vessel modules without the simulator. Commands come from -e arguments,\n"
           "script files (one command a line) and, for -, standard input, in the order\n"
           "given. Scripts are looked for where you stand, then in the root; scenarios\n"
           "and saves are in the root (default: the root staged with the program in its\n"
           "build tree, else a working copy of the installed one that is the user's own).\n"
           "Blank lines and # comments are skipped. The first failing command stops the\n"
           "run with exit status 1.\n\n"
           "With --serve, the commands set the world up and the program then serves it\n"
           "live over HTTP (a page and an API) until it gets SIGINT or SIGTERM; it binds\n"
           "127.0.0.1 unless given ADDR, and PORT 0 picks a free port. See\n"
           "docs/cockpit.md.\n\n"
           "Commands:\n";
    size_t width = 0;
    for (const CommandHelp& c : Commands()) width = std::max(width, std::strlen(c.syntax));
    for (const CommandHelp& c : Commands()) {
        out << "  " << c.syntax << std::string(width + 2 - std::strlen(c.syntax), ' ');
        PutWrapped(out, c.effect, width + 4, kHelpColumns);
    }
    out << "\nDefault root: "
        << (root.root.empty() ? std::string("none (set HOME or XDG_DATA_HOME)")
                              : Shown(root.root.string(), 1024));
    if (!root.installed.empty()) out << ",\n  a copy of " << Shown(root.installed.string(), 1024);
    out << "\n";
}

}  // namespace

int CliMain(int argc, char** argv, std::ostream& out, std::ostream& err, ServeFn serve) {
    return CliMain(argc, argv, std::cin, out, err, StderrIsTerminal() && &err == &std::cerr, serve);
}

namespace {

int RunProgram(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
               bool errIsTerminal, ServeFn serve) {
    if (argc <= 1) {
        err << kUsage << "headless-host --help lists the commands\n";
        return 2;
    }
    std::string root;
    std::string serveAddress;
    bool serving = false;
    std::vector<Source> sources;
    int inlineCount = 0;
    bool input = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--serve") {
            if (i + 1 >= argc) {
                err << "error: --serve needs [ADDR:]PORT\n";
                return 1;
            }
            if (serve == nullptr) {
                err << "error: --serve is not built into this headless-host (it needs cpp-httplib and "
                       "nlohmann-json when it is built)\n";
                return 1;
            }
            serving = true;
            serveAddress = argv[++i];
        } else if (a == "--root" || a == "-e") {
            if (i + 1 >= argc) {
                err << "error: " << a << " needs an argument\n";
                return 1;
            }
            if (a == "--root")
                root = argv[++i];
            else
                sources.push_back(Source{Source::Inline, argv[++i], ++inlineCount, {}});
        } else if (a == "-h" || a == "--help") {
            Help(out, FindDefaultRoot(argv[0]));
            return 0;
        } else if (a == "-") {
            if (input) {
                err << "error: - (standard input) is given twice\n";
                return 1;
            }
            input = true;
            sources.push_back(Source{Source::Input, {}, 0, "-"});
        } else if (a.size() > 1 && a[0] == '-') {
            err << "error: unknown option " << Shown(a)
                << " (options: --root DIR, --serve [ADDR:]PORT, -e COMMAND, -, --help)\n";
            return 1;
        } else {
            sources.push_back(Source{Source::Script, a, 0, Shown(a, 200)});
        }
    }
    if (sources.empty() && !serving) {
        // A root alone is no run: say so rather than end as if one had gone well.
        err << kUsage << "error: nothing to run on the root " << Shown(root, 200)
            << ": give -e COMMAND or a SCRIPT (headless-host --help lists the commands)\n";
        return 2;
    }
    if (root.empty()) {
        DefaultRoot found = FindDefaultRoot(argv[0]);
        if (!found.installed.empty()) {
            // An installed root is only ever read: runs write saves and
            // pictures, and add-on builds copy their roots from it.
            if (found.root.empty()) {
                err << "error: no folder for a working copy of the installed root "
                    << Shown(found.installed.string(), 1024)
                    << ": set HOME (or XDG_DATA_HOME), or give --root DIR\n";
                return 1;
            }
            RootSync sync;
            std::string why;
            if (!SyncWorkingRoot(found.installed, found.root, &sync, &why)) {
                err << "error: " << why << " (--root DIR gives another root)\n";
                return 1;
            }
            if (sync.made)
                err << "note: working in " << Shown(found.root.string(), 1024)
                    << ", a copy made now of the installed root " << Shown(found.installed.string(), 1024)
                    << " (--root DIR gives another root)\n";
            else if (sync.copied > 0)
                err << "note: " << sync.copied << (sync.copied == 1 ? " file" : " files")
                    << " brought from the installed root " << Shown(found.installed.string(), 1024)
                    << " into " << Shown(found.root.string(), 1024) << "\n";
            for (const std::string& p : sync.problems)
                err << "warning: not brought from the installed root, the working root's own stays: "
                    << Shown(p, 1024) << "\n";
        }
        root = found.root.string();
    }
    // A script is found where the user stands, else in the root; the session
    // below works in the root, so every path is made absolute first.
    std::error_code ec;
    fs::path rootPath = fs::absolute(root, ec);
    for (Source& s : sources) {
        if (s.kind != Source::Script) continue;
        fs::path p(s.text);
        fs::path here = fs::absolute(p, ec);
        fs::path there = (rootPath / p).lexically_normal();
        // A name that is there but cannot be followed (a link loop, a folder
        // that may not be entered) is said with the system's reason, not
        // taken for nothing there.
        auto blocked = [](const fs::path& at, std::string* why) {
            std::error_code status;
            if (fs::exists(at, status) || !status) return false;
            *why = status.message();
            return true;
        };
        std::string why;
        fs::path stuck = blocked(here, &why)                                                 ? here
                         : !p.is_absolute() && !fs::exists(here, ec) && blocked(there, &why) ? there
                                                                                             : fs::path();
        if (!stuck.empty()) {
            err << "error: " << s.display << ": cannot read the script (" << Shown(stuck.string(), 1024)
                << "): " << why << "\n";
            return 1;
        }
        if (fs::exists(here, ec) || p.is_absolute()) {
            s.text = here.string();
        } else if (fs::exists(there, ec)) {
            s.text = there.string();
        } else {
            err << "error: " << s.display << ": cannot read the script (looked in "
                << Shown(here.string(), 1024) << " and " << Shown(there.string(), 1024) << ")\n";
            return 1;
        }
        if (fs::is_directory(s.text, ec)) {
            err << "error: " << s.display << ": cannot read the script: " << s.text << " is a folder\n";
            return 1;
        }
        // Refused before anything runs; a script that is no plain file is
        // measured as it is read.
        if (fs::is_regular_file(s.text, ec) && fs::file_size(s.text, ec) > kMaxScriptBytes && !ec) {
            err << "error: " << s.display << ": cannot read the script: " << ScriptTooLarge() << "\n";
            return 1;
        }
    }

    std::string why;
    std::unique_ptr<Session> session = Session::Open(root, out, &why);
    if (session == nullptr) {
        err << "error: " << why << "\n";
        return 1;
    }
    session->SetReports(&err, errIsTerminal ? &err : nullptr);
    auto failed = [&](const std::string& where) {
        out.flush();
        err << "error: " << where << ": " << Shown(why, 500) << "\n";
        err.flush();
        OutputLost(out, err);
        return 1;
    };
    // A command whose output is lost ends the run as a failed one does.
    auto run = [&](const std::string& line, const std::string& where) {
        if (!session->Run(line, &why)) return failed(where);
        return OutputLost(out, err) ? 1 : 0;
    };
    auto lines = [&](std::istream& from, const std::string& display) {
        std::string line;
        int lineNo = 0;
        size_t taken = 0;
        while (ReadScriptLine(from, &line, &taken)) {
            ++lineNo;
            if (taken > kMaxScriptBytes) {
                out.flush();
                err << "error: " << display << ":" << lineNo << ": " << ScriptTooLarge() << "\n";
                return 1;
            }
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // What a Windows editor writes first is no part of the first command.
            if (lineNo == 1) line = std::string(text::WithoutByteOrderMark(line));
            if (run(line, display + ":" + std::to_string(lineNo)) != 0) return 1;
        }
        return 0;
    };
    auto runSources = [&]() {
        for (const Source& s : sources) {
            if (s.kind == Source::Inline) {
                if (run(s.text, "-e:" + std::to_string(s.index)) != 0) return 1;
            } else if (s.kind == Source::Input) {
                if (lines(in, "-") != 0) return 1;
            } else {
                errno = 0;
                std::ifstream file(s.text, std::ios::binary);
                if (!file) {
                    const int code = errno;
                    err << "error: " << s.display << ": cannot read the script (" << s.text << ")"
                        << (code != 0 ? std::string(": ") + std::strerror(code) : std::string()) << "\n";
                    return 1;
                }
                if (lines(file, s.display) != 0) return 1;
            }
        }
        out.flush();
        return 0;
    };
    if (serving) return serve(*session, serveAddress, runSources, out, err);
    return runSources();
}

}  // namespace

int CliMain(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err, bool errIsTerminal,
            ServeFn serve) {
    ShownText outText(out.rdbuf()), errText(err.rdbuf());
    std::ostream shownOut(&outText), shownErr(&errText);
    int status = RunProgram(argc, argv, in, shownOut, shownErr, errIsTerminal, serve);
    shownOut.flush();
    shownErr.flush();
    // A run that ended well may still have lost what it printed last.
    return status == 0 && OutputLost(shownOut, shownErr) ? 1 : status;
}

}  // namespace host
