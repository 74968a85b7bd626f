/*
 * Gives the EVA tests a simulated world with ships, each under its own crew manager, and helpers
 * to step them, place figures and read or make record files. Where a helper steps both, the world
 * goes first, so the managers see the figures as that step left them. Ships stay in a list that
 * teardown empties, and the crew state shared between managers is reset before and after each
 * test.
 */
#include "eva_fixture.h"

namespace evatest {

void EvaTest::SetUp() {
    ResetCrewStateForTests();
    root.Write("Config/Vessels/Ship.cfg",
               "ClassName = Ship\nSize = 5\nMass = 1000\n"
               "BEGIN_DOCKLIST\n0 0 3  0 0 1  0 1 0\nEND_DOCKLIST\n");
    HostTest::SetUp();
}

void EvaTest::TearDown() {
    HostTest::TearDown();
    ships.clear();
    ResetCrewStateForTests();
}

Ship& EvaTest::MakeShip(const std::string& name, int seats, const VECTOR3& pos) {
    auto ship = std::make_unique<Ship>();
    ship->name = name;
    ship->v = Create(name, "Ship", pos);
    ship->h = oapiGetObjectByName(name.c_str());
    CrewManager& crew = *ship->crew;
    EXPECT_EQ(crew.Init(ship->h), 1);
    EXPECT_EQ(crew.DefineAirlock(1, BOX[0], BOX[1], BOX[2], BOX[3], BOX[4], BOX[5]), 1);
    EXPECT_EQ(crew.SetEvaPosition(EVA_POS, _V(0, 0, 0)), 1);
    EXPECT_EQ(crew.SetMaxSeats(seats), 1);
    // The list holds pointers, so the returned reference stays valid while more ships are added,
    // until the list is cleared.
    ships.push_back(std::move(ship));
    return *ships.back();
}

std::vector<int> EvaTest::Step() {
    world->Step();
    std::vector<int> results;
    for (auto& ship : ships) results.push_back(ship->crew->ProcessStep());
    return results;
}

int EvaTest::StepUntilEntry(Ship& ship, int n) {
    for (int i = 0; i < n; ++i) {
        world->Step();
        int r = ship.crew->ProcessStep();
        if (r > 0) return r;
    }
    return 0;
}

int EvaTest::ProcessStepTraced(Ship& ship, bool* scanned) {
    int r = 0;
    std::vector<std::string> calls = CallsDuring(ship.v, [&] { r = ship.crew->ProcessStep(); });
    // No world step is made here, so deletions the crew manager asked for are carried out by hand.
    world->FlushDeletions();
    *scanned = false;
    for (const std::string& call : calls)
        if (call.rfind("oapiGetVesselCount()", 0) == 0) *scanned = true;
    return r;
}

host::Vessel* EvaTest::AskingFigure(const std::string& name, const std::string& className) {
    // Far out, so that one world step should find the figure outside every airlock and make it
    // ask.
    host::Vessel* figure = Create(name, className, _V(500, 500, 500));
    if (figure == nullptr) return nullptr;
    world->Step();
    const host::AttachRec* point = MemberPoint(figure);
    EXPECT_TRUE(point != nullptr && point->id == "U-Mm") << name << " does not ask to come aboard";
    return figure;
}

// The last point toward a parent is the member's; null if there is none.
const host::AttachRec* EvaTest::MemberPoint(const host::Vessel* figure) const {
    const host::AttachRec* last = nullptr;
    for (const host::AttachRec& a : figure->attachments)
        if (a.toParent) last = &a;
    return last;
}

VECTOR3 EvaTest::InShipFrame(const Ship& ship, const host::Vessel* v) const {
    // The transposed rotation turns world axes into the ship's, which makes this the inverse of
    // MoveTo.
    return tmul(ship.v->rot, v->pos - ship.v->pos);
}

void EvaTest::MoveTo(host::Vessel* v, const Ship& ship, const VECTOR3& local) {
    world->Move(v, mul(ship.v->rot, local) + ship.v->pos);
}

std::string EvaTest::RecordBytes(bool transfer) const {
    return root.Read(transfer ? "Config/UMmutmpT.cfg" : "Config/UMmutmp.cfg");
}

bool EvaTest::RecordExists(bool transfer) const {
    return root.Exists(transfer ? "Config/UMmutmpT.cfg" : "Config/UMmutmp.cfg");
}

EvaRecord MakeRecord(const char* name, const char* mesh, int valueA, int valueB, int evaValue, int weight) {
    // Numbers are taken unchecked, so tests can also make records a figure must refuse, such as a
    // weight of 900.
    EvaRecord r{};
    crewtext::CopyCut(r.name, sizeof(r.name), name, EVA_RECORD_TEXT_MAX);
    crewtext::CopyCut(r.mesh, sizeof(r.mesh), mesh, EVA_RECORD_TEXT_MAX);
    r.valueA = valueA;
    r.valueB = valueB;
    r.evaValue = evaValue;
    r.weight = weight;
    return r;
}

std::string RecordFileBytes(const EvaRecord& record) {
    unsigned char bytes[EVA_RECORD_SIZE];
    EncodeEvaRecord(record, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace evatest
