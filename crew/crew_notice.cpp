// The timed notice that asks for the crew add-on, or for a newer one, on the
// host's debug line.
#include <cmath>
#include <cstdio>

#include "crew_manager.h"
#include "ummu_addon.h"

namespace {

const double NOTICE_BLINK_FROM = 5.0;  // s before its end the notice starts blinking
const double NOTICE_CYCLE = 15.0;      // s: download address first, then the reason
const double NOTICE_ADDRESS_PART = 10.0;
const double NOTICE_BLINK_ON = 0.75;  // fraction of each second the blinking text shows

}  // namespace

// Meant to run every frame: the debug line shows the notice until messageTime.
void CrewManager::ShowAddonMessage(const char* shipName) {
    char* line = oapiDebugString();
    if (shipName == nullptr) shipName = "";
    if (!IsSetUp()) {
        std::snprintf(line, OAPI_DEBUGSTRING_SIZE, "%s ERROR UMMU 2.0 not properly initialised in your code.",
                      shipName);
        return;
    }
    if (messageTime <= 0.0) return;

    double t = oapiGetSysTime();
    double remaining = messageTime - t;
    double shown = static_cast<float>(remaining);
    bool outdated = messageKind == 1;
    if (remaining > NOTICE_BLINK_FROM) {
        if (std::fmod(t, NOTICE_CYCLE) < NOTICE_ADDRESS_PART)
            std::snprintf(line, OAPI_DEBUGSTRING_SIZE,
                          "%s require \"Universal MMU\" ver 2.0 or higher. Download at %s (%0.0f)", shipName,
                          UMMU_DOWNLOAD_ADDRESS, shown);
        else if (outdated)
            std::snprintf(line, OAPI_DEBUGSTRING_SIZE, "Your version of UMMU is outdated (%0.0f)", shown);
        else
            std::snprintf(line, OAPI_DEBUGSTRING_SIZE,
                          "UMMU 2.0 will push this addon one step further. (%0.0f)", shown);
    } else if (t - std::floor(t) < NOTICE_BLINK_ON) {
        if (outdated)
            std::snprintf(line, OAPI_DEBUGSTRING_SIZE, "Your version of UMMU is outdated (%0.0f)", shown);
        else
            std::snprintf(line, OAPI_DEBUGSTRING_SIZE,
                          "Don't Miss Universal MMU 2.0 for Orbiter (UMMU) (%0.0f)", shown);
    } else {
        line[0] = '\0';
    }
    if (messageTime < t) {
        line[0] = '\0';
        messageTime = -1.0;  // the notice never comes back
    }
}
