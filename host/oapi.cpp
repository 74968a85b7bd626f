// The host's global functions, as the modules call them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "tracefmt.h"
#include "world.h"

using host::HandleEntry;
using host::HandleKind;
using host::Vessel;
using host::World;
namespace fmt = host::fmt;

namespace {

// Looked up anew on every call and may be null, so each function that asks for the world has an
// answer for when there is none: 0, a null handle, false, a zero vector or no effect.
World* W() { return World::Current(); }

// The caller has built the whole text before this decides whether to keep it, so building the text
// must not change any state.
void Log(World* w, const std::string& call) {
    if (w != nullptr && w->Recording()) w->Record(nullptr, call);
}

// A null vessel gives a null handle, so the results of Find, Focus and CreateFromStatus can be
// passed in unchecked.
OBJHANDLE HandleOf(const Vessel* v) { return v ? reinterpret_cast<OBJHANDLE>(v->handle) : nullptr; }

}  // namespace

// ---- vessels

DWORD oapiGetVesselCount() {
    World* w = W();
    DWORD n = w ? static_cast<DWORD>(w->Vessels().size()) : 0;
    Log(w, fmt::Returns("oapiGetVesselCount()", fmt::Arg(n)));
    return n;
}

OBJHANDLE oapiGetVesselByIndex(int index) {
    World* w = W();
    OBJHANDLE h = nullptr;
    // The sign is tested before the index reaches the list, where a negative one would turn into a
    // huge unsigned number. With three vessels, 0 to 2 give a handle, while -1 and 3 give null.
    if (w != nullptr && index >= 0 && index < static_cast<int>(w->Vessels().size()))
        h = HandleOf(w->Vessels()[index]);
    Log(w, fmt::Returns(fmt::Call("oapiGetVesselByIndex", index), fmt::Label(h)));
    return h;
}

OBJHANDLE oapiGetVesselByName(const char* name) {
    World* w = W();
    OBJHANDLE h = (w && name) ? HandleOf(w->Find(name)) : nullptr;
    Log(w, fmt::Returns(fmt::Call("oapiGetVesselByName", name), fmt::Label(h)));
    return h;
}

// The same search as oapiGetVesselByName, so only what Find knows by name can be returned; only
// the traced call differs.
OBJHANDLE oapiGetObjectByName(const char* name) {
    World* w = W();
    OBJHANDLE h = (w && name) ? HandleOf(w->Find(name)) : nullptr;
    Log(w, fmt::Returns(fmt::Call("oapiGetObjectByName", name), fmt::Label(h)));
    return h;
}

VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    // While refuseInterfaces is set, even a valid handle gets null, and the trace then shows
    // "null" just as for an unknown handle.
    VESSEL* iface = (v && !w->refuseInterfaces) ? v->iface : nullptr;
    Log(w, fmt::Returns(fmt::Call("oapiGetVesselInterface", hVessel), iface ? v->name : std::string("null")));
    return iface;
}

void oapiGetObjectName(OBJHANDLE hObj, char* name, int n) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    if (name != nullptr && n > 0) {
        std::string text = v ? v->name : std::string();
        // One byte of n is kept for the terminator: with n = 5, "Lander" has 6 characters, min(6,
        // 4) = 4 are copied and the caller reads "Land". An unknown handle leaves an empty string,
        // and with n of 0 or less nothing is written.
        size_t len = std::min(text.size(), static_cast<size_t>(n - 1));
        std::memcpy(name, text.data(), len);
        name[len] = '\0';
    }
    // The trace gets the full name even where the caller's buffer cut it short.
    Log(w, fmt::Returns(fmt::Call("oapiGetObjectName", hObj, n), fmt::Text(v ? v->name.c_str() : "")));
}

void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    // An unknown handle writes a zero vector to *pos, so the caller's old value does not survive a
    // failed lookup.
    VECTOR3 p = v ? v->pos : _V(0, 0, 0);
    if (pos != nullptr) *pos = p;
    Log(w, fmt::Returns(fmt::Call("oapiGetGlobalPos", hObj), fmt::Vec(p)));
}

void oapiGetGlobalVel(OBJHANDLE hObj, VECTOR3* vel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    VECTOR3 p = v ? v->vel : _V(0, 0, 0);
    if (vel != nullptr) *vel = p;
    Log(w, fmt::Returns(fmt::Call("oapiGetGlobalVel", hObj), fmt::Vec(p)));
}

double oapiGetSize(OBJHANDLE hObj) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    double size = v ? v->size : 0;
    Log(w, fmt::Returns(fmt::Call("oapiGetSize", hObj), fmt::Num(size)));
    return size;
}

