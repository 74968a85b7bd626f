// One cargo slot of the lander: where its attachment point sits, how it is
// created, and how far the grapple reaches from it.
#ifndef VANDOR_ATTACHSLOT_H
#define VANDOR_ATTACHSLOT_H

#include "hostapi.h"

// Texts are kept in fixed buffers; longer ones are cut to this many characters.
const int ATTACHSLOT_TEXT_MAX = 254;

struct AttachSlot {
    bool toParent;  // point for holding a child (the to-parent flag of CreateAttachment)
    bool loose;     // loose attachment
    double range;   // capture distance from the slot's point, m
    VECTOR3 pos;    // position of the point, lander frame, m
    VECTOR3 dir;    // direction of the point, lander frame
    VECTOR3 rot;    // rotation reference of the point, lander frame
    char label[ATTACHSLOT_TEXT_MAX + 1];  // display name in the attach status line
    char id[ATTACHSLOT_TEXT_MAX + 1];     // attachment identifier
};

#endif
