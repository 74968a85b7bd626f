#include "host_session.h"

#include <filesystem>

#include "cli.h"

namespace fs = std::filesystem;

namespace host {

struct Session::Impl {
    Impl(const std::string& rootPath, std::string before, std::ostream& out)
        : root(rootPath), previous(std::move(before)), world(root), cli(world, out) {}
    std::string root;
    std::string previous;  // the working folder before the session, or empty
    World world;
    Cli cli;
};

std::unique_ptr<Session> Session::Open(const std::string& root, std::ostream& out, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return nullptr;
    };
    std::error_code ec;
    fs::path rootPath = fs::absolute(root, ec);
    if (ec || !fs::is_directory(rootPath, ec)) return fail("the host root " + root + " is not a folder");
    std::string previous = fs::current_path(ec).string();
    if (ec) previous.clear();
    fs::current_path(rootPath, ec);
    if (ec) return fail("cannot enter the host root " + root);
    return std::unique_ptr<Session>(
        new Session(std::make_unique<Impl>(rootPath.lexically_normal().string(), previous, out)));
}

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Session::~Session() {
    // The world goes first: modules may still use their files as they unload.
    std::string previous = impl_->previous;
    impl_.reset();
    // When the folder we came from is gone, there is nowhere better to go back to.
    std::error_code ec;
    if (!previous.empty()) fs::current_path(previous, ec);
}

bool Session::Run(const std::string& line, std::string* error) { return impl_->cli.Run(line, error); }

void Session::SetReports(std::ostream* warnings, std::ostream* progressTerminal) {
    impl_->cli.SetWarnings(warnings);
    impl_->cli.SetProgress(progressTerminal);
}

const std::string& Session::Root() const { return impl_->root; }

}  // namespace host
