#pragma once
// One data source of a connector's server list (the main connector's
// vlokytsrvs.ini, the federated connector's vlods.ini): its name, repository
// type, schema, how users are authenticated and, for a remote server, where
// it is. A plain value object: a datastore's server listing fills it,
// connect reads it. The connectors' server definitions are this record
// under their own class names.
#include "TQString.h"
#include "tqServerDef.h"
#include "vloexport.h"

class VLO_EXPORT PServerListDef : public tqServerDef {
public:
    explicit PServerListDef(tqDatastore* ds);
    // A copy of every field: a server listing hands out copies that connect
    // reads whole.
    PServerListDef(const PServerListDef& other);
    ~PServerListDef() override;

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
    PServerListDef& operator=(const PServerListDef&) = delete;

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
