// The host's global functions, as the modules call them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "trace.h"
#include "world.h"

using host::HandleEntry;
using host::HandleKind;
using host::Vessel;
using host::World;
using host::trace::NameOf;
using host::trace::Word;

namespace {

// Answers the modules' global calls from the current World, fetched anew at the start of each
// function. Handles and names are resolved to a Vessel record there, and a missing world or vessel
// yields a neutral result such as zero, null or an empty string. Calls are also reported through
// TRACE, and where a call can run callbacks its place before or after the action decides the order
// of lines in the trace. The scenario functions share a ScenarioStream, reading through its
// position and appending to its written lines.
World* W() { return World::Current(); }

// Gives an empty recorder when there is no world, so TRACE can stand ahead of a function's own
// null checks.
host::Recorder Rec(World* w) { return w != nullptr ? w->Trace(nullptr) : host::Recorder(); }

// Records the call, arguments unread unless something records it.
#define TRACE(w, ...) HOST_TRACE(Rec(w), __VA_ARGS__)

// Null goes in and comes out as null, so the result of a failed lookup can be passed straight in.
OBJHANDLE HandleOf(const Vessel* v) { return v ? World::HandleOf<OBJHANDLE>(v->handle) : nullptr; }

// A vessel handle looked up already, so that the trace need not look again.
host::trace::Looked Id(OBJHANDLE h, const Vessel* v) { return {h, v != nullptr ? v->handle : nullptr}; }

}  // namespace

// ---- vessels

DWORD oapiGetVesselCount() {
    World* w = W();
    DWORD n = w ? static_cast<DWORD>(w->Vessels().size()) : 0;
    TRACE(w, "oapiGetVesselCount").Returns(n);
    return n;
}

OBJHANDLE oapiGetVesselByIndex(int index) {
    World* w = W();
    Vessel* v = nullptr;
    // The sign is tested as well as the upper bound: with three vessels, 0 to 2 find one, while -1
    // and 3 leave v null.
    if (w != nullptr && index >= 0 && index < static_cast<int>(w->Vessels().size())) v = w->Vessels()[index];
    TRACE(w, "oapiGetVesselByIndex", index).Returns(v != nullptr ? v->handle : nullptr);
    return HandleOf(v);
}

OBJHANDLE oapiGetVesselByName(const char* name) {
    World* w = W();
    Vessel* v = (w && name) ? w->Find(name) : nullptr;
    TRACE(w, "oapiGetVesselByName", name).Returns(v != nullptr ? v->handle : nullptr);
    return HandleOf(v);
}

// Uses the same World::Find as oapiGetVesselByName, so what it can return is a vessel's handle or
// null.
OBJHANDLE oapiGetObjectByName(const char* name) {
    World* w = W();
    Vessel* v = (w && name) ? w->Find(name) : nullptr;
    TRACE(w, "oapiGetObjectByName", name).Returns(v != nullptr ? v->handle : nullptr);
    return HandleOf(v);
}

VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    // refuseInterfaces makes a vessel that does exist answer as if it had no interface, so a
    // module must be ready for null even with a good handle.
    VESSEL* iface = (v && !w->refuseInterfaces) ? v->iface : nullptr;
    if (iface != nullptr)
        TRACE(w, "oapiGetVesselInterface", Id(hVessel, v)).Returns(NameOf{v->handle, false});
    else
        TRACE(w, "oapiGetVesselInterface", Id(hVessel, v)).Returns(Word{"null"});
    return iface;
}

void oapiGetObjectName(OBJHANDLE hObj, char* name, int n) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    // The test on n must come first: with n at 0, n - 1 would turn into a huge size_t and the copy
    // would run past the buffer.
    if (name != nullptr && n > 0) {
        // One byte is kept for the terminator. With n = 8, the name "Atlantis" is cut to its first
        // 7 characters and the zero goes to name[7]; an unknown handle gives an empty string.
        size_t len = v != nullptr ? std::min(v->name.size(), static_cast<size_t>(n - 1)) : 0;
        if (len > 0) std::memcpy(name, v->name.data(), len);
        name[len] = '\0';
    }
    if (v != nullptr)
        TRACE(w, "oapiGetObjectName", Id(hObj, v), n).Returns(NameOf{v->handle, true});
    else
        TRACE(w, "oapiGetObjectName", hObj, n).Returns("");
}

