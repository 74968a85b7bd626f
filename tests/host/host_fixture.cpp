#include "host_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void AddTestClasses(const testsupport::TempRoot& root) {
    for (const char* name : {"Probe", "HookExit", "HookFallback", "NoExit"}) {
        fs::copy_file(std::string(TEST_MODULES) + "/" + name + ".dll",
                      root.File(std::string("Modules/") + name + ".dll"),
                      fs::copy_options::overwrite_existing);
        root.Write(std::string("Config/Vessels/") + name + ".cfg",
                   std::string("ClassName = ") + name + "\nModule = " + name + "\n");
    }
    root.Write("Config/Vessels/Crate.cfg",
               "; a box to carry\n"
               "ClassName = Crate\n"
               "Size = 1.5\n"
               "Mass = 400\n"
               "BEGIN_ATTACHMENT\n"
               "P 0 0 -1  0 0 -1  0 1 0  GRAPPLE\n"
               "END_ATTACHMENT\n"
               "BEGIN_DOCKLIST\n"
               "0 0.75 0  0 1 0  0 0 1\n"
               "END_DOCKLIST\n");
}

const char* HostProgram() {
    const char* exe = std::getenv("HEADLESS_HOST");
    return exe != nullptr ? exe : HEADLESS_HOST_PATH;
}

HostRun RunHost(const std::string& root, const std::string& args) {
    const char* exe = HostProgram();
    HostRun r{-1, "", ""};
    std::string errFile = root + "/stderr.txt";
    std::string cmd = std::string("'") + exe + "' --root '" + root + "' " + args + " 2>'" + errFile + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    r.err = text.str();
    return r;
}
