#pragma once
// One mapping of a federated user to an account of a member server: the
// federated user, the server's name and type, the member user name and its
// password (plain as listed for the logged-on user and as an application
// fills it; the scrambled stored form once an add or update has sent it).
#include "PMemberAccountFed.h"
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQUserMapDataFed : public PMemberAccountFed {
public:
    TQUserMapDataFed();
    ~TQUserMapDataFed();

    TQString getFedUserName();
    void setFedUserName(const char* name);
    int getUserID() const { return _fedID; }
    void setUserID(int id) { _fedID = id; }
};
