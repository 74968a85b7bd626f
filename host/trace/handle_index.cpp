#include "handle_index.h"

#include <atomic>
#include <cstdlib>

namespace host {

namespace {

std::atomic<uint64_t> g_indexes{0};

}  // namespace

HandleIndex::HandleIndex() : number_(g_indexes++ & ((1ull << kIndexBits) - 1)) {}

HandleEntry* HandleIndex::Add() {
    Slot* s;
    if (!free_.empty()) {
        s = &slots_[free_.back()];
        free_.pop_back();
    } else {
        // More entries at once than handles can name: nothing can be given
        // out that is not already in use, and there is no way on.
        if (slots_.size() > kSlotMask) std::abort();
        slots_.emplace_back();
        s = &slots_.back();
        s->entry.slot = static_cast<uint32_t>(slots_.size() - 1);
    }
    const uint32_t slot = s->entry.slot, generation = s->entry.generation;
    s->entry = HandleEntry();
    s->entry.slot = slot;
    s->entry.generation = generation;
    s->entry.handle = HandleFor(slot, generation);
    s->used = true;
    return &s->entry;
}

void HandleIndex::Release(HandleEntry* e) {
    if (e == nullptr || e->slot >= slots_.size()) return;
    Slot& s = slots_[e->slot];
    if (&s.entry != e || !s.used) return;
    s.used = false;
    e->alive = false;
    e->vessel = nullptr;
    // What the entry held goes now; the slot keeps only its place and count.
    e->label = std::string();
    e->name = std::string();
    e->className = std::string();
    if (keepGenerations_) {
        free_.push_back(e->slot);
        return;
    }
    if (e->generation == kGenerationMask) {
        ++retired_;
        return;
    }
    ++e->generation;
    free_.push_back(e->slot);
}

}  // namespace host
