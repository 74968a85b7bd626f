/*
 * Keeps the vessels whose class name starts with the add-on's prefix, and refills the same vector
 * in place on a new walk, so a caller must not hold on to entries across calls.
 */
#include "crew_vessel_list.h"

#include "crew_manager.h"
#include "ummu_addon.h"

const std::vector<CrewVessel>& CrewVesselList::Current() {
    double now = oapiGetSimTime();
    DWORD n = oapiGetVesselCount();
    OBJHANDLE newest = n > 0 ? oapiGetVesselByIndex(static_cast<int>(n) - 1) : nullptr;
    // The count alone would miss one vessel going and another being made within a step; the last
    // handle differs then.
    if (known && now == time && n == count && newest == last) return vessels;

    vessels.clear();
    for (DWORD i = 0; i < n; ++i) {
        OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
        VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
        if (v == nullptr || !crewtext::StartsWith(v->GetClassNameA(), UMMU_CLASS_PREFIX)) continue;
        CrewVessel& c = vessels.emplace_back();
        c.handle = h;
        c.vessel = v;
        oapiGetObjectName(h, c.name, sizeof(c.name));
    }
    known = true;
    time = now;
    count = n;
    last = newest;
    ++walks;
    return vessels;
}
