#include "handle_index.h"

namespace host {

void HandleIndex::Insert(HandleEntry* e) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t mask = slots_.size() - 1;
    size_t i = Slot(e);
    while (slots_[i] != nullptr && slots_[i] != e) i = (i + 1) & mask;
    if (slots_[i] == nullptr) ++count_;
    slots_[i] = e;
}

void HandleIndex::Grow() {
    std::vector<HandleEntry*> old;
    old.swap(slots_);
    size_t size = old.empty() ? 64 : 2 * old.size();
    slots_.assign(size, nullptr);
    shift_ = 64;
    for (size_t s = size; s > 1; s >>= 1) --shift_;
    count_ = 0;
    for (HandleEntry* e : old)
        if (e != nullptr) Insert(e);
}

}  // namespace host
