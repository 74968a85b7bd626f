// The lander's cargo slots: their records.
#include <cstring>

#include "vandor.h"

namespace {

// Copies a text into a slot's buffer, cut to what the buffer holds.
void CopyText(char (&dst)[ATTACHSLOT_TEXT_MAX + 1], const char* src) {
    if (!src) src = "";
    size_t n = strnlen(src, ATTACHSLOT_TEXT_MAX);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

void Vandor::SetAttachSlot(int index, const char* label, const char* id, bool loose, bool toParent,
                           double range, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) {
    if (index < 0 || index >= VANDOR_ATTACH_SLOTS) return;
    AttachSlot& slot = attachSlots[index];
    CopyText(slot.label, label);
    CopyText(slot.id, id);
    slot.loose = loose;
    slot.toParent = toParent;
    slot.range = range;
    slot.pos = pos;
    slot.dir = dir;
    slot.rot = rot;
}

const AttachSlot* Vandor::GetAttachSlot(int index) const {
    if (index < 0 || index >= VANDOR_ATTACH_SLOTS) return nullptr;
    return &attachSlots[index];
}
