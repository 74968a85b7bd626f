// The handle entries a world gives out and the handles that name them.
//
// A handle is not an address: it is the number of its entry's slot, the
// slot's generation and the number of the index, under a mark in the top
// bits that no address a process can have carries. A slot is used again once
// its entry is let go, under the next generation, so that memory follows
// what lives and not what once lived, while a handle kept past its object's
// end names a generation that is gone and is refused. A handle of another
// world's index is refused as well (up to 256 indexes made one after the
// other differ), and so is any other pointer a module passes as a handle,
// without being followed.
#ifndef HOST_HANDLE_INDEX_H
#define HOST_HANDLE_INDEX_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "handle_entry.h"

namespace host {

class HandleIndex {
public:
    static const int kSlotBits = 28;
    static const int kGenerationBits = 20;
    static const int kIndexBits = 8;
    static const uint64_t kMark = 0xC5ull << 56;

    HandleIndex();
    HandleIndex(const HandleIndex&) = delete;
    HandleIndex& operator=(const HandleIndex&) = delete;

    // A fresh entry (alive, everything else empty) in a free slot, or in a
    // new one.
    HandleEntry* Add();
    // Lets the entry go: its slot is free, and its handle stale from now on.
    void Release(HandleEntry* e);

    // The entry in use behind a handle, or null.
    HandleEntry* Find(const void* handle) const {
        const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
        const uint64_t slot = h & kSlotMask;
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.used && s.entry.handle == h ? const_cast<HandleEntry*>(&s.entry) : nullptr;
    }
    // The handle that names an entry; null for null.
    static void* HandleOf(const HandleEntry* e) {
        return e != nullptr ? reinterpret_cast<void*>(static_cast<uintptr_t>(e->handle)) : nullptr;
    }

    // A fault a test can ask for: a slot let go keeps its generation, so that
    // the next entry in it has the very handle of the one before, as the
    // simulator may give a gone vessel's address to one made later.
    void KeepGenerations(bool on) { keepGenerations_ = on; }

    // Entries in use, and slots made so far.
    size_t Size() const { return slots_.size() - free_.size() - retired_; }
    size_t Slots() const { return slots_.size(); }

private:
    static const uint64_t kSlotMask = (1ull << kSlotBits) - 1;
    static const uint64_t kGenerationMask = (1ull << kGenerationBits) - 1;
    static_assert(kSlotBits + kGenerationBits + kIndexBits <= 56, "the mark needs the top byte");
    static_assert(sizeof(void*) >= sizeof(uint64_t), "a handle holds 64 bits");

    struct Slot {
        HandleEntry entry;
        bool used = false;
    };
    // The handle of the slot under a generation.
    uint64_t HandleFor(uint32_t slot, uint32_t generation) const {
        return kMark | number_ << (kSlotBits + kGenerationBits) |
               static_cast<uint64_t>(generation) << kSlotBits | slot;
    }

    uint64_t number_;         // this index's among those of the process, cut to kIndexBits
    std::deque<Slot> slots_;  // entries never move
    std::vector<uint32_t> free_;
    // Slots whose generations are all spent: never used again, so that no
    // handle ever names two entries.
    size_t retired_ = 0;
    bool keepGenerations_ = false;
};

}  // namespace host

#endif
