// The keys the lander answers to, by scan code, and how the host's key-state
// array says that a key is held.
#ifndef VANDOR_KEYS_H
#define VANDOR_KEYS_H

#include "hostapi.h"

const DWORD KEY_1 = 2;  // main keyboard digits 1 to 9 follow in order
const DWORD KEY_9 = 10;
const DWORD KEY_0 = 11;
const DWORD KEY_A = 30;
const DWORD KEY_NUMPAD4 = 75;
const DWORD KEY_NUMPAD6 = 77;
const DWORD KEY_NUMPAD0 = 82;
const DWORD KEY_LSHIFT = 42;
const DWORD KEY_RSHIFT = 54;
const DWORD KEY_LALT = 56;
const DWORD KEY_RALT = 184;

inline bool KeyHeld(const char* kstate, DWORD key) { return (kstate[key] & 0x80) != 0; }

#endif
