// A headless host inside one's own program: a world on a host root, driven by
// the commands of the headless-host program, one line at a time. It is what the
// program runs on, and what tests of a vessel module use to run it in-process.
#ifndef HOST_HOST_SESSION_H
#define HOST_HOST_SESSION_H

#include <memory>
#include <ostream>
#include <string>

namespace host {

class Session {
public:
    // A fresh world on the root. While the session lives the process works in
    // the root, as the simulator does, so that a module's own relative paths
    // find its files there; the working folder comes back when it ends. Null,
    // with *error set, when the root is not a folder that can be entered.
    // What the commands print goes to out. One session at a time.
    static std::unique_ptr<Session> Open(const std::string& root, std::ostream& out, std::string* error);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one command line as a script line; blank lines and # comments do
    // nothing. False, with *error set, when the command fails.
    bool Run(const std::string& line, std::string* error);

    // Where warnings go (standard error unless said otherwise; null: nowhere),
    // and the terminal that shows a progress bar during long runs (null:
    // none, the default).
    void SetReports(std::ostream* warnings, std::ostream* progressTerminal);

    // The root as an absolute path.
    const std::string& Root() const;

private:
    struct Impl;
    explicit Session(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace host

#endif
