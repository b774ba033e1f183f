#pragma once
#include "TQString.h"
#include "vloexport.h"

// The base of definitions that can be checked out for change and checked in
// again (workflow actions, action lists, diagrams). It has no state; the
// derived classes give the four operations their bodies and keep this order.
class VLO_EXPORT tqCheckableObject {
public:
    tqCheckableObject();
    virtual ~tqCheckableObject();

    virtual void checkin() = 0;
    virtual void checkout() = 0;
    virtual void unlockCheckedOut() = 0;
    virtual TQString getCheckedOutUserid() = 0;
};
