#pragma once
// One mapping of a federated user to an account of a member server: the
// federated user, the server's name and type, the member user name and its
// password (plain as listed for the logged-on user and as an application
// fills it; the scrambled stored form once an add or update has sent it).
// The password is wiped whenever it is replaced and when the record goes.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQUserMapDataFed {
public:
    TQUserMapDataFed();
    ~TQUserMapDataFed();

    TQString getFedUserName();
    TQString getMapUserName();
    TQString getMapPassword();
    TQString getMapServerName();
    TQString getMapServerType();
    void setFedUserName(const char* name);
    void setMapUserName(const char* name);
    void setMapPassword(const char* password);
    void setMapServerName(const char* name);
    void setMapServerType(const char* type);
    int getUserID() const { return _userID; }
    int getServerID() const { return _serverID; }
    void setUserID(int id) { _userID = id; }
    void setServerID(int id) { _serverID = id; }

    // Doubles the single quotes of the user names, password and server
    // name in place, for values written inside SQL string literals.
    void convertSQL();

private:
    TQUserMapDataFed(const TQUserMapDataFed&) = delete;
    TQUserMapDataFed& operator=(const TQUserMapDataFed&) = delete;

    int _userID = 0;
    int _serverID = 0;
    TQString _mapUserName;
    TQString _mapPassword;
    TQString _mapServerName;
    TQString _mapServerType;
    TQString _fedUserName;
};
