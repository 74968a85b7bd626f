// What headless-host prints, as a terminal or a pipe receives it.
#ifndef HOST_SHOWN_OUTPUT_H
#define HOST_SHOWN_OUTPUT_H

#include <ostream>
#include <streambuf>
#include <string>

namespace host {

// Passes text on to another stream buffer a line at a time (and on a
// flush), with every byte that is not part of a UTF-8 character written as
// \xNN: a vessel name from a scenario may hold any byte, and a terminal
// would take some of them for its own commands. Fails when the buffer it
// writes to fails, so that the stream on it goes bad.
class ShownText : public std::streambuf {
public:
    explicit ShownText(std::streambuf* to) : to_(to) {}
    ~ShownText() override { Pass(); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool Pass();
    std::streambuf* to_;
    std::string pending_;
    bool failed_ = false;
};

// Output that could not be written: true when out or err went bad, with
// the reason said on the other one where it still takes it. The program
// then ends with status 1, as a run whose results were lost has failed.
bool OutputLost(std::ostream& out, std::ostream& err);

}  // namespace host

#endif
