#pragma once
// One mapping of a federated user group to an account of a member server.
// The listings hand it out without a password; an add or update leaves the
// scrambled stored form in it.
#include "PMemberAccountFed.h"
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQGroupMapDataFed : public PMemberAccountFed {
public:
    TQGroupMapDataFed();
    virtual ~TQGroupMapDataFed();

    TQString getGroupName();
    void setGroupName(const char* name);
    int getGroupID() const { return _fedID; }
    void setGroupID(int id) { _fedID = id; }
};
