#pragma once
// A federated user definition: the base's name, full name, description and
// password, and what the federated library server keeps of the user (its
// privilege set, administration domain, default group, distinguished name,
// password expiration) with the user's groups, which the definition owns.
// The password the server holds never comes back into a definition: a
// listed user only records that the server holds one.
#include <cstdint>

#include "TQString.h"
#include "tqUserDef.h"
#include "vloexport.h"

class PUserMgmtImpFed;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQUserDataFed : public tqUserDef {
public:
    TQUserDataFed();
    explicit TQUserDataFed(const char* name);
    explicit TQUserDataFed(tqDatastore* datastore);
    // Every field; the groups as copies.
    TQUserDataFed(const TQUserDataFed& other);
    ~TQUserDataFed() override;

    TQString getUserName() const;
    void setUserName(const char* name);
    // The user name while no new name is set.
    TQString getNewUserName() const;
    void setNewUserName(const char* name);
    TQString getPassword();
    TQString getUserPWD() const;
    void setUserPWD(const char* password);
    long getPrivSetCode();
    void setPrivSetCode(long code);
    TQString getPrivSetId();
    void setPrivSetId(const char* code);
    TQString getPrivSetName();
    void setPrivSetName(const char* name);
    TQString getUserDN();
    void setUserDN(const char* dn);
    long getPwdExpire();
    void setPwdExpire(long days);
    long getAuthority() const;
    void setAuthority(long authority);
    TQString getDefaultGroupName();
    void setDefaultGroupName(const char* name);
    TQString getDomainName();
    void setDomainName(const char* name);
    long getDomainId();
    void setDomainId(long id);
    // The owned collection itself; the setter's collection is owned from
    // then on, the one it held stays with whoever obtained it.
    tqCollection* getGroups();
    void setGroups(tqCollection* groups);
    TQString getLirraID() const;
    void setLirraID(const char* id);
    int isSysPswd();
    void setSysPswd(int sysPswd);
    long getUserID() const;
    void setUserID(long id);
    // Doubles the single quotes of the name, description, privilege-set
    // name and default group name in place.
    void convertSQL();

private:
    friend class PUserMgmtImpFed;
    TQUserDataFed& operator=(const TQUserDataFed&) = delete;

    int32_t _userID = 0;
    TQString _newUserName;
    TQString _userPWD;
    int32_t _authority = 0;
    TQString _lirraID;
    int32_t _privSetCode = -1;
    TQString _privSetName;
    TQString _defaultGroupName;
    int32_t _domainId = -1;
    TQString _domainName;
    tqCollection* _groups = nullptr;
    TQString _userDN;
    int32_t _pwdExpire = 0;
    int _sysPswd = 0;
    // The server holds a password for the user (as listed); read by the
    // password checks, never a copy of the password.
    bool _serverHoldsPassword = false;
};
