// Stand-in for the separately installed crew add-on UMMU: the EVA figure of a
// crew member (vessel class "UMmu"). It learns its member from the record the
// crew manager writes right before making it, asks to come aboard through the
// identifier of its member point, and on E walks into the nearest airlock that
// has room. A transfer vessel ("UMmuT" and the receiver's name) is also of
// this class; it waits to be taken in, and if its receiver goes, it brings
// its member back to the ship that sent it, or out as a figure.
#ifndef CREWADDON_UMMU_H
#define CREWADDON_UMMU_H

#include "crew_vessels.h"
#include "eva_record.h"
#include "figure_lines.h"
#include "hostapi.h"

// Who it is and what it is doing are its FigureRecord.
class UMmu : public VESSEL2, private FigureRecord {
public:
    UMmu(OBJHANDLE hVessel, int flightmodel);

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
    void clbkPostStep(double simt, double simdt, double mjd) override;
    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;

private:
    // ---- the member (ummu.cpp)
    void ReadMemberRecord();
    void ShowMember();
    // The sending ship may put the member's own values on the member point,
    // where the record could carry only values the add-on understands.
    void TakeValuesFromMemberPoint();

    // ---- boarding (ummu_boarding.cpp)
    bool InsideAnyAirlock() const;
    void AskToComeAboard();
    void WalkToAirlock(double simdt);
    void StopBeside(OBJHANDLE ship);

    // ---- a transfer whose receiver is gone (ummu_transfer.cpp)
    void ComeBackIfReceiverGone();
    bool SendBack(const char* shipName, const TransferMember& member);
    bool StayAsFigure(const TransferMember& member);
    // The member of a figure that this module made itself, in place of what
    // the record said.
    void TakeMember(int memberValueA, int memberValueB, int memberWeight);

    bool transfer;                 // a transfer vessel: made and given its member point by the sending ship
    ATTACHMENTHANDLE memberPoint;  // last point for parents; null on a transfer vessel
    OBJHANDLE walkTarget;          // the ship walked to last
};

#endif
