// Coming back aboard: the figure reads the airlock points that the ships'
// crew managers publish, asks to come aboard once it has been outside every
// airlock box (or after E), and on E walks into the nearest airlock with room.
#include <cmath>

#include "airlock_point.h"
#include "ummu.h"
#include "ummu_addon.h"

namespace {

const DWORD KEY_E = 18;
const double WALK_SPEED = 1.5;  // [m/s] relative to the ship walked to

struct Airlock {
    OBJHANDLE ship;
    VESSEL* shipInterface;
    AirlockPointData point;
};

// Calls fn for every airlock point of every other vessel, until fn returns false.
template <typename Fn>
void ForEachAirlock(OBJHANDLE self, Fn fn) {
    int count = static_cast<int>(oapiGetVesselCount());
    for (int i = 0; i < count; ++i) {
        OBJHANDLE ship = oapiGetVesselByIndex(i);
        if (ship == nullptr || ship == self) continue;
        VESSEL* v = oapiGetVesselInterface(ship);
        if (v == nullptr) continue;
        bool more = true;
        ForEachAirlockPoint(v, [&](const AirlockPointData& point) {
            return more = fn(Airlock{ship, v, point});
        });
        if (!more) return;
    }
}

VECTOR3 CentreGlobal(const Airlock& a) {
    VECTOR3 centre;
    a.shipInterface->Local2Global(AirlockBoxCentre(a.point), centre);
    return centre;
}

}  // namespace

bool UMmu::InsideAnyAirlock() const {
    VECTOR3 here;
    GetGlobalPos(here);
    bool inside = false;
    ForEachAirlock(GetHandle(), [&](const Airlock& a) {
        VECTOR3 local;
        a.shipInterface->Global2Local(here, local);
        inside = InsideAirlockBox(a.point, local);
        return !inside;
    });
    return inside;
}

// The identifier changes only by making the point anew; it stays the last.
void UMmu::AskToComeAboard() {
    TakeValuesFromMemberPoint();
    DelAttachment(memberPoint);
    memberPoint =
        CreateAttachment(true, _V(valueA, valueB, weight), _V(0, 0, 0), _V(0, 0, 0), UMMU_MEMBER_ID);
    asking = true;
}

void UMmu::StopBeside(OBJHANDLE ship) {
    VESSEL* v = ship != nullptr ? oapiGetVesselInterface(ship) : nullptr;
    if (v == nullptr) return;
    VESSELSTATUS me, other;
    GetStatus(me);
    v->GetStatus(other);
    me.rvel = other.rvel;
    DefSetState(&me);
}

void UMmu::WalkToAirlock(double simdt) {
    VECTOR3 here;
    GetGlobalPos(here);
    bool found = false;
    Airlock target{};
    double nearest = 0;
    ForEachAirlock(GetHandle(), [&](const Airlock& a) {
        if (!AirlockTakesSomebody(a.point)) return true;  // a full or closed ship is never chosen
        double d = dist(CentreGlobal(a), here);
        if (!found || d < nearest) {
            found = true;
            nearest = d;
            target = a;
        }
        return true;
    });
    if (!found) {
        walking = false;
        StopBeside(walkTarget);
        return;
    }
    walkTarget = target.ship;

    // Towards the box centre, with the ship's own motion, slowing down so as
    // to stop there rather than walk through.
    VECTOR3 way = CentreGlobal(target) - here;
    double distance = length(way);
    double speed = simdt > 0 ? std::fmin(WALK_SPEED, distance / simdt) : 0.0;
    VESSELSTATUS me, ship;
    GetStatus(me);
    target.shipInterface->GetStatus(ship);
    me.rvel = ship.rvel;
    if (distance > 0) me.rvel = me.rvel + way * (speed / distance);
    DefSetState(&me);
}

void UMmu::clbkPostStep(double simt, double simdt, double mjd) {
    if (transfer) {
        ComeBackIfReceiverGone();
        return;
    }
    // Just out of the airlock, it must not be taken straight back in.
    if (!asking && !InsideAnyAirlock()) AskToComeAboard();
    if (walking) WalkToAirlock(simdt);
}

int UMmu::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) {
    if (!down || transfer || key != KEY_E) return 0;
    if (!asking) AskToComeAboard();
    walking = true;
    return 1;
}