void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    // The value goes through a local so that it can be traced even when the caller passed no place
    // to put it.
    VECTOR3 p = v ? v->pos : _V(0, 0, 0);
    if (pos != nullptr) *pos = p;
    TRACE(w, "oapiGetGlobalPos", Id(hObj, v)).Returns(p);
}

void oapiGetGlobalVel(OBJHANDLE hObj, VECTOR3* vel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    VECTOR3 p = v ? v->vel : _V(0, 0, 0);
    if (vel != nullptr) *vel = p;
    TRACE(w, "oapiGetGlobalVel", Id(hObj, v)).Returns(p);
}

double oapiGetSize(OBJHANDLE hObj) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hObj) : nullptr;
    double size = v ? v->size : 0;
    TRACE(w, "oapiGetSize", Id(hObj, v)).Returns(size);
    return size;
}

double oapiGetEmptyMass(OBJHANDLE hVessel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    double m = v ? v->emptyMass : 0;
    TRACE(w, "oapiGetEmptyMass", Id(hVessel, v)).Returns(m);
    return m;
}

void oapiSetEmptyMass(OBJHANDLE hVessel, double mass) {
    World* w = W();
    // Recorded before the lookup, so a call with an unknown handle still shows in the trace
    // although it changes nothing.
    TRACE(w, "oapiSetEmptyMass", hVessel, mass);
    if (Vessel* v = w ? w->FromHandle(hVessel) : nullptr) w->SetEmptyMass(v, mass, "oapiSetEmptyMass");
}

OBJHANDLE oapiCreateVessel(const char* name, const char* classname, const VESSELSTATUS& status) {
    World* w = W();
    // Leaves before anything is recorded; the string copies below need non-null pointers.
    if (w == nullptr || name == nullptr || classname == nullptr) return nullptr;
    // The new vessel's own callbacks record into its own trace; the caller's
    // line follows once the handle is known. The names are copied first, in
    // case they point into something that creating the vessel changes.
    std::string nameText = name, classText = classname;
    std::string error;
    Vessel* v = w->CreateFromStatus(nameText, classText, status, &error);
    TRACE(w, "oapiCreateVessel", nameText.c_str(), classText.c_str()).Returns(HandleOf(v));
    return HandleOf(v);
}

bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hVesselFocus) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    bool ok = v != nullptr;
    TRACE(w, "oapiDeleteVessel", hVessel, hVesselFocus).Returns(ok);
    // The request and the flush are separate steps: during a callback the vessel is just marked
    // for deletion here, because its code may still be running.
    if (ok) w->RequestDelete(v, w->FromHandle(hVesselFocus));
    // Outside any callback the deletion is safe at once.
    if (ok && w->CallbackVessel() == nullptr) w->FlushDeletions();
    // ok was worked out before the deletion, so v is not read again after the flush.
    return ok;
}

OBJHANDLE oapiGetFocusObject() {
    World* w = W();
    OBJHANDLE h = w ? HandleOf(w->Focus()) : nullptr;
    TRACE(w, "oapiGetFocusObject").Returns(h);
    return h;
}

OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel) {
    World* w = W();
    Vessel* v = w ? w->FromHandle(hVessel) : nullptr;
    // Log first: the focus change runs the callbacks of both vessels.
    OBJHANDLE prev = w ? HandleOf(w->Focus()) : nullptr;
    TRACE(w, "oapiSetFocusObject", hVessel).Returns(v ? prev : nullptr);
    if (v == nullptr) return nullptr;
    w->SetFocus(v);
    // prev was taken before SetFocus, since Focus() would no longer give the old vessel here.
    return prev;
}

// ---- time and chance

double oapiGetSimTime() {
    World* w = W();
    double t = w ? w->SimTime() : 0;
    TRACE(w, "oapiGetSimTime").Returns(t);
    return t;
}

double oapiGetSimStep() {
    World* w = W();
    double t = w ? w->LastStep() : 0;
    TRACE(w, "oapiGetSimStep").Returns(t);
    return t;
}

double oapiGetSysTime() {
    World* w = W();
    double t = w ? w->SysTime() : 0;
    TRACE(w, "oapiGetSysTime").Returns(t);
    return t;
}