double oapiGetEmptyMass(OBJHANDLE hVessel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    double m = v ? v->emptyMass : 0;
    Log(w, fmt::Returns(fmt::Call("oapiGetEmptyMass", hVessel), fmt::Num(m)));
    return m;
}

void oapiSetEmptyMass(OBJHANDLE hVessel, double mass) {
    World* w = W();
    // Logged before the handle is resolved, so a call that finds no vessel and changes nothing
    // still leaves its line.
    Log(w, fmt::Call("oapiSetEmptyMass", hVessel, mass));
    if (Vessel* v = w ? w->FromHandle(hVessel) : nullptr) v->emptyMass = mass;
}

OBJHANDLE oapiCreateVessel(const char* name, const char* classname, const VESSELSTATUS& status) {
    World* w = W();
    if (w == nullptr || name == nullptr || classname == nullptr) return nullptr;
    std::string call = fmt::Call("oapiCreateVessel", name, classname);
    // The new vessel's own callbacks record into its own trace; the caller's
    // line follows once the handle is known.
    std::string error;
    // The reason for a failure stays in the local string; the caller learns of it only through the
    // null handle that HandleOf makes of a null vessel.
    Vessel* v = w->CreateFromStatus(name, classname, status, &error);
    Log(w, fmt::Returns(call, fmt::Label(HandleOf(v))));
    return HandleOf(v);
}

bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hVesselFocus) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    bool ok = v != nullptr;
    // The line is written while the vessel still exists, since the flush below may remove it and
    // its label with it. True means that the handle named a vessel, not that the vessel is gone:
    // inside a callback the deletion is only requested.
    Log(w, fmt::Returns(fmt::Call("oapiDeleteVessel", hVessel, hVesselFocus), fmt::Arg(ok)));
    if (ok) w->RequestDelete(v, w->FromHandle(hVesselFocus));
    // Outside any callback the deletion is safe at once.
    if (ok && w->CallbackVessel() == nullptr) w->FlushDeletions();
    return ok;
}

OBJHANDLE oapiGetFocusObject() {
    World* w = W();
    OBJHANDLE h = w ? HandleOf(w->Focus()) : nullptr;
    Log(w, fmt::Returns("oapiGetFocusObject()", fmt::Label(h)));
    return h;
}

OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    // Log first: the focus change runs the callbacks of both vessels.
    OBJHANDLE prev = w ? HandleOf(w->Focus()) : nullptr;
    // The previous focus has to be read before SetFocus replaces it. For an unknown handle the
    // trace and the result are both null, and the focus stays where it was.
    Log(w, fmt::Returns(fmt::Call("oapiSetFocusObject", hVessel), fmt::Label(v ? prev : nullptr)));
    if (v == nullptr) return nullptr;
    w->SetFocus(v);
    return prev;
}

// ---- time and chance

double oapiGetSimTime() {
    World* w = W();
    double t = w ? w->SimTime() : 0;
    Log(w, fmt::Returns("oapiGetSimTime()", fmt::Num(t)));
    return t;
}

double oapiGetSimStep() {
    World* w = W();
    double t = w ? w->LastStep() : 0;
    Log(w, fmt::Returns("oapiGetSimStep()", fmt::Num(t)));
    return t;
}

double oapiGetSysTime() {
    World* w = W();
    double t = w ? w->SysTime() : 0;
    Log(w, fmt::Returns("oapiGetSysTime()", fmt::Num(t)));
    return t;
}

double oapiRand() {
    World* w = W();
    double r = w ? w->Rand() : 0;
    Log(w, fmt::Returns("oapiRand()", fmt::Num(r)));
    return r;
}

// ---- assets

MESHHANDLE oapiLoadMeshGlobal(const char* fname) {
    World* w = W();
    if (w == nullptr || fname == nullptr) return nullptr;
    HandleEntry* e = w->MeshHandle(fname);
    Log(w, fmt::Returns(fmt::Call("oapiLoadMeshGlobal", fname), e->label));
    // The handle is the address of the world's own entry, so it is good only as long as that entry
    // stays in place. The trace shows the entry's label instead of the address.
    return reinterpret_cast<MESHHANDLE>(e);
}

SURFHANDLE oapiRegisterExhaustTexture(const char* name) {
    World* w = W();
    if (w == nullptr || name == nullptr) return nullptr;
    HandleEntry* e = w->TextureHandle(name, false);
    Log(w, fmt::Returns(fmt::Call("oapiRegisterExhaustTexture", name), e->label));
    return reinterpret_cast<SURFHANDLE>(e);
}

