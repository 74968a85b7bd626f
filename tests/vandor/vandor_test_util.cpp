/*
 * Looks up thruster handles by position and wraps vessel block lines into a complete one-lander
 * scenario text.
 */
#include "vandor_test_util.h"

namespace vandortest {

int ThrusterIndex(const host::Vessel& v, const host::HandleEntry* handle) {
    for (size_t i = 0; i < v.thrusters.size(); ++i) {
        if (v.thrusters[i].handle == handle) return static_cast<int>(i);
    }
    return -1;
}

std::string LanderScenario(const std::vector<std::string>& blockLines) {
    std::string text =
        "BEGIN_SHIPS\n"
        "Lander:Vandor\n"
        "  STATUS Free\n"
        "  POS 0 0 0\n";
    // An empty list adds nothing, so END comes straight after POS.
    for (const std::string& line : blockLines) text += "  " + line + "\n";
    return text + "END\nEND_SHIPS\n";
}

}  // namespace vandortest
