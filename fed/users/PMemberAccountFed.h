#pragma once
// What a mapping of a federated user or user group to an account of a
// member server holds beside the federated name and code: the server's
// name, type and code, the member user name and its password. The
// password is wiped whenever it is replaced and when the record goes. The
// mapping classes add the accessors of their own name and code.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT PMemberAccountFed {
public:
    TQString getMapUserName();
    // The password as last set: plain, or the stored form once sent.
    TQString getMapPassword();
    TQString getMapServerName();
    TQString getMapServerType();
    void setMapUserName(const char* name);
    void setMapPassword(const char* password);
    void setMapServerName(const char* name);
    void setMapServerType(const char* type);
    int getServerID() const { return _serverID; }
    void setServerID(int id) { _serverID = id; }

    // Doubles the single quotes of the names and the password in place,
    // for values written inside SQL string literals.
    void convertSQL();

protected:
    PMemberAccountFed();
    PMemberAccountFed(const PMemberAccountFed&) = delete;
    PMemberAccountFed& operator=(const PMemberAccountFed&) = delete;
    ~PMemberAccountFed();

    TQString _fedName;
    int _fedID = 0;

private:
    TQString _mapUserName;
    TQString _mapPassword;
    TQString _mapServerName;
    TQString _mapServerType;
    int _serverID = 0;
};
