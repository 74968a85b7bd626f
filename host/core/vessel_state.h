// The state a step reads, kept in arrays for all vessels together.
//
// (The design note, with the layouts tried and what they measured, is
// written once the figures are in.)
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
