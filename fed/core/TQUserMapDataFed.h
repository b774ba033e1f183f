#pragma once
// One mapping of the current federated user to an account of a member
// server: the server's name and type, the member user name and its password
// in plain text (held only as long as the mapping lives, wiped when it goes).
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQUserMapDataFed {
public:
    TQUserMapDataFed();
    ~TQUserMapDataFed();

    void setMapServerName(const char* name);
    void setMapServerType(const char* type);
    void setMapUserName(const char* name);
    void setMapPassword(const char* password);

    TQString getMapServerName();
    TQString getMapServerType();
    TQString getMapUserName();
    TQString getMapPassword();

private:
    TQUserMapDataFed(const TQUserMapDataFed&) = delete;
    TQUserMapDataFed& operator=(const TQUserMapDataFed&) = delete;

    TQString _serverName;
    TQString _serverType;
    TQString _userName;
    TQString _password;
};
