// The handle entries a world gave out, found by address, so that any pointer
// a module passes as a handle can be told apart from one of this world's
// without being followed. Entries are never taken out: a handle kept past its
// object's end must still be recognised as stale.
#ifndef HOST_HANDLE_INDEX_H
#define HOST_HANDLE_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct HandleEntry;

class HandleIndex {
public:
    void Insert(HandleEntry* e);
    HandleEntry* Find(const void* p) const {
        if (p == nullptr || slots_.empty()) return nullptr;
        size_t mask = slots_.size() - 1;
        for (size_t i = Slot(p);; i = (i + 1) & mask) {
            HandleEntry* e = slots_[i];
            if (e == p) return e;
            if (e == nullptr) return nullptr;
        }
    }
    size_t Size() const { return count_; }

private:
    // The top bits of a multiplicative hash of the address.
    size_t Slot(const void* p) const {
        uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        return static_cast<size_t>((x * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow();

    std::vector<HandleEntry*> slots_;  // a power of two of them, at most half in use
    size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace host

#endif
