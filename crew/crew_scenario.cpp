// The crew in the scenario: one "UMMUCREW" line per member, in the crew
// add-on's format, so that scenarios travel between ships that follow it.
#include <cstdio>

#include "crew_line.h"
#include "crew_manager.h"
#include "ummu_addon.h"

int CrewManager::SaveToScenario(FILEHANDLE scn) {
    if (scn == nullptr) return 0;
    int written = 0;
    for (int i = 0; IsSetUp() && i < memberCount; ++i) {
        char word[CREW_SCENARIO_WORD_MAX + 1];
        FormatCrewWord(members[i], word, sizeof(word));
        oapiWriteScenario_string(scn, UMMU_SCENARIO_KEY, word);
        ++written;
    }
    for (const KeptCrewLine& kept : keptCrewLines) {
        oapiWriteScenario_string(scn, UMMU_SCENARIO_KEY, kept.word);
        ++written;
    }
    return written > 0 ? 1 : 0;
}

// A crew line that brings nobody aboard is still somebody's: without the
// crew add-on this machine cannot hold a crew, a full ship has no seat for
// one more, and a line it cannot read may be another ship's. It goes back
// out unchanged on the next save. A ship that could hold a crew says on the
// debug line that this one did not come aboard, and why (without the add-on
// the ship already says that it has no crew at all).
void CrewManager::KeepCrewLine(const char* line, const char* why) {
    const char* rest = CrewLineValue(line);
    if (rest == nullptr || *rest == '\0') return;  // no value: nobody to keep
    KeptCrewLine& kept = keptCrewLines.emplace_back();
    crewtext::CopyCut(kept.word, sizeof(kept.word), rest, CREW_SCENARIO_WORD_MAX);
    if (why != nullptr)
        std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "crew line kept, nobody aboard (%s): %.80s",
                      why, kept.word);
}

int CrewManager::LoadScenarioLine(const char* line) {
    if (line == nullptr) return 0;
    if (!IsSetUp()) {
        KeepCrewLine(line, nullptr);
        return 0;
    }

    // The scenario replaces whatever crew the ship had before its state was read.
    if (scenarioLoadCount == -1) {
        ChangeEmptyMass(-crewMass);
        for (CrewMember& m : members) m = CrewMember{};
        crewMass = 0.0;
        scenarioLoadCount = 0;
        memberCount = 0;
        keptCrewLines.clear();
        PublishFreeSeats(maxSeats);
        if (AirlockChannel* channel = Channel()) channel->SetSpareValue(0);
    }

    if (!IsCrewLine(line)) return 0;
    if (memberCount >= maxSeats || memberCount >= CREW_MAX_ON_BOARD) {
        KeepCrewLine(line, "no free seat");
        return 0;
    }

    CrewMember& m = members[memberCount];
    if (!ParseCrewLine(line, m)) {
        KeepCrewLine(line, "not a member this ship can read");
        return 0;
    }

    ++scenarioLoadCount;
    ++memberCount;
    PublishFreeSeats(maxSeats - memberCount);
    ChangeEmptyMass(m.weight);
    crewMass += m.weight;
    return 1;
}
