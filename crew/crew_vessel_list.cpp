#include "crew_vessel_list.h"

#include <cstring>

#include "crew_manager.h"
#include "ummu_addon.h"

const std::vector<CrewVessel>& CrewVesselList::Current() {
    DWORD n = oapiGetVesselCount();
    OBJHANDLE newest = n > 0 ? oapiGetVesselByIndex(static_cast<int>(n) - 1) : nullptr;
    if (known && n == count && newest == last) {
        if (newest == nullptr) return vessels;
        char name[CREW_VESSEL_NAME_SIZE];
        name[0] = '\0';
        oapiGetObjectName(newest, name, sizeof(name));
        name[sizeof(name) - 1] = '\0';
        if (oapiGetVesselInterface(newest) == lastVessel && std::strcmp(name, lastName) == 0) return vessels;
    }

    vessels.clear();
    names.clear();
    for (DWORD i = 0; i < n; ++i) {
        OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
        VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
        if (v == nullptr || !crewtext::StartsWith(v->GetClassNameA(), UMMU_CLASS_PREFIX)) continue;
        CrewVessel& c = vessels.emplace_back();
        c.handle = h;
        c.vessel = v;
        Name& name = names.emplace_back();
        oapiGetObjectName(h, name.text, sizeof(name.text));
        c.transfer = crewtext::StartsWith(name.text, UMMU_TRANSFER_PREFIX);
    }
    // The names no longer move: the vessels point at them.
    for (size_t i = 0; i < vessels.size(); ++i) vessels[i].name = names[i].text;
    known = true;
    count = n;
    last = newest;
    lastVessel = newest != nullptr ? oapiGetVesselInterface(newest) : nullptr;
    lastName[0] = '\0';
    if (newest != nullptr) oapiGetObjectName(newest, lastName, sizeof(lastName));
    ++walks;
    return vessels;
}
