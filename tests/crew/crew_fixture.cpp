/*
 * Builds the world a crew test starts from and gives it helpers to add ships, set up crew managers
 * and move the clock. The process-wide crew state is reset on both sides of a test, so that none
 * carries over.
 */
#include "crew_fixture.h"

#include <cmath>

namespace crewtest {

void CrewTest::SetUp() {
    ResetCrewStateForTests();
    // MakeShip creates vessels of this class, so its file must exist before the ship below is
    // made.
    root.Write("Config/Vessels/Plain.cfg", "ClassName = Plain\nMass = 1000\nSize = 4\n");
    HostTest::SetUp();
    hShip = MakeShip("Ship", &ship);
}

void CrewTest::TearDown() {
    HostTest::TearDown();
    ResetCrewStateForTests();
}

OBJHANDLE CrewTest::MakeShip(const std::string& name, host::Vessel** record) {
    host::Vessel* v = Create(name, "Plain");
    if (record != nullptr) *record = v;
    return v != nullptr ? oapiGetObjectByName(name.c_str()) : nullptr;
}

// A failed ASSERT returns from this helper only; the calling test carries on.
void CrewTest::SetUpCrew(CrewManager& c, OBJHANDLE h, int seats) {
    const AirlockBox& b = LANDER_AIRLOCK;
    ASSERT_EQ(c.Init(h), 1);
    ASSERT_EQ(c.DefineAirlock(b.state, b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax), 1);
    ASSERT_EQ(c.SetMaxSeats(seats), 1);
}

int CrewTest::AirlockPointCount(host::Vessel* v) const {
    int n = 0;
    for (const host::AttachRec& a : v->attachments)
        if (a.id == "UMmu") ++n;
    return n;
}

void CrewTest::RunToSysTime(double t) {
    double ahead = t - world->SysTime();
    ASSERT_GE(ahead, 0.0) << "system time runs forward only";
    if (ahead > 0.0) world->Run(ahead);
    ASSERT_DOUBLE_EQ(world->SysTime(), t) << "step length must divide the time";
}

std::vector<std::string> Unindented(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // A blank line becomes an empty string, so the line count stays the same.
        size_t start = line.find_first_not_of(" \t");
        out.push_back(start == std::string::npos ? std::string() : line.substr(start));
    }
    return out;
}

}  // namespace crewtest
