// The state a step reads, kept in arrays for all vessels together.
//
// Design note: the layout of a step's data
//
// A step of a world of many vessels reads, for most of them, only their
// motion and what it depends on: place, velocity, turn, turn rate, moments
// of inertia, masses, and whether a thruster burns. Everything else (names,
// meshes, points, ports, the definition, the trace) is read when a module
// asks for it. The figures below are for the moving world of bench/ (one
// lander in ten, the rest dust devils and cargo pods, all drifting and
// tumbling, one devil in three burning its drive), one step at dt 0.1
// through the run guard: instructions and last-level misses per vessel from
// bench/callgrind_step.py --cache (a 1 MB last level), CPU time from one run
// of host_bench, on this machine (an AMD EPYC with 1 MB of second-level
// cache a core and 32 MB of third), 2027-01-03.
//
// 1. The vessel's record (before). The state lived in each vessel's record,
//    1,112 bytes in a heap block of its own, with tanks, thrusters, points and
//    ports in blocks of their own; each step gathered every vessel's
//    assembly, built a body and a burn for it, and the run guard copied every
//    vessel into a record of its own before the step and read all of them
//    after it. 10,000 vessels: 3,341 instructions and 41 misses a vessel;
//    9 to 17 ms a step against 0.30 ms for 1,000 (30 to 53x).
//
// 2. The same records, with what is not layout taken out first: the guard
//    looking only at what the step changed, step callbacks a class does not
//    override not called, the crew's walk of the vessel list made only when
//    the list changes. 3,012 instructions and 14 misses a vessel.
//
// 3. Arrays, one a quantity, in blocks of 256 vessels (chosen). A block
//    never moves, so that a vessel's record can name its places in it (the
//    craft's references) and all the code that reads a vessel's motion reads
//    it as before; a deleted vessel's slot serves the next one. A byte of
//    flags beside the numbers says what the step needs to know before it
//    reads them: joined, lit (a thruster with thrust set above 0, which is
//    what makes a burn; the step lists those vessels from the flags and sends
//    them the whole way), settled, masses or free turn to work out again, and
//    changed between guarded steps. A vessel on its own that nothing pushes
//    coasts straight from the arrays, its free turn kept beside its moments;
//    one its last step left as it was is passed over. 10,000 vessels: 1,494
//    instructions and 8.3 misses a vessel; 1.17 to 1.28 ms a step against
//    0.103 to 0.11 ms for 1,000 (11.1 to 11.6x). The vessels that go the
//    whole way (burning or joined) are read out of slot order, from records
//    all over the heap, and so are the step callbacks' objects: asking the
//    processor for the lines of those a few ahead took 4 instructions a
//    vessel and brought 10,000 to 1.09 ms (10.7x; 10.9x with the trace on,
//    1,519 instructions). At rest: 52 instructions, 0.36 misses and 0.035
//    ms a step. Since then the crew's check of its vessel list also asks for
//    the last vessel's interface and name (the simulator hands a gone
//    vessel's handle to the next one made): 1,507 and 1,542 instructions;
//    and the integrator stopped paying for a lead's pose in its own frame,
//    for matrix products where a burn's few forces needed products with
//    vectors, and for testing every coasting vessel's moments twice: 1,449
//    and 1,484 (8.3 and 8.9 misses); asking for the landers' trace blocks
//    ahead, for the time with the trace on, made them 1,450 and 1,486.
//
// 4. One record of the step's data a vessel, in the same blocks (tried, on
//    the tree before the integrator kept places below a double's
//    resolution, when 3. took 1,438 instructions): the same CPU time when
//    everything moves (1.32 against 1.34 ms at 10,000), slightly
//    fewer misses (7.3 against 8.0, a record's numbers sharing lines), but at
//    rest 1.83 misses a vessel against 0.17 and 0.051 ms a step against 0.035:
//    the step reads every vessel's flags first, which in arrays are 64 to a
//    cache line and in records one. Not taken.
//
// What the arrays leave to grow: of the 8.3 misses a vessel at 10,000, 3.7
// are the arrays themselves, read in order; a vessel that goes the whole way
// misses about 19 times (its record, tanks, thrusters and places in the
// arrays), a lander about 7 at its post-step (its record's line, its object,
// its crew manager and channel row). Before the asking ahead, a world of
// cargo pods alone took 10.0x the time of 1,000 at 10,000, one of dust
// devils 10.3x, one of landers alone 13x: what is read out of order comes,
// in a world that no longer fits the second-level cache, from the third.
#ifndef HOST_VESSEL_STATE_H
#define HOST_VESSEL_STATE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "hostapi.h"
#include "rigid_body.h"

