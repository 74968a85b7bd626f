// Who a crew figure is and what it is doing, as its own scenario lines and
// the member record tell it, read and written without a vessel or a host, so
// that what a save writes is exactly what a load reads.
#ifndef CREWADDON_FIGURELINES_H
#define CREWADDON_FIGURELINES_H

#include <cstddef>

#include "crew_vessels.h"
#include "eva_record.h"

struct FigureRecord {
    int valueA, valueB, weight, evaValue;
    char mesh[EVA_RECORD_TEXT_SIZE];
    bool asking;        // the member point bears "U-Mm"
    bool walking;       // on its way to an airlock after E
    bool memberLoaded;  // a scenario line named the member
    // A transfer vessel's member ("Capt-Ann Lee") and sender as its scenario
    // block gave them, for its points; empty when not given.
    char memberName[POINT_TEXT_MAX + 1];
    char senderName[POINT_TEXT_MAX + 1];
};

// Who a figure is when no record or scenario line says.
FigureRecord DefaultFigure();

// Applies one of the figure's scenario lines; false when the line is not one
// of them (the host's own lines, for the host's parser).
bool ReadFigureLine(const char* line, FigureRecord& figure);

// One scenario line, key and value, as the host's writer takes them.
struct FigureLine {
    const char* key;
    char value[POINT_TEXT_MAX + 1];
};
const int FIGURE_LINES_MAX = 4;

// The lines a save writes: a figure's member, mesh and what it is doing; a
// transfer vessel's member (when withValues), name and sender (when it has
// them). Returns how many of out it filled.
int FormatFigureLines(const FigureRecord& figure, bool transfer, bool withValues,
                      FigureLine out[FIGURE_LINES_MAX]);

// Takes the member from a record when it is this figure's (vesselName) and
// its values are believable; false, changing nothing, otherwise.
bool TakeMemberRecord(const EvaRecord& record, const char* vesselName, FigureRecord& figure);

#endif
