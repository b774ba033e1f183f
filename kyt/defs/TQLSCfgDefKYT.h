#pragma once
// The library server's control parameters as one value object, carried
// between an application and the library-server configuration: the record
// talks to nobody. It answers the tests of the system flag word, keeps the
// text-search user's password only in its Base64 form, and keeps that form
// and the encryption key out of every log; both are wiped when replaced
// and when the record dies.
#include <string>

#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

// The settings added after the record's first form; owned by one record.
struct PLSCfgExtensionKYT {
    short interval = -1;
    short timeOut = -1;
    short nuvInterval = -1;
    TQString traceUser;
    short maxLogfileNum = -1;
    long maxLogfileSize = -1;
    long extendedSystemFlag = 0;
};

class VLO_EXPORT TQLSCfgDefKYT {
public:
    TQLSCfgDefKYT();
    explicit TQLSCfgDefKYT(tqDatastore* ds);
    virtual ~TQLSCfgDefKYT();

    virtual void setDatastore(tqDatastore* ds);
    virtual tqDatastore* getDatastore();
    // The datastore's type when one is set (and kept), else the type kept
    // last ("" at first).
    virtual TQString datastoreType();
    virtual short getACLBindingLevel();
    virtual void setACLBindingLevel(short value);
    virtual long getCurrentUsers();
    virtual void setCurrentUsers(long value);
    virtual TQString getDatabaseName();
    virtual void setDatabaseName(const char* value);
    virtual TQString getDatabaseSchemaName();
    virtual void setDatabaseSchemaName(const char* value);
    virtual short getDefaultACLChoice();
    virtual void setDefaultACLChoice(short value);
    virtual TQString getEncryptionKey();
    virtual void setEncryptionKey(const char* value);
    virtual TQString getLanguageCode();
    virtual void setLanguageCode(const char* value);
    virtual long getLibraryACLCode();
    virtual void setLibraryACLCode(long value);
    virtual TQString getLibraryServerDesc();
    virtual void setLibraryServerDesc(const char* value);
    virtual long getLibraryServerID();
    virtual void setLibraryServerID(long value);
    virtual TQString getLibraryServerName();
    virtual void setLibraryServerName(const char* value);
    virtual short getMaxLogonRetry();
    virtual void setMaxLogonRetry(short value);
    virtual short getMaxUserAction();
    virtual void setMaxUserAction(short value);
    virtual long getMaxUsers();
    virtual void setMaxUsers(long value);
    virtual short getPasswordDuration();
    virtual void setPasswordDuration(short value);
    virtual short getPublicAccessEnabled();
    virtual void setPublicAccessEnabled(short value);
    virtual short getSMSChoice();
    virtual void setSMSChoice(short value);
    virtual short getSysAdminEventFlag();
    virtual void setSysAdminEventFlag(short value);
    virtual short getSystemFlag();
    virtual void setSystemFlag(short value);
    virtual long getSystemSegmentThreshold();
    virtual void setSystemSegmentThreshold(long value);
    virtual short getSystemTraceLevel();
    virtual void setSystemTraceLevel(short value);
    virtual TQString getNUVUserID();
    virtual void setNUVUserID(const char* value);
    virtual TQString getTraceFileName();
    virtual void setTraceFileName(const char* value);
    virtual int isNUVEnabled();
    virtual int isWorkFlowEnabled();
    virtual int isRVBEnabled();
    virtual int isLDAPEnabled();
    virtual int isAdminDomainEnabled();
    virtual int isAclUserExitEnabled();
    virtual void setMaxResultsetSize(long value);
    virtual long getMaxResultsetSize();
    virtual void setDatabaseType(short value);
    virtual short getDatabaseType();
    virtual void setPlatform(short value);
    virtual short getPlatform();
    virtual void setTrustedLogon(short value);
    virtual short getTrustedLogon();
    virtual void setNUVUserPassword(const char* value);
    virtual TQString getNUVUserPassword();
    virtual void setLibraryACLName(const char* value);
    virtual TQString getLibraryACLName();
    virtual void setTimeOut(short value);
    virtual short getTimeOut();
    virtual void setInterval(short value);
    virtual short getInterval();
    virtual void setNuvInterval(short value);
    virtual short getNuvInterval();
    virtual void setTraceUser(const char* value);
    virtual TQString getTraceUser();
    virtual void setMaxLogfileNum(short value);
    virtual short getMaxLogfileNum();
    virtual void setMaxLogfileSize(long value);
    virtual long getMaxLogfileSize();

    int isExpTransAutoRollbackDoomedEnabled();
    int isIgnoreACLNameCheckingEnabled();
    void setExtendedSystemFlag(long flags);
    long getExtendedSystemFlag();

private:
    TQLSCfgDefKYT(const TQLSCfgDefKYT&) = delete;
    TQLSCfgDefKYT& operator=(const TQLSCfgDefKYT&) = delete;

    int _flag(short bit);
    static void _replaceSecret(std::string& slot, const char* text);

    tqDatastore* _ds;
    long _libraryServerID;
    long _systemSegmentThreshold;
    long _libraryACLCode;
    long _maxUsers;
    long _currentUsers;
    long _maxResultsetSize;
    short _aclBindingLevel;
    short _publicAccessEnabled;
    short _defaultACLChoice;
    short _smsChoice;
    short _systemTraceLevel;
    short _maxUserAction;
    short _maxLogonRetry;
    short _passwordDuration;
    short _sysAdminEventFlag;
    short _systemFlag;
    short _databaseType;
    TQString _datastoreTypeText;
    TQString _libraryServerName;
    TQString _libraryServerDesc;
    TQString _nuvUserID;
    TQString _databaseName;
    TQString _databaseSchemaName;
    TQString _traceFileName;
    std::string _encryptionKey;
    TQString _languageCode;
    short _platform;
    short _trustedLogon;
    std::string _nuvUserPassword;
    TQString _libraryACLName;
    PLSCfgExtensionKYT* _extension;
};
