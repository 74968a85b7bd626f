#include "callback_overrides.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "loader.h"
#include "vessel_objects.h"

namespace host {

namespace {

// The slot of a virtual function in its class's table of virtual functions,
// from a pointer to it as member. Under the Itanium C++ ABI such a pointer is
// a pair: 1 plus the slot's offset in bytes for a virtual function, then the
// adjustment of `this`, none for VESSEL2's own.
template <typename Member>
bool SlotOf(Member member, size_t* slot) {
    struct Form {
        uintptr_t ptr;
        ptrdiff_t adj;
    };
    if (sizeof(Member) != sizeof(Form)) return false;
    Form f;
    std::memcpy(&f, &member, sizeof f);
    if ((f.ptr & 1u) == 0 || f.adj != 0) return false;
    *slot = (f.ptr - 1) / sizeof(void*);
    return true;
}

// The table of virtual functions of an object: what its first word points at.
const void* const* TableOf(const VESSEL2* object) {
    const void* const* table;
    std::memcpy(&table, static_cast<const void*>(object), sizeof table);
    return table;
}

// A class overrides a callback when its table holds, in the callback's slot,
// anything else than the table of VESSEL2 itself holds there: the host's
// default, which a module reaches through an import stub on Windows.
template <typename Member>
bool Overrides(const VESSEL2* object, Member member) {
    size_t slot;
    if (!SlotOf(member, &slot)) return true;
    static const VESSEL2 plain(nullptr, 1);
    return loader::CodeTarget(TableOf(object)[slot]) != loader::CodeTarget(TableOf(&plain)[slot]);
}

}  // namespace

unsigned StepCallbacksOf(const VESSEL2* object) {
    if (object == nullptr) return 0;
    unsigned flags = 0;
    if (Overrides(object, &VESSEL2::clbkPreStep)) flags |= kPreStep;
    if (Overrides(object, &VESSEL2::clbkPostStep)) flags |= kPostStep;
    return flags;
}

}  // namespace host
