// The headless-host program: its command line, its default root, and the
// scripts it runs through a session.
#include "cli_main.h"

#include <algorithm>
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
#include "text.h"

namespace fs = std::filesystem;

namespace host {

using text::Shown;

namespace {

// The root staged beside the program in the build tree, else the one
// installed with it.
std::string DefaultRoot(const char* argv0) {
    std::error_code ec;
    fs::path exe = loader::ProgramFile();
    if (exe.empty()) exe = fs::absolute(argv0, ec);
    fs::path staged = exe.parent_path().parent_path() / "hostroot";
#ifdef HOSTROOT_FROM_BIN
    fs::path installed = (exe.parent_path() / HOSTROOT_FROM_BIN).lexically_normal();
    if (!fs::is_directory(staged, ec) && fs::is_directory(installed, ec)) return installed.string();
#endif
    return staged.string();
}

struct Source {
    enum Kind { Inline, Script, Input } kind;
    std::string text;     // the command, or the script's path
    int index;            // N of the N-th -e
    std::string display;  // the script as the user named it
};

const char* const kUsage = "usage: headless-host [--root DIR] [-e COMMAND]... [SCRIPT|-]...\n";

void Help(std::ostream& out) {
    out << kUsage
        << "\nRuns vessel modules without the simulator. Commands come from -e arguments, script\n"
           "files (one command a line) and, for -, standard input, in the order given. Scripts are\n"
           "looked for where you stand, then in the root; scenarios and saves are in the root\n"
           "(default: the root staged or installed with the program). Blank lines and # comments\n"
           "are skipped. The first failing command stops the run with exit status 1.\n\n"
           "Commands:\n";
    size_t width = 0;
    for (const CommandHelp& c : Commands()) width = std::max(width, std::strlen(c.syntax));
    for (const CommandHelp& c : Commands())
        out << "  " << c.syntax << std::string(width + 2 - std::strlen(c.syntax), ' ') << c.effect << "\n";
}

}  // namespace

int CliMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    return CliMain(argc, argv, std::cin, out, err, StderrIsTerminal() && &err == &std::cerr);
}

int CliMain(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
            bool errIsTerminal) {
    if (argc <= 1) {
        err << kUsage << "headless-host --help lists the commands\n";
        return 2;
    }
    std::string root;
    std::vector<Source> sources;
    int inlineCount = 0;
    bool input = false;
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
                sources.push_back(Source{Source::Inline, argv[++i], ++inlineCount, {}});
        } else if (a == "-h" || a == "--help") {
            Help(out);
            return 0;
        } else if (a == "-") {
            if (input) {
                err << "error: - (standard input) is given twice\n";
                return 1;
            }
            input = true;
            sources.push_back(Source{Source::Input, {}, 0, "-"});
        } else if (a.size() > 1 && a[0] == '-') {
            err << "error: unknown option " << Shown(a) << " (options: --root DIR, -e COMMAND, -, --help)\n";
            return 1;
        } else {
            sources.push_back(Source{Source::Script, a, 0, Shown(a, 200)});
        }
    }
    if (root.empty()) root = DefaultRoot(argv[0]);
    // A script is found where the user stands, else in the root; the session
    // below works in the root, so every path is made absolute first.
    std::error_code ec;
    fs::path rootPath = fs::absolute(root, ec);
    for (Source& s : sources) {
        if (s.kind != Source::Script) continue;
        fs::path p(s.text);
        fs::path here = fs::absolute(p, ec);
        fs::path there = (rootPath / p).lexically_normal();
        if (fs::exists(here, ec) || p.is_absolute()) {
            s.text = here.string();
        } else if (fs::exists(there, ec)) {
            s.text = there.string();
        } else {
            err << "error: " << s.display << ": cannot read the script (looked in " << here.string()
                << " and " << there.string() << ")\n";
            return 1;
        }
        if (fs::is_directory(s.text, ec)) {
            err << "error: " << s.display << ": cannot read the script: " << s.text << " is a folder\n";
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
        return 1;
    };
    auto lines = [&](std::istream& from, const std::string& display) {
        std::string line;
        int lineNo = 0;
        while (std::getline(from, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!session->Run(line, &why)) return failed(display + ":" + std::to_string(lineNo));
        }
        return 0;
    };
    for (const Source& s : sources) {
        if (s.kind == Source::Inline) {
            if (!session->Run(s.text, &why)) return failed("-e:" + std::to_string(s.index));
        } else if (s.kind == Source::Input) {
            if (lines(in, "-") != 0) return 1;
        } else {
            std::ifstream file(s.text);
            if (!file) {
                err << "error: " << s.display << ": cannot read the script (" << s.text << ")\n";
                return 1;
            }
            if (lines(file, s.display) != 0) return 1;
        }
    }
    out.flush();
    return 0;
}

}  // namespace host
