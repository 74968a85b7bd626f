// Ships with crew managers in the headless host, for the suites of crew going
// out and coming back: a class file with a docking port, the lander's airlock
// and EVA position, and a step that runs every ship's crew manager after the
// host's step, as the lander's post-step will.
#ifndef TESTS_EVA_FIXTURE_H
#define TESTS_EVA_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "crew_manager.h"
#include "crew_state.h"
#include "eva_record.h"
#include "host_test.h"

namespace evatest {

const double SHIP_EMPTY_MASS = 1000.0;  // kg, from the ship's class file
// The lander's airlock box (m, ship frame) and EVA position.
const float BOX[6] = {-1.0f, 1.0f, 3.0f, 6.0f, -4.0f, 0.0f};
const VECTOR3 EVA_POS = {0.0, 4.917083, -2.208242};

struct Ship {
    std::string name;
    host::Vessel* v = nullptr;
    OBJHANDLE h = nullptr;
    std::unique_ptr<CrewManager> crew = std::make_unique<CrewManager>();
};

class EvaTest : public testsupport::HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A ship of the test class with a set-up crew manager (open airlock of
    // the lander, its EVA position, `seats` seats).
    Ship& MakeShip(const std::string& name, int seats = 4, const VECTOR3& pos = VECTOR3{0, 0, 0});
    // One host step, then every ship's crew manager; the results by ship.
    std::vector<int> Step();
    // Steps until the ship's crew manager (the only one run) reports an
    // entry, at most n steps; that result, or 0.
    int StepUntilEntry(Ship& ship, int n = 20);
    // The ship's crew manager step as the lander's post-step runs it; *scanned
    // tells whether it looked at the vessels.
    int ProcessStepTraced(Ship& ship, bool* scanned);
    // A figure of the stand-in add-on (class as given) that has been outside
    // every airlock and so asks to come aboard; it stands far from every ship.
    host::Vessel* AskingFigure(const std::string& name, const std::string& className = "UMmu");
    host::Vessel* Find(const std::string& name) const { return world->Find(name); }
    // The ship's published airlock point, or null.
    const host::AttachRec* AirlockPoint(const Ship& ship) const {
        return testsupport::PointForChildren(ship.v, "UMmu");
    }
    // A figure's last point for parents, or null.
    const host::AttachRec* MemberPoint(const host::Vessel* figure) const;
    // A member's position in a ship's frame.
    VECTOR3 InShipFrame(const Ship& ship, const host::Vessel* v) const;
    // Places a vessel at a position of a ship's frame.
    void MoveTo(host::Vessel* v, const Ship& ship, const VECTOR3& local);
    // The record file's bytes ("Config/UMmutmp.cfg" or "Config/UMmutmpT.cfg").
    std::string RecordBytes(bool transfer = false) const;
    bool RecordExists(bool transfer = false) const;

    std::vector<std::unique_ptr<Ship>> ships;
};

// A record of known values, the way the crew manager writes it.
EvaRecord MakeRecord(const char* name, const char* mesh, int valueA, int valueB, int evaValue, int weight);
std::string RecordFileBytes(const EvaRecord& record);

}  // namespace evatest

#endif
