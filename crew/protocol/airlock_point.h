// A ship's airlock point ("UMmu"): its three vectors carry the airlock box,
// the open state and the free seats instead of a placement. Written by a
// ship's airlock channel, read by other ships and the crew add-on's figures.
// The numbers read come from another module, so every conversion to a whole
// number is guarded.
#ifndef CREW_AIRLOCKPOINT_H
#define CREW_AIRLOCKPOINT_H

#include <climits>
#include <cmath>
#include <cstring>

#include "hostapi.h"
#include "ummu_addon.h"

// The value truncated towards zero; NaN gives 0 and values beyond the range of
// int give its nearest end.
inline int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

struct AirlockPointData {
    double box[6];  // ship frame, m: x-min, x-max, y-min, y-max, z-min, z-max
    double open;    // 0 closed, anything else open
    double spare;
    double freeSeats;
};

// position: x-min, x-max, y-min; direction: y-max, z-min, z-max; rotation:
// open, spare value, free seats.
inline void EncodeAirlockPoint(const AirlockPointData& p, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) {
    pos = _V(p.box[0], p.box[1], p.box[2]);
    dir = _V(p.box[3], p.box[4], p.box[5]);
    rot = _V(p.open, p.spare, p.freeSeats);
}

inline AirlockPointData DecodeAirlockPoint(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) {
    return AirlockPointData{{pos.x, pos.y, pos.z, dir.x, dir.y, dir.z}, rot.x, rot.y, rot.z};
}

inline VECTOR3 AirlockBoxCentre(const AirlockPointData& p) {
    return _V((p.box[0] + p.box[1]) / 2, (p.box[2] + p.box[3]) / 2, (p.box[4] + p.box[5]) / 2);
}

// Open, and a seat for one more.
inline bool AirlockTakesSomebody(const AirlockPointData& p) {
    return p.open != 0 && TruncateToInt(p.freeSeats) >= 1;
}

// Strictly inside: a point on a face of the box is outside. The box is the
// channel's own (floats) or one read from another ship's point (doubles).
template <typename Bound>
bool InsideAirlockBox(const Bound box[6], const VECTOR3& d) {
    return box[0] < d.x && d.x < box[1] && box[2] < d.y && d.y < box[3] && box[4] < d.z && d.z < box[5];
}
inline bool InsideAirlockBox(const AirlockPointData& p, const VECTOR3& d) {
    return InsideAirlockBox(p.box, d);
}

// Calls fn with every airlock point ("UMmu") of the ship, in point order,
// until fn returns false.
template <typename Fn>
void ForEachAirlockPoint(VESSEL* ship, Fn fn) {
    DWORD count = ship->AttachmentCount(false);
    for (DWORD i = 0; i < count; ++i) {
        ATTACHMENTHANDLE point = ship->GetAttachmentHandle(false, i);
        const char* id = ship->GetAttachmentId(point);
        if (id == nullptr || std::strcmp(id, UMMU_AIRLOCK_ID) != 0) continue;
        VECTOR3 pos, dir, rot;
        ship->GetAttachmentParams(point, pos, dir, rot);
        if (!fn(DecodeAirlockPoint(pos, dir, rot))) return;
    }
}

#endif
