// The dust devil's scenario block: the host's default lines and nothing more,
// read back through the host's default parser whatever the lines say.
#include <algorithm>
#include <string>
#include <vector>

#include "host_test.h"
#include "text_lines.h"

namespace {

using testsupport::HostTest;
using testsupport::Lines;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

class WhirlconeScenario : public HostTest {
protected:
    // A devil that has driven a while, so that its state is not the default.
    host::Vessel* MovedDevil() {
        host::Vessel* devil = Create("Devil", "Whirlcone", VECTOR3{120, 0, -40});
        if (devil == nullptr) return nullptr;
        world->SetThrusterGroupLevel(devil, THGROUP_MAIN, 1.0);
        world->SetThrusterGroupLevel(devil, THGROUP_RETRO, 0.5);
        world->Step(5);
        Trace(devil);
        return devil;
    }

    // A new world on the same root, as after a restart of the host.
    void Restart() {
        world.reset();
        world = std::make_unique<host::World>(root.Path());
    }

    // What a save writes for the vessel: through its own callback, or through
    // the host's default one.
    std::vector<std::string> SavedLines(host::Vessel* v, bool hostDefault) {
        FILEHANDLE scn = world->OpenScenarioBuffer();
        world->Invoke(v, [&](VESSEL2* object) {
            if (hostDefault)
                object->VESSEL2::clbkSaveState(scn);
            else
                object->clbkSaveState(scn);
        });
        std::vector<std::string> lines = world->ScenarioBufferLines(scn);
        world->CloseScenarioBuffer(scn);
        return lines;
    }
};

TEST_F(WhirlconeScenario, SaveWritesExactlyTheHostDefaultLines) {
    host::Vessel* devil = MovedDevil();
    ASSERT_NE(devil, nullptr);

    std::vector<std::string> own = SavedLines(devil, false);
    std::vector<std::string> trace = Trace(devil);
    ASSERT_EQ(trace.size(), 1u) << testing::PrintToString(trace);
    EXPECT_TRUE(StartsWith(trace[0], "SaveDefaultState(")) << trace[0];

    EXPECT_FALSE(own.empty());
    EXPECT_EQ(own, SavedLines(devil, true));
}

TEST_F(WhirlconeScenario, SavedAndReloadedDevilComesBackTheSame) {
    host::Vessel* devil = MovedDevil();
    ASSERT_NE(devil, nullptr);
    const std::string before = world->StateBlock(devil);
    std::string error;
    ASSERT_TRUE(world->SaveScenario(root.File("Scenarios/dustdevil_roundtrip.scn"), &error)) << error;

    Restart();
    ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/dustdevil_roundtrip.scn"), &error)) << error;
    host::Vessel* loaded = world->Find("Devil");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->className, "Whirlcone");
    EXPECT_EQ(world->StateBlock(loaded), before);
    EXPECT_DOUBLE_EQ(loaded->thrusters[0].level, 1.0);
    EXPECT_DOUBLE_EQ(loaded->thrusters[1].level, 0.5);
}

// Lines no host knows, put at the head of a vessel block: long, short, odd.
const std::vector<std::string> kUnknownLines = {
    "WHIRL_SPEED 12.5",
    "X",
    "UMMUCREW Crew-Pilot-Anna-35-70-90",
    "DUST " + std::string(3000, 'd'),
    "%%% ;; \t tab and punctuation",
};

// The saved scenario with the unknown lines inserted after the head of the
// named vessel's block.
std::string WithUnknownLines(const std::string& scenario, const std::string& name) {
    std::string out;
    for (const std::string& line : Lines(scenario)) {
        out += line + "\n";
        const size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && StartsWith(line.substr(start), name + ":")) {
            for (const std::string& unknown : kUnknownLines) out += "  " + unknown + "\n";
        }
    }
    return out;
}

// The texts that the load loop read and the texts it handed to the parser,
// from a trace; and whether the reading ended with the end of the block.
struct LoadLoop {
    std::vector<std::string> read, parsed;
    bool endedAtEnd = false;
    std::vector<std::string> other;
};

// The quoted text that starts at `from` in a trace line; the line's last quote
// closes it, so quotes inside the text do no harm.
std::string QuotedFrom(const std::string& line, size_t from) {
    const size_t close = line.rfind('"');
    if (from >= line.size() || line[from] != '"' || close <= from) return "<no text in " + line + ">";
    return line.substr(from + 1, close - from - 1);
}

LoadLoop ReadLoadLoop(const std::vector<std::string>& trace) {
    const std::string read = "oapiReadScenario_nextline(", parse = "ParseScenarioLineEx(";
    LoadLoop loop;
    for (const std::string& line : trace) {
        if (loop.endedAtEnd) {
            loop.other.push_back(line);
        } else if (StartsWith(line, read)) {
            const size_t result = line.find(") -> ");
            if (result == std::string::npos)
                loop.other.push_back(line);
            else if (line.compare(result + 5, std::string::npos, "false") == 0)
                loop.endedAtEnd = true;
            else
                loop.read.push_back(QuotedFrom(line, result + 5));
        } else if (StartsWith(line, parse)) {
            loop.parsed.push_back(QuotedFrom(line, parse.size()));
        } else {
            loop.other.push_back(line);
        }
    }
    return loop;
}

TEST_F(WhirlconeScenario, UnknownLinesGoToTheHostParserAndLoadingGoesOn) {
    host::Vessel* devil = MovedDevil();
    ASSERT_NE(devil, nullptr);
    const std::string devilBefore = world->StateBlock(devil);
    std::string error;
    ASSERT_TRUE(world->SaveScenario(root.File("Scenarios/dustdevil_clean.scn"), &error)) << error;
    root.Write("Scenarios/dustdevil_unknown.scn",
               WithUnknownLines(root.Read("Scenarios/dustdevil_clean.scn"), "Devil"));

    Restart();
    ASSERT_TRUE(world->LoadScenario(root.File("Scenarios/dustdevil_unknown.scn"), &error)) << error;
    host::Vessel* devilLoaded = world->Find("Devil");
    ASSERT_NE(devilLoaded, nullptr);
    const std::vector<std::string> trace = Trace(devilLoaded);
    EXPECT_EQ(world->StateBlock(devilLoaded), devilBefore);

    // After the class setup, the devil read every line of its block in order,
    // handed each one on as it was, and stopped at the end of the block.
    const auto firstRead = std::find_if(trace.begin(), trace.end(), [](const std::string& line) {
        return StartsWith(line, "oapiReadScenario_nextline(");
    });
    LoadLoop loop = ReadLoadLoop(std::vector<std::string>(firstRead, trace.end()));
    EXPECT_TRUE(loop.endedAtEnd);
    EXPECT_TRUE(loop.other.empty()) << testing::PrintToString(loop.other);
    EXPECT_EQ(loop.parsed, loop.read);
    ASSERT_GE(loop.read.size(), kUnknownLines.size());
    EXPECT_EQ(std::vector<std::string>(loop.read.begin(), loop.read.begin() + kUnknownLines.size()),
              kUnknownLines);
    EXPECT_GT(loop.read.size(), kUnknownLines.size());  // the standard lines follow
}

}  // namespace
