/*
 * Hands out slots of vessel state, a freed one before a new one, adding a block when the last is
 * full and resetting a slot's numbers at each reuse.
 */
#include "vessel_state.h"

namespace host {

uint32_t VesselState::Add(Vessel* owner) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = made_++;
        // With one block, slot 256 gives 256 / 256 = 1, the block count, so a second is made.
        if (slot / kBlockSlots == blocks_.size()) {
            blocks_.push_back(std::make_unique<Block>());
            Block& b = *blocks_.back();
            for (uint8_t& f : b.flags) f = 0;
        }
    }
    Block& b = BlockOf(slot);
    const uint32_t i = At(slot);
    b.pos[i] = _V(0, 0, 0);
    b.posLow[i] = _V(0, 0, 0);
    b.vel[i] = _V(0, 0, 0);
    b.rot[i] = _M(1, 0, 0, 0, 1, 0, 0, 0, 1);
    b.angVel[i] = _V(0, 0, 0);
    b.pmi[i] = _V(1, 1, 1);
    b.emptyMass[i] = 1.0;
    b.mass[i] = 1.0;
    b.status[i] = 0;
    b.flags[i] = kLive | kMassStale | kSpinStale;
    b.owner[i] = owner;
    return slot;
}

void VesselState::Remove(uint32_t slot) {
    Block& b = BlockOf(slot);
    // Clears kLive along with the rest.
    b.flags[At(slot)] = 0;
    b.owner[At(slot)] = nullptr;
    free_.push_back(slot);
}

}  // namespace host