SURFHANDLE oapiRegisterParticleTexture(const char* name) {
    World* w = W();
    if (w == nullptr || name == nullptr) return nullptr;
    // The flag is all that sets this lookup apart from that of an exhaust texture: true here,
    // false there.
    HandleEntry* e = w->TextureHandle(name, true);
    Log(w, fmt::Returns(fmt::Call("oapiRegisterParticleTexture", name), e->label));
    return reinterpret_cast<SURFHANDLE>(e);
}

// ---- scenario files

bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) {
    World* w = W();
    host::ScenarioStream* s = w ? w->Stream(scn) : nullptr;
    bool more = s != nullptr && s->next < s->lines.size();
    if (more) {
        const std::string& text = s->lines[s->next++];
        // The caller gets a writable char*, so it works on a copy and cannot alter the stored
        // lines. The next read from the same stream reuses this buffer, so a line must be used or
        // copied before then.
        s->current.assign(text.begin(), text.end());
        s->current.push_back('\0');
        line = s->current.data();
    }
    Log(w, fmt::Returns(fmt::Call("oapiReadScenario_nextline", scn),
                        more ? fmt::Text(line) : std::string("false")));
    return more;
}

void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string) {
    World* w = W();
    Log(w, fmt::Call("oapiWriteScenario_string", scn, item, string));
    host::ScenarioStream* s = w ? w->Stream(scn) : nullptr;
    if (s == nullptr || item == nullptr) return;
    // A line break inside a value would start a line of its own in the file.
    std::string value = string ? string : "";
    std::replace(value.begin(), value.end(), '\n', ' ');
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::string key = item;
    std::replace(key.begin(), key.end(), '\n', ' ');
    std::replace(key.begin(), key.end(), '\r', ' ');
    // Item "NOTE" with the value "a\nb" becomes "  NOTE a b". A null value keeps the key and the
    // space after it. The trace above has the values as they were passed.
    s->written.push_back("  " + key + " " + value);
}

// ---- display

char* oapiDebugString() {
    World* w = W();
    Log(w, "oapiDebugString()");
    // Gives the caller a writable buffer even without a world; being static, it starts zeroed and
    // outlives the call.
    static char orphan[OAPI_DEBUGSTRING_SIZE];
    if (w == nullptr) return orphan;
    char* buf = w->DebugLine();
    // Callers write into this buffer directly, so the last byte is set again on each call to end
    // the text within the buffer.
    buf[OAPI_DEBUGSTRING_SIZE - 1] = '\0';
    return buf;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int len) {
    World* w = W();
    size_t n = 0;
    // Stops at len or at the terminator, whichever comes first: "HUD" gives 3 characters for a len
    // of 10 and 2 for a len of 2. A null text or a len of 0 or less draws an empty string.
    if (text != nullptr && len > 0) n = strnlen(text, static_cast<size_t>(len));
    std::string shown(text ? text : "", n);
    host::Canvas* c = w ? w->CanvasOf(hdc) : nullptr;
    Log(w, fmt::Returns("TextOutA(" + fmt::Label(hdc) + ", " + fmt::Arg(x) + ", " + fmt::Arg(y) + ", " +
                            fmt::Text(shown.c_str()) + ", " + fmt::Arg(len) + ")",
                        c ? "true" : "false"));
    // A device context without a canvas draws nothing and returns 0, but the call has been traced
    // by then.
    if (c == nullptr) return 0;
    c->lines.push_back(host::HudText{x, y, shown});
    return 1;
}

// ---- module library

void InitLib(HINSTANCE hModule) { host::ModuleLibrary::InitLibCalls().push_back(hModule); }

int Date2Int(const char* date) {
    // Counted before the override is looked at, so overridden and unreadable dates count too.
    ++host::ModuleLibrary::Date2IntCalls();
    if (host::ModuleLibrary::overrideDate2Int) return host::ModuleLibrary::date2IntResult;
    // "Mon DD YYYY" as the compiler's __DATE__ writes it, to YYYYMMDD.
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (date == nullptr) return 0;
    char mon[4] = {0};
    int day = 0, year = 0;
    // The width of 3 leaves room in mon for the terminator. %d skips leading blanks, so a day
    // padded with a space, as in "Jan  5 2024", is read as well.
    if (std::sscanf(date, "%3s %d %d", mon, &day, &year) != 3) return 0;
    // The month's index is zero-based, hence the m + 1: "Mar 7 2024" matches m = 2 and gives
    // 20240000 + 300 + 7 = 20240307. The match is case-sensitive, and an unknown month or a day or
    // year out of range falls through to 0.
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(mon, months[m]) == 0 && day >= 1 && day <= 31 && year >= 1 && year <= 9999)
            return year * 10000 + (m + 1) * 100 + day;
    return 0;
}
