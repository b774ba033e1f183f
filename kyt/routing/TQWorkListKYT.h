#pragma once
// A work-list definition: the work nodes a work list covers, the order in
// which work is selected, the suspend, notify and owner filters and the
// most work returned. Every setter checks its value before it changes
// anything.
#include "PRoutingNamedKYT.h"
#include "TQString.h"
#include "vloexport.h"

class TQDocRoutingServiceMgmtKYT;

class VLO_EXPORT TQWorkListKYT : public PRoutingNamedKYT {
public:
    TQWorkListKYT();
    TQWorkListKYT(const TQWorkListKYT&) = delete;
    TQWorkListKYT& operator=(const TQWorkListKYT&) = delete;
    virtual ~TQWorkListKYT();

    int getSelectionOrder();
    int getSelectionFilterOnSuspend();
    int getSelectionFilterOnNotify();
    int getSelectionFilterOnOwner();
    int getMaxResult();
    // The held array itself (null when none was set); the list keeps it.
    TQString* getWorkNodeNames(long& count);

    void setName(const char* name);
    void setDescription(const char* description);
    void setACLName(const char* name);
    void setPidString(const char* pid);
    void setSelectionOrder(int order);
    void setSelectionFilterOnSuspend(int filter);
    void setSelectionFilterOnNotify(int filter);
    void setSelectionFilterOnOwner(int filter);
    void setMaxResult(int maximum);
    // Takes `names` (an array made with array new) over; the manager is not
    // consulted.
    void setWorkNodeNames(TQString* names, long count, TQDocRoutingServiceMgmtKYT* manager);

private:
    TQString* _workNodeNames;
    int _maxResult;
    int _suspendFilter;
    int _notifyFilter;
    int _ownerFilter;
    int _selectionOrder;
    int _workNodeCount;
};
