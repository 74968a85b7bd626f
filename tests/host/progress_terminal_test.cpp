// The progress bar on a terminal of a set width: the program runs on a
// pseudo-terminal, and what it writes there is played on a model of the
// screen (an xterm's: text wraps past the last column, a window made
// narrower cuts its lines), which must show no wrapped line while the bar
// is drawn and nothing of the bar once the run is over. Also the lines the
// bar is made of, at each width.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "host_fixture.h"
#include "host_run.h"
#include "run_guard.h"

#if !defined(_WIN32)
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace {

// What a terminal shows: rows of text and a cursor.
class Screen {
public:
    explicit Screen(int columns) : columns_(columns) {}

    void Feed(const std::string& bytes) {
        for (char c : bytes) {
            if (c == '\r') {
                col_ = 0;
                pending_ = false;
            } else if (c == '\n') {
                ++row_;
                pending_ = false;
            } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
                if (pending_) {
                    // Past the last column: the text goes on on the next row.
                    ++wraps;
                    ++row_;
                    col_ = 0;
                    pending_ = false;
                }
                Put(c);
                if (col_ == columns_ - 1)
                    pending_ = true;
                else
                    ++col_;
            } else {
                unexpected += c;
            }
        }
    }

    // As an xterm does: every row is cut at the new width.
    void Resize(int columns) {
        columns_ = columns;
        for (std::string& r : rows_)
            if (static_cast<int>(r.size()) > columns) r.resize(static_cast<size_t>(columns));
        col_ = std::min(col_, columns - 1);
        pending_ = false;
    }

    // The rows without trailing blanks, and without the empty rows at the end.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (std::string r : rows_) {
            while (!r.empty() && r.back() == ' ') r.pop_back();
            out.push_back(r);
        }
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

    int wraps = 0;           // times text ran on past the last column
    std::string unexpected;  // control bytes the model does not know

private:
    void Put(char c) {
        if (rows_.size() <= static_cast<size_t>(row_)) rows_.resize(static_cast<size_t>(row_) + 1);
        std::string& r = rows_[static_cast<size_t>(row_)];
        if (r.size() <= static_cast<size_t>(col_)) r.resize(static_cast<size_t>(col_) + 1, ' ');
        r[static_cast<size_t>(col_)] = c;
    }
    int columns_;
    int row_ = 0, col_ = 0;
    bool pending_ = false;
    std::vector<std::string> rows_;
};

// Each line of the table is the line for its width, worked out from the
// rule: as wide as the terminal less its last column, the bar at most 30
// cells and no fewer than 10 while parts can go (the speed, then the
// times, then the time left), and the percentage alone where no bar fits.
TEST(ProgressLine, FitsTheTerminalLeavingItsLastColumnFree) {
    struct Case {
        int columns;
        const char* line;
    } cases[] = {
        {200, "[#######.......................]  25%  t 25.0 of 100.0 s  1234 steps/s  ends in 1:15"},
        {80, "[######...................]  25%  t 25.0 of 100.0 s  1234 steps/s  ends in 1:15"},
        {60, "[####...............]  25%  t 25.0 of 100.0 s  ends in 1:15"},
        {40, "[####..............]  25%  ends in 1:15"},
        {20, "[###.........]  25%"},
        {8, "25%"},
        {6, "25%"},
        {3, ""},
    };
    for (const Case& c : cases) {
        std::string line = host::ProgressLine(25, 100, 1234.4, 75, c.columns);
        EXPECT_EQ(line, c.line) << c.columns << " columns";
        EXPECT_LT(line.size(), static_cast<size_t>(c.columns)) << c.columns << " columns";
    }
    // A load keeps the vessels made of all longest.
    EXPECT_EQ(host::LoadProgressLine(3, 12, 95, 50), "[####............]  25%  loading: 3 of 12 vessels");
    EXPECT_EQ(host::LoadProgressLine(3, 12, 95, 30), "[#####.................]  25%");
    // Whatever the numbers, never as wide as the terminal.
    for (int columns = 1; columns <= 120; ++columns) {
        EXPECT_LT(host::ProgressLine(1e12, 3e12, 1e9, 1e7, columns).size(), static_cast<size_t>(columns));
        EXPECT_LT(host::LoadProgressLine(123456789, 987654321, 1e7, columns).size(),
                  static_cast<size_t>(columns));
    }
}

// A window made narrower after the bar was drawn: the line, cut at the new
// edge, is wiped to its last column, and the next bar is as wide as the
// window is then. The width is asked at each redraw and at the end.
TEST(ProgressOnATerminal, EachRedrawAsksTheWidthAgain) {
    testsupport::TempRoot root;
    AddTestClasses(root);
    host::World world(root.Path());
    std::ostringstream out, terminal;
    Screen screen(80);
    int asked = 0;
    host::Cli cli(world, out);
    // The first bar on 80 columns; then the window is 40 wide.
    cli.SetProgress(&terminal, 0, [&] {
        if (++asked == 2) {
            screen.Feed(terminal.str());
            terminal.str("");
            EXPECT_EQ(screen.Rows().size(), 1u) << "the bar is one line";
            EXPECT_GT(screen.Rows().at(0).size(), 40u) << "the bar used the 80 columns";
            screen.Resize(40);
        }
        return asked == 1 ? 80 : 40;
    });
    std::string why;
    ASSERT_TRUE(cli.Run("create A Probe", &why)) << why;
    // Each run draws its bar once at least, and wipes it when it ends.
    std::vector<std::string> bars;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cli.Run("step 10", &why)) << why;
        std::string shown = terminal.str();
        bars.push_back(shown.substr(0, shown.find('\r', 1)));
        screen.Feed(shown);
        terminal.str("");