namespace host {

struct Vessel;

// What a step needs to know of a vessel before it reads its numbers, one
// byte a vessel beside them.
enum StateFlag : uint8_t {
    kLive = 1u << 0,    // a vessel holds the slot
    kJoined = 1u << 1,  // docked or attached: moves as one body with others
    kLit = 1u << 2,     // a thruster of some thrust has a level above 0
    // Its last step left every number as it was, and nothing has changed
    // since: the next step would leave them so again.
    kSettled = 1u << 3,
    kMassStale = 1u << 4,  // the whole mass is to be summed again before it is read
    // Changed outside a guarded step: the next one keeps its motion first.
    kDoubtful = 1u << 5,
    kSpinStale = 1u << 6,  // the free turn is to be worked out for the moments before it is read
    kTurns = 1u << 7,      // the moments turn it (Positive), as its free turn was worked out for
};

// Slots of vessel state in blocks of arrays, one array a quantity: a vessel
// keeps its slot while it lives, the slot of one that is gone serves the
// next, and a block never moves, so that a vessel's record can name its
// places in it.
class VesselState {
public:
    static const uint32_t kBlockSlots = 256;

    struct Block {
        VECTOR3 pos[kBlockSlots];     // global frame, m
        VECTOR3 posLow[kBlockSlots];  // what the position holds below pos's resolution
        VECTOR3 vel[kBlockSlots];     // m/s
        MATRIX3 rot[kBlockSlots];     // global <- vessel frame
        VECTOR3 angVel[kBlockSlots];  // vessel frame, rad/s
        VECTOR3 pmi[kBlockSlots];     // principal moments of inertia per unit mass, m²
        double emptyMass[kBlockSlots];
        double mass[kBlockSlots];        // empty mass and propellant aboard, kg
        FreeRotation spin[kBlockSlots];  // of the moments, as a coasting step turns
        int status[kBlockSlots];         // 0 free flight, 1 landed
        uint8_t flags[kBlockSlots];
        Vessel* owner[kBlockSlots];
    };

    VesselState() = default;
    VesselState(const VesselState&) = delete;
    VesselState& operator=(const VesselState&) = delete;

    // A slot for the vessel, at rest at the origin, unturned, with a mass
    // and moments of 1.
    uint32_t Add(Vessel* owner);
    void Remove(uint32_t slot);

    Block& BlockOf(uint32_t slot) { return *blocks_[slot / kBlockSlots]; }
    static uint32_t At(uint32_t slot) { return slot % kBlockSlots; }
    uint8_t& Flags(uint32_t slot) { return BlockOf(slot).flags[At(slot)]; }
    void Set(uint32_t slot, uint8_t flag, bool on) {
        uint8_t& f = Flags(slot);
        f = on ? static_cast<uint8_t>(f | flag) : static_cast<uint8_t>(f & ~flag);
    }

    // Asks the processor for the lines of a slot's state ahead of reading
    // them, where slots are read out of order; changes nothing.
    void Prefetch(uint32_t slot) const {
        const Block& b = *blocks_[slot / kBlockSlots];
        const uint32_t i = At(slot);
        Ask(&b.pos[i]);
        Ask(&b.posLow[i]);
        Ask(&b.vel[i]);
        Ask(&b.rot[i]);
        Ask(reinterpret_cast<const char*>(&b.rot[i + 1]) - 1);
        Ask(&b.angVel[i]);
        Ask(&b.pmi[i]);
        Ask(&b.emptyMass[i]);
        Ask(&b.spin[i]);
        Ask(&b.status[i]);
    }
    static void Ask(const void* p) {
#if defined(__GNUC__)
        __builtin_prefetch(p);
#else
        (void)p;
#endif
    }

    // The blocks, in slot order; slots past the last made are not live.
    size_t Blocks() const { return blocks_.size(); }
    Block& BlockAt(size_t i) { return *blocks_[i]; }

private:
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<uint32_t> free_;
    uint32_t made_ = 0;
};

}  // namespace host

#endif
