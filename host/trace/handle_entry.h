// What every handle the host gives out stands for.
#ifndef HOST_HANDLE_ENTRY_H
#define HOST_HANDLE_ENTRY_H

#include <cstdint>
#include <string>

namespace host {

struct Vessel;

enum class HandleKind {
    Vessel,
    Thruster,
    Group,
    Propellant,
    Attachment,
    Dock,
    Mesh,
    Surface,
    Stream,
    File,
    Canvas,
    Count  // the number of kinds
};

// Every handle the host gives out names one of these (handle_index.h). An
// entry lives in a slot of its world's index for as long as its object does;
// then the slot is free for another, and the old handle is known as stale
// by the slot's generation, which has moved on.
struct HandleEntry {
    HandleKind kind = HandleKind::Vessel;
    // False once its object is gone while the entry is still held: a
    // thruster definition cleared, a point deleted, a scenario handle closed.
    bool alive = true;
    uint32_t slot = 0;         // where it lives in its index
    uint32_t generation = 0;   // of the slot, part of the handle
    uint64_t handle = 0;       // the handle that names it
    uint64_t owner = 0;        // id of the vessel that owns it; 0 for global objects
    Vessel* vessel = nullptr;  // behind a vessel's own handle: that vessel
    std::string label;         // stable id shown in traces: v3, th0, at1, ...
    // behind a vessel's own handle: its name and class, which traces show
    std::string name, className;
};

}  // namespace host

#endif
