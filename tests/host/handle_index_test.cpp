// Handles name an entry's slot and the slot's generation: a slot serves one
// entry after another, a handle of one that is gone is refused, a slot whose
// generations are spent serves nobody again, and nothing else passes for a
// handle, not even one of another index. Through the world: a deleted vessel's handles are never taken for
// those of the vessel that comes after it, and the entries in use follow the
// vessels that live.
#include "handle_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"

namespace {

using host::HandleEntry;
using host::HandleIndex;
using host::Vessel;

// The entry is added, released and added again in one slot, so the two handles can differ only in
// what the index puts beside the slot number.
TEST(HandleIndex, ASlotServesTheNextEntryUnderAHandleOfItsOwn) {
    HandleIndex index;
    HandleEntry* first = index.Add();
    void* gone = HandleIndex::HandleOf(first);
    EXPECT_EQ(index.Find(gone), first);
    // Copied before the release, so the comparison with the next entry's slot does not read a
    // released entry.
    const uint32_t slot = first->slot;
    index.Release(first);
    EXPECT_EQ(index.Find(gone), nullptr);
    EXPECT_EQ(index.Size(), 0u);

    HandleEntry* next = index.Add();
    ASSERT_EQ(next->slot, slot) << "the free slot serves again";
    void* now = HandleIndex::HandleOf(next);
    EXPECT_NE(now, gone);
    EXPECT_EQ(index.Find(gone), nullptr) << "the old handle is not taken for the new entry";
    EXPECT_EQ(index.Find(now), next);
    // Slots counts the slots made, not those in use: two adds through one slot leave it at 1,
    // while Size fell to 0 at the release.
    EXPECT_EQ(index.Slots(), 1u);
}

TEST(HandleIndex, ASlotWhoseGenerationsAreSpentServesNobodyAgain) {
    HandleIndex index;
    std::set<void*> given;
    // One round for each value the generation field can hold; a field of 3 bits, for example,
    // would give 1 << 3 = 8 rounds.
    const uint64_t generations = uint64_t{1} << HandleIndex::kGenerationBits;
    for (uint64_t i = 0; i < generations; ++i) {
        HandleEntry* e = index.Add();
        // Stops at once if a second slot is served early, since the counts below hold only if slot
        // 0 gave out every handle.
        ASSERT_EQ(e->slot, 0u);
        given.insert(HandleIndex::HandleOf(e));
        index.Release(e);
    }
    // A set drops duplicates, so its size equals the number of rounds only if every handle was
    // different.
    EXPECT_EQ(given.size(), generations) << "no handle was given out twice";
    HandleEntry* after = index.Add();
    EXPECT_EQ(after->slot, 1u) << "the spent slot is retired";
    EXPECT_EQ(given.count(HandleIndex::HandleOf(after)), 0u);
    for (void* h : {*given.begin(), *given.rbegin()}) EXPECT_EQ(index.Find(h), nullptr);
}

TEST(HandleIndex, NothingButAHandlePassesForOne) {
    // Each index gives out its first entry, so the two handles come from the same position and
    // must still be told apart.
    HandleIndex index, another;
    HandleEntry* e = index.Add();
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(HandleIndex::HandleOf(e)));
    const uint64_t anothers =
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(HandleIndex::HandleOf(another.Add())));
    int local = 0;
    // The lowest bit above the slot field: adding it to a handle moves the generation by one and
    // leaves the slot, whereas adding 1 moves the slot.
    const uint64_t slotBit = uint64_t{1} << HandleIndex::kSlotBits;
    const std::vector<std::pair<const char*, uint64_t>> others = {
        {"the entry's address", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e))},
        {"an address on the stack", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&local))},
        {"the handle without its mark", h & ((uint64_t{1} << 48) - 1)},
        {"another mark", h ^ (uint64_t{1} << 60)},
        {"another generation", h + slotBit},
        {"a slot not made", h + 1},
        {"the same slot of another index", anothers},
        {"all bits", ~uint64_t{0}},
    };
    for (const auto& other : others)
        EXPECT_EQ(index.Find(reinterpret_cast<void*>(static_cast<uintptr_t>(other.second))), nullptr)
            << other.first;
    EXPECT_EQ(index.Find(nullptr), nullptr);
}

class HandleLifetime : public ProbeTest {
protected:
    // Every handle a vessel owns, as the modules hold them, with the slot
    // behind each.
    static std::vector<std::pair<void*, uint32_t>> Handles(const Vessel* v) {
        std::vector<std::pair<void*, uint32_t>> out;
        for (const HandleEntry* e : v->handles) out.emplace_back(HandleIndex::HandleOf(e), e->slot);
        return out;
    }
};

TEST_F(HandleLifetime, ADeletedVesselsHandlesAreNeverTakenForTheNextVessels) {
    Create("Keep", "Probe");
    std::vector<std::pair<void*, uint32_t>> kept;
    std::set<uint32_t> slotsBefore;
    bool reused = false;
    for (int i = 0; i < 200; ++i) {
        // Even rounds make a Probe and odd ones a Crate, so freed slots can pass between vessels
        // of different classes.
        Vessel* v = Create("V" + std::to_string(i), i % 2 == 0 ? "Probe" : "Crate");
        // Runs in full before this vessel's own slots are added below, so a match can only come
        // from a vessel already deleted.
        for (const auto& h : Handles(v)) reused = reused || slotsBefore.count(h.second) != 0;
        for (const auto& h : Handles(v)) {
            kept.push_back(h);
            slotsBefore.insert(h.second);
        }
        ASSERT_TRUE(oapiDeleteVessel(H(v)));
    }
    // Without reuse the refusals below would prove nothing about generations, as the old slots
    // would merely be empty.
    ASSERT_TRUE(reused) << "the deleted vessels' slots served the next ones";
    Vessel* last = Create("Last", "Probe");
    for (const auto& h : kept) {
        EXPECT_EQ(world->Entry(h.first), nullptr);
        // Each old handle is tried as a vessel, an attachment and a dock, whatever it once named,
        // so no lookup may accept a handle by its slot alone.
        EXPECT_EQ(oapiGetVesselInterface(static_cast<OBJHANDLE>(h.first)), nullptr);
        EXPECT_EQ(last->iface->GetAttachmentId(static_cast<ATTACHMENTHANDLE>(h.first)), nullptr);
        EXPECT_EQ(last->iface->GetDockStatus(static_cast<DOCKHANDLE>(h.first)), nullptr);
    }
}

TEST_F(HandleLifetime, TheEntriesInUseFollowTheLiveVessels) {
    Create("Keep", "Probe");
    auto cycle = [&](int i) {
        Vessel* v = Create("C" + std::to_string(i), "Probe");
        world->Step();
        ASSERT_TRUE(oapiDeleteVessel(H(v)));
    };
    // One cycle runs before the count is taken, so entries made once and then kept do not look
    // like a leak.
    cycle(0);
    const size_t entries = world->HandleEntries();
    // After 499 more cycles, even one entry left behind by each would put the count 499 above the
    // baseline.
    for (int i = 1; i < 500; ++i) cycle(i);
    EXPECT_EQ(world->HandleEntries(), entries);
}

}  // namespace
