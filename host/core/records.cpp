/*
 * Finds a vessel's parts by walking its record vectors from the front, comparing handles or, for
 * attachments, their kind. A miss gives null, or -1 for a dock. The pointers returned lead into
 * those vectors, so adding or removing records can leave them dangling.
 */
#include "records.h"

namespace host {

const AttachRec* Vessel::Attachment(const HandleEntry* h) const {
    for (const AttachRec& a : attachments)
        if (a.handle == h) return &a;
    return nullptr;
}

AttachRec* Vessel::Attachment(const HandleEntry* h) {
    for (AttachRec& a : attachments)
        if (a.handle == h) return &a;
    return nullptr;
}

// Counts i down over matching points only: with kinds parent, child, parent, asking for parent
// point 1 gives the third record.
AttachRec* Vessel::AttachmentOfKind(bool toParent, size_t i) {
    for (AttachRec& a : attachments) {
        if (a.toParent != toParent) continue;
        if (i == 0) return &a;
        --i;
    }
    return nullptr;
}

size_t Vessel::AttachmentCountOfKind(bool toParent) const {
    size_t n = 0;
    for (const AttachRec& a : attachments) n += a.toParent == toParent ? 1 : 0;
    return n;
}

ThrusterRec* Vessel::Thruster(const HandleEntry* h) {
    for (ThrusterRec& t : thrusters)
        if (t.handle == h) return &t;
    return nullptr;
}

PropellantRec* Vessel::Propellant(const HandleEntry* h) {
    for (PropellantRec& p : propellants)
        if (p.handle == h) return &p;
    return nullptr;
}

int Vessel::DockIndex(const HandleEntry* h) const {
    for (size_t i = 0; i < docks.size(); ++i)
        if (docks[i].handle == h) return static_cast<int>(i);
    return -1;
}

// Both tests are needed, since other is also set on points that hold a child.
Vessel* Vessel::Parent() const {
    for (const AttachRec& a : attachments)
        if (a.holdsParent && a.other != nullptr) return a.other;
    return nullptr;
}

}  // namespace host
