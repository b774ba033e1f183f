#pragma once
// One mapping of a federated user group to an account of a member server.
// The listings hand it out without a password; an add or update leaves the
// scrambled stored form in it. The password is wiped when replaced and when
// the record goes.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQGroupMapDataFed {
public:
    TQGroupMapDataFed();
    virtual ~TQGroupMapDataFed();

    TQString getGroupName();
    TQString getMapUserName();
    TQString getMapPassword();
    TQString getMapServerName();
    TQString getMapServerType();
    void setGroupName(const char* name);
    void setMapUserName(const char* name);
    void setMapPassword(const char* password);
    void setMapServerName(const char* name);
    void setMapServerType(const char* type);
    int getGroupID() const { return _groupID; }
    int getServerID() const { return _serverID; }
    void setGroupID(int id) { _groupID = id; }
    void setServerID(int id) { _serverID = id; }

    // Doubles the single quotes of the names and the password in place.
    void convertSQL();

private:
    TQGroupMapDataFed(const TQGroupMapDataFed&) = delete;
    TQGroupMapDataFed& operator=(const TQGroupMapDataFed&) = delete;

    int _groupID = 0;
    int _serverID = 0;
    TQString _groupName;
    TQString _mapUserName;
    TQString _mapPassword;
    TQString _mapServerName;
    TQString _mapServerType;
};
