// The attach mode: A switches it, Shift with the keypad picks a slot and
// grapples or releases, and the debug line shows the chosen slot while the
// mode is on.
#include <cstdarg>
#include <cstdio>

#include "keys.h"
#include "vandor.h"

namespace {

const double kReleaseSpeed = 0.0;  // m/s: cargo is let go, not pushed away
const double kNoCandidate = 1e50;  // m, farther than any point

// The status line's second field: what the slot holds.
const char* const kSlotFree = "free";
const char* const kSlotHolding = "holding %s";
const int kVesselNameSize = 256;  // bytes

// Formats into a fixed buffer; a slot label or vessel name too long for it
// is cut.
void FormatCut(char* dst, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(dst, size, format, args);
    va_end(args);
}

}  // namespace

void Vandor::ConsumeAttachKey(DWORD key, const char* kstate) {
    if (KeyHeld(kstate, KEY_LSHIFT) || KeyHeld(kstate, KEY_RSHIFT)) {
        if (attachMode != 1) return;
        switch (key) {
            case KEY_NUMPAD4:
                if (--selectedSlot < 0) selectedSlot = 0;
                break;
            case KEY_NUMPAD6:
                if (++selectedSlot >= VANDOR_ATTACH_SLOTS) selectedSlot = 0;
                break;
            case KEY_NUMPAD0:
                ToggleGrapple(selectedSlot);
                break;
            default:
                break;
        }
        return;
    }
    if (key == KEY_A) {
        attachMode = attachMode ? 0 : 1;
        // Whatever the debug line showed for the mode is stale now.
        clearDebugLine = 1;
    }
}

void Vandor::ShowAttachStatus() {
    if (attachMode == 1 && selectedSlot >= 0 && selectedSlot < VANDOR_ATTACH_SLOTS) {
        char held[kVesselNameSize];
        OBJHANDLE child = GetAttachmentStatus(attachHandles[selectedSlot]);
        if (child) {
            char name[kVesselNameSize];
            oapiGetObjectName(child, name, sizeof name);
            FormatCut(held, sizeof held, kSlotHolding, name);
        } else {
            FormatCut(held, sizeof held, "%s", kSlotFree);
        }
        FormatCut(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "Attach:%s:%s", attachSlots[selectedSlot].label,
                  held);
    }
    // Served after the status line, so the step that flips the mode ends
    // with an empty line.
    if (clearDebugLine == 1) {
        oapiDebugString()[0] = '\0';
        clearDebugLine = 0;
    }
}

void Vandor::ToggleGrapple(int slot) {
    if (slot < 0 || slot >= VANDOR_ATTACH_SLOTS) return;
    ATTACHMENTHANDLE own = attachHandles[slot];
    if (GetAttachmentStatus(own)) {
        DetachChild(own, kReleaseSpeed);
        return;
    }

    const AttachSlot& def = attachSlots[slot];
    VECTOR3 grapplePos;
    Local2Global(def.pos, grapplePos);

    double bestDist = kNoCandidate;
    ATTACHMENTHANDLE bestPoint = nullptr;
    OBJHANDLE bestVessel = nullptr;
    // The vessel list is asked again on every pass.
    for (int i = 0; i < static_cast<int>(oapiGetVesselCount()); ++i) {
        OBJHANDLE h = oapiGetVesselByIndex(i);
        if (h == GetHandle()) continue;
        VECTOR3 centre;
        oapiGetGlobalPos(h, &centre);
        // Only vessels that could touch the lander are looked at closer.
        if (!(oapiGetSize(h) + oapiGetSize(GetHandle()) > dist(centre, grapplePos))) continue;
        VESSEL* v = oapiGetVesselInterface(h);
        if (!v) continue;
        DWORD points = v->AttachmentCount(true);
        for (DWORD j = 0; j < points; ++j) {
            ATTACHMENTHANDLE a = v->GetAttachmentHandle(true, j);
            if (v->GetAttachmentStatus(a)) continue;  // already hangs on something
            VECTOR3 pos, dir, rot;
            v->GetAttachmentParams(a, pos, dir, rot);
            VECTOR3 global;
            v->Local2Global(pos, global);
            double d = dist(global, grapplePos);
            // Strict tests: of equally near points the first one found wins.
            if (def.range > d && bestDist > d) {
                bestDist = d;
                bestPoint = a;
                bestVessel = h;
            }
        }
    }
    if (bestPoint) AttachChild(bestVessel, own, bestPoint);
}