#ifdef _WIN32
        // A Windows console wraps as soon as its last column is written, so
        // the program leaves it; nor does the console cut its lines as an
        // xterm does when the window narrows. The runs after go on a
        // console 40 columns wide from the start.
        if (i == 0) {
            screen = Screen(40);
            continue;
        }
#endif
        EXPECT_EQ(screen.Rows(), std::vector<std::string>{}) << "after run " << i;
    }
    EXPECT_EQ(screen.wraps, 0);
    EXPECT_EQ(screen.unexpected, "");
    EXPECT_EQ(asked, 6) << "a redraw and an end for each run";
    for (size_t i = 1; i < bars.size(); ++i) EXPECT_LE(bars[i].size(), 1u + 39u) << bars[i];
    EXPECT_EQ(out.str(), "");
}

#if !defined(_WIN32)
// The program on a pseudo-terminal of `columns` columns running `commands`,
// and what it wrote there. `resizeTo`: the width the window takes once the
// bar has been drawn twice (0: none); the screen follows it.
struct TerminalRun {
    int status = -1;
    std::string shown;  // every byte, in order
    int bars = 0;       // bars drawn
    Screen screen{80};
};

TerminalRun RunOnATerminal(int columns, const std::vector<std::string>& args, int resizeTo = 0) {
    TerminalRun run;
    run.screen = Screen(columns);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = 24;
    int master = -1;
    const std::string program = testsupport::HostProgram();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return run;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO: the program has ended and closed its side
        std::string bytes(buf, static_cast<size_t>(n));
        run.shown += bytes;
        run.screen.Feed(bytes);
        int before = run.bars;
        for (size_t at = 0; (at = bytes.find("\r[", at)) != std::string::npos; ++at) ++run.bars;
        if (resizeTo > 0 && before < 2 && run.bars >= 2) {
            size.ws_col = static_cast<unsigned short>(resizeTo);
            ioctl(master, TIOCSWINSZ, &size);
            run.screen.Resize(resizeTo);
        }
    }
    close(master);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// Steps of a probe that take about `seconds` here: the bar shows only once
// a run has taken a second.
long StepsFor(const testsupport::TempRoot& root, double seconds) {
    const long trial = 100000;
    auto began = std::chrono::steady_clock::now();
    testsupport::HostRun r = testsupport::RunHost(
        root.Path(), testsupport::Commands({"create A Probe", "step " + std::to_string(trial)}));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(r.status, 0) << r.err;
    return static_cast<long>(trial * seconds / std::max(took, 1e-3));
}

class ProgressOnAPseudoTerminal : public ::testing::TestWithParam<int> {
protected:
    ProgressOnAPseudoTerminal() { AddTestClasses(root); }
    // The run, as long as it takes for the bar to be drawn a few times.
    TerminalRun Run(int columns, int resizeTo = 0) {
        long steps = StepsFor(root, 3);
        TerminalRun run;
        for (int attempt = 0; attempt < 4; ++attempt, steps *= 3) {
            run = RunOnATerminal(columns,
                                 {"--root", root.Path(), "-e", "echo before", "-e", "create A Probe", "-e",
                                  "step " + std::to_string(steps), "-e", "echo after"},
                                 resizeTo);
            if (run.bars >= 4) break;
        }
        return run;
    }
    testsupport::TempRoot root;
};

TEST_P(ProgressOnAPseudoTerminal, TheBarFitsAndLeavesNothingBehind) {
    TerminalRun run = Run(GetParam());
    EXPECT_EQ(run.status, 0) << run.shown;
    ASSERT_GE(run.bars, 4) << "the bar was not drawn: " << run.shown;
    EXPECT_EQ(run.screen.wraps, 0) << run.shown;
    EXPECT_EQ(run.screen.unexpected, "");
    EXPECT_EQ(run.screen.Rows(), (std::vector<std::string>{"before", "after"})) << run.shown;
}

INSTANTIATE_TEST_SUITE_P(Widths, ProgressOnAPseudoTerminal, ::testing::Values(80, 60, 40, 20),
                         [](const auto& info) { return std::to_string(info.param) + "Columns"; });

// The window made narrower during the run: the program learns it at its
// next redraw, whose line fits the new width, and nothing stays behind.
TEST_F(ProgressOnAPseudoTerminal, AWindowMadeNarrowerIsFollowed) {
    TerminalRun run = Run(80, 30);
    EXPECT_EQ(run.status, 0) << run.shown;
    ASSERT_GE(run.bars, 4) << "the bar was not drawn: " << run.shown;
    EXPECT_EQ(run.screen.wraps, 0) << run.shown;
    EXPECT_EQ(run.screen.Rows(), (std::vector<std::string>{"before", "after"})) << run.shown;
}
#endif

}  // namespace
