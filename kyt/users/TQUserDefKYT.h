#pragma once
// One library-server user of the main connector: the texts and codes that
// the user procedures send and list. The user password is the application's
// text for adding, updating or changing a password; it is wiped whenever it
// is replaced and when the definition goes, and copies never carry it. A
// listed user records only that the server holds a password, never its
// value.
#include "tqUserDef.h"
#include "vloexport.h"

class tqCollection;

class VLO_EXPORT TQUserDefKYT : public tqUserDef {
public:
    TQUserDefKYT();
    explicit TQUserDefKYT(tqDatastore* ds);
    // Copies every field but the passwords; the groups are copied too.
    TQUserDefKYT(const TQUserDefKYT& other);
    TQUserDefKYT& operator=(const TQUserDefKYT&) = delete;
    ~TQUserDefKYT() override;

    void setName(const char* name) override;
    int isNameChanged();
    TQString getOldName();

    TQString getUserPWD();
    void setUserPWD(const char* password);
    TQString getPrivSetName();
    void setPrivSetName(const char* name);
    TQString getPrivSetDesc();
    void setPrivSetDesc(const char* description);
    TQString getGrantPrivSetName();
    void setGrantPrivSetName(const char* name);
    TQString getDflItemACLName();
    void setDflItemACLName(const char* name);
    TQString getCollName();
    void setCollName(const char* name);
    TQString getObjServerName();
    void setObjServerName(const char* name);
    // The groups the user belongs to, owned with their elements. setGroups
    // owns the given collection; the one held before stays with whoever took
    // it through getGroups.
    tqCollection* getGroups();
    void setGroups(tqCollection* groups);
    long getPrivSetCode();
    void setPrivSetCode(long code);
    long getGrantPrivSetCode();
    void setGrantPrivSetCode(long code);
    long getDflItemACLCode();
    void setDflItemACLCode(long code);
    short getCollCode();
    void setCollCode(short code);
    short getObjServerCode();
    void setObjServerCode(short code);
    TQString getDomainName();
    void setDomainName(const char* name);
    long getDomainId();
    void setDomainId(long id);
    TQString getUserDN();
    void setUserDN(const char* dn);
    long getPwdExpire();
    void setPwdExpire(long days);
    int isSysPswd();
    void setSysPswd(int flag);

private:
    friend class PUserMgmtImpKYT;
    // 1 when the definition was listed from a server that holds a password
    // for the user.
    int _serverHoldsPassword() const { return _serverPassword; }
    void _setServerHoldsPassword(int holds) { _serverPassword = holds; }
    void _wipeUserPassword();

    TQString _userPassword;
    TQString _privSetName;
    TQString _privSetDesc;
    TQString _grantPrivSetName;
    TQString _dflItemACLName;
    TQString _collName;
    TQString _objServerName;
    TQString _oldName;
    tqCollection* _groups;
    long _privSetCode;
    long _grantPrivSetCode;
    long _dflItemACLCode;
    short _collCode;
    short _objServerCode;
    int _nameChanged;
    TQString _domainName;
    long _domainId;
    TQString _userDN;
    long _pwdExpire;
    int _sysPswd;
    int _serverPassword;
};
