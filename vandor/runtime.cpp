// The lander in flight: every step, key, save and load runs the crew's part
// first and the attach mode's part after it.
#include <cstdio>

#include "keys.h"
#include "ummu_addon.h"
#include "vandor.h"

namespace {

const int32_t kCrewReady = 1;
const int32_t kCrewAddonMissing = -999;

// Each message reads: first text, the add-on's download address, second text.
const char* const kAddonMissingText =
    "This addon requires the UMMU addon wich is not installed or has been outdated on "
    "this computer. See";
const char* const kAddonMissingAction = "to install it";
const char* const kCrewErrorText = "Misc error with UMMU See";
const char* const kCrewErrorAction = "to install it again";

void ShowCrewMessage(const char* text, const char* action) {
    snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "%s %s %s", text, UMMU_DOWNLOAD_ADDRESS, action);
}

// The pilot sees why a member stayed aboard; the digit is the slot's.
void ShowCrewRefusal(int slot, const char* name, const char* why) {
    if (name[0] == '\0')
        snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "Alt+%d: nobody in seat %d", slot, slot);
    else
        snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "Alt+%d: %s stays aboard: %s", slot, name, why);
}

// Alt with a main-keyboard digit picks the crew slot of that digit; 0 is slot 0.
bool CrewSlotOfKey(DWORD key, const char* kstate, int* slot) {
    if (!KeyHeld(kstate, KEY_LALT) && !KeyHeld(kstate, KEY_RALT)) return false;
    if (key >= KEY_1 && key <= KEY_9) {
        *slot = static_cast<int>(key - KEY_1) + 1;
        return true;
    }
    if (key == KEY_0) {
        *slot = 0;
        return true;
    }
    return false;
}

}  // namespace

void Vandor::clbkPostStep(double simt, double simdt, double mjd) {
    UpdateCrew();
    ShowAttachStatus();
}

void Vandor::UpdateCrew() {
    crew.ProcessStep();
    // Written again at every step, so the pilot cannot miss it for long;
    // the attach status line takes its place while attach mode is on.
    if (crewStatus == kCrewAddonMissing) {
        ShowCrewMessage(kAddonMissingText, kAddonMissingAction);
    } else if (crewStatus != kCrewReady) {
        ShowCrewMessage(kCrewErrorText, kCrewErrorAction);
    }
}

int Vandor::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) {
    if (!down) return 0;
    int slot;
    if (CrewSlotOfKey(key, kstate, &slot)) {
        // Out on EVA, or across to the ship docked at the nose.
        const char* name = crew.GetCrewNameBySlot(slot);
        int result = crew.EvaMember(name);
        if (result != 1 && result != 2) ShowCrewRefusal(slot, name, crew.GetLastRefusal());
    }
    ConsumeAttachKey(key, kstate);
    // The host still gets every key, these included.
    return 0;
}

void Vandor::clbkSaveState(FILEHANDLE scn) {
    SaveDefaultState(scn);
    crew.SaveToScenario(scn);
}

void Vandor::clbkLoadStateEx(FILEHANDLE scn, void* status) {
    char* line;
    while (oapiReadScenario_nextline(scn, line)) {
        // The crew manager only looks; the host still parses every line.
        crew.LoadScenarioLine(line);
        ParseScenarioLineEx(line, status);
    }
}
