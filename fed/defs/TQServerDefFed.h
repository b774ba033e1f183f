#pragma once
// One data source of the federated connector's server list (vlods.ini): the
// catalogue database's name, repository type, schema, how users are
// authenticated and, for a remote server, where it is. A plain value object;
// the datastore's server listing fills it, connect reads it.
#include "TQString.h"
#include "tqServerDef.h"
#include "vloexport.h"

class VLO_EXPORT TQServerDefFed : public tqServerDef {
public:
    explicit TQServerDefFed(tqDatastore* ds);
    // A copy of every field: the datastore's server listing hands out copies
    // that connect reads whole.
    TQServerDefFed(const TQServerDefFed& other);
    ~TQServerDefFed() override;

    virtual TQString getRepositoryType();
    virtual void setRepositoryType(const char* type);
    virtual TQString getSchemaName();
    virtual void setSchemaName(const char* name);
    virtual int isSingleSignOn();
    virtual void setSingleSignOn(int on);
    virtual int isServerAuthentication();
    virtual void setServerAuthentication(int on);
    virtual int isRemote();
    virtual void setRemote(int on);
    virtual TQString getHostName();
    virtual void setHostName(const char* name);
    virtual long getPortNumber();
    virtual void setPortNumber(long port);
    virtual TQString getRemoteDatabase();
    virtual void setRemoteDatabase(const char* name);
    virtual TQString getNodeName();
    virtual void setNodeName(const char* name);
    virtual TQString getOSType();
    virtual void setOSType(const char* type);

private:
    TQServerDefFed& operator=(const TQServerDefFed&) = delete;

    TQString _repositoryType;
    TQString _schemaName;
    int _singleSignOn;
    int _serverAuthentication;
    int _remote;
    TQString _hostName;
    long _portNumber;
    TQString _remoteDatabase;
    TQString _nodeName;
    TQString _osType;
};
