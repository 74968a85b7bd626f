// What every handle the host gives out points at.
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

// Every handle the host gives out points at one of these. They live as long
// as the world, so that a handle kept past its object's end is recognised as
// stale instead of being followed. (Scenario file handles, which mean
// something only during the callback they are given to, are used again.)
struct HandleEntry {
    HandleKind kind = HandleKind::Vessel;
    uint64_t owner = 0;  // id of the vessel that owns it; 0 for global objects
    std::string label;   // stable id shown in traces: v3, th0, at1, ...
    bool alive = true;
    Vessel* vessel = nullptr;  // behind a vessel's own handle: that vessel, while it lives
    // and its name and class, which traces show after it is gone
    std::string name, className;
};

}  // namespace host

#endif
