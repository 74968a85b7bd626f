/*
 * Collects the vessels whose class name starts with the crew add-on's prefix and keeps them
 * between calls. Current first compares the host's vessel count and last vessel with those of the
 * previous walk; it returns the kept list when they agree and rebuilds it otherwise.
 */
#include "crew_vessel_list.h"

#include <cstring>

#include "crew_manager.h"
#include "ummu_addon.h"

namespace {

// The host's name of a vessel, cut to the buffer and ended there whatever
// the host wrote.
void ReadName(OBJHANDLE h, char (&text)[CREW_VESSEL_NAME_SIZE]) {
    text[0] = '\0';
    oapiGetObjectName(h, text, CREW_VESSEL_NAME_SIZE);
    text[CREW_VESSEL_NAME_SIZE - 1] = '\0';
}

}  // namespace

const std::vector<CrewVessel>& CrewVesselList::Current() {
    DWORD n = oapiGetVesselCount();
    OBJHANDLE newest = n > 0 ? oapiGetVesselByIndex(static_cast<int>(n) - 1) : nullptr;
    if (known && n == count && newest == last) {
        // With no last vessel there is no interface or name to compare.
        if (newest == nullptr) return vessels;
        char name[CREW_VESSEL_NAME_SIZE];
        ReadName(newest, name);
        if (oapiGetVesselInterface(newest) == lastVessel && std::strcmp(name, lastName) == 0) return vessels;
    }

    // Earlier entries point into names, so a caller must not keep one across calls.
    vessels.clear();
    names.clear();
    lastVessel = nullptr;
    lastName[0] = '\0';
    for (DWORD i = 0; i < n; ++i) {
        OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
        VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
        // Noted before the class test, because the next call compares the last vessel even when it
        // is no crew vessel.
        if (i + 1 == n) {
            lastVessel = v;
            ReadName(h, lastName);
        }
        if (v == nullptr || !crewtext::StartsWith(v->GetClassNameA(), UMMU_CLASS_PREFIX)) continue;
        CrewVessel& c = vessels.emplace_back();
        c.handle = h;
        c.vessel = v;
        Name& name = names.emplace_back();
        ReadName(h, name.text);
        c.transfer = crewtext::StartsWith(name.text, UMMU_TRANSFER_PREFIX);
    }
    // The names no longer move: the vessels point at them.
    for (size_t i = 0; i < vessels.size(); ++i) vessels[i].name = names[i].text;
    known = true;
    count = n;
    last = newest;
    ++walks;
    return vessels;
}
