// Boarding: a pilot docked to a ship presses E to hand over to the ship and
// leave the unit behind, which then goes from the simulation.
#include "mmu.h"

namespace {

const DWORD KEY_E = 18;
const int KEY_LSHIFT = 42;
const int KEY_RSHIFT = 54;
const int KEY_LCTRL = 29;
const int KEY_RCTRL = 157;

bool Held(const char* kstate, int scanCode) { return (kstate[scanCode] & 0x80) != 0; }

}  // namespace

int MMU::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) {
    if (!down) return 0;
    // Shift+E and Ctrl+E are left to the host; Alt is not looked at, so Alt+E boards.
    if (Held(kstate, KEY_LSHIFT) || Held(kstate, KEY_RSHIFT)) return 0;
    if (Held(kstate, KEY_LCTRL) || Held(kstate, KEY_RCTRL)) return 0;
    if (key != KEY_E) return 0;

    OBJHANDLE ship = GetDockStatus(GetDockHandle(0));
    if (ship) {
        // The ship takes the focus before the unit goes, so the focus never
        // rests on a vessel that is being deleted.
        oapiSetFocusObject(ship);
        oapiDeleteVessel(GetHandle(), ship);
        // The host removes the unit once this callback returns; nothing below
        // touches it.
    }
    return 1;
}