double oapiRand() {
    World* w = W();
    // Drawn once into a local, so the trace and the caller get the same number.
    double r = w ? w->Rand() : 0;
    TRACE(w, "oapiRand").Returns(r);
    return r;
}

// ---- assets

MESHHANDLE oapiLoadMeshGlobal(const char* fname) {
    World* w = W();
    if (w == nullptr || fname == nullptr) return nullptr;
    HandleEntry* e = w->MeshHandle(fname);
    TRACE(w, "oapiLoadMeshGlobal", fname).Returns(e);
    return World::HandleOf<MESHHANDLE>(e);
}

SURFHANDLE oapiRegisterExhaustTexture(const char* name) {
    World* w = W();
    if (w == nullptr || name == nullptr) return nullptr;
    HandleEntry* e = w->TextureHandle(name, false);
    TRACE(w, "oapiRegisterExhaustTexture", name).Returns(e);
    return World::HandleOf<SURFHANDLE>(e);
}

SURFHANDLE oapiRegisterParticleTexture(const char* name) {
    World* w = W();
    if (w == nullptr || name == nullptr) return nullptr;
    // The flag is what sets this apart from oapiRegisterExhaustTexture, which passes false to the
    // same lookup.
    HandleEntry* e = w->TextureHandle(name, true);
    TRACE(w, "oapiRegisterParticleTexture", name).Returns(e);
    return World::HandleOf<SURFHANDLE>(e);
}

// ---- scenario files

bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) {
    World* w = W();
    host::ScenarioStream* s = w ? w->Stream(scn) : nullptr;
    // Once the lines are used up this is false, and line is left as the caller had it, so the
    // return value must be tested before line is read.
    bool more = s != nullptr && s->next < s->lines.size();
    if (s != nullptr) w->NoteDebugChange(*s);
    if (more) {
        const std::string& text = s->lines[s->next++];
        // The module gets a writable copy, so changing it does not alter the stored lines. The
        // buffer is reused: a pointer from one call is good only until the next read on the same
        // stream.
        s->current.assign(text.begin(), text.end());
        s->current.push_back('\0');
        line = s->current.data();
    }
    if (more)
        TRACE(w, "oapiReadScenario_nextline", scn).Returns(line);
    else
        TRACE(w, "oapiReadScenario_nextline", scn).Returns(false);
    return more;
}

void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string) {
    World* w = W();
    TRACE(w, "oapiWriteScenario_string", scn, item, string);
    host::ScenarioStream* s = w ? w->Stream(scn) : nullptr;
    if (s == nullptr || item == nullptr) return;
    // A line break inside a value would start a line of its own in the file.
    std::string value = string ? string : "";
    std::replace(value.begin(), value.end(), '\n', ' ');
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::string key = item;
    std::replace(key.begin(), key.end(), '\n', ' ');
    std::replace(key.begin(), key.end(), '\r', ' ');
    // The item "FUEL" with the value "0.5" becomes "  FUEL 0.5"; a null value leaves the key
    // followed by a single space.
    s->written.push_back("  " + key + " " + value);
}

// ---- display

char* oapiDebugString() {
    World* w = W();
    TRACE(w, "oapiDebugString");
    // Gives the module a buffer of the usual size to write to even without a world; being static,
    // it outlives the call.
    static char orphan[OAPI_DEBUGSTRING_SIZE];
    if (w == nullptr) return orphan;
    char* buf = w->DebugLine();
    // Modules write to this buffer directly, so the last byte is set again at each call to end a
    // text that filled it.
    buf[OAPI_DEBUGSTRING_SIZE - 1] = '\0';
    return buf;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int len) {
    World* w = W();
    size_t n = 0;
    // Stops at the terminator or at len, whichever comes first: "SPD" with len 10 gives 3
    // characters, with len 2 it gives "SP".
    if (text != nullptr && len > 0) n = strnlen(text, static_cast<size_t>(len));
    std::string shown(text ? text : "", n);
    host::Canvas* c = w ? w->CanvasOf(hdc) : nullptr;
    TRACE(w, "TextOutA", hdc, x, y, shown.c_str(), len).Returns(c != nullptr);
    if (c == nullptr) return 0;
    c->lines.push_back(host::HudText{x, y, shown});
    return 1;
}
