// Keys by the names scripts give them and the scan codes the modules see.
#ifndef HOST_KEY_NAMES_H
#define HOST_KEY_NAMES_H

#include <string>
#include <vector>

#include "hostapi.h"

namespace host {
namespace keys {

// Reads "[MOD+]...KEY" (KEY a letter, a digit, NUM0-NUM9 or a scan code #N;
// MOD one of LSHIFT RSHIFT LCTRL RCTRL LALT RALT, any case): the key's scan
// code and the codes of the modifiers, in the order given.
bool Parse(const std::string& keys, DWORD* key, std::vector<DWORD>* held, std::string* error);

// The name of a key with the modifiers that a key state holds down, in the
// form Parse reads: modifiers in the order above, then the key.
std::string Name(DWORD key, const char* kstate);

}  // namespace keys
}  // namespace host

#endif
