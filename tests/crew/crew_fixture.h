// A world with a plain vessel ("Ship") to hang crew managers on, and the crew
// component's process-wide state fresh for every test.
#ifndef TESTS_CREW_FIXTURE_H
#define TESTS_CREW_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "crew_manager.h"
#include "crew_state.h"
#include "host_test.h"

namespace crewtest {

// The lander's airlock: open, x -1..1, y 3..6, z -4..0 (m).
struct AirlockBox {
    int state;
    float xMin, xMax, yMin, yMax, zMin, zMax;
};
const AirlockBox LANDER_AIRLOCK = {1, -1.0f, 1.0f, 3.0f, 6.0f, -4.0f, 0.0f};
const double SHIP_EMPTY_MASS = 1000.0;  // kg, from the plain class file

class CrewTest : public testsupport::HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A vessel of the plain class (no module), with its handle.
    OBJHANDLE MakeShip(const std::string& name, host::Vessel** record = nullptr);
    // Init, the lander's airlock and a capacity; fails the test on a refusal.
    void SetUpCrew(CrewManager& crew, OBJHANDLE h, int seats);
    // The ship's "UMmu" point, or null.
    const host::AttachRec* AirlockPoint(host::Vessel* v) const {
        return testsupport::PointForChildren(v, "UMmu");
    }
    int AirlockPointCount(host::Vessel* v) const;
    // Moves the host's system time to t (s) by stepping the world.
    void RunToSysTime(double t);

    host::Vessel* ship = nullptr;
    OBJHANDLE hShip = nullptr;
    // Big record: kept off the stack like the lander keeps it inside its object.
    std::unique_ptr<CrewManager> crewBox = std::make_unique<CrewManager>();
    CrewManager& crew = *crewBox;
};

// Lines as the host's reader hands them to a vessel: the block's indentation
// taken off.
std::vector<std::string> Unindented(const std::vector<std::string>& lines);

}  // namespace crewtest

#endif
