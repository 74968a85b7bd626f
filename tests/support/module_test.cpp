/*
 * Drives a headless host session by text commands and hands back what it prints. The helpers build
 * a command line and pass it through Host, which relies on Command to empty the shared output
 * stream, run the line and split the captured text, so a result holds one command's output only.
 * SetUp must have opened the session first. A refused command becomes a test failure, except in
 * HostRefuses, where it is the success that fails the test.
 */
#include "module_test.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "text_lines.h"

namespace testsupport {

namespace {

// The shortest text that reads back as the same number.
std::string Num(double x) {
    char buf[32];
    // One significant digit more is tried each time until the text parses back to the same value:
    // 0.1 stops at "0.1", and 17 digits are enough for any finite double. A NaN never equals
    // itself, so it runs through the loop and keeps the last text.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, x);
        if (std::strtod(buf, nullptr) == x) break;
    }
    return buf;
}

}  // namespace

void ModuleTest::SetUp() {
    std::string error;
    session_ = host::Session::Open(root.Path(), out_, &error);
    ASSERT_NE(session_, nullptr) << error;
}

void ModuleTest::TearDown() { session_.reset(); }

bool ModuleTest::Command(const std::string& command, std::vector<std::string>* lines, std::string* error) {
    if (session_ == nullptr) {
        *error = "the host did not start";
        return false;
    }
    // Without this the lines of earlier commands would come back again. The output is collected
    // below even when the command is refused.
    out_.str("");
    bool ok = session_->Run(command, error);
    *lines = Lines(out_.str());
    return ok;
}

std::vector<std::string> ModuleTest::Host(const std::string& command) {
    std::vector<std::string> lines;
    std::string error;
    // ADD_FAILURE is not fatal: the test goes on with whatever lines were printed.
    if (!Command(command, &lines, &error)) ADD_FAILURE() << "the host refused '" << command << "': " << error;
    return lines;
}

std::string ModuleTest::HostRefuses(const std::string& command) {
    std::vector<std::string> lines;
    std::string error;
    if (Command(command, &lines, &error)) {
        ADD_FAILURE() << "the host carried out '" << command << "', which it ought to refuse";
        return "";
    }
    return error;
}

void ModuleTest::Create(const std::string& name, const std::string& className) {
    Host("create " + name + " " + className);
}

void ModuleTest::Create(const std::string& name, const std::string& className, const VECTOR3& pos) {
    Host("create " + name + " " + className + " " + Num(pos.x) + " " + Num(pos.y) + " " + Num(pos.z));
}

void ModuleTest::Step(int n) { Host("step " + std::to_string(n)); }

void ModuleTest::Run(double seconds) { Host("run " + Num(seconds)); }

void ModuleTest::Key(const std::string& vessel, const std::string& spec) {
    Host("key " + vessel + " " + spec);
}

void ModuleTest::Thrust(const std::string& vessel, const std::string& group, double level) {
    Host("thrust " + vessel + " " + group + " " + Num(level));
}

void ModuleTest::Load(const std::string& scenario) { Host("scenario " + scenario); }

std::vector<std::string> ModuleTest::Save(const std::string& file) {
    Host("save " + file);
    return Lines(root.Read(file));
}

std::vector<std::string> ModuleTest::Trace(const std::string& vessel) {
    return Host("print trace " + vessel);
}

std::vector<std::string> ModuleTest::Calls(const std::string& vessel) {
    // The qualified name is needed, since the plain one would find this method and not the free
    // function.
    return testsupport::Calls(Trace(vessel));
}

std::vector<std::string> ModuleTest::State(const std::string& vessel) {
    return Host("print state " + vessel);
}

std::vector<std::string> ModuleTest::Hud(const std::string& vessel) { return Host("print hud " + vessel); }

std::string ModuleTest::Debug() {
    std::vector<std::string> lines = Host("print debug");
    // Six characters of mark and one separator are cut, so "debug: Attach::free" gives
    // "Attach::free". The mark with nothing after the separator gives "", and so does output that
    // is not exactly one marked line.
    if (lines.size() != 1 || lines[0].compare(0, 6, "debug:") != 0) return "";
    return lines[0].size() > 7 ? lines[0].substr(7) : "";
}

}  // namespace testsupport
