// The crew panel on the HUD: capacity, crew on board, how to send a member
// out, and the members by slot, below the host's own HUD.
#include <cstdio>
#include <cstring>

#include "vandor.h"

namespace {

const int kPanelX = 5;      // px, left edge
const int kPanelY = 150;    // px, first line
const int kLinePitch = 18;  // px
const int kLineSize = 256;  // bytes of a formatted line

struct PanelLine {
    const char* text;
    bool withCrewCount;  // text is a format taking the crew count
};

// The empty lines keep the panel clear of the host's own HUD text.
const PanelLine kPanelLines[] = {
    {"", false},
    {"", false},
    {"", false},
    {"", false},
    {"", false},
    {"", false},
    {"Crew capacity of Vandor: 2 personel", false},
    {"Crew on board Vandor: %d personel", true},
    {"", false},
    {"Alt+number of crew (ie 0 or 1) to EVA or", false},
    {"to transfer crew to the ISV Corvane", false},
};
const int kPanelLineCount = sizeof(kPanelLines) / sizeof(kPanelLines[0]);

// Member lines number their slots like the Alt keys do.
const char* const kMemberFormat = "%d. %s";

void DrawLine(HDC hDC, int n, const char* text) {
    TextOutA(hDC, kPanelX, kPanelY + kLinePitch * n, text, static_cast<int>(strlen(text)));
}

}  // namespace

void Vandor::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) {
    VESSEL2::clbkDrawHUD(mode, hps, hDC);

    char line[kLineSize];
    for (int n = 0; n < kPanelLineCount; ++n) {
        if (kPanelLines[n].withCrewCount) {
            snprintf(line, sizeof line, kPanelLines[n].text, crew.GetCrewCount());
        } else {
            snprintf(line, sizeof line, "%s", kPanelLines[n].text);
        }
        DrawLine(hDC, n, line);
    }
    for (int i = 0; i < crew.GetCrewCount(); ++i) {
        snprintf(line, sizeof line, kMemberFormat, i, crew.GetCrewNameBySlot(i));
        DrawLine(hDC, kPanelLineCount + i, line);
    }
}
